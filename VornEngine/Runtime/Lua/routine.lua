-- Script routines: coroutines that wait across frames, run by the host on
-- the script host's component.
--   local co = Routine.Start(function(a)
--       Routine.Wait(0.5)            -- scaled game time
--       Routine.Step()               -- next frame (Routine.Step(n): n frames)
--       Routine.WaitUntil(function() return ready end)
--   end, 1)
--   Routine.Stop(co)
local running, yield, create, resume = coroutine.running, coroutine.yield, coroutine.create, coroutine.resume

Routine = {}

local function host()
    local h = rawget(_G, "__vornroutine")
    if not h then error("script routines are not available", 3) end
    return h
end

local function wait(kind, value)
    local co = running()
    if not co then error("a routine wait must run inside a routine", 3) end
    host().wait(co, kind, value)
    return yield()
end

function Routine.Start(fn, ...)
    if type(fn) ~= "function" then error("Routine.Start: function expected, got " .. type(fn), 2) end
    local co = create(fn)
    local ok, err = resume(co, ...)
    if not ok then error(err, 0) end
    return co
end

function Routine.Wait(seconds) return wait("seconds", seconds or 0) end
function Routine.WaitRealtime(seconds) return wait("realtime", seconds or 0) end
function Routine.Step(frames) return wait("frames", frames or 1) end
function Routine.WaitFixed() return wait("fixed") end
function Routine.WaitEndOfFrame() return wait("endofframe") end
function Routine.WaitUntil(pred)
    while not pred() do wait("frames", 1) end
end
function Routine.Stop(co) host().stop(co) end
function Routine.WaitingCount() return host().count() end
