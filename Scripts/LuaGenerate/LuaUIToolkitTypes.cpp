/*
 * Implements the script-side toolkit types on top of the host UI objects. An event goes from the
 * host through the wrapper made by ToListener, which copies it into a shared EventContext, runs
 * the script callback and merges the flags back. Display nodes and listener sets hold weak
 * handles: plain queries give an empty answer once the object is gone, while changes go through
 * Require and throw. Text formats and image tints share ToColor and FromColor to cross between
 * packed and float colours.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitTypes.h"

#include <cmath>

#include "host/bundle/Assets.h"

namespace TavikGame::LuaGenerate::UI {

namespace {
// Null gives an empty handle. An object that no shared_ptr owns gives one too, so it reads as gone
// from the start.
std::weak_ptr<Host::UIObject> Weak(Host::UIObject* obj) {
    return obj ? obj->weak_from_this() : std::weak_ptr<Host::UIObject>();
}
// Clamps before rounding, so the cast cannot overflow: 0.5 becomes 127.5 and rounds to 128.
std::uint8_t Channel(float v) {
    // Written as a negation because comparisons with NaN are false; `v <= 0` would let NaN through
    // to lround.
    if (!(v > 0)) return 0;  // NaN too
    if (v >= 1) return 255;
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}
} // namespace

EventContext::EventContext(const Host::UIEventContext& ctx)
    : type(ctx.type),
      isDefaultPrevented(ctx.isDefaultPrevented),
      stopped(ctx.stopped),
      m_sender(Weak(ctx.sender)),
      m_initiator(Weak(ctx.initiator)),
      m_data(ctx.data) {
    m_input.touchId = ctx.touchId;
    m_input.position = {ctx.position.x, ctx.position.y};
    m_input.keyCode = ctx.keyCode;
}

Host::Lua::LuaValue EventContext::data() const { return ReadData(m_data); }

Host::UIEventCallback ToListener(const EventCallback& callback) {
    // Nil is refused when the listener is added, so the error reaches the caller and not a later
    // dispatch.
    if (callback.IsNull()) throw std::invalid_argument("a listener function expected, got nil");
    return [callback](Host::UIEventContext& ctx) {
        // Each call gets its own copy, because a script may keep the event longer than the host's
        // ctx lives.
        auto copy = std::make_shared<EventContext>(ctx);
        callback(copy);
        // The flags are or-ed, so a listener can set one but cannot clear what an earlier listener
        // set.
        ctx.stopped = ctx.stopped || copy->stopped;
        ctx.isDefaultPrevented = ctx.isDefaultPrevented || copy->isDefaultPrevented;
    };
}

Host::Lua::LuaValue ReadData(const std::any& slot) {
    // The pointer form of any_cast gives null for an empty slot or another type, where the
    // reference form would throw.
    if (const auto* v = std::any_cast<Host::Lua::LuaValue>(&slot)) return *v;
    return {};
}

std::any WriteData(const Host::Lua::LuaValue& value) {
    if (!value.IsValid()) return {};
    return value;
}

EventListener::EventListener(Host::UIObject* owner, std::string type) : m_owner(Weak(owner)), m_type(std::move(type)) {
    if (!owner) throw std::invalid_argument("EventListener: an owner object expected, got nil");
}

int EventListener::Add(const EventCallback& callback) {
    return Require(m_owner, "EventListener.Add").AddEventListener(m_type, ToListener(callback));
}
void EventListener::Remove(int id) { Require(m_owner, "EventListener.Remove").RemoveEventListener(m_type, id); }
void EventListener::Clear() { Require(m_owner, "EventListener.Clear").RemoveEventListeners(m_type); }
bool EventListener::Call() { return Require(m_owner, "EventListener.Call").DispatchEvent(m_type); }
bool EventListener::isEmpty() const {
    auto p = m_owner.lock();
    return !p || !p->HasEventListeners(m_type);
}

DisplayObject::DisplayObject(Host::UIObject* owner) : m_owner(Weak(owner)) {}
std::string DisplayObject::name() const {
    auto p = m_owner.lock();
    return p ? p->displayObjectName : std::string();
}
void DisplayObject::setName(const std::string& name) { Require(m_owner, "DisplayObject.name").displayObjectName = name; }
bool DisplayObject::visible() const {
    auto p = m_owner.lock();
    return p && p->visibleOnStage();
}

int Container::numChildren() const {
    auto p = m_owner.lock();
    // The cast of a null pointer is null, so a vanished owner and one that is no component both
    // count 0 children.
    auto* c = dynamic_cast<Host::UIComponent*>(p.get());
    return c ? c->numChildren() : 0;
}

glm::vec2 Stage::GetTouchPosition(int touchId) {
    auto p = Host::UIRoot::inst().TouchPosition(touchId);
    return p ? glm::vec2(p->x, p->y) : glm::vec2(0, 0);
}

// Red sits in the top byte and alpha in the lowest: 0xFF800040 gives r 1, g 128/255, b 0, a
// 64/255.
Host::Lua::Color ToColor(std::uint32_t rgba) {
    return Host::Lua::Color{((rgba >> 24) & 0xFF) / 255.0f, ((rgba >> 16) & 0xFF) / 255.0f,
                            ((rgba >> 8) & 0xFF) / 255.0f, (rgba & 0xFF) / 255.0f};
}
// Each byte is widened before the shift, since a plain uint8_t would promote to signed int and 255
// << 24 would not fit.
std::uint32_t FromColor(const Host::Lua::Color& c) {
    return (std::uint32_t{Channel(c.r)} << 24) | (std::uint32_t{Channel(c.g)} << 16) |
           (std::uint32_t{Channel(c.b)} << 8) | std::uint32_t{Channel(c.a)};
}

TextFormat ReadFormat(const Host::UITextField& field) { return TextFormat{field.font, field.fontSize, ToColor(field.color)}; }
void ApplyFormat(Host::UITextField& field, const TextFormat& format) {
    field.font = format.font;
    field.fontSize = format.size;
    field.color = FromColor(format.color);
}

Host::UIPackage& Package::Get() const {
    Host::UIPackage* pkg = Host::UIPackage::GetById(m_id);
    if (!pkg) throw std::runtime_error("UIToolkit.Package: the package '" + m_id + "' has been removed");
    return *pkg;
}
std::vector<std::string> Package::dependencies() const {
    std::vector<std::string> out;
    for (const auto& d : Get().dependencies()) {
        auto it = d.find("name");
        // A dependency without a name still adds an empty string, so the result keeps the length
        // and order of the package's list.
        out.push_back(it != d.end() ? it->second : std::string());
    }
    return out;
}


// The local share ends on return, so callers use the reference at once and do not store it.
Host::UIImage& DisplayImage::image() const {
    auto p = m_owner.lock();
    auto* img = dynamic_cast<Host::UIImage*>(p.get());
    if (!img) throw std::runtime_error("DisplayImage: its image object is gone");
    return *img;
}
std::shared_ptr<Host::UITexture> DisplayImage::texture() const { return WrapTexture(image().texture); }
void DisplayImage::setTexture(const std::shared_ptr<Host::UITexture>& t) { image().texture = NativeOf(t); }
Host::Lua::Color DisplayImage::color() const { return ToColor(image().color); }
void DisplayImage::setColor(const Host::Lua::Color& c) { image().color = FromColor(c); }

void Window::OnInit() {
    if (!onInit.IsNull()) onInit();
}
void Window::OnShown() {
    if (!onShown.IsNull()) onShown();
}
void Window::OnHide() {
    if (!onHide.IsNull()) onHide();
}
void Window::OnUpdate(float dt) {
    if (!onUpdate.IsNull()) onUpdate(dt);
}

} // namespace TavikGame::LuaGenerate::UI
