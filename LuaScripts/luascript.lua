-- Entry script 2 of 2: the game's scripts. It defines every script function
-- the client calls so far, and the tables whose fields the client reads.

local log = Debug and Debug.Log or print

-- Tables read by the client: models.player.city_mapid and .newbieStep.
models.player = models.player or { city_mapid = 0, newbieStep = 0, name = "" }

-- ---- session and login ----
services.system = services.system or {}
services.login = services.login or {}

-- Every session status change (the script reads MainGame.sessionStatus).
function services.system.onSessionStatus()
    log("[session] status changed")
end

-- A connect made while the status is RECONNECT (before services.login.login).
function services.system.onReconnected()
    log("[session] reconnected")
end

-- Every completed connect.
function services.login.login()
    log("[login] connected: logging in")
end

-- Leaving the login scene.
function services.login.release()
    log("[login] released")
end

-- The first area reply of a run.
function services.maploaded()
    log("[map] first area loaded")
end

-- The map music switch: 2 (no town in the area) or 3.
function PlayMusic2D(id)
    log("[audio] map music " .. tostring(id))
end

-- ---- windows ----
manager.window = manager.window or { opened = {}, order = {} }
local window = manager.window

local function top() return window.order[#window.order] end

function window.open_window(name, a, b)
    if not window.opened[name] then window.order[#window.order + 1] = name end
    window.opened[name] = { args = { a, b }, shown = true }
    log("[window] open " .. tostring(name))
end

function window.hide_window(name)
    local w = window.opened[name]
    if w then w.shown = false end
end

function window.destory_window(name)
    window.opened[name] = nil
    for i, n in ipairs(window.order) do
        if n == name then table.remove(window.order, i) break end
    end
end

function window.refresh_window(name, a, b)
    local w = window.opened[name]
    if w then w.args = { a, b } end
end

function window.refresh_top_window(a, b)
    local name = top()
    if name then window.refresh_window(name, a, b) end
end

function window.call_window(name, fn, a, b)
    local w = window.opened[name]
    if w and type(w[fn]) == "function" then return w[fn](w, a, b) end
end

-- ---- UI packages: ui.require_<package>(loaded) ----
ui = setmetatable(ui or { loaded = {} }, {
    __index = function(t, key)
        local package = type(key) == "string" and key:match("^require_(.+)$")
        if not package then return nil end
        local fn = function(loaded) t.loaded[package] = loaded and true or nil end
        rawset(t, key, fn)
        return fn
    end,
})

-- ---- the map tutorial ----
manager.guide = manager.guide or { steps = {} }
for _, step in ipairs({ "trigger_guide_1", "troop_move_step_1", "troop_move_step_3", "troop_occupy_step_1",
                        "troop_retreat_step_1", "troop_retreat_step_4", "troop_stay_any", "troop_idle_any",
                        "go_next_guide" }) do
    manager.guide[step] = function()
        manager.guide.steps[#manager.guide.steps + 1] = step
    end
end

-- A small heartbeat through a script routine: proves the routine support runs.
heartbeat = { count = 0 }
Routine.Start(function()
    while true do
        Routine.Wait(1)
        heartbeat.count = heartbeat.count + 1
    end
end)

log("[luascript] game scripts ready")
