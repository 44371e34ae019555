#pragma once
// The retained-mode UI tree: display objects with names, components holding
// named children, controllers with pages, transitions, and the widgets built
// on them (buttons, text fields, images, loaders, progress bars, lists,
// scroll panes). The tree is headless: every visual property is a plain
// value tests can read; UIRoot (UIRoot.h) places it on the screen and feeds
// it input. Main thread only.
//
// Coordinates: x/y are relative to the parent's top-left corner, in root
// units (design units once content scaling is set). A scrolled component
// shifts its children up by the scroll position.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

namespace Host {

class UIObject;
class UIComponent;
class UIController;
class UIRoot;
class Texture2D;
class UISceneObjectWrapper;
class UIRelations;
class UITweener;
class UITexture;

struct UIPoint {
    float x = 0;
    float y = 0;
    friend bool operator==(const UIPoint&, const UIPoint&) = default;
};

struct UIRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(UIPoint p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    friend bool operator==(const UIRect&, const UIRect&) = default;
};

/// Event type names used by the toolkit.
namespace UIEvents {
inline constexpr const char* Click = "onClick";
inline constexpr const char* TouchBegin = "onTouchBegin";
inline constexpr const char* TouchMove = "onTouchMove";
inline constexpr const char* TouchEnd = "onTouchEnd";
inline constexpr const char* DragStart = "onDragStart";
inline constexpr const char* DragMove = "onDragMove";
inline constexpr const char* DragEnd = "onDragEnd";
inline constexpr const char* Drop = "onDrop";
inline constexpr const char* KeyDown = "onKeyDown";
inline constexpr const char* Changed = "onChanged";
inline constexpr const char* Scroll = "onScroll";
inline constexpr const char* PullUpRelease = "onPullUpRelease";
inline constexpr const char* ClickItem = "onClickItem";
inline constexpr const char* FocusIn = "onFocusIn";
inline constexpr const char* FocusOut = "onFocusOut";
inline constexpr const char* AddedToStage = "onAddedToStage";
inline constexpr const char* RemovedFromStage = "onRemovedFromStage";
inline constexpr const char* PlayEnd = "onPlayEnd";          ///< movie clip: a play round ended
inline constexpr const char* FrameChanged = "onFrameChanged";  ///< movie clip: data is the new frame index
} // namespace UIEvents

/// Key codes the toolkit names.
namespace UIKeys {
inline constexpr int Return = 13;
inline constexpr int KeypadEnter = 271;
inline constexpr int Escape = 27;
} // namespace UIKeys

/// What a listener receives. `sender` is the object whose listener runs,
/// `initiator` the object the event was dispatched on first.
struct UIEventContext {
    std::string type;
    UIObject* sender = nullptr;
    UIObject* initiator = nullptr;
    int touchId = -1;     ///< finger index or mouse button; -1 when not from a touch
    UIPoint position;     ///< screen position of the touch
    int keyCode = 0;
    std::any data;
    bool isDefaultPrevented = false;
    bool stopped = false;
    void StopPropagation() { stopped = true; }
    void PreventDefault() { isDefaultPrevented = true; }
};

using UIEventCallback = std::function<void(UIEventContext&)>;

/// Shows an object on a set of pages of a controller of an enclosing component.
struct UIPageBinding {
    std::string controller;
    std::set<int> pages;
};

class UIObject : public std::enable_shared_from_this<UIObject> {
public:
    UIObject();
    virtual ~UIObject();
    UIObject(const UIObject&) = delete;
    UIObject& operator=(const UIObject&) = delete;

    /// Short kind name for dumps and the test driver ("object", "button", ...).
    virtual std::string kind() const { return "object"; }

    std::string name;
    /// Any host or script value attached by the client (rows, buttons).
    std::any data;
    /// Name of the scene node that displays this object ("UIWindow-…"); "" when none was set.
    std::string displayObjectName;
    /// The "ui://" url the object was made from ("" when made by code); pools key on it.
    std::string resourceURL;
    float alpha = 1;

