#!/usr/bin/python3
"""Loopback HTTP server for the client's network tests (standard library only).

Start:  http_server.py [--root DIR] [--lifetime SECONDS] [--tls CERT KEY] [--log FILE]
                       [--portal] [--scenario FILE] [--game-server HOST:PORT]
                       [--hotfix-root DIR]
With --tls it speaks HTTPS only, presenting CERT (PEM) with its key KEY.
It binds 127.0.0.1 on a port chosen by the system, prints "PORT <n>" on its
first stdout line, and exits when its lifetime runs out (default 120 s) or
when its stdin reaches end of file (the test process went away), whichever
comes first. tests/support/HttpServer.h starts and stops it.

Routes (every request except /_control/ is recorded, with the status answered):
  /files/<rel>      the file <root>/<rel>; honours "Range: bytes=N-" and
                    "bytes=N-M" with 206 and "Content-Range: bytes N-M/L";
                    N at or past the end gives 416 "Content-Range: bytes */L"
  /blob/<n>         n bytes of the fixed pattern (byte i = (i*31+7) % 251)
  /status/<code>    that status with the body "status <code>"
  /echo             200 with a JSON record of the request (method, path,
                    headers, body in base64)
  /account/ /bind /bind/ /pay/ /server/ /version/ /hotfix/version
                    the portal, account and payment services: 200 with
                    {"stats":"1"} unless the path has replies queued
  anything else     404

Portal mode (--portal, or a --scenario file): the web services of the
start-up road, every URL pointing back at this server:
  GET  /game/config/liveConfig.json, /platform/devConfig.json
                    the configuration document: the 15 service URLs in their
                    order (VersionCheck ... AccountCancellation)
  POST /version/check       {"errorCode":"","needUpdate":"0","newVersion":<version>,"updateUrl":""}
  POST /hotfix/version      {"state":"1","filesPath":<files_path, else the form's version>}
  GET  /hotfix/<rel>        the file <hotfix root>/<rel> (default: --root), with Range
  POST /account/pelta       {"stats":"1","peltaId":<the id of the form's device, "" when unknown>}
  POST /account/register    issues "P1", "P2", ... and remembers it for the device
  POST /server/home         {"stats":"1","serverKey":"s1","ip":<game ip>,"port":<game port>}
  POST /server/list         {"stats":"1","tagType":<tag>,"servers":[{"serverKey":"s1",...}]}
  POST /server/detail       {"stats":"1","serverKey":<key>,"ip":<game ip>,"port":<game port>}
  POST /bind/list           {"stats":"1","errorCode":"","spTypeList":[]}
  POST /bind, /bind/cancel  {"stats":"1","errorCode":""}
  POST /bind/login          {"stats":"1","errorCode":"","peltaId":<the device's id>}
  POST /pay/register        {"stats":"1","orderId":"O1"}, "O2", ...
  POST /pay/android, /pay/ios  {"stats":"1","productId":""}
Every such request is recorded with its "route" (the path) and its form.

The scenario file (JSON; also POST /_control/scenario with the same object):
  {"game_server": {"ip": "127.0.0.1", "port": 4567},
   "files_path": "1.2.3", "hotfix_root": DIR,
   "accounts": {"<device>": "P7"},
   "routes": {"/account/pelta": [{"status": 500, "times": 4}], ...}}
Each route's steps are used in order, one per request, each "times" times
(default 1; -1 for every request from then on); when they run out the
route answers as above. A step may hold:
  "status": n        the status; with a 2xx the route's own body, otherwise
                     "<html>error n</html>", unless "body" is given
  "body": "text"     the body as given ("null", bad JSON, free text)
  "merge": {...}     keys replacing those of the route's own JSON reply
                     ({"needUpdate": "1"}, {"state": "0"}, {"stats": "4"})
  "content_type"     the Content-Type of "body"
  "delay_ms": d      wait d ms first
  "cut": true        close the connection with a reset, no answer
A fault or queued reply of the same path wins over a scenario step.

Replies, queued per path (the path without its query) through
POST /_control/replies {"path": ..., "replies": [{"status": 200, "body": "...",
"content_type": "...", "delay_ms": d, "cut": false}, ...]}: each request
takes the next reply and the last one repeats; "cut" closes the connection
without an answer. A fault of the same path wins over its replies.

With --log FILE every answered request is appended to FILE as one JSON line
{"method", "path", "status", "headers", "body"} (the body as UTF-8 text,
undecodable bytes replaced).

Faults, set per path (the path without its query) through
POST /_control/fault {"path": ..., "mode": ..., "times": k, ...}, replacing
the path's earlier fault; "times" (default: every request) counts the
requests the fault applies to, after which the path behaves normally again:
  status        {"status": 404, "body": "..."}: that status and body
  reset         {"after": M}: the normal head, M body bytes, then a TCP reset
  truncate      {"after": M}: the normal head, M body bytes, then a clean close
  ignore_range  a 200 with the whole body, whatever Range says
  slow          {"chunk": k, "delay_ms": d}: the body k bytes at a time, d ms apart
  delay         {"delay_ms": d}: wait d ms before the head
  null          200, body "null"
  badjson       200, body '{"hotfix": tru'
  body          {"status": 200, "body": "...", "content_type": "..."}; binary
                bodies as "body_b64" instead of "body"
  chunked       {"chunk": k}: chunked transfer coding, no Content-Length
  nolength      no Content-Length; the body ends with the connection
  lie_long      {"extra": k}: Content-Length k more than sent, then a close
  lie_short     {"less": k}: chunked coding with a Content-Length k bytes too small
  range_416     {"length": N}: 416 with "Content-Range: bytes */N"
  content_range {"start": s}: 206 whose Content-Range claims to start at s
  hang          {"max_ms": t}: reads the request and answers nothing; the
                connection stays open until the client goes (at most t ms,
                default 30000)
  stall         {"after": M, "max_ms": t}: the normal head, M body bytes, then
                nothing more, the connection open as for hang
  endless       {"chunk": k}: 200 with a chunked body of the /blob pattern
                that never ends (until the client goes, or 4 GiB); the bytes
                written are recorded as "sent"

Control (JSON):
  GET  /_control/requests   the recorded requests, oldest first
  POST /_control/clear      forgets requests and faults
  POST /_control/root       {"root": DIR}
  POST /_control/fault      as above
  POST /_control/scenario   a scenario object, as the file (portal mode on)
  POST /_control/game_server  {"ip": ..., "port": ...}
  GET  /_control/accounts   the device -> account id table
"""

