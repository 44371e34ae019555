// pb.load: which descriptor sets are taken, which are refused, and that a
// refused set leaves nothing behind.
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/unknown_field_set.h>
#include <gtest/gtest.h>

#include <string>

#include "Core/Lua/pb/LuaPb.h"
#include "Core/Lua/pb/LuaPbDetail.h"
#include "core/support/LuaPbTestSupport.h"
#include "protocol/Messages.h"
#include "support/TempDir.h"

namespace {

using namespace LuaPbTest;
namespace gp = google::protobuf;
namespace PB = TavikGame::PB;
namespace LuaPb = VornEngine::Core::LuaPb;

// A one-message file: package pkg, message name with one int32 field "v"
// (or a field of type fieldType when given).
gp::FileDescriptorProto File(const std::string& file, const std::string& pkg, const std::string& name,
                             const std::string& fieldType = "") {
    gp::FileDescriptorProto proto;
    proto.set_name(file);
    proto.set_package(pkg);
    proto.set_syntax("proto3");
    gp::DescriptorProto* message = proto.add_message_type();
    message->set_name(name);
    gp::FieldDescriptorProto* field = message->add_field();
    field->set_name("v");
    field->set_number(1);
    field->set_label(gp::FieldDescriptorProto::LABEL_OPTIONAL);
    if (fieldType.empty()) {
        field->set_type(gp::FieldDescriptorProto::TYPE_INT32);
    } else {
        field->set_type(gp::FieldDescriptorProto::TYPE_MESSAGE);
        field->set_type_name(fieldType);
    }
    return proto;
}

std::string Set(std::initializer_list<gp::FileDescriptorProto> files) {
    gp::FileDescriptorSet set;
    for (const auto& file : files) *set.add_file() = file;
    return set.SerializeAsString();
}

bool Known(State& state, const std::string& type) {
    return state.Run("return pb.decode('" + type + "', '')").empty();
}

TEST(LuaPbLoad, TheBuildsOwnSchemasLoadAsAlreadyKnown) {
    State state;
    EXPECT_EQ(Load(state, ReadFile(TAVIK_PROTOCOL_DESCRIPTOR_SET)), "");
    // Still the compiled-in types, not copies.
    EXPECT_EQ(LuaPb::Pool(state.L())->FindMessageTypeByName("TavikGame.PB.S2C_GetMapAreaInfo"),
              PB::S2C_GetMapAreaInfo::descriptor());
}

TEST(LuaPbLoad, LoadedTypesEncodeAndDecodeAndUseCompiledInOnes) {
    TestSupport::TempDir dir;
    State state;
    EXPECT_FALSE(Known(state, "PbTest.Scalars"));
    const std::string set = FixtureSet(dir, "PbTest.proto");
    EXPECT_EQ(Load(state, set), "");
    state.ExpectTrue("local t = pb.decode('PbTest.Scalars', pb.encode('PbTest.Scalars', {i32 = 5, cell = {cellId = 9}}))\n"
                     "return t.i32 == 5 and t.cell.cellId == 9");
    // The set carries MapClient2Server.proto as an import; it is the known file.
    EXPECT_EQ(LuaPb::Pool(state.L())->FindMessageTypeByName("PbTest.Scalars")->FindFieldByName("cell")->message_type(),
              PB::CellInfo::descriptor());
    // Loading the same set again is no error.
    EXPECT_EQ(Load(state, set), "");
}

TEST(LuaPbLoad, EachStateHasItsOwnSchemas) {
    TestSupport::TempDir dir;
    State first;
    State second;
    EXPECT_EQ(Load(first, FixtureSet(dir, "PbTest.proto")), "");
    EXPECT_TRUE(Known(first, "PbTest.Node"));
    EXPECT_FALSE(Known(second, "PbTest.Node"));
}

TEST(LuaPbLoad, RefusedSetsGiveFalseAndTheReason) {
    // A file under the name of a compiled-in one, with other content.
    const gp::FileDescriptorProto changed = File("MapClient2Server.proto", "TavikGame.PB", "Other");
    struct Row {
        std::string set;
        std::string error;
    };
    const Row rows[] = {
        {"\xff\xff garbage", "pb.load: not a serialized FileDescriptorSet"},
        {Set({changed}), "pb.load: file 'MapClient2Server.proto' is already known with a different content"},
        {Set({File("Clash.proto", "TavikGame.PB", "CellInfo")}),
         "pb.load: file 'Clash.proto': 'TavikGame.PB.CellInfo' is already defined in file 'MapClient2Server.proto'"},
        {Set({File("A.proto", "x", "A"), File("A.proto", "x", "B")}), "pb.load: the set holds two different files named 'A.proto'"},
        {[] {
             auto file = File("NeedsImport.proto", "x", "N", ".y.Missing");
             file.add_dependency("Missing.proto");
             return Set({file});
         }(),
         "pb.load: file 'NeedsImport.proto' imports 'Missing.proto', which is neither in the set nor known"},
        {Set({File("Bad.proto", "x", "Bad", ".x.Nowhere")}), "pb.load: Bad.proto: x.Bad.v: \".x.Nowhere\" is not defined"},
        {[] {
             auto a = File("CycleA.proto", "ca", "A");
             auto b = File("CycleB.proto", "cb", "B");
             a.add_dependency("CycleB.proto");
             b.add_dependency("CycleA.proto");
             return Set({a, b});
         }(),
         "import each other in a cycle"},
    };
    for (const Row& row : rows) {
        State state;
        const std::string error = Load(state, row.set);
        EXPECT_NE(error.find(row.error), std::string::npos) << "error: " << error << "\n want: " << row.error;
    }
}

TEST(LuaPbLoad, ARefusedSetAddsNothing) {
    State state;
    // Good.proto is fine; Bad.proto, which imports it, is not.
    auto good = File("Good.proto", "g", "Good");
    auto bad = File("Bad.proto", "g", "Bad", ".g.Nowhere");
    bad.add_dependency("Good.proto");
    EXPECT_NE(Load(state, Set({good, bad})), "");
    EXPECT_FALSE(Known(state, "g.Good"));
    EXPECT_EQ(LuaPb::Pool(state.L())->FindFileByName("Good.proto"), nullptr);
    // So the good file alone still loads afterwards.
    EXPECT_EQ(Load(state, Set({good})), "");
    EXPECT_TRUE(Known(state, "g.Good"));
    // And a later file that clashes with it is refused.
    EXPECT_NE(Load(state, Set({File("Good2.proto", "g", "Good")})).find("'g.Good' is already defined in file 'Good.proto'"),
              std::string::npos);
}

TEST(LuaPbLoad, FilesOfASetMayComeInAnyOrder) {
    State state;
    auto base = File("Base.proto", "o", "Base");
    auto user = File("User.proto", "o", "User", ".o.Base");
    user.add_dependency("Base.proto");
    EXPECT_EQ(Load(state, Set({user, base})), "");
    state.ExpectTrue("return pb.decode('o.User', pb.encode('o.User', {v = {v = 3}})).v.v == 3");
}

TEST(LuaPbLoad, ArgumentMustBeAString) {
    State state;
    EXPECT_NE(state.Error("pb.load({})").find("string expected"), std::string::npos);
}

// File i imports file i+1; the last imports nothing.
std::string Chain(std::size_t length, bool publicImports = false) {
    gp::FileDescriptorSet set;
    for (std::size_t i = 0; i < length; ++i) {
        gp::FileDescriptorProto* file = set.add_file();
        file->set_name("chain" + std::to_string(i) + ".proto");
        file->set_package("chain");
        file->add_message_type()->set_name("M" + std::to_string(i));
        if (i + 1 < length) {
            file->add_dependency("chain" + std::to_string(i + 1) + ".proto");
            if (publicImports) file->add_public_dependency(0);
        }
    }
    return set.SerializeAsString();
}

TEST(LuaPbLoad, AnImportChainDeeperThanTheLimitIsRefusedWithoutACrash) {
    for (std::size_t length : {std::size_t{100'000}, LuaPb::detail::MAX_IMPORT_DEPTH + 1}) {
        State state;
        const std::string error = Load(state, Chain(length, true));
        EXPECT_NE(error.find("pb.load: the import chain from 'chain0.proto' is deeper than 100 files"), std::string::npos)
            << length << ": " << error;
        EXPECT_FALSE(Known(state, "chain.M" + std::to_string(length - 1)));
    }
    // A chain at the limit loads, public imports and all.
    State state;
    EXPECT_EQ(Load(state, Chain(LuaPb::detail::MAX_IMPORT_DEPTH, true)), "");
    EXPECT_TRUE(Known(state, "chain.M0"));
}

// A field type outside the enumeration reaches the set as an unknown field:
// the file would build with a default type, and the same set would be
// refused when loaded again. It is refused at once.
TEST(LuaPbLoad, FilesWithUnknownSchemaFieldsAreRefused) {
    gp::FileDescriptorProto file = File("Unknown.proto", "u", "U");
    gp::FieldDescriptorProto* field = file.mutable_message_type(0)->mutable_field(0);
    field->clear_type();
    field->GetReflection()->MutableUnknownFields(field)->AddVarint(gp::FieldDescriptorProto::kTypeFieldNumber, 37);
    State state;
    const std::string error = Load(state, Set({file}));
    EXPECT_NE(error.find("pb.load: file 'Unknown.proto' holds fields or values that are not part of a schema file"),
              std::string::npos)
        << error;
    EXPECT_FALSE(Known(state, "u.U"));
    EXPECT_EQ(LuaPb::Pool(state.L())->FindFileByName("Unknown.proto"), nullptr);
}

} // namespace
