-- Vector4 {x, y, z, w}.
Vector4 = {}
Vector4.__index = Vector4

function Vector4.New(x, y, z, w)
    return setmetatable({x = x or 0, y = y or 0, z = z or 0, w = w or 0}, Vector4)
end

setmetatable(Vector4, {__call = function(_, x, y, z, w) return Vector4.New(x, y, z, w) end})

function Vector4:Clone() return Vector4.New(self.x, self.y, self.z, self.w) end
function Vector4.Dot(a, b) return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w end

Vector4.__add = function(a, b) return Vector4.New(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w) end
Vector4.__sub = function(a, b) return Vector4.New(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w) end
Vector4.__mul = function(a, d)
    if type(a) == "number" then a, d = d, a end
    return Vector4.New(a.x * d, a.y * d, a.z * d, a.w * d)
end
Vector4.__eq = function(a, b) return a.x == b.x and a.y == b.y and a.z == b.z and a.w == b.w end
Vector4.__tostring = function(a) return string.format("(%.2f, %.2f, %.2f, %.2f)", a.x, a.y, a.z, a.w) end