    float x() const { return m_x; }
    float y() const { return m_y; }
    void SetXY(float x, float y);
    void setX(float v) { SetXY(v, m_y); }
    void setY(float v) { SetXY(m_x, v); }
    UIPoint position() const { return {m_x, m_y}; }
    float width() const { return m_width; }
    float height() const { return m_height; }
    virtual void SetSize(float width, float height);
    float scaleX() const { return m_scaleX; }
    float scaleY() const { return m_scaleY; }
    void SetScale(float sx, float sy) { m_scaleX = sx; m_scaleY = sy; }
    /// Rotation in degrees, clockwise on screen, about the pivot (drawing only: hit tests ignore it).
    float rotation() const { return m_rotation; }
    void setRotation(float degrees) { m_rotation = degrees; }
    UIPoint pivot() const { return m_pivot; }
    /// With asAnchor, x/y name the pivot's position rather than the top-left corner.
    void SetPivot(float px, float py, bool asAnchor = false) { m_pivot = {px, py}; m_pivotAsAnchor = asAnchor; }
    bool pivotAsAnchor() const { return m_pivotAsAnchor; }

    bool visible() const { return m_visible; }
    void setVisible(bool v) { m_visible = v; }
    /// An object that is not touchable, and everything inside it, lets touches through.
    bool touchable = true;
    bool draggable = false;
    /// Drag bounds in the parent's space; none: unbounded.
    std::optional<UIRect> dragBounds;

    /// Higher orders are drawn above and hit first among siblings (stable for equal orders).
    int sortingOrder() const { return m_sortingOrder; }
    void setSortingOrder(int order);

    /// Content text (button title, text field text); "" for other kinds.
    virtual std::string text() const { return {}; }
    virtual void setText(const std::string& value) { (void)value; }

    UIComponent* parent() const { return m_parent; }
    UIRoot* root() const;
    /// True when the object hangs under a root, all ancestors included.
    bool onStage() const;
    /// onStage and every object on the way up is visible.
    bool visibleOnStage() const;
    /// Names from the root's child down to this object, joined by '/'.
    std::string path() const;

    /// Root-space position of a local point (pivot, scale and scrolling applied).
    UIPoint LocalToGlobal(UIPoint local) const;
    UIPoint GlobalToLocal(UIPoint global) const;
    /// Root-space rectangle covering the object.
    UIRect globalRect() const;

    /// Visibility driven by controller pages (the controller is searched from the parent upwards).
    void AddPageBinding(UIPageBinding binding) { m_bindings.push_back(std::move(binding)); }
    const std::vector<UIPageBinding>& pageBindings() const { return m_bindings; }

    // Events --------------------------------------------------------------
    int AddEventListener(const std::string& type, UIEventCallback callback);
    void RemoveEventListener(const std::string& type, int id);
    void RemoveEventListeners(const std::string& type);
    void RemoveEventListeners();
    bool HasEventListeners(const std::string& type) const;
    /// Runs the listeners of this object only. Returns true when one prevented the default.
    bool DispatchEvent(const std::string& type, std::any data = {});
    bool DispatchEvent(UIEventContext& context);
    /// Runs the listeners of this object, then of every parent, until stopped.
    bool BubbleEvent(UIEventContext& context);

    /// Asks the root to give this object the key focus.
    void RequestFocus();
    bool focused() const;

    /// Removes the object from its parent and drops its listeners.
    virtual void Dispose();
    bool isDisposed() const { return m_disposed; }

    /// Per-frame hook while on stage (transitions, windows).
    virtual void Advance(float dt) { (void)dt; }

    /// Position and size relations to other objects (UIRelations.h), made on first use.
    UIRelations& relations();
    bool hasRelations() const { return m_relations != nullptr; }

