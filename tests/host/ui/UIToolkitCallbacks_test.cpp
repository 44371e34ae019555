// The toolkit's callbacks of lists, pools, the factory and packages: a list's
// item provider choosing row resources, the pool's initialization callback,
// component and loader creators, a package read through a resource loader,
// and the object-creation callback.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host/bundle/AssetCodec.h"
#include "host/ui/UIObject.h"
#include "host/ui/UIObjectFactory.h"
#include "tests/host/ui/UITestSupport.h"

using namespace Host;
using UITest::UIFixture;

namespace {

// Rows and headers are both 20 high and the list is 45 high, figures the list tests rely on.
// Components carry no ids here, so they are addressed by name, and row is used both as the list's
// default item and as a child of panel.
const char* ROWS = R"({"id":"r01","name":"rows",
  "images":[{"id":"i0","name":"dot","file":"dot"}],
  "components":[
    {"name":"row","width":100,"height":20,"children":[{"type":"text","name":"label"}]},
    {"name":"header","width":100,"height":20,"children":[{"type":"text","name":"title"}]},
    {"name":"panel","width":100,"height":60,"children":[{"src":"row","name":"inner"},{"type":"loader","name":"icon"}]},
    {"name":"list","width":100,"height":45,"children":[{"type":"list","name":"l","defaultItem":"row","width":100,"height":45}]}]})";

// A loader of the client's kind, told apart by its type.
class MarkedLoader : public UILoader {};

} // namespace

class UIToolkitCallbacksTest : public UIFixture {
protected:
    void TearDown() override {
        // Creators are registered globally and some capture a test's local variables by reference.
        // They must be gone before anything else creates objects.
        UIObjectFactory::ClearExtensions();
        UIFixture::TearDown();
    }
    // Lists the resource of each child in display order, which shows which item every row was made
    // from.
    std::vector<std::string> RowURLs(UIList& list) {
        std::vector<std::string> urls;
        for (int i = 0; i < list.numChildren(); ++i) urls.push_back(list.GetChildAt(i)->resourceURL);
        return urls;
    }
};

