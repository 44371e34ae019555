// Every message type of the compiled-in schemas, filled by one rule, through
// pb against the generated classes and against protoc as a peer.
#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/support/LuaPbTestSupport.h"
#include "protocol/MessageOps.h"
#include "support/TempDir.h"

namespace {

using namespace LuaPbTest;
namespace gp = google::protobuf;
namespace PB = TavikGame::PB;

// Keeps the tests below from passing on too little: they loop over AllTypes(), so an empty or
// shortened list would satisfy them. The count is exact and has to follow when a message type is
// added or removed.
TEST(LuaPbRoundTrip, TheSchemasHoldTheTypesTheRuleFills) {
    const auto types = AllTypes();
    EXPECT_EQ(types.size(), 161u);
    bool int64Seen = false, doubleSeen = false, enumSeen = false;
    for (const gp::Descriptor* type : types)
        for (int i = 0; i < type->field_count(); ++i) {
            int64Seen |= type->field(i)->cpp_type() == gp::FieldDescriptor::CPPTYPE_INT64;
            doubleSeen |= type->field(i)->cpp_type() == gp::FieldDescriptor::CPPTYPE_DOUBLE;
            enumSeen |= type->field(i)->cpp_type() == gp::FieldDescriptor::CPPTYPE_ENUM;
        }
    EXPECT_TRUE(int64Seen && doubleSeen && enumSeen);
}

// Lua table -> pb.encode -> generated class: equal to the message the rule
// filled, whether enumerations are given by name or number and 64-bit values
// as cdata or decimal strings.
TEST(LuaPbRoundTrip, EncodeOfEveryTypeParsesAsTheGeneratedMessage) {
    State state;
    for (const gp::Descriptor* type : AllTypes()) {
        for (int seed : {1, 2}) {
            auto expected = NewGenerated(type);
            // Fill puts the same content in two places: into the message and, as Lua source, into
            // text. names and numbers are two spellings of that one message, so both must encode
            // to the same bytes.
            LuaText text;
            Fill(*expected, seed, text);
            for (const std::string* table : {&text.names, &text.numbers}) {
                const std::string bytes = state.String("return pb.encode('" + type->full_name() + "', " + *table + ")");
                auto parsed = NewGenerated(type);
                ASSERT_TRUE(parsed->ParseFromString(bytes)) << type->full_name();
                // Compared before the bytes, so that a mismatch first prints both messages in
                // readable form.
                EXPECT_TRUE(PB::Equals(*parsed, *expected))
                    << type->full_name() << "\n got " << parsed->ShortDebugString() << "\nwant "
                    << expected->ShortDebugString();
                // The bytes are the generated class's own encoding.
                EXPECT_EQ(bytes, expected->SerializeAsString()) << type->full_name();
            }
        }
    }
}

// Generated class -> bytes -> pb.decode: exactly the table of the rule (enum
// names, int64_t cdata), nothing more.
TEST(LuaPbRoundTrip, DecodeOfEveryTypeGivesTheRuleTable) {
    State state;
    for (const gp::Descriptor* type : AllTypes()) {
        for (int seed : {1, 2}) {
            auto message = NewGenerated(type);
            LuaText text;
            Fill(*message, seed, text);
            // The bytes go in as a global and not as part of the chunk's text, so no byte needs
            // quoting.
            state.SetString("bytes", message->SerializeAsString());
            // Returning err hands the decode error to ExpectTrue in place of a bare false.
            state.ExpectTrue("local t, err = pb.decode('" + type->full_name() + "', bytes)\n"
                             "if not t then return err end\n"
                             "return same(t, " + text.names + ")");
        }
    }
}

TEST(LuaPbRoundTrip, NothingSetDecodesAsDefaultsAndEncodesEmpty) {
    State state;
    for (const gp::Descriptor* type : AllTypes()) {
        // Zero bytes are the valid encoding of a proto3 message with nothing set, so decode must
        // succeed here and give a table, not nil.
        state.ExpectTrue("local t = pb.decode('" + type->full_name() + "', '')\n"
                         "return same(t, " + DefaultsText(type) + ")");
        EXPECT_EQ(state.String("return pb.encode('" + type->full_name() + "', {})"), "") << type->full_name();
        // Defaults written explicitly are not written either (proto3).
        EXPECT_EQ(state.String("return pb.encode('" + type->full_name() + "', " + DefaultsText(type) + ")"), "")
            << type->full_name();
    }
}

// Runs protoc once per type, eight at a time.
void RunAll(const std::vector<std::string>& commands, const TestSupport::TempDir& dir) {
    // With 161 commands the loop puts a wait after command 8, 16 and so on up to 160, and the last
    // wait is for the one left over. A wait without operands exits with 0 whatever its jobs
    // returned, so the status checked here speaks for the script alone; a failing protoc shows in
    // its .err file, which the callers read.
    std::string script;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        script += commands[i] + " &\n";
        if (i % 8 == 7) script += "wait\n";
    }
    script += "wait\n";
    WriteFile((dir / "run.sh").string(), script);
    ASSERT_EQ(std::system(("sh '" + (dir / "run.sh").string() + "'").c_str()), 0);
}

