#pragma once
// Script-side types of the UI toolkit registrations: what module UIToolkit
// shows for toolkit parts that are not objects of their own in host/ui (an
// event as a script holds it, the input data of an event, an object's display
// node and container, the stage, a text format, a package handle, a texture
// and an image's display), plus the widgets scripts make with New (group,
// label, slider, a window whose hooks are script callbacks).
//
// Lifetimes: everything here reaches scripts as shared values. Objects are
// referred to through weak handles, so a script that keeps an event or a
// display node after its object is gone reads nil, never freed memory. A
// package handle names its package by id and finds it on every use.
//
// The delegate signatures of the toolkit's callbacks are declared here too;
// script callbacks of one signature share one delegate type.
#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <glm/vec2.hpp>

#include "host/CallbackChain.h"
#include "host/lua/LuaRef.h"
#include "host/lua/ValueTypes.h"
#include "host/ui/UIObject.h"
#include "host/ui/UIPackage.h"
#include "host/ui/UIRoot.h"
#include "host/ui/UITexture.h"
#include "host/ui/UITween.h"

namespace TavikGame::LuaGenerate::UI {

/// The input part of an event: finger or button, screen position, key.
struct InputEvent {
    int touchId = -1;
    glm::vec2 position{0, 0};
    int keyCode = 0;
};

/// An event as a listener receives it. The script may keep it; stopping or
/// preventing it counts only while its listener runs.
class EventContext {
public:
    EventContext() = default;
    explicit EventContext(const Host::UIEventContext& ctx);
    std::string type;
    Host::UIObject* sender() const { return m_sender.lock().get(); }
    Host::UIObject* initiator() const { return m_initiator.lock().get(); }
    Host::Lua::LuaValue data() const;
    int touchId() const { return m_input.touchId; }
    glm::vec2 position() const { return m_input.position; }
    int keyCode() const { return m_input.keyCode; }
    InputEvent inputEvent() const { return m_input; }
    bool isDefaultPrevented = false;
    bool stopped = false;
    void StopPropagation() { stopped = true; }
    void PreventDefault() { isDefaultPrevented = true; }

private:
    std::weak_ptr<Host::UIObject> m_sender, m_initiator;
    InputEvent m_input;
    std::any m_data;
};
using EventContextPtr = std::shared_ptr<EventContext>;

using EventCallback = Host::Callback<void(const EventContextPtr&)>;
using EventCallback0 = Host::Callback<void()>;

/// A script callback as a plain function; empty when the script gave nil.
inline std::function<void()> ToFunction(const EventCallback0& callback) {
    if (callback.IsNull()) return {};
    return [callback] { callback(); };
}
using ListItemRenderer = Host::Callback<void(int, Host::UIObject*)>;
/// The resource url of the row for an item index ("" or nil: the default item).
using ListItemProvider = Host::Callback<std::string(int)>;
using WindowUpdate = Host::Callback<void(float)>;
using LoadCompleteCallback = Host::Callback<void(const std::shared_ptr<Host::UITexture>&)>;
using TweenUpdateCallback = Host::Callback<void(Host::UITweener*)>;
/// An object handed out by an object pool; also an object CreateObjectAsync made.
using ObjectCallback = Host::Callback<void(Host::UIObject*)>;
/// Makes the component of a package item.
using ComponentCreator = Host::Callback<std::shared_ptr<Host::UIComponent>()>;
/// Makes every loader.
using LoaderCreator = Host::Callback<std::shared_ptr<Host::UILoader>()>;
/// The bytes of a package file: (name, extension).
using ResourceLoader = Host::Callback<std::string(const std::string&, const std::string&)>;

/// A host listener that hands the script a copy of the event and takes its
/// stop / prevent flags back.
Host::UIEventCallback ToListener(const EventCallback& callback);
/// A value kept in a `data` slot: script values as they were stored; any
/// other host value reads as nil.
Host::Lua::LuaValue ReadData(const std::any& slot);
std::any WriteData(const Host::Lua::LuaValue& value);

/// The object behind a weak handle, or a script error naming what is gone.
template <class T>
T& Require(const std::weak_ptr<T>& handle, const char* what) {
    auto p = handle.lock();
    if (!p) throw std::runtime_error(std::string(what) + ": its object is gone");
    return *p;
}

/// The listeners of one event type of an object.
class EventListener {
public:
    EventListener(Host::UIObject* owner, std::string type);
    const std::string& type() const { return m_type; }
    Host::UIObject* owner() const { return m_owner.lock().get(); }
    /// Adds a listener; returns its id.
    int Add(const EventCallback& callback);
    void Remove(int id);
    void Clear();
    /// Dispatches the event on the owner (no data); true when it was prevented.
    bool Call();
    bool isEmpty() const;

private:
    std::weak_ptr<Host::UIObject> m_owner;
    std::string m_type;
};

/// The display node of an object.
class DisplayObject {
public:
    explicit DisplayObject(Host::UIObject* owner);
    virtual ~DisplayObject() = default;
    Host::UIObject* gOwner() const { return m_owner.lock().get(); }
    std::string name() const;
    void setName(const std::string& name);
    bool visible() const;

protected:
    std::weak_ptr<Host::UIObject> m_owner;
};

/// The display node of a component.
class Container : public DisplayObject {
public:
    using DisplayObject::DisplayObject;
    int numChildren() const;
};

/// The stage: the screen the root is drawn on, its touches and focus.
class Stage {
public:
    Stage() = delete;
    static int stageWidth() { return Host::UIRoot::inst().screenWidth(); }
    static int stageHeight() { return Host::UIRoot::inst().screenHeight(); }
    static Host::UIObject* touchTarget() { return Host::UIRoot::inst().touchTarget(); }
    static Host::UIObject* focus() { return Host::UIRoot::inst().focus(); }
    static void SetFocus(Host::UIObject* obj) { Host::UIRoot::inst().SetFocus(obj); }
    /// The last screen position of a touch; (0, 0) for an unknown touch.
    static glm::vec2 GetTouchPosition(int touchId);
    static bool touchScreen(int touchId) { return Host::UIRoot::inst().TouchPosition(touchId).has_value(); }
    static float cameraFarClipPlane() { return Host::UIRoot::inst().stageCamera().farClipPlane; }
};

/// Font, size and colour of a text field, as one value.
struct TextFormat {
    std::string font;
    float size = 24;
    Host::Lua::Color color{0, 0, 0, 1};
};
TextFormat ReadFormat(const Host::UITextField& field);
void ApplyFormat(Host::UITextField& field, const TextFormat& format);
Host::Lua::Color ToColor(std::uint32_t rgba);
std::uint32_t FromColor(const Host::Lua::Color& c);
inline Host::UIColor ToUIColor(const Host::Lua::Color& c) { return Host::UIColor{c.r, c.g, c.b, c.a}; }

/// A loaded package, found by its id on every use.
class Package {
public:
    explicit Package(const Host::UIPackage& pkg) : m_id(pkg.id()) {}
    const std::string& id() const { return m_id; }
    /// The package, or a script error once it has been removed.
    Host::UIPackage& Get() const;
    std::string name() const { return Get().name(); }
    std::vector<std::string> dependencies() const;