import argparse
import base64
import json
import os
import select
import socket
import ssl
import struct
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qsl, unquote, urlsplit

_PATTERN = bytes((i * 31 + 7) % 251 for i in range(251))


def blob(n):
    reps = n // len(_PATTERN) + 1
    return (_PATTERN * reps)[:n]


class State:
    def __init__(self, root):
        self.lock = threading.Lock()
        self.root = root
        self.faults = {}      # path -> list of fault dicts
        self.replies = {}     # path -> list of reply dicts; the last one repeats
        self.requests = []
        self.log = None
        # portal mode
        self.portal = False
        self.base = ""                       # "http://127.0.0.1:<port>"
        self.game_ip = "127.0.0.1"
        self.game_port = 0
        self.files_path = None
        self.hotfix_root = None
        self.accounts = {}                   # device -> account id
        self.next_account = 1
        self.next_order = 1
        self.steps = {}                      # path -> list of scenario steps

    def load_scenario(self, scenario):
        if not isinstance(scenario, dict):
            raise ValueError("a scenario is a JSON object")
        routes = scenario.get("routes", {})
        if not isinstance(routes, dict):
            raise ValueError("\"routes\" must be an object of path -> list of steps")
        steps = {}
        for path, items in routes.items():
            if not isinstance(items, list) or not all(isinstance(i, dict) for i in items):
                raise ValueError("the steps of %s must be a list of objects" % path)
            steps[path] = [dict(i) for i in items]
        game = scenario.get("game_server")
        with self.lock:
            self.portal = True
            self.steps = steps
            if isinstance(game, dict):
                self.game_ip = str(game.get("ip", self.game_ip))
                self.game_port = int(game.get("port", self.game_port))
            if "files_path" in scenario:
                self.files_path = scenario["files_path"]
            if "hotfix_root" in scenario:
                self.hotfix_root = scenario["hotfix_root"]
            for device, account in scenario.get("accounts", {}).items():
                self.accounts[device] = account

    def take_step(self, path):
        with self.lock:
            steps = self.steps.get(path)
            if not steps:
                return None
            step = steps[0]
            times = step.get("times", 1)
            if times > 0:
                step["times"] = times - 1
                if step["times"] == 0:
                    steps.pop(0)
            return dict(step)

    def take_fault(self, path):
        with self.lock:
            faults = self.faults.get(path)
            if not faults:
                return None
            fault = faults[0]
            times = fault.get("times", -1)
            if times > 0:
                fault["times"] = times - 1
                if fault["times"] == 0:
                    faults.pop(0)
            return dict(fault)

    def take_reply(self, path):
        with self.lock:
            replies = self.replies.get(path)
            if not replies:
                return None
            return dict(replies.pop(0) if len(replies) > 1 else replies[0])

    def write_log(self, record):
        if not self.log:
            return
        line = json.dumps({"method": record["method"], "path": record["path"], "status": record["status"],
                           "headers": record["headers"], "route": record.get("route"),
                           "body": base64.b64decode(record["body_b64"]).decode("utf-8", "replace")})
        with self.lock:
            with open(self.log, "a", encoding="utf-8") as f:
                f.write(line + "\n")


