#pragma once
// The base of the retained-mode UI tree: display objects with names,
// positions, visibility, events and page bindings, and the small value types
// the toolkit shares (points, rectangles, event contexts). The widgets derive
// from UIObject, one per file; UIObject.h includes them all. The tree is
// headless: every visual property is a plain value tests can read; UIRoot
// (UIRoot.h) places it on the screen and feeds it input. Main thread only.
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
struct UIPackageNode;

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

    /// The object's own visibility, as set by code or its description.
    bool visible() const { return m_visible; }
    void setVisible(bool v) { m_visible = v; }
    /// Whether the controller pages of its page bindings show it; kept apart
    /// from visible(), so a page change never overwrites what code set.
    bool pageShown() const { return m_pageShown; }
    void setPageShown(bool shown) { m_pageShown = shown; }
    /// Drawn, hit-tested and dumped: visible() and pageShown().
    bool displayed() const { return m_visible && m_pageShown; }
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

    /// Reads this object's properties from its description in a package file
    /// (UIPackageNode.h): each widget reads its own after its base class's.
    /// False, with the node's error set, on bad input.
    virtual bool ReadProperties(const UIPackageNode& node);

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
    bool m_pageShown = true;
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

} // namespace Host
