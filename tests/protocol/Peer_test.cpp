// The client's encodings against a peer that shares no code with it: the
// pure-Python protocol-buffer runtime and `protoc --decode` (whose text output
// the Python peer reads back) decode every client encoding into the same
// field values, and every encoding the Python peer makes decodes in the
// client into the same values, byte for byte the client's own encoding.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/unknown_field_set.h>
#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/support/WireTestSupport.h"
#include "protocol/Codec.h"
#include "protocol/Messages.h"
#include "protocol/Reflection.h"
#include "support/TempDir.h"

namespace {

using namespace WireTest;
namespace PB = TavikGame::PB;
namespace gp = google::protobuf;

// Order matters: PeerEncodingsDecodeInTheClient matches the peer's rows to these files by
// position, so a file moved here no longer meets its rows.
std::vector<const gp::FileDescriptor*> Files() {
    return {PB::CommonReflection::Descriptor(), PB::CoreClient2ServerReflection::Descriptor(),
            PB::MapClient2ServerReflection::Descriptor(), PB::ServerPushReflection::Descriptor(),
            PB::TestClient2ServerReflection::Descriptor()};
}

// Hex without spaces, lower case, "-" for no bytes: the peer's form.
std::string Compact(std::string hex) {
    std::erase(hex, ' ');
    // tolower is undefined for a negative char, hence the cast to unsigned char first. "0A 02"
    // ends up as "0a02".
    for (char& c : hex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return hex.empty() ? "-" : hex;
}

// Runs the peer through the shell and returns what std::system gives, which the tests require to
// be 0. The arguments go in as they are, so callers quote their own paths. Error output lands in
// peer.err inside dir, which the tests print on failure. The environment variable selects the
// pure-Python runtime.
int RunPeer(const std::string& arguments, const TestSupport::TempDir& dir) {
    const std::string command = std::string("PROTOCOL_BUFFERS_PYTHON_IMPLEMENTATION=python '") + TAVIK_PYTHON + "' '" +
                                TAVIK_SOURCE_DIR + "/tests/protocol/peer/peer.py' " + arguments +
                                " --protoc '" TAVIK_PROTOC "' --proto-dir '" TAVIK_SOURCE_DIR "/protocol' --work '" +
                                dir.str() + "' 2> '" + (dir / "peer.err").string() + "'";
    return std::system(command.c_str());
}

// A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Blank lines are skipped but empty cells are kept, so a row has one cell more than it has tabs.
// The tests count on three cells even when a message has no bytes.
std::vector<std::vector<std::string>> ReadRows(const std::string& path) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::vector<std::string> cells;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            cells.push_back(line.substr(start, tab - start));
        cells.push_back(line.substr(start));
        rows.push_back(cells);
    }
    return rows;
}

struct Sample {
    std::unique_ptr<gp::Message> message;
    bool viaProtoc; // protoc's text form cannot carry unknown records
};

// One filled message for each type in Files(), then five made by hand for integer limits, special
// doubles, awkward text and unknown records.
std::vector<Sample> ClientSamples() {
    std::vector<Sample> samples;
    for (const gp::FileDescriptor* file : Files())
        for (int i = 0; i < file->message_type_count(); ++i) {
            auto message = NewMessage(file->message_type(i)->name());
            Fill(*message, 0, 0);
            samples.push_back({std::move(message), true});
        }

    // A negative int32 goes on the wire sign-extended to ten bytes, so the minimum covers that
    // path beside the 64-bit limits.
    auto limits = std::make_unique<PB::TroopDetail>();
    limits->set_troopid(std::numeric_limits<int64_t>::min());
    limits->set_belongcityid(std::numeric_limits<int64_t>::max());
    limits->set_officerproid(std::numeric_limits<int32_t>::min());
    limits->set_armyclass(std::numeric_limits<int32_t>::max());
    limits->set_iswound(true);
    samples.push_back({std::move(limits), true});

    auto doubles = std::make_unique<PB::EquipmentReward>();
    doubles->set_attack(std::numeric_limits<double>::quiet_NaN());
    doubles->set_intelligence(std::numeric_limits<double>::infinity());
    doubles->set_leadership(-std::numeric_limits<double>::infinity());
    doubles->set_speed(std::numeric_limits<double>::denorm_min());
    // Negative zero does not reach the wire; ExpectedCanonical clears it on the expected side as
    // well.
    doubles->set_politics(-0.0);
    doubles->set_charisma(std::numeric_limits<double>::max());
    samples.push_back({std::move(doubles), true});

    auto text = std::make_unique<PB::Push_ChatUnreadCount502>();
    // Multi-byte characters, a control byte, both quotes, a backslash and a newline have to
    // survive the escaping in protoc's text output.
    text->set_chatid("\xF0\x9F\x98\x80 \x7F \xE4\xB8\xAD\xE6\x96\x87 \"quoted\" \\ 'single'\n");
    samples.push_back({std::move(text), true});

    auto unknown = std::make_unique<PB::Push_BattleStart305>();
    unknown->set_cellid(3);
    gp::UnknownFieldSet* extra = unknown->GetReflection()->MutableUnknownFields(unknown.get());
    // One record of each wire type except groups, under numbers the message does not declare.
    extra->AddVarint(1000, 7);
    extra->AddLengthDelimited(1001, "xy");
    extra->AddFixed32(1002, 5);
    extra->AddFixed64(1003, 9);
    samples.push_back({std::move(unknown), false});
    auto unknownNested = std::make_unique<PB::Push_MapTroopInfo301>();
    // The chain before the parenthesis is evaluated before its argument (since C++17), so the
    // element exists when index 0 is taken. MapTroopInfo's numbers end at 19, which makes 77
    // unknown.
    unknownNested->add_maptrooplist()->GetReflection()->MutableUnknownFields(unknownNested->mutable_maptrooplist(0))
        ->AddVarint(77, 1);
    samples.push_back({std::move(unknownNested), false});
    return samples;
}