SERVICE_PREFIXES = ("/account/", "/bind/", "/pay/", "/server/", "/version/")

# The configuration document's keys, in their order, and the paths they name.
CONFIG_KEYS = (
    ("VersionCheck", "/version/check"), ("HotfixRoot", "/hotfix"), ("HotfixVersion", "/hotfix/version"),
    ("HomeServer", "/server/home"), ("HomeServerDetail", "/server/detail"), ("ServerList", "/server/list"),
    ("SystemIdToPeltaId", "/account/pelta"), ("RegistertPeltaId", "/account/register"),
    ("PayOrderRegister", "/pay/register"), ("PayOrderCallBackAndroid", "/pay/android"),
    ("PayOrderCallBackIOS", "/pay/ios"), ("AccountBoundList", "/bind/list"), ("AccountBound", "/bind"),
    ("AccountSDKLogin", "/bind/login"), ("AccountCancellation", "/bind/cancel"),
)
CONFIG_PATHS = ("/game/config/liveConfig.json", "/platform/devConfig.json")
PORTAL_POSTS = tuple(p for _, p in CONFIG_KEYS if p != "/hotfix") + ("/server/home",)


def json_reply(obj):
    # Keys in insertion order, as the services write them.
    return 200, [("Content-Type", "application/json")], json.dumps(obj, separators=(",", ":")).encode()


