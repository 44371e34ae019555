// The script registrations of the transport: SocketPack, TCPSession and its
// singleton base, TCPSessionService and TCPSessionServiceBuiltIn. Their
// members as registered, the dispatch of the overloaded forms, and a script
// that sends packs over loopback to a fake game server and receives the reply
// in its listener.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/Log/Logger.h"
#include "Core/Net/TCPSession.h"
#include "Core/Net/TCPSessionService.h"
#include "host/net/PosixTransport.h"
#include "tests/core/net/NetTestSupport.h"
#include "tests/core/net/peer/FakeGameServer.h"
#include "tests/game/luagenerate/BoundState.h"

namespace {

using Host::Lua::MemberKind;
using VornEngine::Core::TCPSession;
using VornEngine::Core::TCPSessionService;

// Keeps the registration order, so comparing two of these vectors checks names, kinds, order and
// number of members together.
std::vector<std::pair<std::string, MemberKind>> Members(const Host::Lua::EntryRecord& e) {
    std::vector<std::pair<std::string, MemberKind>> out;
    for (const auto& m : e.members) out.emplace_back(m.name, m.kind);
    return out;
}

// The service keeps its listeners in static storage, so they are cleared on both sides of a test.
// The clearing in TearDown comes before the bound state is destroyed, while the script functions
// behind those listeners still have their state.
class CoreNetWrap : public ::testing::Test {
protected:
    void SetUp() override {
        Host::Debug::SetStderrEnabled(false);
        TCPSessionService::Clear();
    }
    void TearDown() override {
        TCPSessionService::Clear();
        Host::Debug::SetStderrEnabled(true);
    }
    LuaGenerateTest::BoundState s;
};

TEST_F(CoreNetWrap, RegistersTheTransportClassesWithTheirMembersInOrder) {
    const auto& reg = s.state.registry();
    const auto* pack = reg.Find("VornEngine.Core.SocketPack");
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->kind, Host::Lua::EntryKind::Class);
    // An empty base means the pack stands alone in the registry, unlike TCPSession below, which
    // names its singleton base.
    EXPECT_TRUE(pack->base.empty());
    std::vector<std::string> names;
    for (const auto& m : pack->members) names.push_back(m.name);
    const std::vector<std::string> expected = {
        "Release", "Send", "WriteByte", "WriteBytes", "WriteInt", "WriteUint", "WriteShort", "WriteUshort",
        "WriteLong", "WriteUlong", "WriteBoolean", "WriteFloat", "WriteDouble", "WriteString",
        "WriteUnicodeString", "ReadByte", "ReadBytes", "ReadInt", "ReadUint", "ReadShort", "ReadUshort",
        "ReadLong", "ReadUlong", "ReadBoolean", "ReadFloat", "ReadDouble", "ReadString", "ReadUnicodeString",
        "New", "__tostring", "UseProto", "valid", "cmd", "sessionId", "data", "dataSize", "packType", "luapb",
        "error", "errorCode"};
    EXPECT_EQ(names, expected);
    // Positions count from 0 in the list above: 28 is New, 30 UseProto, 31 valid and 32 cmd.
    // Adding or moving a member before them means adjusting these indices too.
    EXPECT_EQ(pack->members[28].kind, MemberKind::Constructor);
    // One, two or three arguments: the command alone, the command with an error code or raw bytes,
    // and the command with a session id and bytes. The two forms of two arguments are told apart
    // by type, which the next test goes through.
    EXPECT_EQ(pack->members[28].counts, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(pack->members[30].kind, MemberKind::StaticReadOnlyVariable);
    EXPECT_EQ(pack->members[31].kind, MemberKind::Variable);
    EXPECT_EQ(pack->members[32].kind, MemberKind::ReadOnlyVariable);

    const auto* session = reg.Find("VornEngine.Core.TCPSession");
    ASSERT_TRUE(session);
    EXPECT_EQ(session->base, "VornEngine.ComponentSingleton_VornEngine_Core_TCPSession");
    // Instance and HasInstance are absent here on purpose: they belong to the singleton base
    // checked next, and scripts reach them through inheritance.
    EXPECT_EQ(Members(*session), (std::vector<std::pair<std::string, MemberKind>>{
                                     {"Initialize", MemberKind::StaticFunction},
                                     {"Connecte", MemberKind::StaticFunction},
                                     {"Disconnecte", MemberKind::StaticFunction},
                                     {"Send", MemberKind::StaticFunction},
                                     {"BroadcastError", MemberKind::StaticFunction},
                                     {"Close", MemberKind::StaticFunction},
                                     {"__eq", MemberKind::Equality},
                                     {"__tostring", MemberKind::ToString},
                                     {"isConnected", MemberKind::StaticReadOnlyVariable}}));
    const auto* base = reg.Find("VornEngine.ComponentSingleton_VornEngine_Core_TCPSession");
    ASSERT_TRUE(base);
    EXPECT_EQ(Members(*base), (std::vector<std::pair<std::string, MemberKind>>{
                                  {"InitializeSingleton", MemberKind::Method},
                                  {"HasInstance", MemberKind::StaticFunction},
                                  {"Dispose", MemberKind::Method},
                                  {"__eq", MemberKind::Equality},
                                  {"__tostring", MemberKind::ToString},
                                  {"Instance", MemberKind::StaticReadOnlyVariable}}));

    const auto* service = reg.Find("VornEngine.Core.TCPSessionService");
    ASSERT_TRUE(service);
    EXPECT_EQ(Members(*service), (std::vector<std::pair<std::string, MemberKind>>{
                                     {"AddListener", MemberKind::StaticFunction},
                                     {"AddBuiltInListener", MemberKind::StaticFunction},
                                     {"RemoveListener", MemberKind::StaticFunction},
                                     {"RemoveBuiltInListener", MemberKind::StaticFunction},
                                     {"Broadcast", MemberKind::StaticFunction},
                                     {"Clear", MemberKind::StaticFunction},
                                     {"New", MemberKind::Constructor},
                                     {"__tostring", MemberKind::ToString}}));
    // AddListener takes a command with a delegate, or a command with a target and a function.
    // RemoveListener, at index 2, has a one-argument form besides those two.
    EXPECT_EQ(service->members[0].counts, (std::vector<int>{2, 3}));
    EXPECT_EQ(service->members[2].counts, (std::vector<int>{1, 2, 3}));

    const auto* builtIn = reg.Find("VornEngine.Core.TCPSessionServiceBuiltIn");
    ASSERT_TRUE(builtIn);
    // An enumeration has its own entry kind. Next to the values it carries IntToEnum, which turns
    // a number into a typed value.
    EXPECT_EQ(builtIn->kind, Host::Lua::EntryKind::Enum);
    EXPECT_EQ(Members(*builtIn), (std::vector<std::pair<std::string, MemberKind>>{
                                     {"Connected", MemberKind::EnumValue},
                                     {"Disconnected", MemberKind::EnumValue},
                                     {"IntToEnum", MemberKind::IntToEnum}}));
}

TEST_F(CoreNetWrap, PackConstructorsChooseTheirFormByArguments) {
    // body runs as a function under pcall. expected is its result as text or the complete error
    // message, compared exactly, so a change in the wording of an error fails as well.
    struct Case {
        const char* body;
        const char* expected;
    };
    // With two arguments the type of the second decides: 2 makes an error pack with errorCode 2,
    // while 'ab\0c' becomes raw data of 4 bytes, the zero included. With three, 7 is the session
    // id and 'xyz' gives a dataSize of 3. Send returns -1 there because no connection exists. A
    // table fits no form and is refused as a whole, but 'x' as the command fails later, on the
    // conversion of argument 1.
    const Case cases[] = {
        {"local p = VornEngine.Core.SocketPack.New(5) return tostring(p.error) .. ' ' .. p.cmd", "false 5"},
        {"local p = VornEngine.Core.SocketPack.New(5, 2) return tostring(p.error) .. ' ' .. p.errorCode", "true 2"},
        {"local p = VornEngine.Core.SocketPack.New(5, 'ab\\0c') return tostring(p.error) .. ' ' .. #p.luapb ..  ' '"
         " .. tostring(p.luapb == 'ab\\0c')",
         "false 4 true"},
        // A numeric string is raw bytes: the number form tests strictly.
        {"return tostring(#VornEngine.Core.SocketPack.New(5, '12').luapb)", "2"},
        {"local p = VornEngine.Core.SocketPack.New(5, 7, 'xyz') return p.sessionId .. ' ' .. p.dataSize .. ' ' .. "
         "p:Send()",
         "7 3 -1"},
        {"VornEngine.Core.SocketPack.New(5, {})", "invalid arguments to ctor method: VornEngine.Core.SocketPack.New"},
        {"VornEngine.Core.SocketPack.New()", "invalid arguments to ctor method: VornEngine.Core.SocketPack.New"},
        {"VornEngine.Core.SocketPack.New('x', 2)",
         "bad argument #1 to 'VornEngine.Core.SocketPack.New' (number expected, got string)"},
        {"VornEngine.Core.SocketPack.New(1):WriteBytes()",
         "invalid arguments to method: VornEngine.Core.SocketPack.WriteBytes"},
        {"return tostring(VornEngine.Core.SocketPack.UseProto)", "true"},
        {"VornEngine.Core.SocketPack.New(1).cmd = 3",
         "field or property 'cmd' is read-only in VornEngine.Core.SocketPack"},
        {"local p = VornEngine.Core.SocketPack.New(1) p.valid = false return tostring(p.valid)", "false"},
        {"return tostring(VornEngine.Core.SocketPack.New(5, 2).data)", "nil"},
    };
    for (const auto& c : cases) EXPECT_EQ(s.Err(c.body), c.expected) << c.body;
}

TEST_F(CoreNetWrap, StreamWritesOfAScriptFollowTheWrapRules) {
    // 300 as a byte wraps to 0x2C, -1 as uint is all ones, 70000 as short 0x1170.
    s.Do("p = VornEngine.Core.SocketPack.New(1) p:WriteByte(300) p:WriteUint(-1) p:WriteShort(70000) "
         "p:WriteBytes('ab', false)");
    const std::string body = s.Eval<std::string>("return p.data");
    // The numbers are little-endian: 70000 - 65536 = 4464 = 0x1170 is stored as 70 11. The literal
    // is split before "ab" because a hex escape takes in every hex digit that follows, and a and b
    // are hex digits. The length is given explicitly so that it matches the count below.
    EXPECT_EQ(body, std::string("\x2C\xFF\xFF\xFF\xFF\x70\x11" "ab", 9));
    // One byte, four for the uint, two for the short and two for 'ab' make 9. With false as its
    // second argument, WriteBytes therefore adds nothing besides the bytes themselves.
    EXPECT_EQ(s.Eval<int>("return p.dataSize"), 9);
    // A received pack of the Proto kind has no Stream reader: a host error, no crash.
    EXPECT_NE(s.Err("VornEngine.Core.SocketPack.New(1, 1, 'abcd'):ReadInt()"), "ok");
}

TEST_F(CoreNetWrap, SessionSendDispatchesByCountAndType) {
    EXPECT_EQ(s.Eval<int>("return VornEngine.Core.TCPSession.Send(1001)"), -1);  // not connected
    // A lone string is neither a command nor a pack, a number is no body for the command, and an
    // empty call matches no form. These are refused during dispatch, before the connection
    // matters, so the result is an error and not -1.
    for (const char* body : {"VornEngine.Core.TCPSession.Send('x')", "VornEngine.Core.TCPSession.Send(1001, 5)",
                             "VornEngine.Core.TCPSession.Send()"})
        EXPECT_EQ(s.Err(body), "invalid arguments to method: VornEngine.Core.TCPSession.Send") << body;
    // A host without a port is an incomplete call; the loopback test below passes both.
    EXPECT_EQ(s.Err("VornEngine.Core.TCPSession.Connecte('127.0.0.1')"),
              "invalid arguments to method: VornEngine.Core.TCPSession.Connecte");
    // A number is not taken for a boolean, although Lua itself would treat 1 as true.
    EXPECT_EQ(s.Err("VornEngine.Core.TCPSession.Initialize(1)"),
              "bad argument #1 to 'VornEngine.Core.TCPSession.Initialize' (boolean expected, got number)");
    // nil passes the pack test of the frame form and is then refused, not sent.
    EXPECT_EQ(s.Err("VornEngine.Core.TCPSession.Send(nil)"), "TCPSession.Send: a SocketPack expected, got nil");
    EXPECT_TRUE(s.Eval<bool>("return VornEngine.Core.TCPSession.isConnected == false"));
    // Both classes hand out the same session, so a script may go through either name.
    EXPECT_TRUE(s.Eval<bool>("return VornEngine.Core.TCPSession.Instance == "
                             "VornEngine.ComponentSingleton_VornEngine_Core_TCPSession.Instance"));
}

TEST_F(CoreNetWrap, ScriptListenersOfTheService) {
    // These stay globals for the chunks that follow. f writes the name of its target and the
    // command into calls, g writes a fixed mark, and the joined list at the end shows which
    // listeners ran and in what order.
    s.Do(R"(
        S = VornEngine.Core.TCPSessionService
        P = VornEngine.Core.SocketPack
        calls = {}
        t = { name = 't' }
        function f(self, p) calls[#calls + 1] = (self and self.name or '-') .. p.cmd end
        function g() calls[#calls + 1] = 'g' end
    )");
    // The delegate is built with a target, which arrives as the first parameter s, so the command
    // ends up in the field n of that table. The local t hides the global one and leaves calls
    // untouched.
    EXPECT_EQ(s.Eval<int>("local t = {} local d = VornEngine.Core.TCPSessionServiceEventCallabck("
                          "function(s, p) s.n = p.cmd end, t) S.AddListener(77, d) S.Broadcast(P.New(77)) "
                          "return t.n"),
              77);
    // The same pair twice is one listener; removing the pair removes it.
    s.Do("S.AddListener(78, t, f) S.AddListener(78, t, f) S.Broadcast(P.New(78))");
    s.Do("S.RemoveListener(78, t, f) S.Broadcast(P.New(78))");
    // A plain function is wrapped on the spot and found again by its identity.
    s.Do("S.AddListener(79, f) S.RemoveListener(79, f) S.Broadcast(P.New(79))");
    // Built-in events have their own delegate type and their own add function. Broadcast accepts
    // the enumeration value directly, where the other listeners receive a pack.
    s.Do("S.AddBuiltInListener(VornEngine.Core.TCPSessionServiceBuiltIn.Connected, "
         "VornEngine.Core.TCPSessionServiceBuiltInEventCallabck(g)) "
         "S.Broadcast(VornEngine.Core.TCPSessionServiceBuiltIn.Connected)");
    // Command 78 was added twice but ran once, giving "t78". The broadcast after its removal and
    // the one for 79 added nothing, and the built-in event added "g". A duplicate or a listener
    // left behind would show up as a further item.
    EXPECT_EQ(s.Eval<std::string>("return table.concat(calls, ',')"), "t78,g");
    // A listener's error reaches the broadcasting script.
    s.Do("S.AddListener(80, function() error('boom') end)");
    // The text is searched for and not compared whole, because Lua puts the chunk position in
    // front of a message raised with error().
    EXPECT_NE(s.Err("S.Broadcast(P.New(80))").find("boom"), std::string::npos);
    EXPECT_EQ(s.Err("S.Broadcast(nil)"), "TCPSessionService.Broadcast: a SocketPack expected, got nil");
    // Two arguments are the delegate form alone, read with checked conversions.
    EXPECT_EQ(s.Err("S.AddListener(81, 5)"),
              "bad argument #2 to 'VornEngine.Core.TCPSessionService.AddListener' "
              "(VornEngine.Core.TCPSessionServiceEventCallabck expected, got number)");
    EXPECT_EQ(s.Err("S.Broadcast(5)"), "invalid arguments to method: VornEngine.Core.TCPSessionService.Broadcast");
    // The constructor without arguments returns the class table itself, so there is no separate
    // service object to keep; the functions are static.
    EXPECT_TRUE(s.Eval<bool>("return S.New() == S"));
    EXPECT_EQ(s.Err("S.New(1)"), "invalid arguments to ctor method: VornEngine.Core.TCPSessionService.New");
    // -1.5 gives Connected and not Disconnected, which the manifest lists as -2. The fraction is
    // thus cut off toward zero instead of being rounded down.
    EXPECT_TRUE(s.Eval<bool>("return VornEngine.Core.TCPSessionServiceBuiltIn.IntToEnum(-1.5) == "
                             "VornEngine.Core.TCPSessionServiceBuiltIn.Connected"));
}

// Over real loopback sockets: outcomes from other threads are waited for by
// stepping frames with a real-time bound.
class ScriptSessionLoopbackConcurrency : public ::testing::Test {
protected:
    // The real transport is set before the bound state exists, so the session that the script
    // initializes later finds it in place.
    void SetUp() override {
        Host::Debug::SetStderrEnabled(false);
        VornEngine::Core::Logger::Initialize(true);
        TCPSessionService::Clear();
        Host::Net::Transport::Set(std::make_shared<Host::Net::PosixTransport>());
        s = std::make_unique<LuaGenerateTest::BoundState>();
    }
    void TearDown() override {
        s.reset();  // the engine tears the client down
        TCPSessionService::Clear();
        Host::Net::Transport::Set(nullptr);
        Host::Debug::SetStderrEnabled(true);
    }
    // Returns whether the condition came true within the bound. Callers wrap it in ASSERT_TRUE, so
    // a lost event ends the test and later checks do not read values that never arrived.
    bool Step(const std::function<bool()>& done) { return NetTest::StepUntil(s->engine, done, 0.1f); }
    // A pointer and not a plain member, because the order matters here: the state is created after
    // the transport is set and released before the listeners and the transport are taken away.
    std::unique_ptr<LuaGenerateTest::BoundState> s;
};

TEST_F(ScriptSessionLoopbackConcurrency, AScriptSendsPacksAndItsListenerReceivesTheReplyBytes) {
    NetTest::FakeGameServer server;
    // Both listeners are added before the connection is opened, so the Connected event cannot slip
    // past them. onReply is declared with a colon and thus expects self, which is why handler is
    // passed as the target. The callback copies the fields out of the pack, and the checks below
    // read the copies in reply.
    s->Do(R"(
        Net = VornEngine.Core
        reply = {}
        handler = { name = 'handler' }
        function handler:onReply(pack)
            reply.owner = self.name
            reply.cmd, reply.sid, reply.valid, reply.body = pack.cmd, pack.sessionId, pack.valid, pack.luapb
        end
        connected = 0
        Net.TCPSessionService.AddListener(4001, handler, handler.onReply)
        Net.TCPSessionService.AddBuiltInListener(Net.TCPSessionServiceBuiltIn.Connected,
            function() connected = connected + 1 end)
        Net.TCPSession.Initialize(true)
    )");
    // Call resolves the dotted name through the global Net that the chunk above has set, and
    // passes the server's host and port as arguments.
    s->state.Call("Net.TCPSession.Connecte", server.host(), server.port());
    // Connecting finishes on another thread, and the script hears of it while frames are stepped.
    // The server's view is waited for separately, since the two ends need not notice the
    // connection at the same moment.
    ASSERT_TRUE(Step([&] { return s->Eval<int>("return connected") == 1; }));
    ASSERT_TRUE(server.WaitForConnections(1));
    EXPECT_TRUE(s->Eval<bool>("return Net.TCPSession.isConnected"));

    // Raw script bytes, then a Stream pack written by the script.
    const int sid = s->Eval<int>("return Net.TCPSession.Send(Net.SocketPack.New(4001, 'hello\\0pack'))");
    // A positive result is the session id given to the pack; without a connection Send would
    // return -1. The id has to be real, because the frame check and the reply below both use it.
    ASSERT_GT(sid, 0);
    const int sid2 = s->Eval<int>("local p = Net.SocketPack.New(4002) p:WriteInt(7) p:WriteShort(-2) "
                                  "return Net.TCPSession.Send(p)");
    // Ids are handed out consecutively, and a Stream pack draws from the same sequence as a raw
    // one.
    EXPECT_EQ(sid2, sid + 1);
    ASSERT_TRUE(Step([&] { return server.frames().size() == 2; }));
    // One copy is taken after the wait, so the checks below look at the same two frames.
    const auto frames = server.frames();
    EXPECT_EQ(frames[0].cmd, 4001);
    EXPECT_EQ(frames[0].sid, sid);
    // The explicit length of 10 keeps the zero byte and what follows it; built from the literal
    // alone, the string would end after "hello".
    EXPECT_EQ(std::string(frames[0].body.begin(), frames[0].body.end()), std::string("hello\0pack", 10));
    EXPECT_EQ(frames[1].cmd, 4002);
    // The int 7 takes four bytes with the lowest first, and -2 as a short is 0xFFFE, stored as FE
    // FF. The body holds just these six bytes, with no type or length marks between them.
    EXPECT_EQ(frames[1].body, (std::vector<std::uint8_t>{7, 0, 0, 0, 0xFE, 0xFF}));

    // Twelve bytes: five, a zero, five more and 0xFF. The zero would cut a C string short and 0xFF
    // is not valid UTF-8, so the later comparison shows that the reply crosses into the script as
    // raw bytes.
    const std::string answer("reply\0bytes\xFF", 12);
    // The frame carries command 4001, which leads it to the script's listener, and the id of the
    // first send, which the script must read back as sessionId.
    ASSERT_TRUE(server.Write(NetTest::Wire::Frame(4001, sid, {answer.begin(), answer.end()})));
    // body is set in the last statement of the handler, so once it is present the other fields of
    // reply are filled in too.
    ASSERT_TRUE(Step([&] { return s->Eval<bool>("return reply.body ~= nil"); }));
    // The name comes from self, which shows that the target given to AddListener reached the
    // method.
    EXPECT_EQ(s->Eval<std::string>("return reply.owner"), "handler");
    EXPECT_EQ(s->Eval<int>("return reply.cmd"), 4001);
    EXPECT_EQ(s->Eval<int>("return reply.sid"), sid);
    EXPECT_TRUE(s->Eval<bool>("return reply.valid"));
    EXPECT_EQ(s->Eval<std::string>("return reply.body"), answer);
    EXPECT_TRUE(server.violations().empty());
    s->Do("Net.TCPSession.Disconnecte()");
    // The property turns false as soon as Disconnecte returns, with no frame stepped in between.
    EXPECT_FALSE(s->Eval<bool>("return Net.TCPSession.isConnected"));
}

} // namespace
