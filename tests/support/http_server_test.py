#!/usr/bin/python3
"""The loopback server's portal mode: the configuration document, the
account memory, the server routes and the scenario steps, checked with a
plain HTTP client against expectations written out here by hand."""

import json
import os
import subprocess
import sys
import tempfile
import unittest
import urllib.error
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(HERE, "http_server.py")


class Portal:
    def __init__(self, *args):
        self.proc = subprocess.Popen([sys.executable, SERVER, "--lifetime", "30"] + list(args),
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        line = self.proc.stdout.readline().decode()
        if not line.startswith("PORT "):
            raise RuntimeError("no port line: %r" % line)
        self.port = int(line[5:])

    def url(self, path):
        return "http://127.0.0.1:%d%s" % (self.port, path)

    def call(self, path, form=None):
        data = None if form is None else form.encode()
        try:
            with urllib.request.urlopen(urllib.request.Request(self.url(path), data=data), timeout=10) as r:
                return r.status, r.read().decode()
        except urllib.error.HTTPError as e:
            return e.code, e.read().decode()

    def control(self, path, obj=None):
        return json.loads(self.call("/_control/" + path, None if obj is None else json.dumps(obj))[1])

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(10)
        self.proc.stdout.close()


class PortalModeTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        root = self.dir.name
        os.makedirs(os.path.join(root, "android", "1.2.3.4"))
        with open(os.path.join(root, "android", "1.2.3.4", "HotfixRes.zip"), "wb") as f:
            f.write(bytes(range(200)))
        self.portal = Portal("--portal", "--game-server", "127.0.0.1:4567", "--hotfix-root", root)

    def tearDown(self):
        self.portal.close()
        self.dir.cleanup()

    def test_the_configuration_document_lists_the_fifteen_urls_in_order_pointing_back(self):
        base = "http://127.0.0.1:%d" % self.portal.port
        expected = ('{"VersionCheck":"%(b)s/version/check","HotfixRoot":"%(b)s/hotfix",'
                    '"HotfixVersion":"%(b)s/hotfix/version","HomeServer":"%(b)s/server/home",'
                    '"HomeServerDetail":"%(b)s/server/detail","ServerList":"%(b)s/server/list",'
                    '"SystemIdToPeltaId":"%(b)s/account/pelta","RegistertPeltaId":"%(b)s/account/register",'
                    '"PayOrderRegister":"%(b)s/pay/register","PayOrderCallBackAndroid":"%(b)s/pay/android",'
                    '"PayOrderCallBackIOS":"%(b)s/pay/ios","AccountBoundList":"%(b)s/bind/list",'
                    '"AccountBound":"%(b)s/bind","AccountSDKLogin":"%(b)s/bind/login",'
                    '"AccountCancellation":"%(b)s/bind/cancel"}') % {"b": base}
        for path in ("/game/config/liveConfig.json", "/platform/devConfig.json"):
            self.assertEqual(self.portal.call(path), (200, expected))

    def test_an_unknown_device_registers_and_is_known_afterwards(self):
        form = "device=d1&platform=ANDROID&channel=gp&packageId=com.tavik.vdn"
        self.assertEqual(self.portal.call("/account/pelta", form), (200, '{"stats":"1","peltaId":""}'))
        self.assertEqual(self.portal.call("/account/register", "channelType=gp&device=d1"),
                         (200, '{"stats":"1","errorCode":"","peltaId":"P1"}'))
        self.assertEqual(self.portal.call("/account/register", "device=d2")[1],
                         '{"stats":"1","errorCode":"","peltaId":"P2"}')
        self.assertEqual(self.portal.call("/account/pelta", form), (200, '{"stats":"1","peltaId":"P1"}'))
        self.assertEqual(self.portal.control("accounts"), {"d1": "P1", "d2": "P2"})

    def test_version_hotfix_and_server_replies(self):
        v = "version=1.2.3&platform=ANDROID&channel=gp&packageId=com.tavik.vdn&language=en"
        self.assertEqual(self.portal.call("/version/check", v)[1],
                         '{"errorCode":"","needUpdate":"0","newVersion":"1.2.3","updateUrl":""}')
        self.assertEqual(self.portal.call("/hotfix/version", v)[1], '{"state":"1","filesPath":"1.2.3"}')
        self.assertEqual(self.portal.call("/server/home", "peltaId=P1&" + v)[1],
                         '{"stats":"1","serverKey":"s1","ip":"127.0.0.1","port":4567}')
        self.assertEqual(self.portal.call("/server/detail", "peltaId=P1&serverKey=s9")[1],
                         '{"stats":"1","serverKey":"s9","ip":"127.0.0.1","port":4567}')
        listing = json.loads(self.portal.call("/server/list", "peltaId=P1&tagType=2")[1])
        self.assertEqual(listing["tagType"], "2")
        self.assertEqual(listing["servers"][0]["port"], 4567)
        self.portal.control("game_server", {"ip": "::1", "port": 999})
        self.assertEqual(json.loads(self.portal.call("/server/detail", "serverKey=s1")[1])["ip"], "::1")

    def test_binding_and_payment_routes(self):
        self.assertEqual(self.portal.call("/bind/list", "peltaId=P1")[1],
                         '{"stats":"1","errorCode":"","spTypeList":[]}')
        self.assertEqual(self.portal.call("/bind", "peltaId=P1")[1], '{"stats":"1","errorCode":""}')
        self.assertEqual(self.portal.call("/pay/register", "itemId=1")[1], '{"stats":"1","orderId":"O1"}')
        self.assertEqual(self.portal.call("/pay/register", "itemId=1")[1], '{"stats":"1","orderId":"O2"}')
        self.portal.control("scenario", {"routes": {"/pay/android": [{"merge": {"stats": "4"}},
                                                                     {"merge": {"stats": "1"}}]}})
        self.assertEqual(json.loads(self.portal.call("/pay/android", "orderId=O1")[1])["stats"], "4")
        self.assertEqual(json.loads(self.portal.call("/pay/android", "orderId=O1")[1])["stats"], "1")

    def test_scenario_steps_run_in_order_then_the_route_answers_as_usual(self):
        self.portal.control("scenario", {"routes": {
            "/account/pelta": [{"status": 500, "times": 2}, {"body": "null"}],
            "/version/check": [{"body": "free text", "content_type": "text/plain"}],
            "/hotfix/version": [{"merge": {"state": "0"}}],
        }})
        self.assertEqual(self.portal.call("/account/pelta", "device=x"), (500, "<html>error 500</html>"))
        self.assertEqual(self.portal.call("/account/pelta", "device=x")[0], 500)
        self.assertEqual(self.portal.call("/account/pelta", "device=x"), (200, "null"))
        self.assertEqual(self.portal.call("/account/pelta", "device=x"), (200, '{"stats":"1","peltaId":""}'))
        self.assertEqual(self.portal.call("/version/check", "version=1"), (200, "free text"))
        self.assertEqual(self.portal.call("/hotfix/version", "version=1.2.3")[1], '{"state":"0","filesPath":"1.2.3"}')
        requests = self.portal.control("requests")
        self.assertEqual([r["route"] for r in requests[:4]], ["/account/pelta"] * 4)
        self.assertEqual(requests[0]["form"], {"device": "x"})
        self.assertEqual([r["status"] for r in requests[:4]], [500, 500, 200, 200])

    def test_a_cut_step_closes_without_an_answer_and_a_delay_step_waits(self):
        self.portal.control("scenario", {"routes": {"/server/home": [{"cut": True}, {"delay_ms": 300}]}})
        with self.assertRaises(Exception):
            urllib.request.urlopen(urllib.request.Request(self.portal.url("/server/home"), data=b"a=1"), timeout=5).read()
        import time
        t = time.monotonic()
        self.assertEqual(self.portal.call("/server/home", "a=1")[0], 200)
        self.assertGreaterEqual(time.monotonic() - t, 0.29)

    def test_the_hotfix_tree_honours_range(self):
        req = urllib.request.Request(self.portal.url("/hotfix/android/1.2.3.4/HotfixRes.zip"),
                                     headers={"Range": "bytes=150-"})
        with urllib.request.urlopen(req, timeout=10) as r:
            self.assertEqual(r.status, 206)
            self.assertEqual(r.headers["Content-Range"], "bytes 150-199/200")
            self.assertEqual(r.read(), bytes(range(150, 200)))
        self.assertEqual(self.portal.call("/hotfix/android/../../etc/passwd")[0], 404)

    def test_a_bad_scenario_file_stops_the_server_with_a_clear_error(self):
        bad = os.path.join(self.dir.name, "bad.json")
        with open(bad, "w") as f:
            f.write('{"routes": {"/x": 3}}')
        proc = subprocess.run([sys.executable, SERVER, "--scenario", bad], capture_output=True, timeout=20)
        self.assertEqual(proc.returncode, 2)
        self.assertIn(b"cannot be used", proc.stderr)


class PlainModeTest(unittest.TestCase):
    def test_without_portal_mode_the_services_answer_stats_one(self):
        plain = Portal()
        try:
            self.assertEqual(plain.call("/account/pelta", "device=d1"), (200, '{"stats":"1"}'))
            self.assertEqual(plain.call("/game/config/liveConfig.json")[0], 404)
        finally:
            plain.close()


if __name__ == "__main__":
    unittest.main()
