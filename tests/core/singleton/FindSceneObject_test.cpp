// How a component singleton's path is resolved and built, segment by segment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Singleton/ComponentSingletonCreator.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"

namespace SingletonTest {

using Host::GameObject;
using VornEngine::ComponentSingletonCreator;

// A path with n slashes gives n + 1 segments: "a//b" has two and gives three, "/" has one and
// gives two empty ones. The empty segments matter because the lookup treats them as object names.
TEST(FindSceneObject, SplitsAtEverySlashKeepingEmptySegments) {
    struct Row {
        std::string path;
        std::vector<std::string> segments;
    };
    const std::vector<Row> rows = {
        {"VornEngine", {"VornEngine"}},
        {"VornEngine/ResLoader/ResCache", {"VornEngine", "ResLoader", "ResCache"}},
        {"a//b", {"a", "", "b"}},
        {"/a", {"", "a"}},
        {"a/", {"a", ""}},
        {"/", {"", ""}},
    };
    for (const Row& row : rows) EXPECT_EQ(ComponentSingletonCreator::SplitPath(row.path), row.segments) << row.path;
}

// A scene with:  Outer/Deep, Hidden (inactive), A/B/C, A/Off (inactive).
class FindSceneObjectScene : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* outer = GameObject::Create("Outer");
        Parent(GameObject::Create("Deep"), outer);
        GameObject::Create("Hidden")->SetActive(false);
        GameObject* a = GameObject::Create("A");
        GameObject* b = GameObject::Create("B");
        Parent(b, a);
        Parent(GameObject::Create("C"), b);
        GameObject* off = GameObject::Create("Off");
        Parent(off, a);
        // Switched off after it is attached, so A/Off is an inactive child below an active parent,
        // in contrast to Hidden, an inactive root.
        off->SetActive(false);
    }
    static void Parent(GameObject* child, GameObject* parent) { child->transform()->SetParent(parent->transform()); }
    // Names joined by '/' from the root; unlike GetPath it keeps an empty root name.
    static std::string PathOf(GameObject* object) {
        // A failed lookup gets a text of its own, so the tables can expect it in the same column
        // as a real path.
        if (!object) return "<none>";
        std::string path = object->name();
        // Walks up and puts the parent's name in front at each step: "C", then "B/C", then
        // "A/B/C". A root with an empty name gives a leading slash, as in "/G".
        for (Host::Transform* t = object->transform()->parent(); t; t = t->parent())
            path = t->gameObject()->name() + "/" + path;
        return path;
    }
    // The brackets make a root with an empty name visible: it shows as "[]", whereas no roots at
    // all gives an empty string.
    static std::string KeptRoots() {
        std::string names;
        for (GameObject* root : Host::SceneManager::GetDontDestroyOnLoadScene().GetRootGameObjects())
            names += "[" + root->name() + "]";
        return names;
    }
    static int ObjectsNamed(const std::string& name) {
        int n = 0;
        // Goes through transforms because an object has one whatever else it carries, so counting
        // them by name counts objects.
        for (Host::Transform* t : Host::Object::FindObjectsOfType<Host::Transform>(true))
            n += t->gameObject()->name() == name ? 1 : 0;
        return n;
    }

    // As a member it is constructed before SetUp() runs and lasts through the test body, so the
    // scene objects have an engine the whole time.
    Host::Engine m_engine;
};