// Builds the text a peer should arrive at. The clearing is done on a copy because the sample is
// const and is compared more than once.
std::string ExpectedCanonical(const gp::Message& message, bool withUnknown) {
    std::unique_ptr<gp::Message> copy(message.New());
    copy->CopyFrom(message);
    PB::ClearNegativeZeroDoubles(*copy); // what goes on the wire
    return Canonical(*copy, withUnknown);
}

TEST(WirePeer, ClientEncodingsDecodeInBothPeers) {
    TestSupport::TempDir dir;
    const auto samples = ClientSamples();
    ASSERT_GE(samples.size(), 161u);
    {
        // The inner block ends before the peer runs, which closes the stream and flushes the file.
        // Each line has three parts: full type name, compact hex, and p where protoc is to decode
        // it too.
        std::ofstream in(dir / "client.txt");
        for (const Sample& sample : samples)
            in << sample.message->GetDescriptor()->full_name() << ' ' << Compact(Hex(PB::Encode(*sample.message)))
               << ' ' << (sample.viaProtoc ? "p" : "-") << '\n';
    }
    ASSERT_EQ(RunPeer("check --in '" + (dir / "client.txt").string() + "' --out '" + (dir / "peer.txt").string() + "'",
                      dir),
              0)
        << ReadAll((dir / "peer.err").string());
    const auto rows = ReadRows((dir / "peer.txt").string());
    // Rows pair with samples by position, so a lost or extra row must stop the test here.
    ASSERT_EQ(rows.size(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const gp::Message& message = *samples[i].message;
        SCOPED_TRACE(message.GetDescriptor()->full_name());
        ASSERT_EQ(rows[i].size(), 3u);
        EXPECT_EQ(rows[i][0], message.GetDescriptor()->full_name());
        EXPECT_EQ(rows[i][1], ExpectedCanonical(message, true)) << "pure-Python decode";
        if (samples[i].viaProtoc) {
            EXPECT_EQ(rows[i][2], ExpectedCanonical(message, false)) << "protoc --decode";
        }
    }
}

TEST(WirePeer, PeerEncodingsDecodeInTheClient) {
    TestSupport::TempDir dir;
    ASSERT_EQ(RunPeer("emit --out '" + (dir / "python.txt").string() + "'", dir), 0)
        << ReadAll((dir / "peer.err").string());
    const auto rows = ReadRows((dir / "python.txt").string());
    ASSERT_EQ(rows.size(), 161u);
    // Runs on across the files, while i starts again in each.
    std::size_t index = 0;
    for (const gp::FileDescriptor* file : Files()) {
        for (int i = 0; i < file->message_type_count(); ++i, ++index) {
            const gp::Descriptor* type = file->message_type(i);
            SCOPED_TRACE(type->full_name());
            ASSERT_EQ(rows[index].size(), 3u);
            ASSERT_EQ(rows[index][0], type->full_name());
            auto decoded = NewMessage(type->name());
            ASSERT_TRUE(PB::TryDecode(Bytes(rows[index][1]), 0, *decoded));
            EXPECT_EQ(Canonical(*decoded, true), rows[index][2]);
            // Fill has to give the same values as the peer puts into its own message, or the bytes
            // could not agree.
            auto own = NewMessage(type->name());
            Fill(*own, 0, 0);
            // An empty cell is turned into the dash that Compact returns for no bytes.
            EXPECT_EQ(Compact(Hex(PB::Encode(*own))), rows[index][1].empty() ? "-" : rows[index][1]);
            EXPECT_EQ(PB::EncodedSize(*own), Bytes(rows[index][1]).size());
        }
    }
}

} // namespace
