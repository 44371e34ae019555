-- Event: an ordered list of handlers (function, optional self).
--   local e = Event.New("name")
--   e:Add(fn, self)      -- the same (fn, self) pair is added once
--   e:Remove(fn, self)
--   e:Call(...)          -- runs a snapshot; a handler's error is logged with
--                           its stack trace and the other handlers still run
Event = {}
Event.__index = Event

local logError = __vornlog and __vornlog.error or print

function Event.New(name)
    return setmetatable({name = name or "event", handlers = {}}, Event)
end

local function find(handlers, fn, self)
    for i, h in ipairs(handlers) do
        if h.fn == fn and h.self == self then return i end
    end
end

function Event.Add(ev, fn, receiver)
    if type(fn) ~= "function" then error("Event.Add: function expected, got " .. type(fn), 2) end
    if not find(ev.handlers, fn, receiver) then
        local list = {}
        for i, h in ipairs(ev.handlers) do list[i] = h end
        list[#list + 1] = {fn = fn, self = receiver}
        ev.handlers = list
    end
    return ev
end

function Event.Remove(ev, fn, receiver)
    local i = find(ev.handlers, fn, receiver)
    if i then
        local list = {}
        for j, h in ipairs(ev.handlers) do
            if j ~= i then list[#list + 1] = h end
        end
        ev.handlers = list
        return true
    end
    return false
end

function Event.Count(ev) return #ev.handlers end

function Event.Clear(ev) ev.handlers = {} end

function Event.Call(ev, ...)
    local handlers = ev.handlers  -- a snapshot: changes apply from the next call
    for i = 1, #handlers do
        local h = handlers[i]
        local ok, err
        if h.self ~= nil then
            ok, err = xpcall(h.fn, debug.traceback, h.self, ...)
        else
            ok, err = xpcall(h.fn, debug.traceback, ...)
        end
        if not ok then logError("[" .. ev.name .. "] " .. tostring(err)) end
    end
end
