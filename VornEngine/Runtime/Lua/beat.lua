-- The frame beats: the host's looper calls OnFrameBeat, OnLateFrameBeat and
-- OnFixedBeat; scripts listen on the Beat events.
--   Beat.frame:Add(function(dt) ... end)     -- every frame (dt = scaled delta time)
--   Beat.late:Add(fn)                        -- every frame, after all frame updates
--   Beat.fixed:Add(function(fdt) ... end)    -- every fixed step
-- Beat.deltaTime, Beat.unscaledDeltaTime and Beat.time hold the values of the
-- current frame; Beat.frameCount counts frame beats.
Beat = {
    frame = Event.New("Beat.frame"),
    late = Event.New("Beat.late"),
    fixed = Event.New("Beat.fixed"),
    deltaTime = 0,
    unscaledDeltaTime = 0,
    time = 0,
    fixedDeltaTime = 0,
    frameCount = 0,
}

function OnFrameBeat(deltaTime, unscaledDeltaTime, time)
    Beat.deltaTime = deltaTime
    Beat.unscaledDeltaTime = unscaledDeltaTime
    Beat.time = time
    Beat.frameCount = Beat.frameCount + 1
    Beat.frame:Call(deltaTime)
end

function OnLateFrameBeat()
    Beat.late:Call()
end

function OnFixedBeat(fixedDeltaTime)
    Beat.fixedDeltaTime = fixedDeltaTime
    Beat.fixed:Call(fixedDeltaTime)
end