TEST_F(FindSceneObjectScene, ResolvesAndBuildsByTheSegmentRules) {
    struct Row {
        const char* why;
        std::string path;
        // Whether missing segments are created; when false, a missing one ends the lookup with
        // null.
        bool build;
        // Matters for a root that this call builds; roots that were found stay in their scene.
        bool dontDestroy;
        std::string found;      // path of the object returned
        std::string keptRoots;  // persistent roots afterwards
    };
    // The rows share one scene and run in order, so objects built by one are there for the next.
    // "/I" adds no persistent root because "/G" has already built the empty one; moving it ahead
    // would change both results.
    const std::vector<Row> rows = {
        {"empty path", "", true, true, "<none>", ""},
        {"existing root, found", "A", false, false, "A", ""},
        {"direct children by name", "A/B/C", false, false, "A/B/C", ""},
        {"an inactive child counts", "A/Off", false, false, "A/Off", ""},
        {"only direct children", "A/C", false, false, "<none>", ""},
        {"segment 0 anywhere, not only roots", "Deep", false, false, "Outer/Deep", ""},
        {"segment 0 must be active", "Hidden", false, false, "<none>", ""},
        {"missing, not built", "Nowhere/X", false, true, "<none>", ""},
        {"missing child built under found root", "A/New", true, true, "A/New", ""},
        {"built root is persistent", "VornEngine/App", true, true, "VornEngine/App", "[VornEngine]"},
        {"built root not persistent without dontDestroy", "Plain/Child", true, false, "Plain/Child", ""},
        {"inactive segment 0 gets a new object", "Hidden/X", true, true, "Hidden/X", "[Hidden]"},
        {"leading slash names an empty root", "/G", true, true, "/G", "[]"},
        {"empty middle segment is a name", "E//F", true, true, "E//F", "[E]"},
        {"the empty root is found again", "/I", true, true, "/I", ""},
        {"trailing slash names an empty child", "H/", true, true, "H/", "[H]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // Roots pile up from row to row, so the list is taken beforehand and cut off the front
        // afterwards. With "[VornEngine]" before and "[VornEngine][Hidden]" after, "[Hidden]" is
        // left as this row's addition.
        std::string before = KeptRoots();
        GameObject* found = ComponentSingletonCreator::FindSceneObject(nullptr, row.path, row.build, row.dontDestroy);
        EXPECT_EQ(PathOf(found), row.found);
        EXPECT_EQ(KeptRoots().substr(before.size()), row.keptRoots);
    }
}

TEST_F(FindSceneObjectScene, FoundRootsAreNotMadePersistentAndNothingIsBuiltTwice) {
    GameObject* first = ComponentSingletonCreator::FindSceneObject(nullptr, "A/B/New", true, true);
    GameObject* again = ComponentSingletonCreator::FindSceneObject(nullptr, "A/B/New", true, true);
    EXPECT_EQ(first, again);
    EXPECT_EQ(ObjectsNamed("New"), 1);
    // Persistence was requested, yet A was found and not built, so it and the new child stay in
    // the ordinary scene.
    EXPECT_EQ(KeptRoots(), "");
}

TEST_F(FindSceneObjectScene, UnderARootAndFromAnIndex) {
    GameObject* a = GameObject::Find("A");
    EXPECT_EQ(PathOf(ComponentSingletonCreator::FindSceneObject(a, "B/C", false, false)), "A/B/C");
    // Outer exists in the scene but not under A. With a root given, the first segment is matched
    // against that root's children and not scene-wide.
    EXPECT_EQ(PathOf(ComponentSingletonCreator::FindSceneObject(a, "Outer", false, false)), "<none>");
    EXPECT_EQ(PathOf(ComponentSingletonCreator::FindSceneObject(a, "Made", true, true)), "A/Made");
    EXPECT_EQ(KeptRoots(), "");  // a child is never made a persistent root

    const std::vector<std::string> segments = {"Ignored", "B", "C"};
    // Starting at index 1 skips "Ignored". With no root, B then takes the part of the first
    // segment and is found anywhere in the scene, here below A.
    EXPECT_EQ(PathOf(ComponentSingletonCreator::FindSceneObject(nullptr, segments, 1, false, false)), "A/B/C");
    // Index 2 leaves just C, which is a grandchild of A and not a direct child, so nothing
    // matches.
    EXPECT_EQ(PathOf(ComponentSingletonCreator::FindSceneObject(a, segments, 2, false, false)), "<none>");
    // The valid indexes are 0 to 2. One past the end, or a negative one below, gives null and
    // builds nothing even with building allowed.
    EXPECT_EQ(PathOf(ComponentSingletonCreator::FindSceneObject(nullptr, segments, 3, true, true)), "<none>");
    EXPECT_EQ(PathOf(ComponentSingletonCreator::FindSceneObject(nullptr, segments, -1, true, true)), "<none>");
}

} // namespace SingletonTest
