-- Quaternion {x, y, z, w}: rotations; Euler angles in degrees, applied z, x, y.
local sin, cos, sqrt, rad = math.sin, math.cos, math.sqrt, math.rad

Quaternion = {}
Quaternion.__index = Quaternion

function Quaternion.New(x, y, z, w)
    return setmetatable({x = x or 0, y = y or 0, z = z or 0, w = w or 1}, Quaternion)
end

setmetatable(Quaternion, {__call = function(_, x, y, z, w) return Quaternion.New(x, y, z, w) end})

function Quaternion.identity() return Quaternion.New(0, 0, 0, 1) end

function Quaternion.Euler(x, y, z)
    if type(x) == "table" then x, y, z = x.x, x.y, x.z end
    local hx, hy, hz = rad(x) * 0.5, rad(y) * 0.5, rad(z) * 0.5
    local sx, cx, sy, cy, sz, cz = sin(hx), cos(hx), sin(hy), cos(hy), sin(hz), cos(hz)
    return Quaternion.New(
        cy * sx * cz + sy * cx * sz,
        sy * cx * cz - cy * sx * sz,
        cy * cx * sz - sy * sx * cz,
        cy * cx * cz + sy * sx * sz)
end

function Quaternion.AngleAxis(angle, axis)
    local n = axis:Normalize()
    local h = rad(angle) * 0.5
    local s = sin(h)
    return Quaternion.New(n.x * s, n.y * s, n.z * s, cos(h))
end

function Quaternion:Normalize()
    local m = sqrt(self.x * self.x + self.y * self.y + self.z * self.z + self.w * self.w)
    if m < 1e-9 then return Quaternion.identity() end
    return Quaternion.New(self.x / m, self.y / m, self.z / m, self.w / m)
end

function Quaternion:Inverse() return Quaternion.New(-self.x, -self.y, -self.z, self.w) end

function Quaternion.Dot(a, b) return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w end

-- a * b composes rotations; q * v rotates a Vector3.
Quaternion.__mul = function(a, b)
    if getmetatable(b) == Quaternion then
        return Quaternion.New(
            a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z)
    end
    local qx, qy, qz, qw = a.x, a.y, a.z, a.w
    local tx = 2 * (qy * b.z - qz * b.y)
    local ty = 2 * (qz * b.x - qx * b.z)
    local tz = 2 * (qx * b.y - qy * b.x)
    return Vector3.New(
        b.x + qw * tx + (qy * tz - qz * ty),
        b.y + qw * ty + (qz * tx - qx * tz),
        b.z + qw * tz + (qx * ty - qy * tx))
end
Quaternion.__eq = function(a, b) return a.x == b.x and a.y == b.y and a.z == b.z and a.w == b.w end
Quaternion.__tostring = function(q) return string.format("(%.4f, %.4f, %.4f, %.4f)", q.x, q.y, q.z, q.w) end
