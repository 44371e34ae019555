#!/usr/bin/python3
"""A fake game server in a process of its own, for runs of the tavik binary.

It shares no framing code with the client: the frame reader and writer
below are its own, and the message bodies are decoded with the Python
modules protoc generates from protocol/*.proto (python3-protobuf, in its
pure-Python mode).

Start:  fake_game_server.py [--scenario FILE] [--capture PREFIX] [--lifetime S]
                            [--proto-py DIR] [--no-ipv6] [--ignore-stdin]
It listens on 127.0.0.1 on a port chosen by the system and on [::1] on the
same port (when the machine has IPv6), prints "PORT <n>" on its first stdout
line and nothing after it, accepts one connection at a time, and exits when
its lifetime runs out (default 120 s), on the control line "quit", or when
its stdin reaches end of file. Exit status: 0, or 3 when a frame broke the
rules below (each is in the capture as a "violation" record).

Every client frame is checked:
  len == frame size - 4, and at least 12;   magic "TVKG";
  session ids consecutive over the whole life of the server, reconnects
  included (a new connection whose first id is 1 is a fresh client process,
  and starts the count again);
  906 (C2S_ClientDevice), 907 (C2S_KochavaAttribution) and 3001
  (C2S_GetMapAreaInfo) bodies decode as their messages (recorded decoded).
Replies carry the request's command and session id: by default 1001 (the
test content's login) gets an empty body and 3001 an S2C_GetMapAreaInfo;
a scenario's "replies" change or add them. Pushes carry session id 0.

Scenario (JSON):
  {"replies": {"1001": {"hex": "0a01"}, "3001": {"message": "S2C_GetMapAreaInfo",
                                                  "fields": {"colletCellId": [7]}},
               "906": {"none": true}},
   "cues": [{"on": "frame", "cmd": 1001, "count": 1, "delay_ms": 0,
             "do": "push", "cmd_push": 202},
            {"on": "connect", "count": 2, "do": "close_rst"}, ...],
   "hold": false}
A cue fires once, delay_ms after its trigger: "on" "frame" (the count-th
frame of "cmd" was answered), "connect" (the count-th accepted connection)
or "start". Its "do" is one of:
  push         a frame of command "cmd_push", session id 0, body "hex" (default empty)
  close_fin    close the connection cleanly
  close_rst    close it with a reset (SO_LINGER 1, 0)
  stop         stop listening (and close the connection): connects are refused
  listen       listen again on the same port ("after_ms" with stop: listen again then)
  hold         keep replies back from now on
  release      send the replies held back, in one write
Control lines on stdin do the same: "push <cmd> [hex]", "close fin",
"close rst", "stop", "listen", "hold", "release", "quit".

With --capture PREFIX: PREFIX.in and PREFIX.out hold the raw inbound and
outbound bytes (xxd, protoc --decode), PREFIX.jsonl one JSON record a line:
  {"t": s, "event": "accept"|"recv"|"frame"|"sent"|"closed"|"violation"|"cue"|...,
   ...}   recv: {"size"}; frame: {"dir", "cmd", "sid", "len", "hex", "decoded"}
"""

import argparse
import binascii
import glob
import importlib
import json
import os
import select
import socket
import struct
import sys
import time

os.environ.setdefault("PROTOCOL_BUFFERS_PYTHON_IMPLEMENTATION", "python")

HEADER = struct.Struct("<i4sii")   # len, magic, cmd, sid
MAGIC = b"TVKG"
MAX_BODY = 16 << 20                # a longer frame is a violation, not a buffer
DECODED_REQUESTS = {906: "C2S_ClientDevice", 907: "C2S_KochavaAttribution", 3001: "C2S_GetMapAreaInfo"}
DEFAULT_REPLIES = {1001: {"hex": ""}, 3001: {"message": "S2C_GetMapAreaInfo"}}


def frame_bytes(cmd, sid, body):
    return HEADER.pack(12 + len(body), MAGIC, cmd, sid) + body