def portal_route(path, form, method):
    """The portal's own answer to a request, or None when the path is not one of its routes."""
    if path in CONFIG_PATHS and method == "GET":
        return json_reply({key: STATE.base + p for key, p in CONFIG_KEYS})
    if path.startswith("/hotfix/") and path != "/hotfix/version":
        return None  # the file tree, served by the handler with Range
    if path not in PORTAL_POSTS:
        return None
    version = form.get("version", "")
    device = form.get("device", "")
    with STATE.lock:
        ip, port = STATE.game_ip, STATE.game_port
        if path == "/version/check":
            return json_reply({"errorCode": "", "needUpdate": "0", "newVersion": version, "updateUrl": ""})
        if path == "/hotfix/version":
            return json_reply({"state": "1", "filesPath": STATE.files_path if STATE.files_path else version})
        if path == "/account/pelta":
            return json_reply({"stats": "1", "peltaId": STATE.accounts.get(device, "")})
        if path == "/account/register":
            account = "P%d" % STATE.next_account
            STATE.next_account += 1
            STATE.accounts[device] = account
            return json_reply({"stats": "1", "errorCode": "", "peltaId": account})
        if path == "/server/home":
            return json_reply({"stats": "1", "serverKey": "s1", "ip": ip, "port": port})
        if path == "/server/list":
            return json_reply({"stats": "1", "tagType": form.get("tagType", ""),
                               "servers": [{"serverKey": "s1", "name": "Local 1", "ip": ip, "port": port,
                                            "state": "1"}]})
        if path == "/server/detail":
            return json_reply({"stats": "1", "serverKey": form.get("serverKey", ""), "ip": ip, "port": port})
        if path == "/bind/list":
            return json_reply({"stats": "1", "errorCode": "", "spTypeList": []})
        if path in ("/bind", "/bind/cancel"):
            return json_reply({"stats": "1", "errorCode": ""})
        if path == "/bind/login":
            account = STATE.accounts.get(device)
            if account is None:
                account = "P%d" % STATE.next_account
                STATE.next_account += 1
                STATE.accounts[device] = account
            return json_reply({"stats": "1", "errorCode": "", "peltaId": account})
        if path == "/pay/register":
            order = "O%d" % STATE.next_order
            STATE.next_order += 1
            return json_reply({"stats": "1", "orderId": order})
        return json_reply({"stats": "1", "productId": form.get("productId", "")})  # /pay/android, /pay/ios