    /// Tweens of this object's properties from their current value (UITween.h);
    /// the tween stops when the object is disposed.
    std::shared_ptr<UITweener> TweenMove(UIPoint end, float duration);
    std::shared_ptr<UITweener> TweenMoveX(float end, float duration);
    std::shared_ptr<UITweener> TweenMoveY(float end, float duration);
    std::shared_ptr<UITweener> TweenScale(UIPoint end, float duration);
    std::shared_ptr<UITweener> TweenResize(UIPoint end, float duration);
    std::shared_ptr<UITweener> TweenFade(float end, float duration);
    std::shared_ptr<UITweener> TweenRotate(float end, float duration);

protected:
    friend class UIComponent;
    friend class UIRelations;
    /// Hook of the default behaviour of an event before listeners (button toggling).
    virtual void OnEvent(UIEventContext& context) { (void)context; }
    virtual void OnRemovedFromParent() {}

private:
    float m_x = 0, m_y = 0, m_width = 0, m_height = 0;
    float m_scaleX = 1, m_scaleY = 1;
    float m_rotation = 0;
    UIPoint m_pivot;
    bool m_pivotAsAnchor = false;
    bool m_visible = true;
    bool m_disposed = false;
    int m_sortingOrder = 0;
    UIComponent* m_parent = nullptr;
    std::vector<UIPageBinding> m_bindings;
    struct Listener {
        int id;
        UIEventCallback callback;
    };
    std::map<std::string, std::vector<Listener>> m_listeners;
    int m_nextListener = 1;
    std::unique_ptr<UIRelations> m_relations;
    std::vector<UIObject*> m_relationFollowers;  // objects with relations to this one
    bool m_notifyingFollowers = false;            // breaks cycles of relations
};

/// A named set of pages; changing the page updates page bindings and plays
/// the transition bound to the new page.
class UIController {
public:
    UIController(std::string name, std::vector<std::string> pageNames);
    const std::string& name() const { return m_name; }
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    const std::vector<std::string>& pageNames() const { return m_pages; }
    int selectedIndex() const { return m_selected; }
    /// Out-of-range pages are refused with a logged error. Fires "onChanged" on the owner.
    void setSelectedIndex(int index);
    std::string selectedPage() const;
    void setSelectedPage(const std::string& page);
    int previousIndex() const { return m_previous; }
    /// Transition (of the owner) played when the controller enters a page.
    void BindPageTransition(int page, std::string transition) { m_pageTransitions[page] = std::move(transition); }
    UIComponent* owner() const { return m_owner; }

private:
    friend class UIComponent;
    std::string m_name;
    std::vector<std::string> m_pages;
    int m_selected = 0;
    int m_previous = -1;
    std::map<int, std::string> m_pageTransitions;
    UIComponent* m_owner = nullptr;
};

/// A timed change of child properties ("x", "y", "alpha", "scale", "visible").
class UITransition {
public:
    struct Item {
        std::string target;    ///< child name; "" for the owner itself
        std::string property;  ///< x, y, alpha, scale, visible
        float time = 0;        ///< start, seconds after Play
        float duration = 0;
        float from = 0;
        float to = 0;
    };
    UITransition(std::string name, std::vector<Item> items);
    const std::string& name() const { return m_name; }
    const std::vector<Item>& items() const { return m_items; }
    float totalDuration() const;

    /// Plays from the start; times < 0 repeats for ever. onComplete runs when the last round ends.
    void Play(std::function<void()> onComplete = {}, int times = 1, float delay = 0);
    /// Stops; with setToComplete the end values are applied and onComplete runs.
    void Stop(bool setToComplete = true, bool processCallback = false);
    bool playing() const { return m_playing; }
    int playCount() const { return m_playCount; }
    float elapsed() const { return m_elapsed; }
    void Advance(float dt);

private:
    friend class UIComponent;
    void Apply(float t);
    std::string m_name;
    std::vector<Item> m_items;
    UIComponent* m_owner = nullptr;
    bool m_playing = false;
    float m_elapsed = 0;
    float m_delay = 0;
    int m_times = 1;
    int m_playCount = 0;
    std::function<void()> m_onComplete;
};

class UIScrollPane;

class UIComponent : public UIObject {
public:
    UIComponent();
    ~UIComponent() override;
    std::string kind() const override { return "component"; }