class Messages:
    """The wire messages by name, from the generated modules."""

    def __init__(self, folder):
        self.types = {}
        if not folder or not os.path.isdir(folder):
            raise SystemExit("fake_game_server: no generated protocol modules in %r (build the tavik_protocol_py "
                             "target, or give --proto-py)" % folder)
        sys.path.insert(0, folder)
        for path in sorted(glob.glob(os.path.join(folder, "*_pb2.py"))):
            module = importlib.import_module(os.path.basename(path)[:-3])
            for name in module.DESCRIPTOR.message_types_by_name:
                self.types[name] = getattr(module, name)
        from google.protobuf import json_format
        self.json_format = json_format

    def decode(self, name, body):
        message = self.types[name]()
        message.ParseFromString(body)
        return self.json_format.MessageToDict(message, preserving_proto_field_name=True)

    def encode(self, name, fields):
        message = self.types[name]()
        if fields:
            self.json_format.ParseDict(fields, message)
        return message.SerializeToString()


class Server:
    def __init__(self, args, scenario, messages):
        self.args = args
        self.messages = messages
        self.started = time.monotonic()
        self.replies = dict(DEFAULT_REPLIES)
        for cmd, reply in scenario.get("replies", {}).items():
            self.replies[int(cmd)] = reply
        self.cues = [dict(c) for c in scenario.get("cues", [])]
        self.timers = []             # (due, action dict)
        self.hold = bool(scenario.get("hold", False))
        self.held = []
        self.listeners = []
        self.port = 0
        self.conn = None
        self.inbuf = b""
        self.last_sid = None
        self.connections = 0
        self.conn_frames = 0         # frames of the current connection
        self.frame_counts = {}
        self.violations = 0
        self.capture = None
        if args.capture:
            self.capture = {k: open(args.capture + k, "wb") for k in (".in", ".out")}
            self.capture[".jsonl"] = open(args.capture + ".jsonl", "w", encoding="utf-8")

    # ---- records -------------------------------------------------------------

    def record(self, event, **fields):
        if not self.capture:
            return
        line = {"t": round(time.monotonic() - self.started, 6), "event": event}
        line.update(fields)
        self.capture[".jsonl"].write(json.dumps(line) + "\n")
        self.capture[".jsonl"].flush()

    def violation(self, what):
        self.violations += 1
        sys.stderr.write("fake_game_server: violation: %s\n" % what)
        self.record("violation", what=what)

    # ---- listening ------------------------------------------------------------

    def listen(self):
        v4 = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        v4.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        v4.bind(("127.0.0.1", self.port))
        v4.listen(8)
        self.port = v4.getsockname()[1]
        self.listeners = [v4]
        if not self.args.no_ipv6 and socket.has_ipv6:
            try:
                v6 = socket.socket(socket.AF_INET6, socket.SOCK_STREAM)
                v6.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
                v6.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 1)
                v6.bind(("::1", self.port))
                v6.listen(8)
                self.listeners.append(v6)
            except OSError as e:  # no IPv6 loopback here: 127.0.0.1 only
                self.record("no_ipv6", error=str(e))
        self.record("listen", port=self.port, families=len(self.listeners))

    def stop_listening(self):
        for s in self.listeners:
            s.close()
        self.listeners = []
        self.close_conn("stop")
        self.record("stopped")

    def accept(self, listener):
        conn, peer = listener.accept()
        if self.conn is not None:
            # One connection at a time: a new one replaces the previous.
            self.close_conn("replaced")
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.conn = conn
        self.inbuf = b""
        self.conn_frames = 0
        self.connections += 1
        self.record("accept", peer=str(peer[0]), connection=self.connections)
        self.trigger("connect", None)

    def close_conn(self, why, reset=False):
        if self.conn is None:
            return
        if reset:
            try:
                self.conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            except OSError:
                pass
        else:
            try:
                self.conn.shutdown(socket.SHUT_WR)
            except OSError:
                pass
        self.conn.close()
        self.conn = None
        if self.inbuf:
            self.record("partial", size=len(self.inbuf))
        self.inbuf = b""
        self.record("closed", why=why, reset=reset)

    # ---- frames ---------------------------------------------------------------

    def on_bytes(self, data):
        self.record("recv", size=len(data))
        if self.capture:
            self.capture[".in"].write(data)
            self.capture[".in"].flush()
        self.inbuf += data
        while len(self.inbuf) >= HEADER.size:
            length, magic, cmd, sid = HEADER.unpack_from(self.inbuf)
            if length < 12 or length - 12 > MAX_BODY:
                self.violation("frame length %d out of bounds" % length)
                self.close_conn("bad length")
                return
            if len(self.inbuf) < length + 4:
                return
            body = self.inbuf[HEADER.size:length + 4]
            self.inbuf = self.inbuf[length + 4:]
            self.on_frame(length, magic, cmd, sid, body)
            if self.conn is None:
                return

    def on_frame(self, length, magic, cmd, sid, body):
        if length != len(body) + 12:
            self.violation("frame length %d for a %d-byte frame" % (length, len(body) + 16))
        if magic != MAGIC:
            self.violation("magic %r" % magic)
        expected = None if self.last_sid is None else (self.last_sid + 1) & 0xFFFFFFFF
        if expected is not None and expected >= 1 << 31:
            expected -= 1 << 32
        fresh_client = sid == 1 and self.conn_frames == 0
        if expected is not None and sid != expected and not fresh_client:
            self.violation("session id %d after %d" % (sid, self.last_sid))
        self.last_sid = sid
        self.conn_frames += 1
        decoded = None
        name = DECODED_REQUESTS.get(cmd)
        if name:
            try:
                decoded = self.messages.decode(name, body)
            except Exception as e:  # a body that is not the message: the client's fault
                self.violation("command %d body is no %s: %s" % (cmd, name, e))
        self.record("frame", dir="in", cmd=cmd, sid=sid, len=length, hex=binascii.hexlify(body).decode(),
                    decoded=decoded, message=name)
        self.frame_counts[cmd] = self.frame_counts.get(cmd, 0) + 1
        reply = self.replies.get(cmd)
        if reply is not None and not reply.get("none"):
            if "message" in reply:
                out = self.messages.encode(reply["message"], reply.get("fields"))
            else:
                out = binascii.unhexlify(reply.get("hex", ""))
            self.send(frame_bytes(cmd, sid, out), cmd, sid)
        self.trigger("frame", cmd)

    def send(self, data, cmd, sid):
        if self.hold:
            self.held.append((data, cmd, sid))
            self.record("held", cmd=cmd, sid=sid)
            return
        self.write(data, [(cmd, sid, len(data) - 16)])

    def write(self, data, frames):
        if self.conn is None:
            self.record("dropped", frames=len(frames))
            return
        try:
            self.conn.sendall(data)
        except OSError as e:
            self.record("send_failed", error=str(e))
            self.close_conn("send failed")
            return
        if self.capture:
            self.capture[".out"].write(data)
            self.capture[".out"].flush()
        for cmd, sid, size in frames:
            self.record("frame", dir="out", cmd=cmd, sid=sid, len=size + 12)

    # ---- cues -----------------------------------------------------------------

    def trigger(self, on, cmd):
        for cue in self.cues:
            if cue.get("fired") or cue.get("on", "frame") != on:
                continue
            if on == "frame":
                if cue.get("cmd") != cmd or self.frame_counts.get(cmd, 0) != cue.get("count", 1):
                    continue
            elif on == "connect" and self.connections != cue.get("count", 1):
                continue
            cue["fired"] = True
            self.timers.append((time.monotonic() + cue.get("delay_ms", 0) / 1000.0, cue))

    def act(self, action):
        what = action.get("do")
        self.record("cue", do=what, cmd=action.get("cmd_push"))
        if what == "push":
            body = binascii.unhexlify(action.get("hex", ""))
            self.write(frame_bytes(int(action["cmd_push"]), 0, body), [(int(action["cmd_push"]), 0, len(body))])
        elif what == "close_fin":
            self.close_conn("cue")
        elif what == "close_rst":
            self.close_conn("cue", reset=True)
        elif what == "stop":
            self.stop_listening()
            if "after_ms" in action:
                self.timers.append((time.monotonic() + action["after_ms"] / 1000.0, {"do": "listen"}))
        elif what == "listen":
            if not self.listeners:
                self.listen()
        elif what == "hold":
            self.hold = True
        elif what == "release":
            self.hold = False
            held, self.held = self.held, []
            if held:
                self.write(b"".join(h[0] for h in held), [(h[1], h[2], len(h[0]) - 16) for h in held])
        elif what == "quit":
            raise SystemExit(0)
        else:
            self.record("unknown_cue", do=what)

    def control_line(self, line):
        words = line.split()
        if not words:
            return
        head = words[0]
        if head == "push" and len(words) >= 2:
            self.act({"do": "push", "cmd_push": int(words[1]), "hex": words[2] if len(words) > 2 else ""})
        elif head == "close":
            self.act({"do": "close_rst" if len(words) > 1 and words[1] == "rst" else "close_fin"})
        elif head in ("stop", "listen", "hold", "release", "quit"):
            self.act({"do": head})
        else:
            sys.stderr.write("fake_game_server: unknown control line %r\n" % line)

    # ---- loop -----------------------------------------------------------------

    def run(self):
        self.listen()
        sys.stdout.write("PORT %d\n" % self.port)
        sys.stdout.flush()
        self.trigger("start", None)
        deadline = self.started + self.args.lifetime
        stdin_open = True
        pending = b""
        while time.monotonic() < deadline:
            now = time.monotonic()
            due = [t for t in self.timers if t[0] <= now]
            self.timers = [t for t in self.timers if t[0] > now]
            for _, action in due:
                self.act(action)
            waits = [deadline] + [t[0] for t in self.timers]
            timeout = max(0.0, min(waits) - time.monotonic())
            readers = list(self.listeners)
            if self.conn is not None:
                readers.append(self.conn)
            if stdin_open and not self.args.ignore_stdin:
                readers.append(sys.stdin.buffer)
            ready, _, _ = select.select(readers, [], [], min(timeout, 0.5))
            for r in ready:
                if r in self.listeners:
                    self.accept(r)
                elif r is sys.stdin.buffer:
                    chunk = os.read(sys.stdin.fileno(), 4096)
                    if not chunk:
                        stdin_open = False
                        return  # the starter went away
                    pending += chunk
                    while b"\n" in pending:
                        line, pending = pending.split(b"\n", 1)
                        self.control_line(line.decode("utf-8", "replace"))
                elif r is self.conn:
                    try:
                        data = self.conn.recv(65536)
                    except OSError as e:
                        self.record("recv_failed", error=str(e))
                        data = b""
                    if data:
                        self.on_bytes(data)
                    else:
                        self.close_conn("client closed")
        self.record("lifetime_over")

    def finish(self):
        self.close_conn("end")
        for s in self.listeners:
            s.close()
        self.record("end", violations=self.violations)
        if self.capture:
            for f in self.capture.values():
                f.close()