STATE = State(None)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "TavikTestServer/1"

    def log_message(self, fmt, *args):  # keep the test output quiet
        pass

    def setup(self):
        super().setup()
        # The head and the body leave in separate writes: without this, a
        # delayed acknowledgement holds the body back for tens of milliseconds.
        self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def finish(self):
        try:
            super().finish()
        except OSError:
            pass

    # ---- request plumbing ------------------------------------------------

    def read_body(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            body = b""
            while True:
                line = self.rfile.readline().strip()
                size = int(line.split(b";")[0], 16)
                if size == 0:
                    while self.rfile.readline().strip():
                        pass
                    return body
                body += self.rfile.read(size)
                self.rfile.readline()
        length = int(self.headers.get("Content-Length", "0") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def do_GET(self):
        self.handle_any()

    def do_POST(self):
        self.handle_any()

    def do_PUT(self):
        self.handle_any()

    def handle_any(self):
        body = self.read_body()
        split = urlsplit(self.path)
        path = unquote(split.path)
        if path.startswith("/_control/"):
            return self.control(path, body)
        record = {
            "method": self.command,
            "path": self.path,
            "headers": [[k, v] for k, v in self.headers.items()],
            "range": self.headers.get("Range"),
            "body_b64": base64.b64encode(body).decode("ascii"),
            "status": None,
            "sent": 0,
        }
        form = {}
        if STATE.portal and self.command == "POST":
            for k, v in parse_qsl(body.decode("utf-8", "replace"), keep_blank_values=True):
                form.setdefault(k, v)  # the first value of a key, as the client's form keeps it
        with STATE.lock:
            STATE.requests.append(record)
            if STATE.portal:
                record["route"] = path
                record["form"] = form
        self.record = record
        try:
            fault = STATE.take_fault(path)
            reply = None if fault else STATE.take_reply(path)
            if reply is not None:
                return self.answer_reply(reply)
            step = None if fault or not STATE.portal else STATE.take_step(path)
            if step is not None:
                return self.answer_step(step, path, body, form)
            if STATE.portal and fault is None:
                own = portal_route(path, form, self.command)
                if own is not None:
                    return self.deliver(*own, None)
            mode = fault["mode"] if fault else None
            if mode == "delay":
                time.sleep(fault.get("delay_ms", 1000) / 1000.0)
            status, headers, payload = self.route(path, body, ignore_range=(mode == "ignore_range"))
            self.deliver(status, headers, payload, fault)
        finally:
            STATE.write_log(record)

    def answer_reply(self, reply):
        if reply.get("delay_ms"):
            time.sleep(reply["delay_ms"] / 1000.0)
        if reply.get("cut"):
            self.close_connection = True
            try:
                self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            except OSError:
                pass
            self.connection.close()
            return
        payload = reply.get("body", "").encode("utf-8")
        try:
            self.send_head(reply.get("status", 200), [("Content-Type", reply.get("content_type", "application/json")),
                                                      ("Content-Length", str(len(payload)))])
            self.wfile.write(payload)
        except OSError:  # the client gave up first (its time-out)
            self.close_connection = True

    def answer_step(self, step, path, body, form):
        if step.get("delay_ms"):
            time.sleep(step["delay_ms"] / 1000.0)
        if step.get("cut"):
            return self.answer_reply({"cut": True})
        own = portal_route(path, form, self.command)
        if own is None:
            own = self.route(path, body)
        status, headers, payload = own
        if "merge" in step:
            try:
                merged = json.loads(payload.decode("utf-8"))
                merged.update(step["merge"])
                payload = json.dumps(merged, separators=(",", ":")).encode()
            except (ValueError, AttributeError):
                pass  # not a JSON object: nothing to merge into
        if "status" in step:
            status = int(step["status"])
            if not 200 <= status < 300 and "body" not in step:
                payload = ("<html>error %d</html>" % status).encode()
                headers = [("Content-Type", "text/html")]
        if "body" in step:
            payload = str(step["body"]).encode("utf-8")
            headers = [("Content-Type", step.get("content_type", "application/json"))]
        self.deliver(status, headers, payload, None)

    # ---- routes ----------------------------------------------------------

    def route(self, path, body, ignore_range=False):
        if path.startswith("/files/"):
            return self.serve_file(path[len("/files/"):], ignore_range)
        if path.startswith("/blob/"):
            try:
                n = int(path[len("/blob/"):])
            except ValueError:
                return 400, [], b"bad size"
            return 200, [("Content-Type", "application/octet-stream")], blob(n)
        if STATE.portal and path.startswith("/hotfix/") and path != "/hotfix/version":
            return self.serve_file(path[len("/hotfix/"):], ignore_range,
                                   STATE.hotfix_root if STATE.hotfix_root else STATE.root)
        if path.startswith(SERVICE_PREFIXES) or path in ("/bind", "/hotfix/version"):
            return 200, [("Content-Type", "application/json")], b'{"stats":"1"}'
        if path.startswith("/status/"):
            code = int(path[len("/status/"):])
            return code, [("Content-Type", "text/plain")], ("status %d" % code).encode()
        if path.startswith("/redirect/"):
            # /redirect/<url>: a 302 to the rest of the path
            return 302, [("Location", path[len("/redirect/"):])], b""
        if path == "/echo":
            record = {
                "method": self.command,
                "path": self.path,
                "headers": [[k, v] for k, v in self.headers.items()],
                "body_b64": base64.b64encode(body).decode("ascii"),
            }
            return 200, [("Content-Type", "application/json")], json.dumps(record).encode()
        return 404, [("Content-Type", "text/html")], b"<html>not found</html>"

    def serve_file(self, rel, ignore_range, root=None):
        root = STATE.root if root is None else root
        if root is None:
            return 404, [], b"no root"
        full = os.path.realpath(os.path.join(root, rel))
        if not full.startswith(os.path.realpath(root) + os.sep) or not os.path.isfile(full):
            return 404, [("Content-Type", "text/html")], b"<html>no such file</html>"
        with open(full, "rb") as f:
            data = f.read()
        rng = self.headers.get("Range")
        headers = [("Content-Type", "application/octet-stream"), ("Accept-Ranges", "bytes")]
        if rng and not ignore_range and rng.startswith("bytes="):
            spec = rng[len("bytes="):]
            first, _, last = spec.partition("-")
            total = len(data)
            start = int(first) if first else 0
            end = int(last) if last else total - 1
            if start >= total:
                return 416, headers + [("Content-Range", "bytes */%d" % total)], b""
            end = min(end, total - 1)
            return 206, headers + [("Content-Range", "bytes %d-%d/%d" % (start, end, total))], data[start:end + 1]
        return 200, headers, data

    # ---- delivery --------------------------------------------------------

    def send_head(self, status, headers):
        record = getattr(self, "record", None)
        if record is not None:
            with STATE.lock:
                record["status"] = status  # the status actually answered
        self.send_response_only(status)
        for k, v in headers:
            self.send_header(k, v)
        self.end_headers()

    def wait_for_client_to_go(self, max_ms):
        """Keeps the connection open, sending nothing, until the client closes it."""
        deadline = time.monotonic() + max_ms / 1000.0
        self.close_connection = True
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.connection], [], [], 0.05)
            if ready:
                try:
                    if not self.connection.recv(4096):
                        return
                except OSError:
                    return

    def deliver(self, status, headers, payload, fault):
        mode = fault["mode"] if fault else None
        if mode == "hang":
            self.wait_for_client_to_go(fault.get("max_ms", 30000))
            return
        if mode == "endless":
            self.close_connection = True
            self.send_head(200, [("Content-Type", "application/json"), ("Transfer-Encoding", "chunked")])
            piece = blob(max(fault.get("chunk", 65536), 1))
            frame = b"%x\r\n" % len(piece) + piece + b"\r\n"
            sent = 0
            try:
                while sent < 4 << 30:
                    self.wfile.write(frame)
                    sent += len(piece)
                    with STATE.lock:
                        self.record["sent"] = sent
            except OSError:
                pass
            return
        if mode == "status":
            status = fault.get("status", 500)
            payload = fault.get("body", "<html>error %d</html>" % status).encode()
            headers = [("Content-Type", "text/html")]
        elif mode in ("null", "badjson", "body"):
            status = fault.get("status", 200)
            if "body_b64" in fault:
                payload = base64.b64decode(fault["body_b64"])
            else:
                payload = {"null": "null", "badjson": '{"hotfix": tru'}.get(mode, fault.get("body", "")).encode()
            headers = [("Content-Type", fault.get("content_type", "application/json"))]
        elif mode == "range_416":
            status = 416
            payload = b""
            headers = [("Content-Range", "bytes */%d" % fault.get("length", 0))]
        elif mode == "content_range":
            start = fault.get("start", 1)
            status = 206
            headers = [h for h in headers if h[0] != "Content-Range"]
            headers.append(("Content-Range", "bytes %d-%d/%d" % (start, start + len(payload) - 1, start + len(payload))))

        bodyless = status in (204, 304) or 100 <= status < 200
        if mode == "chunked" or mode == "lie_short":
            extra = []
            if mode == "lie_short":
                extra = [("Content-Length", str(max(len(payload) - fault.get("less", 1), 0)))]
            self.send_head(status, headers + extra + [("Transfer-Encoding", "chunked")])
            step = fault.get("chunk", 4096)
            for i in range(0, len(payload), step):
                piece = payload[i:i + step]
                self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
            self.wfile.write(b"0\r\n\r\n")
            return
        if mode == "nolength":
            self.close_connection = True
            self.send_head(status, headers + [("Connection", "close")])
            self.wfile.write(payload)
            return
        if mode == "lie_long":
            self.close_connection = True
            self.send_head(status, headers + [("Content-Length", str(len(payload) + fault.get("extra", 100))),
                                              ("Connection", "close")])
            self.wfile.write(payload)
            return

        length_headers = [] if bodyless else [("Content-Length", str(len(payload)))]
        self.send_head(status, headers + length_headers)
        if bodyless:
            return
        if mode in ("reset", "truncate"):
            after = min(fault.get("after", len(payload) // 2), len(payload))
            self.wfile.write(payload[:after])
            self.close_connection = True
            try:
                if mode == "reset":
                    # Linger 0: close() sends a reset instead of a clean end.
                    self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                else:
                    self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            self.connection.close()
            return
        if mode == "stall" and fault.get("after", len(payload) // 2) < len(payload):
            self.wfile.write(payload[:fault.get("after", len(payload) // 2)])
            self.wfile.flush()
            self.wait_for_client_to_go(fault.get("max_ms", 30000))
            return
        if mode == "slow":
            step = max(fault.get("chunk", 1000), 1)
            delay = fault.get("delay_ms", 50) / 1000.0
            for i in range(0, len(payload), step):
                self.wfile.write(payload[i:i + step])
                time.sleep(delay)
            return
        self.wfile.write(payload)

    # ---- control ---------------------------------------------------------

    def control(self, path, body):
        self.record = None
        reply = {"ok": True}
        try:
            args = json.loads(body.decode("utf-8")) if body else {}
            if path == "/_control/requests":
                with STATE.lock:
                    reply = list(STATE.requests)
            elif path == "/_control/clear":
                with STATE.lock:
                    STATE.requests.clear()
                    STATE.faults.clear()
                    STATE.replies.clear()
                    STATE.steps.clear()
            elif path == "/_control/root":
                with STATE.lock:
                    STATE.root = args.get("root")
            elif path == "/_control/replies":
                replies = args["replies"]
                if not isinstance(replies, list) or not replies:
                    raise ValueError("replies must be a non-empty list")
                with STATE.lock:
                    STATE.replies[args["path"]] = [dict(r) for r in replies]
            elif path == "/_control/scenario":
                STATE.load_scenario(args)
            elif path == "/_control/game_server":
                with STATE.lock:
                    STATE.portal = True
                    STATE.game_ip = str(args.get("ip", STATE.game_ip))
                    STATE.game_port = int(args["port"])
            elif path == "/_control/accounts":
                with STATE.lock:
                    reply = dict(STATE.accounts)
            elif path == "/_control/fault":
                with STATE.lock:
                    STATE.faults[args["path"]] = [args]
            else:
                reply = {"ok": False, "error": "unknown control " + path}
        except Exception as e:  # a bad control request is the test's error: say so
            reply = {"ok": False, "error": str(e)}
        data = json.dumps(reply).encode()
        self.send_head(200, [("Content-Type", "application/json"), ("Content-Length", str(len(data)))])
        self.wfile.write(data)


def main():
    parser = argparse.ArgumentParser(description="loopback HTTP server for tests")
    parser.add_argument("--root", default=None)
    parser.add_argument("--lifetime", type=float, default=120.0)
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"), default=None)
    parser.add_argument("--log", default=None)
    parser.add_argument("--portal", action="store_true")
    parser.add_argument("--scenario", default=None)
    parser.add_argument("--game-server", default=None, metavar="HOST:PORT")
    parser.add_argument("--hotfix-root", default=None)
    args = parser.parse_args()
    STATE.root = args.root
    STATE.log = args.log
    STATE.portal = args.portal
    STATE.hotfix_root = args.hotfix_root
    if args.scenario:
        try:
            with open(args.scenario, encoding="utf-8") as f:
                STATE.load_scenario(json.load(f))
        except (OSError, ValueError) as e:
            sys.stderr.write("http_server: the scenario %s cannot be used: %s\n" % (args.scenario, e))
            sys.exit(2)
    if args.game_server:
        host, _, port = args.game_server.rpartition(":")
        STATE.portal = True
        STATE.game_ip = host.strip("[]") or "127.0.0.1"
        STATE.game_port = int(port)

    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls[0], args.tls[1])
        # The handshake runs in the handler's thread, so a client that refuses
        # the certificate costs that thread only (and is not an error here).
        server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
        server.handle_error = lambda request, client_address: None

    def end_when_stdin_closes():
        try:
            while sys.stdin.buffer.read(4096):
                pass
        except OSError:
            pass
        os._exit(0)

    def end_after_lifetime():
        time.sleep(args.lifetime)
        os._exit(0)

    threading.Thread(target=end_when_stdin_closes, daemon=True).start()
    threading.Thread(target=end_after_lifetime, daemon=True).start()
    STATE.base = "%s://127.0.0.1:%d" % ("https" if args.tls else "http", server.server_address[1])
    sys.stdout.write("PORT %d\n" % server.server_address[1])
    sys.stdout.flush()
    server.serve_forever(poll_interval=0.1)


if __name__ == "__main__":
    main()