TEST_F(UIToolkitCallbacksTest, AnItemProviderChoosesEachRowsResourceInAPlainList) {
    ASSERT_TRUE(AddJson(ROWS));
    UIList list;
    list.defaultItem = "ui://rows/row";
    std::vector<int> asked;
    list.itemProvider = [&](int i) {
        asked.push_back(i);
        return i == 0 ? std::string("ui://rows/header") : std::string();  // "": the default item
    };
    list.setNumItems(3);
    EXPECT_EQ(RowURLs(list), (std::vector<std::string>{"ui://rows/header", "ui://rows/row", "ui://rows/row"}));
    // The provider changes its mind: the row of another resource goes back to the pool.
    list.itemProvider = [](int i) { return i == 2 ? std::string("ui://rows/header") : std::string("ui://rows/row"); };
    // The item count is unchanged, so this refresh is what makes the list ask the provider again.
    list.RefreshVirtualList();
    EXPECT_EQ(RowURLs(list), (std::vector<std::string>{"ui://rows/row", "ui://rows/row", "ui://rows/header"}));
    // Two rows of height 20 come before it, so the third row starts at 40.
    EXPECT_EQ(list.GetChildAt(2)->y(), 40) << "the swapped row keeps its place";
    // The message is evaluated only when the check fails, and then errors has a first entry.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(UIToolkitCallbacksTest, AVirtualListSwapsRowsAsItScrollsOverItemsOfAnotherResource) {
    ASSERT_TRUE(AddJson(ROWS));
    auto obj = UIPackage::CreateObject("rows", "list");
    ASSERT_TRUE(obj);
    auto* list = dynamic_cast<UIComponent&>(*obj).GetChild<UIList>("l");
    ASSERT_TRUE(list);
    list->SetVirtual();
    // Items 0, 5, 10 and 15 are headers; an empty answer falls back to the list's default item,
    // row.
    list->itemProvider = [](int i) { return i % 5 == 0 ? std::string("ui://rows/header") : std::string(); };
    std::map<int, std::string> rendered;
    // Keeps the last resource rendered for each item. Reading an item that was never rendered
    // gives an empty string, so the checks below also prove that it was rendered.
    list->itemRenderer = [&](int i, UIObject& row) { rendered[i] = row.resourceURL; };
    list->setNumItems(20);
    EXPECT_EQ(rendered[0], "ui://rows/header");
    EXPECT_EQ(rendered[1], "ui://rows/row");
    // A view of 45 shows only about three rows of 20, so item 10 is out of sight at first. It
    // spans 200 to 220, and the smallest scroll that shows it puts the view at 175 to 220, which
    // brings in item 9 as well.
    list->ScrollToView(10);
    EXPECT_EQ(rendered[10], "ui://rows/header");
    EXPECT_EQ(rendered[9], "ui://rows/row");
    for (int i = 0; i < list->numChildren(); ++i) {
        // In a virtual list a child's index is its place among the rows that exist now, so it must
        // be converted to an item index before the rule can be applied.
        int item = list->ChildIndexToItemIndex(i);
        EXPECT_EQ(list->GetChildAt(i)->resourceURL, item % 5 == 0 ? "ui://rows/header" : "ui://rows/row") << item;
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(UIToolkitCallbacksTest, ThePoolsInitCallbackSeesEveryObjectItHandsOut) {
    ASSERT_TRUE(AddJson(ROWS));
    UIObjectPool pool;
    std::vector<UIObject*> seen;
    pool.initCallback = [&](UIObject& obj) { seen.push_back(&obj); };
    auto made = pool.GetObject("ui://rows/row");
    ASSERT_TRUE(made);
    // The pool takes the object back and hands the same one out on the next request for that URL.
    pool.ReturnObject(made);
    auto reused = pool.GetObject("ui://rows/row");
    EXPECT_EQ(reused, made);
    // The same pointer twice: the callback runs for a reused object as well as a new one, so it
    // must tolerate objects it has already set up.
    EXPECT_EQ(seen, (std::vector<UIObject*>{made.get(), made.get()}));
    EXPECT_FALSE(pool.GetObject("ui://rows/none"));
    EXPECT_EQ(seen.size(), 2u) << "nothing made, nothing to initialize";
}

TEST_F(UIToolkitCallbacksTest, AComponentCreatorMakesTheItemsObjectWhereverItIsCreated) {
    ASSERT_TRUE(AddJson(ROWS));
    int made = 0;
    UIObjectFactory::SetPackageItemExtension("ui://rows/row", [&] {
        ++made;
        return std::make_shared<UIButton>();
    });
    auto row = UIPackage::CreateObject("rows", "row");
    ASSERT_TRUE(std::dynamic_pointer_cast<UIButton>(row));
    // The creator returns a bare button; its children are added afterwards from the item's
    // description, so a creator cannot count on finding them.
    EXPECT_TRUE(dynamic_cast<UIComponent&>(*row).GetChild("label")) << "the item is read into the made object";
    auto panel = UIPackage::CreateObject("rows", "panel");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(dynamic_cast<UIButton*>(dynamic_cast<UIComponent&>(*panel).GetChild("inner")))
        << "an instance of the item inside another component";
    EXPECT_FALSE(dynamic_cast<UIButton*>(panel.get())) << "other items keep the plain kind";
    // One call for the row created directly and one for the row inside panel.
    EXPECT_EQ(made, 2);
    // A creator that makes nothing: logged, the plain component made.
    UIObjectFactory::SetPackageItemExtension("ui://rows/row", [] { return std::shared_ptr<UIComponent>(); });
    auto plain = UIPackage::CreateObject("rows", "row");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(dynamic_cast<UIButton*>(plain.get()));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("the component creator of 'ui://rows/row' made nothing"), std::string::npos) << errors[0];
    // Passing null removes the creator, and the item goes back to the plain kind.
    UIObjectFactory::SetPackageItemExtension("ui://rows/row", nullptr);
    EXPECT_FALSE(dynamic_cast<UIButton*>(UIPackage::CreateObject("rows", "row").get()));
    // A creator that creates its own item meanwhile gets the plain kind there, not itself again.
    std::shared_ptr<UIObject> inner;
    // Without protection against re-entry this creator would call itself forever. The inner
    // request bypasses it and gives a plain component, while the outer one still gets the button.
    UIObjectFactory::SetPackageItemExtension("ui://rows/header", [&] {
        inner = UIPackage::CreateObject("rows", "header");
        return std::make_shared<UIButton>();
    });
    EXPECT_TRUE(dynamic_cast<UIButton*>(UIPackage::CreateObject("rows", "header").get()));
    ASSERT_TRUE(inner);
    EXPECT_FALSE(dynamic_cast<UIButton*>(inner.get()));
}

TEST_F(UIToolkitCallbacksTest, ALoaderCreatorMakesEveryLoader) {
    ASSERT_TRUE(AddJson(ROWS));
    UIObjectFactory::SetLoaderExtension([] { return std::make_shared<MarkedLoader>(); });
    EXPECT_TRUE(std::dynamic_pointer_cast<MarkedLoader>(UIObjectFactory::NewLoader()));
    auto panel = UIPackage::CreateObject("rows", "panel");
    ASSERT_TRUE(panel);
    // The loader inside a component read from a package comes from the creator too, not only one
    // made by a direct NewLoader call.
    EXPECT_TRUE(dynamic_cast<MarkedLoader*>(dynamic_cast<UIComponent&>(*panel).GetChild("icon")));
    // A creator may make the loader it dresses up through NewLoader itself.
    UIObjectFactory::SetLoaderExtension([] {
        // While the creator runs, NewLoader skips it and makes the plain loader, so this does not
        // recurse.
        auto plain = UIObjectFactory::NewLoader();
        plain->name = "dressed";
        return plain;
    });
    EXPECT_EQ(UIObjectFactory::NewLoader()->name, "dressed");
    UIObjectFactory::SetLoaderExtension([] { return std::shared_ptr<UILoader>(); });
    auto plain = UIObjectFactory::NewLoader();
    ASSERT_TRUE(plain);
    EXPECT_FALSE(std::dynamic_pointer_cast<MarkedLoader>(plain));
    // The creator that returned nothing accounts for this one error; the two before it logged
    // none.
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(UIToolkitCallbacksTest, APackageReadThroughAResourceLoader) {
    std::vector<std::string> asked;
    std::vector<std::uint8_t> png;
    std::string error;
    // Two by three pixels at four bytes each make 24 bytes, all 0xFF. The unequal sides would
    // expose a swapped width and height.
    const std::vector<std::uint8_t> rgba(2 * 3 * 4, 0xFF);
    ASSERT_TRUE(BundleCodec::EncodePng(2, 3, rgba, png, error)) << error;
    // The explicit return type lets the branches return a C string, a string and an empty value.
    // Image bytes travel in a std::string built from iterators, which keeps zero bytes intact.
    auto loader = [&](const std::string& name, const std::string& ext) -> std::string {
        asked.push_back(name + ext);
        if (name == "pkg/rows" && ext == ".json") return ROWS;
        if (name == "dot" && ext == ".png") return std::string(png.begin(), png.end());
        return {};
    };
    auto* pkg = UIPackage::AddPackage("pkg/rows", loader);
    ASSERT_TRUE(pkg) << (errors.empty() ? "" : errors.front());
    EXPECT_EQ(UIPackage::AddPackage("pkg/rows", loader), pkg) << "a second add returns the loaded package";
    auto tex = pkg->GetTexture(*pkg->GetItem("dot"));
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 2);
    EXPECT_EQ(tex->height(), 3);
    // Two requests in total: the second add read nothing again, and the image was requested by its
    // file entry, dot, without the package's path.
    EXPECT_EQ(asked, (std::vector<std::string>{"pkg/rows.json", "dot.png"}));
    EXPECT_TRUE(UIPackage::RemovePackage("pkg/rows"));
}

TEST_F(UIToolkitCallbacksTest, AResourceLoaderThatGivesNothingOrJunkIsAnErrorAndAddsNothing) {
    struct Case {
        const char* what;
        std::string description;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"nothing", "", "the resource loader gave no description"},
        {"not JSON", "{nope", "not valid JSON"},
        {"no id", R"({"name":"x"})", "needs a text"},
    };
    for (const Case& c : cases) {
        errors.clear();
        // The loader gives the same text whatever it is asked for, since a faulty description
        // should end the add before any image matters.
        EXPECT_FALSE(UIPackage::AddPackage("p", [&](const std::string&, const std::string&) { return c.description; }))
            << c.what;
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_NE(errors[0].find(c.logged), std::string::npos) << c.what << ": " << errors[0];
    }
    errors.clear();
    // An exception thrown by the loader must not escape AddPackage; its text ends up in the log.
    // The return type is spelled out because a body that only throws would otherwise be deduced as
    // void.
    EXPECT_FALSE(UIPackage::AddPackage("p", [](const std::string&, const std::string&) -> std::string {
        throw std::runtime_error("disk gone");
    }));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("disk gone"), std::string::npos);
    EXPECT_TRUE(UIPackage::GetPackages().empty());
    // An image that is not a PNG: logged, no texture, the package stays.
    errors.clear();
    // The description is good and only the image data is junk, so the failure shows up when the
    // texture is requested, not when the package is added.
    auto* pkg = UIPackage::AddPackage("q", [](const std::string& name, const std::string& ext) {
        return ext == ".json" ? std::string(ROWS) : name + " is not an image";
    });
    ASSERT_TRUE(pkg);
    EXPECT_FALSE(pkg->GetTexture(*pkg->GetItem("dot")));
    EXPECT_GE(errors.size(), 1u);
    EXPECT_EQ(UIPackage::GetByName("rows"), pkg);
}

TEST_F(UIToolkitCallbacksTest, CreateObjectAsyncHandsTheObjectToItsCallback) {
    ASSERT_TRUE(AddJson(ROWS));
    std::vector<std::string> got;
    // Notes null as well, since the callback must run for failed requests and not just be dropped.
    auto note = [&](const std::shared_ptr<UIObject>& obj) { got.push_back(obj ? obj->name : "null"); };
    UIPackage::CreateObjectAsync("rows", "header", note);
    UIPackage::CreateObjectAsync("rows", "missing", note);
    UIPackage::CreateObjectAsync("nopkg", "header", note);
    // Nothing is stepped or awaited between the requests and this check, so the callbacks must
    // already have run, in the order of the calls.
    EXPECT_EQ(got, (std::vector<std::string>{"header", "null", "null"}));
    // One error for the missing item and one for the missing package.
    EXPECT_EQ(errors.size(), 2u);
}