def default_proto_dir():
    here = os.path.dirname(os.path.abspath(__file__))
    return os.environ.get("TAVIK_PROTO_PY", os.path.join(here, "..", "build", "default", "protocol", "py"))


def main():
    parser = argparse.ArgumentParser(description="fake game server for runs of tavik")
    parser.add_argument("--scenario", default=None)
    parser.add_argument("--capture", default=None)
    parser.add_argument("--lifetime", type=float, default=120.0)
    parser.add_argument("--proto-py", default=None)
    parser.add_argument("--no-ipv6", action="store_true")
    parser.add_argument("--ignore-stdin", action="store_true",
                        help="no control lines; only the lifetime (or a cue) ends the server")
    args = parser.parse_args()
    scenario = {}
    if args.scenario:
        try:
            with open(args.scenario, encoding="utf-8") as f:
                scenario = json.load(f)
            if not isinstance(scenario, dict):
                raise ValueError("a scenario is a JSON object")
        except (OSError, ValueError) as e:
            sys.stderr.write("fake_game_server: the scenario %s cannot be used: %s\n" % (args.scenario, e))
            return 2
    messages = Messages(args.proto_py or default_proto_dir())
    server = Server(args, scenario, messages)
    try:
        server.run()
    except SystemExit:
        pass
    finally:
        server.finish()
    return 3 if server.violations else 0


if __name__ == "__main__":
    sys.exit(main())