    void AddChild(std::shared_ptr<UIObject> child);
    void AddChildAt(std::shared_ptr<UIObject> child, int index);
    /// Returns the child (kept alive for the caller) or null when it is not a child.
    std::shared_ptr<UIObject> RemoveChild(UIObject* child);
    std::shared_ptr<UIObject> RemoveChildAt(int index);
    void RemoveChildren();
    int numChildren() const { return static_cast<int>(m_children.size()); }
    UIObject* GetChildAt(int index) const;
    int GetChildIndex(const UIObject* child) const;
    /// First child of that name, or null.
    UIObject* GetChild(const std::string& name) const;
    template <class T>
    T* GetChild(const std::string& name) const { return dynamic_cast<T*>(GetChild(name)); }
    /// Nested lookup: "com_box.btn_confirm" (also '/').
    UIObject* GetChildByPath(const std::string& path) const;
    const std::vector<std::shared_ptr<UIObject>>& children() const { return m_children; }

    UIController* AddController(std::string name, std::vector<std::string> pageNames);
    UIController* AddController(std::string name, int pageCount);
    UIController* GetController(const std::string& name) const;
    const std::vector<std::unique_ptr<UIController>>& controllers() const { return m_controllers; }
    UITransition* AddTransition(std::string name, std::vector<UITransition::Item> items);
    UITransition* GetTransition(const std::string& name) const;
    const std::vector<std::unique_ptr<UITransition>>& transitions() const { return m_transitions; }

    /// Vertical scrolling of the children; null when the component does not scroll.
    UIScrollPane* scrollPane() const { return m_scrollPane.get(); }
    UIScrollPane* EnableScrolling();

    /// Re-applies page bindings of every descendant (after a page change).
    void ApplyControllers();
    void Advance(float dt) override;
    void Dispose() override;

