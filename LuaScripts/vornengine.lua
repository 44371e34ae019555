-- Entry script 1 of 2: the framework side of the game's scripts. Runs once,
-- after the base scripts (vectors, colours, Event, Beat, Routine) and before
-- "luascript". It prepares the module tables the client calls into and
-- small services the game scripts share.

-- Native modules the host opened before any script ran.
json = require "cjson.safe"
lpeg = require "lpeg"
bit = require "bit"
socket_core = require "socket.core"
pb = require "pb"

-- The tables the client calls into by dotted path.
services = services or {}
manager = manager or {}
models = models or {}

local log = Debug and Debug.Log or print
local logError = Debug and Debug.LogError or print

VornEngine = VornEngine or {}

-- A per-frame timer service on top of the frame beat.
Timer = { list = {} }

-- Runs fn(...) after `seconds` of game time; returns a handle for Timer.Cancel.
function Timer.After(seconds, fn, ...)
    local t = { left = seconds, fn = fn, args = { n = select("#", ...), ... } }
    Timer.list[#Timer.list + 1] = t
    return t
end

function Timer.Cancel(t) t.cancelled = true end

Beat.frame:Add(function(dt)
    local keep = {}
    local due = {}
    for _, t in ipairs(Timer.list) do
        if not t.cancelled then
            t.left = t.left - dt
            if t.left <= 0 then due[#due + 1] = t else keep[#keep + 1] = t end
        end
    end
    Timer.list = keep
    for _, t in ipairs(due) do
        local ok, err = xpcall(t.fn, debug.traceback, unpack(t.args, 1, t.args.n))
        if not ok then logError("[Timer] " .. tostring(err)) end
    end
end)

-- Game-server message bodies as tables, by full type name (see docs/scripting.md).
Proto = {}

-- The encoded bytes of `body`; raises an error naming the bad field.
function Proto.Encode(typeName, body) return pb.encode(typeName, body) end

-- The table of `bytes`, or nil and the reason.
function Proto.Decode(typeName, bytes) return pb.decode(typeName, bytes) end

-- The body of the map area request around a cell.
function Proto.MapAreaRequest(centerCellId, radius)
    return Proto.Encode("TavikGame.PB.C2S_GetMapAreaInfo", { centerCellId = centerCellId, radius = radius })
end

-- Encodes a table as JSON text (nil and the error on failure).
function VornEngine.ToJson(value) return json.encode(value) end
function VornEngine.FromJson(text) return json.decode(text) end

log("[vornengine] framework scripts ready")
