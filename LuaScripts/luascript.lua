-- Entry script 2 of 2: the game's scripts. It defines every script function
-- the client calls so far, and the tables whose fields the client reads: the
-- start-up road's windows, login and session hooks and UI package hooks.
-- Every call the client makes and every host operation the scripts start is
-- appended to `road.trace` (text lines), so a run can be followed.

local log = Debug and Debug.Log or print

-- Tables read by the client: models.player.city_mapid and .newbieStep.
models.player = models.player or { city_mapid = 0, newbieStep = 0, name = "" }

-- ---- the road's trace and the host API ----
road = road or { trace = {} }

local function note(...)
    local parts = {}
    for i = 1, select("#", ...) do parts[#parts + 1] = tostring((select(i, ...))) end
    road.trace[#road.trace + 1] = table.concat(parts, " ")
end
road.note = note

-- The registered host entry at a dotted path ("TavikGame.Cookie"), or nil
-- when the script host was started without it.
local function api(path)
    local t = _G
    for part in path:gmatch("[^.]+") do
        if t == nil then return nil end
        t = t[part]
    end
    return t
end
road.api = api

-- The login scene the client made (its operations start the portal
-- requests and the game-server connect).
function road.login_scene()
    local MainGame = api("TavikGame.MainGame")
    return MainGame and MainGame.LoginScene
end

-- Calls operation `op` of the login scene with the arguments, noted first.
local function login_scene_call(op, ...)
    note(op, ...)
    local scene = road.login_scene()
    local f = scene and scene[op]
    if f == nil then
        log("[login] the login scene has no " .. op)
        return
    end
    f(scene, ...)
end

-- ---- session and login ----
services.system = services.system or {}
services.login = services.login or {}

-- The game-server login command: the scripts' own bytes, answered with the
-- same command.
road.LOGIN_CMD = 1001

-- Every session status change (the script reads MainGame.sessionStatus).
function services.system.onSessionStatus()
    local MainGame = api("TavikGame.MainGame")
    local game = MainGame and MainGame.Instance
    road.sessionStatus = game and game.sessionStatus or nil
    note("onSessionStatus", road.sessionStatus)
end

-- A connect made while the status is RECONNECT (before services.login.login).
function services.system.onReconnected()
    note("onReconnected")
end

-- The reply of the login command: the server clock (the first 8 bytes, when
-- sent), the platform's login report, then the main scene.
function road.on_login_reply(pack)
    note("login reply", pack and pack.cmd or nil)
    local MainGame = api("TavikGame.MainGame")
    if MainGame == nil then return end
    local serverTime = pack and pack.dataSize >= 8 and pack:ReadLong() or os.time() * 1000
    MainGame.SetServerTime(serverTime)
    api("TavikGame.GameSDK").OnLoginSucceed()
    MainGame.SceneManager:LoadScene(api("TavikGame.SceneName").MainScene)
end

-- Every completed connect: sends the login command with the stored ids.
function services.login.login()
    note("login")
    local Session = api("VornEngine.Core.TCPSession")
    local Service = api("VornEngine.Core.TCPSessionService")
    if Session == nil or Service == nil then return end
    local Cookie = api("TavikGame.Cookie")
    local body = "login|" .. (Cookie and Cookie.GetPeltaId() or "") .. "|" .. (Cookie and Cookie.GetServerKey() or "")
    Service.RemoveListener(road.LOGIN_CMD)
    Service.AddListener(road.LOGIN_CMD, function(pack) road.on_login_reply(pack) end)
    Session.Send(road.LOGIN_CMD, body)
end

-- Leaving the login scene.
function services.login.release()
    note("release")
    local Service = api("VornEngine.Core.TCPSessionService")
    if Service then Service.RemoveListener(road.LOGIN_CMD) end
end

-- The first area reply of a run.
function services.maploaded()
    note("maploaded")
end

-- The map music switch: 2 (no town in the area) or 3.
function PlayMusic2D(id)
    note("PlayMusic2D", id)
end

-- ---- windows ----
-- One script window per known name: its layer, component, UI package and
-- the further packages it needs. "login_window" needs "wait": the package
-- of the request overlay "wait_login_window" is taken before the login
-- window's own, so it is there before the first portal request.
manager.window = manager.window or {}
local window = manager.window
window.opened = window.opened or {}
window.order = window.order or {}
window.calls = window.calls or {}
window.objects = window.objects or {}
window.functions = window.functions or {}
window.known = {
    point_effect_window = { layer = "Forward", package = "login" },
    login_window = { layer = "Window", package = "login", depends = { "wait" } },
    server_list_window = { layer = "Popup", package = "login" },
    wait_login_window = { layer = "Network", package = "wait" },
    wait_net_window = { layer = "Network", package = "wait" },
    loader_window = { layer = "Loader", package = "map" },
    main_window = { layer = "MainWindow", package = "map" },
}

-- The window through which a package is taken when another window needs it.
window.package_windows = { wait = "wait_login_window", login = "login_window", map = "main_window" }

local function record(fn, name, a, b)
    window.calls[#window.calls + 1] = { fn = fn, name = name, a = a, b = b }
    if a ~= nil then note(fn, name, a) else note(fn, name) end
end

-- The script window of a known name, made on first use (nil for an unknown
-- name or without the window API).
function window.object(name)
    local known = window.known[name]
    local UIWindow = api("VornEngine.WindowUI.UIWindow")
    if known == nil or UIWindow == nil then return nil end
    local w = window.objects[name]
    if w == nil then
        local layer = api("VornEngine.WindowUI.UISortLayerType")[known.layer]
        w = UIWindow.New(layer, name, known.package, known.depends)
        window.objects[name] = w
    end
    return w
end

-- Takes the packages a window depends on before its own: each through the
-- window that shows it, which is made (shown and hidden once) if new.
local function take_depends(name)
    local known = window.known[name]
    for _, package in ipairs(known and known.depends or {}) do
        local other = window.package_windows[package]
        if other and other ~= name and window.objects[other] == nil then
            local w = window.object(other)
            if w then
                w:Show()
                w:Hide()
            end
        end
    end
end

function window.open_window(name, a, b)
    record("open_window", name, a, b)
    if not window.opened[name] then window.order[#window.order + 1] = name end
    window.opened[name] = { args = { a, b }, shown = true }
    if window.objects[name] == nil then take_depends(name) end
    local w = window.object(name)
    if w then w:Show() end
end

function window.hide_window(name, a, b)
    record("hide_window", name, a, b)
    local opened = window.opened[name]
    if opened then opened.shown = false end
    local w = window.objects[name]
    if w then w:Hide() end
end

function window.destory_window(name, a, b)
    record("destory_window", name, a, b)
    window.opened[name] = nil
    for i, n in ipairs(window.order) do
        if n == name then table.remove(window.order, i) break end
    end
    local w = window.objects[name]
    window.objects[name] = nil
    if w then w:Dispose() end
end

function window.refresh_window(name, a, b)
    record("refresh_window", name, a, b)
    local opened = window.opened[name]
    if opened then opened.args = { a, b } end
    local w = window.objects[name]
    if w then w:Refresh() end
end

function window.refresh_top_window(a, b)
    record("refresh_top_window", window.order[#window.order], a, b)
    local name = window.order[#window.order]
    if name and window.opened[name] then window.opened[name].args = { a, b } end
end

-- Routes to the window's function `fn` (window.functions[name][fn](a, b)).
function window.call_window(name, fn, a, b)
    record("call_window", name, fn, a, b)
    local functions = window.functions[name]
    local f = functions and functions[fn]
    if type(f) == "function" then return f(a, b) end
    log("[window] " .. tostring(name) .. " has no function " .. tostring(fn))
end

-- ---- the login windows ----
local login_window = {}
window.functions.login_window = login_window

-- Run models without the portal: a device id of the scripts' own, then the portal.
function login_window.init_dev()
    local Cookie = api("TavikGame.Cookie")
    if Cookie then
        local id = Cookie.GetDeviceUniqueIdentifier()
        if id == nil or id == "" then id = "dev-" .. tostring(os.time()) end
        note("Cookie.SetDeviceUniqueIdentifier", id)
        Cookie.SetDeviceUniqueIdentifier(id)
    end
    login_scene_call("ConnectePortalServer")
end

function login_window.init_portal_server()
    note("init_portal_server")
end

function login_window.set_login_error(text)
    road.loginError = text
    note("set_login_error", text)
end

-- The home-server reply (text): its server is preferred, then the list is asked for.
function login_window.init_home_server(text)
    local reply, err = json.decode(text or "")
    if type(reply) ~= "table" then
        road.loginError = "home server reply: " .. tostring(err)
        note("set_login_error", road.loginError)
        return
    end
    road.homeServerKey = reply.serverKey
    login_scene_call("PullServerList", tonumber(reply.tagType) or 0)
end

-- The server-detail reply (text): the chosen server's key, address and
-- port stored, then the game server connected.
function login_window.handle_server_detail(text)
    local reply, err = json.decode(text or "")
    if type(reply) ~= "table" or reply.ip == nil or tonumber(reply.port) == nil then
        road.loginError = "server detail reply: " .. tostring(err or "no ip or port")
        note("set_login_error", road.loginError)
        return
    end
    local Cookie = api("TavikGame.Cookie")
    local key = tostring(reply.serverKey or road.chosenServerKey or "")
    note("Cookie.SetServerKey", key)
    Cookie.SetServerKey(key)
    note("Cookie.SetServerIP", reply.ip)
    Cookie.SetServerIP(tostring(reply.ip))
    note("Cookie.SetServerPort", tonumber(reply.port))
    Cookie.SetServerPort(tonumber(reply.port))
    login_scene_call("ConnecteGameServer")
end

local server_list_window = {}
window.functions.server_list_window = server_list_window

-- The server-list reply (text): the home server when listed, else the first.
function server_list_window.handle_server_list(text)
    local reply, err = json.decode(text or "")
    local servers = type(reply) == "table" and (reply.servers or reply.list) or nil
    if type(servers) ~= "table" or #servers == 0 then
        road.loginError = "server list reply: " .. tostring(err or "no servers")
        note("set_login_error", road.loginError)
        return
    end
    local chosen = servers[1]
    for _, server in ipairs(servers) do
        if server.serverKey ~= nil and server.serverKey == road.homeServerKey then chosen = server break end
    end
    road.chosenServerKey = tostring(chosen.serverKey)
    login_scene_call("PullHomeServerDetail", road.chosenServerKey)
end

-- ---- UI packages: ui.require_<package>(loaded) ----
ui = setmetatable(ui or { loaded = {}, order = {} }, {
    __index = function(t, key)
        local package = type(key) == "string" and key:match("^require_(.+)$")
        if not package then return nil end
        local fn = function(loaded)
            t.loaded[package] = loaded and true or nil
            t.order[#t.order + 1] = package .. ":" .. tostring(loaded)
            note("ui.require_" .. package, loaded)
        end
        rawset(t, key, fn)
        return fn
    end,
})
ui.order = ui.order or {}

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