    /// Keeps children ordered by sorting order (called when a child's order changes).
    void SortChildren();

protected:
    virtual void OnChildrenChanged() {}
    friend class UIController;
    void OnControllerChanged(UIController& controller);

private:
    std::vector<std::shared_ptr<UIObject>> m_children;
    std::vector<std::unique_ptr<UIController>> m_controllers;
    std::vector<std::unique_ptr<UITransition>> m_transitions;
    std::unique_ptr<UIScrollPane> m_scrollPane;
};

class UIScrollPane {
public:
    explicit UIScrollPane(UIComponent& owner) : m_owner(owner) {}
    UIComponent& owner() const { return m_owner; }
    float posY() const { return m_posY; }
    /// Clamped to [0, contentHeight - viewHeight]; fires "onScroll" on the owner when it moves.
    void setPosY(float y);
    float viewHeight() const { return m_owner.height(); }
    /// Height of the content: the list's virtual height or the lowest child bottom.
    float contentHeight() const;
    void setContentHeight(std::optional<float> h) { m_contentHeight = h; }
    void ScrollTop() { setPosY(0); }
    void ScrollBottom() { setPosY(contentHeight()); }
    bool isBottomMost() const { return m_posY >= contentHeight() - viewHeight() - 0.5f; }
    /// A pull past the bottom by `distance` that is let go: fires "onPullUpRelease"
    /// on the owner when the pane was at its bottom. Returns whether it fired.
    bool ReleasePullPastBottom(float distance);
    /// The vertical scroll bar (a component with its own controllers), if any.
    std::shared_ptr<UIComponent> scrollBar;

private:
    UIComponent& m_owner;
    float m_posY = 0;
    std::optional<float> m_contentHeight;
};

class UIImage : public UIObject {
public:
    std::string kind() const override { return "image"; }
    /// RGBA colour multiplied over the image.
    std::uint32_t color = 0xFFFFFFFFu;
    std::shared_ptr<Texture2D> texture;
};

class UITextField : public UIObject {
public:
    std::string kind() const override { return "text"; }
    std::string text() const override { return m_text; }
    void setText(const std::string& value) override;
    std::uint32_t color = 0x000000FFu;
    float fontSize = 24;
    std::string font;  ///< "" uses the default font
    /// With autoSize the height follows the text (line count × line height).
    bool autoSizeHeight = false;
    /// Height the text needs: lines × fontSize × 1.25.
    float textHeight() const;
    /// The font drawn with: `font`, else the toolkit's default font.
    std::string effectiveFont() const;
    /// The built-in font resource of effectiveFont() ("" when it is not registered).
    std::string fontResource() const;

private:
    std::string m_text;
};

class UIRichTextField : public UITextField {
public:
    std::string kind() const override { return "richtext"; }
};

class UITextInput : public UITextField {
public:
    std::string kind() const override { return "input"; }
    /// Text typed by the user: sets the text and fires "onChanged" (a program setText does not).
    void Type(const std::string& value);
    std::string promptText;
};

class UIButton : public UIComponent {
public:
    enum class Mode { Common, Check, Radio };
    std::string kind() const override { return "button"; }
    std::string text() const override { return title; }
    void setText(const std::string& value) override { title = value; }
    std::string title;
    Mode mode = Mode::Common;
    /// Played through the root's UI sound on every click ("ui://pkg/sound" or a
    /// built-in resource path; "" for none), at the root's volume × soundVolumeScale.
    std::string sound;
    float soundVolumeScale = 1;
    bool selected() const { return m_selected; }
    void setSelected(bool s);

protected:
    void OnEvent(UIEventContext& context) override;

private:
    bool m_selected = false;
};

class UIProgressBar : public UIComponent {
public:
    std::string kind() const override { return "progress"; }
    double min = 0;
    double max = 100;
    double value = 0;
};

/// Shows an image by url: "ui://" urls are resolved from loaded packages,
/// other urls go to LoadExternal, which a client subclass overrides.
class UILoader : public UIObject {
public:
    std::string kind() const override { return "loader"; }
    const std::string& url() const { return m_url; }
    /// Frees the previous external content (FreeExternal) before storing the new url, then loads.
    void setUrl(const std::string& url);
    std::shared_ptr<Texture2D> texture() const { return m_texture; }
    bool loadFailed() const { return m_failed; }

protected:
    /// Loads a non-"ui://" url; report with OnExternalLoadSuccess / OnExternalLoadFailed.
    virtual void LoadExternal();
    virtual void FreeExternal(std::shared_ptr<Texture2D> texture);
    void OnExternalLoadSuccess(std::shared_ptr<Texture2D> texture);
    /// Success with a toolkit texture (UITexture.h); texture() is its native texture.
    void OnExternalLoadSuccess(std::shared_ptr<UITexture> texture);
    void OnExternalLoadFailed();

public:
    /// The toolkit texture the external load reported, if it reported one.
    std::shared_ptr<UITexture> uiTexture() const { return m_uiTexture; }

private:
    std::string m_url;
    std::shared_ptr<Texture2D> m_texture;
    std::shared_ptr<UITexture> m_uiTexture;
    bool m_external = false;
    bool m_failed = false;
};

/// A colour with float channels in 0..1.
struct UIColor {
    float r = 1, g = 1, b = 1, a = 1;
    /// From 0xRRGGBBAA.
    static UIColor FromRGBA32(std::uint32_t rgba);
    /// From 8-bit channels (channel / 255).
    static UIColor FromBytes(int r, int g, int b, int a = 255);
    /// To 0xRRGGBBAA (channels clamped to 0..1 and rounded).
    std::uint32_t ToRGBA32() const;
    friend bool operator==(const UIColor&, const UIColor&) = default;
};

/// The regular polygon a graph draws.
struct UIPolygonShape {
    int sides = 0;
    float lineSize = 0;
    UIColor lineColor;
    UIColor centerColor;  ///< the fill at the centre (a gradient towards fillColor at the rim)
    UIColor fillColor;
    float rotation = 0;   ///< degrees, clockwise on screen
    /// Per vertex, a share of the full radius (1: the regular polygon's vertex).
    std::vector<float> distances;
};

/// A placeholder that holds native content (a scene-object wrapper) drawn in
/// UI order, or draws a shape of its own (a regular polygon).
class UIGraph : public UIObject {
public:
    std::string kind() const override { return "graph"; }
    std::any nativeContent;
    /// A scene object shown in UI order (UISceneContent.h); null when none.
    std::shared_ptr<UISceneObjectWrapper> sceneObject;
    void SetNativeObject(std::shared_ptr<UISceneObjectWrapper> wrapper) { sceneObject = std::move(wrapper); }
    /// Regular polygon drawn by the graph (0 sides: a rectangle). Kept equal
    /// to shape() by DrawRegularPolygon.
    int polygonSides = 0;
    std::vector<float> polygonDistances;

