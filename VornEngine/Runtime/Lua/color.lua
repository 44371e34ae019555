-- Color {r, g, b, a}: channels from 0 to 1.
Color = {}
Color.__index = Color

function Color.New(r, g, b, a)
    return setmetatable({r = r or 0, g = g or 0, b = b or 0, a = a or 1}, Color)
end

setmetatable(Color, {__call = function(_, r, g, b, a) return Color.New(r, g, b, a) end})

function Color:Clone() return Color.New(self.r, self.g, self.b, self.a) end
function Color.Lerp(x, y, t)
    t = t < 0 and 0 or (t > 1 and 1 or t)
    return Color.New(x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t)
end

Color.__eq = function(x, y) return x.r == y.r and x.g == y.g and x.b == y.b and x.a == y.a end
Color.__tostring = function(c) return string.format("RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a) end

Color.white = function() return Color.New(1, 1, 1, 1) end
Color.black = function() return Color.New(0, 0, 0, 1) end
Color.red = function() return Color.New(1, 0, 0, 1) end
Color.green = function() return Color.New(0, 1, 0, 1) end
Color.blue = function() return Color.New(0, 0, 1, 1) end
Color.clear = function() return Color.New(0, 0, 0, 0) end
