-- The framework's script libraries (run model Develop reads this folder).
-- class(base): a small class helper for content scripts.
--   local Window = class()
--   function Window:ctor(name) self.name = name end
--   local w = Window.new("login")
function class(base)
    local c = {}
    c.__index = c
    if base then setmetatable(c, {__index = base}) end
    c.super = base
    c.new = function(...)
        local o = setmetatable({}, c)
        if o.ctor then o:ctor(...) end
        return o
    end
    return c
end