    /// Replaces the graph's shape with a regular polygon of `sides` (>= 3)
    /// inscribed in the graph's rectangle: centre at the middle, full radius
    /// min(width, height) / 2. Vertex i sits at `rotation` + i × 360 / sides
    /// degrees, clockwise from straight up, at distances[i] × the full radius
    /// (missing entries: 1; negative or not finite: 0). Fewer than 3 sides
    /// draws nothing, with a logged error.
    void DrawRegularPolygon(int sides, float lineSize, UIColor centerColor, UIColor lineColor, UIColor fillColor,
                            float rotation = 0, std::vector<float> distances = {});
    /// Removes the shape.
    void Clear();
    const std::optional<UIPolygonShape>& shape() const { return m_shape; }
    /// The polygon's vertices in the graph's local space (empty without a polygon).
    std::vector<UIPoint> polygonPoints() const;

private:
    std::optional<UIPolygonShape> m_shape;
};

class UIObjectPool {
public:
    std::shared_ptr<UIObject> GetObject(const std::string& url);
    void ReturnObject(std::shared_ptr<UIObject> obj);
    int count() const;
    void Clear() { m_pool.clear(); }

private:
    std::map<std::string, std::vector<std::shared_ptr<UIObject>>> m_pool;
};

/// Rows stacked vertically. In virtual mode only the rows in view exist: the
/// list holds enough rows to cover its height and re-renders them as it
/// scrolls, asking the item renderer to fill a row for an index.
class UIList : public UIComponent {
public:
    UIList();
    std::string kind() const override { return "list"; }

    /// "ui://pkg/row" url of the row template.
    std::string defaultItem;
    float lineGap = 0;
    std::function<void(int index, UIObject& row)> itemRenderer;

    void SetVirtual();
    bool isVirtual() const { return m_virtual; }
    int numItems() const { return m_numItems; }
    /// Virtual: sets the row count and re-renders the rows in view. Plain: creates/removes rows to match.
    void setNumItems(int n);
    /// The item index shown by a held row, or -1.
    int ChildIndexToItemIndex(int childIndex) const;
    /// Re-renders every held row.
    void RefreshVirtualList();
    void ScrollToView(int index);

    /// Plain-list helpers.
    std::shared_ptr<UIObject> GetFromPool(const std::string& url = {});
    UIObject* AddItemFromPool(const std::string& url = {});
    void RemoveChildrenToPool();
    void RemoveChildToPoolAt(int index);
    UIObjectPool& itemPool() { return m_pool; }
    /// Rows made from the template so far (creation, not reuse).
    int rowsCreated() const { return m_created; }
    float rowHeight() const;

protected:
    void OnEvent(UIEventContext& context) override;

private:
    friend class UIScrollPane;
    void OnScrolled();
    void Layout();
    std::shared_ptr<UIObject> MakeRow(const std::string& url);
    bool m_virtual = false;
    int m_numItems = 0;
    int m_firstIndex = 0;
    int m_created = 0;
    UIObjectPool m_pool;
    std::vector<int> m_rowItems;  // item index per held row (virtual)
};

/// Creates objects of a kind; the loader kind can be replaced by the client.
class UIObjectFactory {
public:
    using LoaderCreator = std::function<std::shared_ptr<UILoader>()>;
    /// Makes `creator` the maker of the loader type `type`; a loader extension
    /// set in UIToolkitSettings to that type makes every loader with it.
    static void RegisterLoaderType(std::type_index type, LoaderCreator creator);
    template <class T>
    static void RegisterLoaderType() {
        RegisterLoaderType(std::type_index(typeid(T)), [] { return std::make_shared<T>(); });
    }
    static std::shared_ptr<UILoader> NewLoader();
    /// Makes an object of a kind name ("component", "button", ...); null for unknown kinds.
    static std::shared_ptr<UIObject> NewObject(const std::string& kind);
};

} // namespace Host