// mode is "decode" or "encode", the two directions of protoc's command line. The schema is named
// relative to the proto path, the message goes through stdin and stdout, and stderr lands in out +
// ".err", which stays empty when protoc has nothing to report.
std::string Protoc(const std::string& mode, const gp::Descriptor* type, const std::string& in, const std::string& out) {
    return std::string("'") + TAVIK_PROTOC + "' --" + mode + "=" + type->full_name() +
           " --proto_path='" TAVIK_SOURCE_DIR "/protocol' " + type->file()->name() + " < '" + in + "' > '" + out +
           "' 2> '" + out + ".err'";
}

// protoc decodes what pb encodes into the text of the rule's message.
TEST(LuaPbPeer, ProtocDecodesWhatPbEncodes) {
    TestSupport::TempDir dir;
    State state;
    std::vector<std::string> commands;
    // Filled in the order of types: index i names the files of a type and finds its expected text
    // again once protoc has run for all of them.
    std::vector<std::string> expected;
    const auto types = AllTypes();
    for (std::size_t i = 0; i < types.size(); ++i) {
        auto message = NewGenerated(types[i]);
        LuaText text;
        Fill(*message, 3, text);
        const std::string base = (dir / std::to_string(i)).string();
        WriteFile(base + ".bin", state.String("return pb.encode('" + types[i]->full_name() + "', " + text.names + ")"));
        commands.push_back(Protoc("decode", types[i], base + ".bin", base + ".txt"));
        std::string printed;
        // protoc --decode prints the same text format, so its output can be compared as a plain
        // string.
        ASSERT_TRUE(gp::TextFormat::PrintToString(*message, &printed));
        expected.push_back(printed);
    }
    RunAll(commands, dir);
    for (std::size_t i = 0; i < types.size(); ++i) {
        const std::string base = (dir / std::to_string(i)).string();
        // Checked first, so that protoc's own message is seen ahead of the difference it causes in
        // the text.
        EXPECT_EQ(ReadFile(base + ".txt.err"), "") << types[i]->full_name();
        EXPECT_EQ(ReadFile(base + ".txt"), expected[i]) << types[i]->full_name();
    }
}

// What protoc encodes from the rule's text decodes in pb into the rule's table.
TEST(LuaPbPeer, PbDecodesWhatProtocEncodes) {
    TestSupport::TempDir dir;
    State state;
    std::vector<std::string> commands;
    std::vector<std::string> tables;
    const auto types = AllTypes();
    for (std::size_t i = 0; i < types.size(); ++i) {
        auto message = NewGenerated(types[i]);
        LuaText text;
        Fill(*message, 4, text);
        std::string printed;
        ASSERT_TRUE(gp::TextFormat::PrintToString(*message, &printed));
        const std::string base = (dir / std::to_string(i)).string();
        WriteFile(base + ".txt", printed);
        // The opposite direction: protoc reads the text and writes the bytes, so pb has no part in
        // making its own input.
        commands.push_back(Protoc("encode", types[i], base + ".txt", base + ".bin"));
        tables.push_back(text.names);
    }
    RunAll(commands, dir);
    for (std::size_t i = 0; i < types.size(); ++i) {
        const std::string base = (dir / std::to_string(i)).string();
        EXPECT_EQ(ReadFile(base + ".bin.err"), "") << types[i]->full_name();
        state.SetString("bytes", ReadFile(base + ".bin"));
        state.ExpectTrue("local t, err = pb.decode('" + types[i]->full_name() + "', bytes)\n"
                         "if not t then return err end\n"
                         "return same(t, " + tables[i] + ")");
    }
}

} // namespace