    static std::shared_ptr<Package> Wrap(Host::UIPackage* pkg) { return pkg ? std::make_shared<Package>(*pkg) : nullptr; }

private:
    std::string m_id;
};

/// A shown texture asset as the toolkit texture scripts hold (a new wrapper
/// per read; none for no texture).
inline std::shared_ptr<Host::UITexture> WrapTexture(std::shared_ptr<Host::Texture2D> t) {
    return t ? std::make_shared<Host::UITexture>(std::move(t)) : nullptr;
}
inline std::shared_ptr<Host::Texture2D> NativeOf(const std::shared_ptr<Host::UITexture>& t) {
    return t ? t->nativeTexture() : nullptr;
}

/// The display of an image object: its texture and tint.
class DisplayImage : public DisplayObject {
public:
    explicit DisplayImage(Host::UIImage* owner) : DisplayObject(owner) {}
    std::shared_ptr<Host::UITexture> texture() const;
    void setTexture(const std::shared_ptr<Host::UITexture>& t);
    Host::Lua::Color color() const;
    void setColor(const Host::Lua::Color& c);

private:
    Host::UIImage& image() const;
};

/// Widgets made by scripts.
class Group : public Host::UIComponent {
public:
    std::string kind() const override { return "group"; }
};
class Label : public Host::UIButton {
public:
    std::string kind() const override { return "label"; }
};
class Slider : public Host::UIProgressBar {
public:
    std::string kind() const override { return "slider"; }
};

/// A window whose hooks are script callbacks.
class Window : public Host::UIWindowBase {
public:
    EventCallback0 onInit, onShown, onHide;
    WindowUpdate onUpdate;

protected:
    void OnInit() override;
    void OnShown() override;
    void OnHide() override;
    void OnUpdate(float dt) override;
};

/// A part of an object handed out with the object's ownership, so a script
/// holding the part keeps the object (and so the part) alive.
template <class T>
std::shared_ptr<T> PartOf(const Host::UIObject* owner, T* part) {
    if (!owner || !part) return nullptr;
    auto strong = const_cast<Host::UIObject*>(owner)->weak_from_this().lock();
    if (!strong) throw std::runtime_error("the object is not held by the UI tree");
    return std::shared_ptr<T>(strong, part);
}

} // namespace TavikGame::LuaGenerate::UI
