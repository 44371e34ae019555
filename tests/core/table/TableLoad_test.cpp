// The tables the map and the audio read, loaded through the real loaders
// from loose files (run model Develop) and from a packed bundle (Release);
// lookups by index, key and key pair; lifecycle and failure behaviour.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "Core/Table/TableParseCSV.h"
#include "TableTestSupport.h"
#include "host/bundle/AssetBundle.h"
#include "host/bundle/Packer.h"

using namespace TavikGame;
using VornEngine::AppRunModel;
using VornEngine::Core::BundleTextLoader;
using VornEngine::Core::Excel2Table::DataFormatOptions;
using VornEngine::Core::Excel2Table::TableParseError;

namespace {

// Built from the source directory given at compile time, so the tests find their fixtures whatever
// the working directory is.
std::filesystem::path FixtureDir() {
    return std::filesystem::path(TAVIK_SOURCE_DIR) / "tests" / "core" / "table" / "fixtures";
}

// Packs the fixture tables into the bundle "table/data" under the bundle
// root, with mapping keys "VornAssets/Table/Data/<name>".
void PackTableBundle(const std::filesystem::path& bundleRoot, const nlohmann::json& extraAssets = nlohmann::json::array()) {
    // The explicit array() keeps the single folder entry a JSON list; bare braces leave that to
    // the library's deduction. Extensions are stripped because the loader asks for paths such as
    // "VornAssets/Table/Data/Audio", without one.
    nlohmann::json description = {
        {"platform", "Android"},
        {"bundles",
         {{"table/data",
           {{"folders",
             nlohmann::json::array({{{"path", FixtureDir().string()},
                                     {"kind", "text"},
                                     {"stripExtension", true},
                                     {"mappingPrefix", "VornAssets/Table/Data/"}}})},
            {"assets", extraAssets}}}}}};
    const auto result = Host::BundlePacker::Build(description, FixtureDir().string(), bundleRoot.string());
    ASSERT_TRUE(result.ok()) << (result.errors.empty() ? "" : result.errors.front());
}

// Where a parameterised test gets its tables: loose files on disk or the packed bundle.
enum class Source { LooseFiles, Bundle };

// The test bodies never ask which source is active. Both runs must therefore give the same rows,
// the same nulls and the same log lines, which is what keeps the two loading paths equivalent.
class ConsumerTables : public TableTest::TableFixture, public ::testing::WithParamInterface<Source> {
protected:
    // The base fixture goes first, since the directories used below come from it. No table is
    // touched here, because the first access reads the file and keeps the result.
    void SetUp() override {
        TableFixture::SetUp();
        if (GetParam() == Source::LooseFiles) {
            // copy_file does not create missing directories, so the target has to exist before the
            // loop.
            std::filesystem::create_directories(tableDir());
            for (const auto& entry : std::filesystem::directory_iterator(FixtureDir()))
                std::filesystem::copy_file(entry.path(), tableDir() / entry.path().filename());
        } else {
            PackTableBundle(app.bundleRoot());
            // Switched before the first lookup of the test, as the run model decides where that
            // first read goes.
            SetRunModel(AppRunModel::Release);
        }
    }
    // Loaded bundles are held statically, outside the fixture. Without this call one could stay
    // loaded into the next test, which packs its own "table/data".
    void TearDown() override {
        TableFixture::TearDown();
        Host::AssetBundle::UnloadAllAssetBundles(true);
    }
};

TEST_P(ConsumerTables, ArtAndAudio) {
    ASSERT_TRUE(ArtTable::GetKeyData(1008));
    EXPECT_EQ(ArtTable::GetKeyData(1008)->art, "Map/title");
    for (int id : {1003, 1004, 1005, 1006, 1007, 1009, 2001, 2002, 2003, 10000, 10001, 10002, 50001, 60001, 60002})
        EXPECT_TRUE(ArtTable::GetKeyData(id)) << id;
    EXPECT_EQ(AudioTable::GetKeyData(5013)->art, "Audio/select_troop");
    EXPECT_EQ(AudioTable::GetKeyData(4005)->art, "Audio/siege_loop");
    // An absent key is an ordinary answer: null and no log entry, as the next line confirms. Only
    // a lookup of the wrong form is logged.
    EXPECT_EQ(AudioTable::GetKeyData(9999), nullptr);
    EXPECT_TRUE(log.errors().empty());
    // The wrong accessor names its table, the layout it serves and its argument form.
    EXPECT_EQ(ArtTable::GetIndexData(0), nullptr);
    EXPECT_EQ(log.errors(), std::vector<std::string>{"[ArtTable] DataFormatOptions: Array. Please use the GetKeyData(index)"});
}

TEST_P(ConsumerTables, ArmyBuildingsAndLevels) {
    // Holding the row in a shared pointer allows one null check to cover the reads that follow.
    const auto army = ArmyTable::GetKeyData(10400);
    ASSERT_TRUE(army);
    EXPECT_EQ(army->style, 3);
    EXPECT_EQ(army->art, "army/spear");
    ASSERT_TRUE(army->name);
    // A text cell is kept as a reference of two numbers, model 17 and key 0, and not as the text
    // itself.
    EXPECT_EQ(army->name->model(), 17);
    EXPECT_EQ(army->name->key(), 0);
    EXPECT_EQ(army->restrained, (std::vector<std::int32_t>{10100, 10200}));
    EXPECT_FALSE(army->restraint);  // a quoted empty list cell is no list
    for (int id : {10100, 10200, 10500}) EXPECT_TRUE(ArmyTable::GetKeyData(id)) << id;

    // Keys may be negative; -1 is looked up like any other.
    const auto mainCity = BuildingTable::GetKeyData(-1);
    ASSERT_TRUE(mainCity);
    EXPECT_EQ(mainCity->mapIcon, "icon_main_city");
    EXPECT_EQ(BuildingTable::GetKeyData(100)->maxCount, 5);  // a column, not the table's row count
    EXPECT_EQ(BuildingTable::Instance()->maxCount(), 0);     // no row array in a keyed table
    EXPECT_EQ(BuildingTable::GetKeyData(201)->mapDes, nullptr);
    EXPECT_EQ(BuildingTable::GetKeyData(201)->mapDes_i18n(), "");  // empty cell: empty text, no lookup

    // The same holds inside a key pair, where -1 is the first part.
    EXPECT_EQ(BuildingLevelTable::GetKeyData(-1, 0)->modelArt, "Building/main_city");
    EXPECT_EQ(BuildingLevelTable::GetKeyData(100, 0)->constructionModelArt, "Building/build_site");
    EXPECT_EQ(BuildingLevelTable::GetKeyData(100, 1)->level, 1);
    // Two ways to miss: building 100 exists without a level 5, and building 999 does not exist at
    // all. Both give null without an error.
    EXPECT_EQ(BuildingLevelTable::GetKeyData(100, 5), nullptr);
    EXPECT_EQ(BuildingLevelTable::GetKeyData(999, 0), nullptr);
    EXPECT_TRUE(log.errors().empty());
}

TEST_P(ConsumerTables, NpcCampsRelationsTownsOfficers) {
    EXPECT_EQ(NPCRebelsLevelTable::GetKeyData(1, 2)->art, "Npc/rebel_2");
    EXPECT_EQ(NPCBarbariansLevelTable::GetKeyData(2, 5)->art, "Npc/barbarian_5");
    // Camp 3 has a level 2 but no level 3, so the second lookup misses on the second key only.
    EXPECT_EQ(NPCWCLevelTable::GetKeyData(3, 2)->artResourceId, 10002);
    EXPECT_EQ(NPCWCLevelTable::GetKeyData(3, 3), nullptr);
    EXPECT_EQ(RelationTable::GetKeyData(-1)->pathArt, "Path/none");
    EXPECT_EQ(RelationTable::GetKeyData(2)->troopSelectedArt, "Select/enemy");
    EXPECT_EQ(RelationTable::GetKeyData(7), nullptr);
    // An empty text cell gives a null pointer, so des has to be tested before use. Town 1 has a
    // reference and can be followed.
    EXPECT_EQ(TownTable::GetKeyData(2)->des, nullptr);
    EXPECT_EQ(TownTable::GetKeyData(1)->des->key(), 1);
    const auto officer = OfficerTable::GetKeyData(30028);
    ASSERT_TRUE(officer);
    EXPECT_EQ(officer->cardIcon, "card_30028");
    EXPECT_EQ(officer->replace_officer, (std::vector<std::int32_t>{30001, 30002}));
    EXPECT_FALSE(officer->replace_skill);
    // 1.5 and 2.125 have exact binary forms, so comparing with == is reliable here. A value such
    // as 0.1 would need the care taken in the skill level test.
    EXPECT_EQ(officer->attack_growth, 1.5f);
    EXPECT_EQ(officer->charisma_growth, 2.125f);
    // Indexes start at 0, so this is the second row of the array view, holding the same officer
    // that was fetched by key above.
    const auto second = OfficerArrayTable::GetIndexData(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->id, 30028);
    EXPECT_NE(second.get(), officer.get());  // the view's rows are its own
    EXPECT_EQ(OfficerArrayTable::GetIndexData(3), nullptr);
    EXPECT_TRUE(log.errors().empty());
}

TEST_P(ConsumerTables, KeyPairsAndArraysAsTheirLayoutsSay) {
    EXPECT_EQ(RewardTable::GetKeyData(1, 32003)->attributeIcon, "attr_item");  // type first, then id
    EXPECT_EQ(RewardTable::GetKeyData(2, 32003)->attributeIcon, "attr_res");
    // The same two numbers in reverse order find nothing, which shows that the order of the pair
    // matters.
    EXPECT_EQ(RewardTable::GetKeyData(32003, 1), nullptr);
    EXPECT_EQ(RewardTable::GetKeyData(1, 5), nullptr);  // present first key, absent second
    EXPECT_EQ(HelpTable::GetKeyData(1, 2)->tag->key(), 332);
    // Checked before the deliberate misuse below, so that an error from the valid lookups cannot
    // hide among the expected ones.
    EXPECT_TRUE(log.errors().empty());
    // One int key on a table keyed by pairs: the overload compiles for every table, and the
    // mismatch shows only at run time as null plus a log line.
    EXPECT_EQ(HelpTable::GetKeyData(1), nullptr);
    EXPECT_EQ(log.errors(),
              std::vector<std::string>{"[HelpTable] DataFormatOptions: IntDictionary. Please use the GetKeyData(int-key)"});
    // Emptied so that the next checks see only what happens after this point.
    log.Clear();

    const auto dialogue = DialogueTable::GetKeyData(20101);
    // Both pointers are tested, since contexts is itself null for a row without a list, as 20102
    // shows.
    ASSERT_TRUE(dialogue && dialogue->contexts);
    ASSERT_EQ(dialogue->contexts->size(), 3u);
    EXPECT_EQ((*dialogue->contexts)[0].key(), 2);
    EXPECT_EQ((*dialogue->contexts)[2].key(), 4);
    EXPECT_FALSE(DialogueTable::GetKeyData(20102)->contexts);
    EXPECT_FALSE(EncounterTable::GetKeyData(50065)->haveDialogue);
    EXPECT_TRUE(EncounterTable::GetKeyData(50066)->haveDialogue);
    EXPECT_TRUE(EncounterTable::GetKeyData(50067)->haveDialogue);  // "false" is not "0"
    EXPECT_EQ(SkillLevelTable::GetKeyData(1001, 1)->probability, 0.1);
    // Guards the precision of the column. Parsing 0.1 as a float and widening it gives about
    // 0.1000000015, which differs from the double 0.1, so a detour through float would fail here.
    EXPECT_NE(SkillLevelTable::GetKeyData(1001, 1)->probability, static_cast<double>(0.1f));

    EXPECT_EQ(ContentTable::GetIndexData(0)->id, 1);
    // Three rows make 0 to 2 the valid indexes. The next two lines try one step outside at either
    // end and expect null, without a log entry.
    EXPECT_EQ(ContentTable::Instance()->maxCount(), 3);
    EXPECT_EQ(ContentTable::GetIndexData(-1), nullptr);
    EXPECT_EQ(ContentTable::GetIndexData(3), nullptr);
    EXPECT_TRUE(log.errors().empty());
    // Four lookups of the wrong form. The expected list has the same order as the calls, so moving
    // one means moving its message.
    EXPECT_EQ(ContentTable::GetKeyData(5), nullptr);
    // The string literal selects the string-key overload, although its content looks like a
    // number.
    EXPECT_EQ(ArmyTable::GetKeyData("1"), nullptr);
    EXPECT_EQ(RewardTable::GetIndexData(0), nullptr);
    EXPECT_EQ(ContentTable::GetKeyData(1, 2), nullptr);
    EXPECT_EQ(log.errors(),
              (std::vector<std::string>{
                  "[ContentTable] DataFormatOptions: IntDictionary. Please use the GetKeyData(int-key)",
                  "[ArmyTable] DataFormatOptions: StringDictionary. Please use the GetKeyData(string-key)",
                  "[RewardTable] DataFormatOptions: Array. Please use the GetKeyData(index)",
                  "[ContentTable] DataFormatOptions: Int2IntDictionary. Please use the GetKeyData(int-key, int-key)"}));
}

// The generator gives readable names in place of 0 and 1. googletest accepts only letters, digits
// and underscores there, and the names must differ from each other.
INSTANTIATE_TEST_SUITE_P(Sources, ConsumerTables, ::testing::Values(Source::LooseFiles, Source::Bundle),
                         [](const ::testing::TestParamInfo<Source>& info) {
                             return info.param == Source::LooseFiles ? std::string("LooseFiles") : std::string("Bundle");
                         });

class TableLifecycle : public TableTest::TableFixture {};

// Rows are shared with the callers. Dropping or refilling a table releases its own hold on the
// rows but never changes those already handed out.
TEST_F(TableLifecycle, RowsHandedOutSurviveDisposeAndReread) {
    WriteTable("Army", "id,style,art,name,restrained,restraint\r\n1,1,\"old\",,\"\",\"\"\r\n");
    const auto before = ArmyTable::GetKeyData(1);
    ASSERT_TRUE(before);
    // Kept to dispose of the instance and afterwards to compare addresses; it is not dereferenced
    // once Dispose has run.
    ArmyTable* firstTable = ArmyTable::Instance();
    WriteTable("Army", "id,style,art,name,restrained,restraint\r\n1,2,\"new\",,\"\",\"\"\r\n");
    EXPECT_EQ(ArmyTable::GetKeyData(1)->art, "old");  // read once, kept
    // After this the next lookup creates a new instance, which reads the file as it is by then.
    firstTable->Dispose();
    const auto after = ArmyTable::GetKeyData(1);
    ASSERT_TRUE(after);
    EXPECT_NE(ArmyTable::Instance(), firstTable);
    EXPECT_EQ(after->art, "new");
    EXPECT_EQ(before->art, "old");  // still valid and unchanged
    EXPECT_EQ(before->style, 1);
    // Reading again in place builds new rows too.
    ArmyTable::Instance()->InitializeSingleton();
    // The variable after still owns the old row, so its address cannot be reused and a different
    // pointer proves that a new row was built.
    EXPECT_NE(ArmyTable::GetKeyData(1).get(), after.get());
}

TEST_F(TableLifecycle, DuplicateKeyFailsTheFirstAccessThenLookupsGiveNoneWithOneError) {
    // Both data rows have relation 1. Rows are counted from 1 below the header, so the message
    // names row 2, the repetition.
    WriteTable("Relation", "relation,lineArt,pathArt,troopSelectedArt\r\n1,\"a\",\"b\",\"c\"\r\n1,\"d\",\"e\",\"f\"\r\n");
    try {
        RelationTable::GetKeyData(1);
        // FAIL also leaves the test, so the checks below do not run against a table that was read
        // after all.
        FAIL() << "no failure";
    } catch (const TableParseError& e) {
        EXPECT_NE(std::string(e.what()).find("[Relation] row 2: duplicate key 1"), std::string::npos) << e.what();
    }
    // The instance is kept although its read threw. Later lookups therefore do not try the file
    // again; they find no rows, return null and log why.
    EXPECT_TRUE(RelationTable::HasInstance());  // stored, not read
    EXPECT_EQ(RelationTable::GetKeyData(1), nullptr);
    EXPECT_EQ(log.errors(), std::vector<std::string>{"[RelationTable] GetKeyData(int-key): the IntDictionary rows were "
                                                     "never read (the table's read failed, or dataFormatOptions changed "
                                                     "without InitializeSingleton)"});
    // Mending the file and reading again recovers the table.
    WriteTable("Relation", "relation,lineArt,pathArt,troopSelectedArt\r\n1,\"a\",\"b\",\"c\"\r\n");
    // Recovery needs this explicit call, because a mended file alone is not noticed.
    RelationTable::Instance()->InitializeSingleton();
    EXPECT_EQ(RelationTable::GetKeyData(1)->pathArt, "b");
}

TEST_F(TableLifecycle, LayoutChangedWithoutRereadGivesNoneAndNamesTheTable) {
    WriteTable("Art", "id,art\r\n5,\"five\"\r\n6,\"six\"\r\n");
    ASSERT_TRUE(ArtTable::GetKeyData(5));
    // The member decides which accessor is accepted, but does not convert rows. The table now
    // accepts index lookups while only its keyed rows are filled.
    ArtTable::Instance()->dataFormatOptions = DataFormatOptions::Array;
    log.Clear();
    EXPECT_EQ(ArtTable::GetIndexData(0), nullptr);
    ASSERT_EQ(log.errors().size(), 1u);
    // Compares just the start of the message, up to the part that tells this table and accessor
    // apart.
    EXPECT_EQ(log.errors()[0].rfind("[ArtTable] GetIndexData(index): the Array rows were never read", 0), 0u);
    // The count comes from the row array, which has not been filled yet, and not from the two
    // keyed rows.
    EXPECT_EQ(ArtTable::Instance()->maxCount(), 0);
    // Reading again fills the array beside the keyed rows.
    ArtTable::Instance()->InitializeSingleton();
    EXPECT_EQ(ArtTable::GetIndexData(1)->art, "six");
    EXPECT_EQ(ArtTable::Instance()->maxCount(), 2);
    // No reread is needed to switch back: filling the array left the dictionary in place, so key 6
    // is still found.
    ArtTable::Instance()->dataFormatOptions = DataFormatOptions::IntDictionary;
    EXPECT_EQ(ArtTable::GetKeyData(6)->art, "six");
}

TEST_F(TableLifecycle, FailedRereadKeepsTheRowsItHad) {
    WriteTable("Town", "id,name,type,level,countyId,mapId,mapIcon,des\r\n1,,1,1,1,1,\"t\",\"\"\r\n");
    ASSERT_TRUE(TownTable::GetKeyData(1));
    // The third column, type, now holds "x" instead of a number, so parsing the row throws.
    WriteTable("Town", "id,name,type,level,countyId,mapId,mapIcon,des\r\n1,,x,1,1,1,\"t\",\"\"\r\n");
    // The exception leaves before new rows are stored, so the table goes on serving those of the
    // first read.
    EXPECT_THROW(TownTable::Instance()->InitializeSingleton(), TableParseError);
    ASSERT_TRUE(TownTable::GetKeyData(1));
    EXPECT_EQ(TownTable::GetKeyData(1)->mapIcon, "t");
}

TEST_F(TableLifecycle, BundleTextSkipsTheByteOrderMark) {
    SetRunModel(AppRunModel::Release);
    // The byte order mark sits directly before the first header name. If it were kept, the first
    // column would not be called id and the rows would have no key. The hex escape ends at the
    // letter i, which is no hex digit.
    PackTableBundle(app.bundleRoot(), nlohmann::json::array({{{"name", "Bom"},
                                                               {"text", "\xEF\xBB\xBFid,art\r\n3,\"x\"\r\n"},
                                                               {"mapping", "VornAssets/Table/Data/Bom"}}}));
    // The reader is used directly, since there is no table class named Bom. The row type of the
    // art table fits because the columns are the same, id and art.
    VornEngine::Core::Excel2Table::TableParseCSV reader("Bom");
    const auto rows = reader.ParseIntDictionary<ArtTableData>();
    ASSERT_EQ(rows.count(3), 1u);
    EXPECT_EQ(rows.at(3)->art, "x");
    Host::AssetBundle::UnloadAllAssetBundles(true);
}

// Counts how its loaders are used; their asset never loads.
class CountingBackend : public BundleTextLoader::Backend {
public:
    // Holds a reference to the backend, which must outlive its loaders. Unload is counted rather
    // than destruction, so simply dropping a loader does not pass for unloading it.
    struct Loader : BundleTextLoader {
        explicit Loader(CountingBackend& owner) : owner(owner) {}
        bool LoadSync() override { return false; }
        std::shared_ptr<Host::TextAsset> textAsset() const override { return nullptr; }
        std::shared_ptr<Host::TextAsset> LoadTextAsset(const std::string&) override { return nullptr; }
        void Unload() override { ++owner.unloads; }
        CountingBackend& owner;
    };
    std::unique_ptr<BundleTextLoader> Allocate(const std::string& resPath) override {
        paths.push_back(resPath);
        ++allocations;
        return std::make_unique<Loader>(*this);
    }
    // Counts without recording a path. A fetch that went through this overload would leave paths
    // empty and fail the comparison with the expected path.
    std::unique_ptr<BundleTextLoader> Allocate(const std::string&, const std::string&) override {
        ++allocations;
        return std::make_unique<Loader>(*this);
    }
    int allocations = 0;
    int unloads = 0;
    std::vector<std::string> paths;
};

TEST_F(TableLifecycle, ReleaseFetchUnloadsItsLoaderWhenTheAssetDoesNotLoad) {
    SetRunModel(AppRunModel::Release);
    auto backend = std::make_shared<CountingBackend>();
    // The test keeps its own shared pointer, to read the counters after the lookup has thrown.
    BundleTextLoader::SetBackend(backend);
    EXPECT_THROW(AudioTable::GetKeyData(1), TableParseError);
    EXPECT_EQ(backend->paths, std::vector<std::string>{"VornAssets/Table/Data/Audio"});
    EXPECT_EQ(backend->allocations, 1);
    // LoadSync returned false, yet the loader must be unloaded, and exactly once. Skipping it on
    // failure would give 0 here, a second call 2.
    EXPECT_EQ(backend->unloads, 1);
}

TEST_F(TableLifecycle, ReleaseFetchReleasesTheHostBundleOnEveryPath) {
    SetRunModel(AppRunModel::Release);
    // Packs a real asset under the Wiki key, so that the packer writes a valid mapping entry which
    // can then be altered.
    PackTableBundle(app.bundleRoot(), nlohmann::json::array({{{"name", "Placeholder"},
                                                               {"text", "x"},
                                                               {"mapping", "VornAssets/Table/Data/Wiki"}}}));
    // A mapping entry whose asset the bundle lacks.
    const auto mappingPath = app.bundleRoot() / "Android.json";
    nlohmann::json map = nlohmann::json::parse(std::ifstream(mappingPath));
    // Only the asset name is changed. The bundle is still found and opened, so the failure comes
    // after that point, when there is something to release.
    map["VornAssets/Table/Data/Wiki"]["assetName"] = "NoSuchAsset";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the lookup reads it.
    std::ofstream(mappingPath) << map.dump();
    EXPECT_THROW(WikiTable::GetIndexData(0), TableParseError);
    EXPECT_EQ(Host::AssetBundle::FindLoaded("table/data"), nullptr);
    // The successful path releases it as well.
    EXPECT_EQ(ArtTable::GetKeyData(1008)->art, "Map/title");
    EXPECT_EQ(Host::AssetBundle::FindLoaded("table/data"), nullptr);
}

// The fixtures hold no Skill table, so the mapping has no entry for its path. The full path is
// logged first, then the read fails with the usual parse error.
TEST_F(TableLifecycle, ReleaseUnknownResourcePathIsLoggedAndFails) {
    SetRunModel(AppRunModel::Release);
    PackTableBundle(app.bundleRoot());
    EXPECT_THROW(SkillTable::GetKeyData(1), TableParseError);
    EXPECT_EQ(log.errors(), std::vector<std::string>{"assetbundle mapping data not exist:VornAssets/Table/Data/Skill"});
}

TEST_F(TableLifecycle, TextPropertiesAskTheLocalizationOnEveryRead) {
    // The cell 17:1 means model 17, key 1. Keys count lines from 0, so in "spear, horse, archer"
    // key 1 is horse.
    WriteTable("Army", "id,style,art,name,restrained,restraint\r\n1,1,\"a\",17:1,\"\",\"\"\r\n");
    TestSupport::ScratchApplication::Write(app.data() / "VornAssets" / "i18n" / "Data" / "English" / "17.txt",
                                           "spear\nhorse\narcher");
    const auto army = ArmyTable::GetKeyData(1);
    EXPECT_EQ(army->name_i18n(), "horse");
    TestSupport::ScratchApplication::Write(app.data() / "VornAssets" / "i18n" / "Data" / "English" / "17.txt",
                                           "spear\ncavalry");
    // Drops the texts read so far, so that the rewritten file is used. The row is the same object
    // throughout; its property looks the text up on each call instead of storing it.
    VornEngine::Core::i18n::Dispose();
    EXPECT_EQ(army->name_i18n(), "cavalry");
}

class TableLoadConcurrency : public TableTest::TableFixture {};

// A second read would build new rows at other addresses, so equal pointers in all threads show
// that the first use was carried out once.
TEST_F(TableLoadConcurrency, FirstUseFromManyThreadsReadsOnce) {
    WriteTable("Item", "id,name,type,quality,price,cmdId,icon,description\r\n1,,1,1,1,1,\"i\",\"\"\r\n");
    std::vector<std::thread> threads;
    // Sized in advance, so each thread writes its own element and no lock is needed.
    std::vector<const void*> rows(8, nullptr);
    // Holds the threads until all are started, so that their first lookups overlap as much as
    // possible.
    std::atomic<bool> go{false};
    // The index is captured by value, since the loop variable moves on while the threads run; the
    // rest is shared by reference.
    for (std::size_t i = 0; i < rows.size(); ++i)
        threads.emplace_back([&, i] {
            while (!go.load()) std::this_thread::yield();
            // Keeping the bare address is enough, as the table still owns the row after the
            // temporary shared pointer is gone.
            rows[i] = ItemTable::GetKeyData(1).get();
        });
    go = true;
    // Joining comes before the comparison, both to end the threads and to make their writes
    // visible here.
    for (auto& t : threads) t.join();
    for (const void* row : rows) {
        EXPECT_NE(row, nullptr);
        EXPECT_EQ(row, rows[0]);
    }
}

} // namespace
