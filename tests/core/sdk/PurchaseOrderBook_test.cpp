// The store channel's order book: its file format, what a broken file does,
// and that an interrupted rewrite never loses the book.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "Core/SDK/PurchasingChannelSDK.h"
#include "core/config/ConfigTestSupport.h"
#include "host/Files.h"
#include "host/Log.h"
#include "support/LogCapture.h"

namespace {

using namespace VornEngine::Core;

// Checks the store channel's order book through real files in a scratch data directory. Adding an
// order, or removing one that matches, rewrites the whole file; ReadOrder loads it, and a text
// that PurchaseOrderBook::Parse refuses is moved aside under a name of its own. A fresh channel on
// the same directory plays the next start of the program. Writes go to a temporary file that is
// then renamed, and a hook just before the rename lets a test break off at that point.
constexpr const char* P1 = "com.tavik.vdn.purchase1";

PayOrderInfo Order(const std::string& id, const std::string& user, const std::string& product = P1, double price = 4.99) {
    return {id, user, product, price};
}

class PurchaseOrderBookFile : public ::testing::Test {
protected:
    void SetUp() override { Host::Debug::SetStderrEnabled(false); }
    // The hook is set on Host::Files, not on the fixture, so it would stay active for later tests.
    // Clearing it here also covers a test that stops early at an ASSERT.
    void TearDown() override { Host::Files::SetBeforeRenameHookForTests(nullptr); }

    // The empty shell and the null argument are enough because these tests use only the order
    // book. The new channel knows no stored orders until ReadOrder() is called.
    std::shared_ptr<PurchasingChannelSDK> NewChannel() {
        SDKChannelInfo info;
        info.channelName = ChannelName::Purchasing;
        return std::make_shared<PurchasingChannelSDK>(info, PurchasingShell{}, nullptr);
    }
    // The marker tells a missing file from one that exists but is empty.
    static std::string Book() {
        auto text = Host::Files::ReadAllText(PurchasingChannelSDK::OrderFilePath());
        return text ? *text : "<none>";
    }
    std::vector<std::filesystem::path> Kept() const {
        std::vector<std::filesystem::path> out;
        // rfind with position 0 tests for a prefix, so the book itself and its .tmp file are not
        // counted.
        for (const auto& e : std::filesystem::directory_iterator(app.persistent()))
            if (e.path().filename().string().rfind("PurchasOrder.json.corrupt-", 0) == 0) out.push_back(e.path());
        return out;
    }

    TestSupport::ScratchApplication app;
    TestSupport::LogCapture log;
};

TEST_F(PurchaseOrderBookFile, TheFileIsCompactOrderedJsonRewrittenOnEveryChange) {
    EXPECT_EQ(PurchasingChannelSDK::OrderFilePath(), (app.persistent() / "PurchasOrder.json").string());
    auto channel = NewChannel();
    channel->ReadOrder();  // no file: an empty book, nothing written
    EXPECT_EQ(Book(), "<none>");
    channel->AddOrder(Order("O1", "R1"));
    EXPECT_EQ(Book(), R"({"com.tavik.vdn.purchase1":[{"orderId":"O1","userId":"R1","productId":"com.tavik.vdn.purchase1","price":4.99}]})");
    // The empty user id is written as null and the price 30 as 30.0, as the expected text below
    // shows.
    channel->AddOrder(Order("O2", "", "com.tavik.vdn.monthcard1", 30));
    channel->RemoveOrder(P1, "O1", "R2");  // another role: nothing removed, nothing written
    channel->RemoveOrder(P1, "O1", "R1");
    // Removing the last order leaves the product in the file with an empty list.
    EXPECT_EQ(Book(), R"({"com.tavik.vdn.purchase1":[],"com.tavik.vdn.monthcard1":[{"orderId":"O2","userId":null,"productId":"com.tavik.vdn.monthcard1","price":30.0}]})");
    // Read back by a new channel, as at the next start.
    auto again = NewChannel();
    again->ReadOrder();
    ASSERT_TRUE(again->GetOrders("com.tavik.vdn.monthcard1"));
    EXPECT_EQ(again->GetOrders("com.tavik.vdn.monthcard1")->at(0).orderId, "O2");
    // A product whose orders are all gone still has a list, an empty one, while a product never
    // ordered has none.
    EXPECT_TRUE(again->GetOrders(P1)->empty());
    EXPECT_FALSE(again->GetOrders("com.tavik.vdn.purchase2"));
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(PurchaseOrderBookFile, TextsTheReaderTakesAndRefuses) {
    struct Case {
        const char* text;
        bool ok;
        std::size_t products;
    } cases[] = {
        {"", true, 0},
        {"{}", true, 0},
        {R"({"p":[]})", true, 1},
        {R"({"p":[{"orderId":null,"userId":"u","productId":"p","price":1}]})", true, 1},
        {R"({"p":[{"orderId":"o"}]})", true, 1},  // missing members read as unset
        {"not json", false, 0},
        {"[]", false, 0},
        {R"({"p":{}})", false, 0},
        {R"({"p":[1]})", false, 0},
        {R"({"p":[{"orderId":5}]})", false, 0},
        {R"({"p":[{"price":"4.99"}]})", false, 0},
        {R"({"p":[{"orderId":"o")", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        // One wrong kind anywhere refuses the whole text: an orderId of 5 or a price given as
        // "4.99" yields no map, only a reason.
        auto map = PurchaseOrderBook::Parse(c.text, &why);
        EXPECT_EQ(map.has_value(), c.ok);
        if (map) EXPECT_EQ(map->size(), c.products);
        else EXPECT_FALSE(why.empty());
    }
    // Ten thousand nested arrays have to come back as an ordinary refusal; a parser that recursed
    // for each level would use up stack with each bracket.
    EXPECT_FALSE(PurchaseOrderBook::Parse(std::string(10000, '[') + std::string(10000, ']')));
}

TEST_F(PurchaseOrderBookFile, ABookThatDoesNotParseIsKeptAsideAndTheBookStartsEmpty) {
    // Cut off in the middle of a key, as a half-written file would be.
    const std::string garbage = R"({"com.tavik.vdn.purchase1":[{"orderId":"O1","us)";
    ASSERT_TRUE(Host::Files::WriteAllTextAtomic(PurchasingChannelSDK::OrderFilePath(), garbage));
    auto channel = NewChannel();
    channel->ReadOrder();
    // Nothing is salvaged: "O1" can be read in the broken text, but the product has no list.
    EXPECT_FALSE(channel->GetOrders(P1));
    const auto kept = Kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(*Host::Files::ReadAllText(kept[0]), garbage);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("does not parse"), std::string::npos);
    // The next order does not overwrite what was kept.
    channel->AddOrder(Order("O2", "R1"));
    EXPECT_EQ(*Host::Files::ReadAllText(kept[0]), garbage);
    EXPECT_EQ(Book(), R"({"com.tavik.vdn.purchase1":[{"orderId":"O2","userId":"R1","productId":"com.tavik.vdn.purchase1","price":4.99}]})");
}

TEST_F(PurchaseOrderBookFile, ACrashBeforeTheRenameLeavesTheOldBookWhole) {
    auto channel = NewChannel();
    channel->ReadOrder();
    channel->AddOrder(Order("O1", "R1"));
    const std::string before = Book();
    std::filesystem::path seenTemp;
    // The hook gets the temporary path first and the target second. Throwing from it stops the
    // write with the temporary file complete and the target untouched.
    Host::Files::SetBeforeRenameHookForTests([&](const std::filesystem::path& temp, const std::filesystem::path&) {
        seenTemp = temp;
        throw std::runtime_error("killed");
    });
    EXPECT_THROW(channel->AddOrder(Order("O2", "R1")), std::runtime_error);
    // Cleared here so that the write further down can get through to its rename.
    Host::Files::SetBeforeRenameHookForTests(nullptr);
    EXPECT_EQ(seenTemp.filename(), "PurchasOrder.json.tmp");
    EXPECT_EQ(Book(), before);  // the old book, whole
    // The flushed temporary file holds the new book whole; the next start reads the old one.
    auto temp = Host::Files::ReadAllText(seenTemp);
    ASSERT_TRUE(temp);
    EXPECT_NE(temp->find("\"O2\""), std::string::npos);
    auto again = NewChannel();
    again->ReadOrder();
    ASSERT_TRUE(again->GetOrders(P1));
    // Only O1 is read back; O2 exists solely in the temporary file.
    EXPECT_EQ(again->GetOrders(P1)->size(), 1u);
    // A later write replaces the leftover and the book is new.
    again->AddOrder(Order("O3", "R1"));
    // O1 from the old book plus O3 makes two; the interrupted O2 does not return.
    EXPECT_EQ(again->GetOrders(P1)->size(), 2u);
    EXPECT_NE(Book().find("\"O3\""), std::string::npos);
}

} // namespace
