/*
 * Turns touches, keys and frame steps into events on a tree of UI objects, and shows and hides the
 * windows among the root's children. Screen positions are mapped to root units, hit tested from
 * the last child backwards and sent through Deliver, which tells the observer before the event
 * bubbles. m_touches and m_drags, both keyed by touch id, carry a gesture from TouchBegin to
 * TouchEnd. A window goes from ShowWindow through its show and hide animations to removal, guided
 * by m_inited, m_shown and m_hiding.
 */
#include "host/ui/UIRoot.h"

#include <cmath>

#include "host/Log.h"
#include "host/LogFormat.h"
#include "host/audio/Audio.h"
#include "host/bundle/Assets.h"
#include "host/Resources.h"
#include "host/scene/GameObject.h"
#include "host/ui/UIPackage.h"
#include "host/ui/UIToolkitOverlay.h"
#include "host/ui/UIToolkitSettings.h"
#include "host/ui/UITween.h"

namespace Host {

namespace {

// Screen pixels a touch has to travel before a draggable object starts moving.
constexpr float DRAG_THRESHOLD = 10;

std::shared_ptr<UIRoot>& RootSlot() {
    static std::shared_ptr<UIRoot> root;
    return root;
}

bool IsAncestorOrSelf(const UIObject* ancestor, const UIObject* obj) {
    for (const UIObject* o = obj; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// Finds the innermost object at p, or null. Children are tried last to first, so the later sibling
// wins an overlap, and they may be hit outside their parent's rectangle unless it scrolls. A
// component that is not opaque lets the touch through: only its children can be hit.
UIObject* Hit(UIObject& obj, UIPoint p) {
    if (!obj.displayed() || !obj.touchable) return nullptr;
    bool inside = obj.globalRect().Contains(p);
    if (auto* comp = dynamic_cast<UIComponent*>(&obj)) {
        // Scrolled content is clipped to the component's view.
        if (comp->scrollPane() && !inside) return nullptr;
        const auto& children = comp->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (auto* h = Hit(**it, p)) return h;
        if (!comp->opaque) return nullptr;
    }
    return inside ? &obj : nullptr;
}

} // namespace

// UIWindowBase --------------------------------------------------------------

void UIWindowBase::setContentPane(std::shared_ptr<UIComponent> pane) {
    if (m_contentPane) RemoveChild(m_contentPane.get());
    m_contentPane = std::move(pane);
    if (!m_contentPane) return;
    AddChildAt(m_contentPane, 0);
    if (width() == 0 && height() == 0) SetSize(m_contentPane->width(), m_contentPane->height());
}

void UIWindowBase::Show() { UIRoot::inst().ShowWindow(*this); }

void UIWindowBase::Hide() {
    if (auto* r = root()) r->HideWindow(*this);
}

void UIWindowBase::HideImmediately() {
    if (auto* r = root()) r->HideWindowImmediately(*this);
}

bool UIWindowBase::isShowing() const { return parent() != nullptr && onStage(); }

// The flag stays set, so ShowWindow and SetScreenSize can fit the window again; a window not yet
// on a root is measured against the shared one.
void UIWindowBase::MakeFullScreen() {
    m_fullScreen = true;
    UIRoot& r = root() ? *root() : UIRoot::inst();
    SetSize(r.width(), r.height());
    if (m_contentPane) m_contentPane->SetSize(r.width(), r.height());
}

void UIWindowBase::OnShowAnimationEnd() {
    if (!isShowing() || m_shown) return;
    m_shown = true;
    OnShown();
}

// ShowWindow clears m_hiding, so a hide animation that ends after the window was shown again does
// not remove it.
void UIWindowBase::OnHideAnimationEnd() {
    if (m_hiding) HideImmediately();
}

void UIWindowBase::DoShowAnimation() {
    if (scriptPeer && scriptPeer->HasFunction("DoShowAnimation")) {
        scriptPeer->CallFunction("DoShowAnimation", *this);  // OnShown waits for OnShowAnimationEnd
        return;
    }
    m_shown = true;
    OnShown();
}

void UIWindowBase::DoHideAnimation() {
    if (scriptPeer && scriptPeer->HasFunction("DoHideAnimation")) {
        scriptPeer->CallFunction("DoHideAnimation", *this);  // removal waits for OnHideAnimationEnd
        return;
    }
    HideImmediately();
}

void UIWindowBase::OnRemovedFromParent() {
    // m_inited stays true after the first show, so OnHide also runs for a window removed before
    // its show animation ended. The flags are cleared first, so OnHide finds the window neither
    // shown nor hiding.
    bool wasShowing = m_shown || m_hiding || m_inited;
    m_shown = false;
    m_hiding = false;
    if (wasShowing) OnHide();
}

void UIWindowBase::Advance(float dt) {
    UIComponent::Advance(dt);
    // Updates begin once the window counts as shown and go on through a hide animation, since
    // m_shown is cleared on removal.
    if (m_shown && isShowing()) OnUpdate(dt);
}

// UIRoot --------------------------------------------------------------------

UIRoot::UIRoot() { name = "UIRoot"; }

UIRoot& UIRoot::inst() {
    auto& slot = RootSlot();
    if (!slot) {
        // The slot is filled before the calls below, so an inst() reached from them finds this
        // root instead of making another.
        slot = std::make_shared<UIRoot>();
        slot->SetScreenSize(1280, 720);
        UIToolkitOverlay::Install();  // the renderer draws the running root
    }
    return *slot;
}

void UIRoot::Reset() {
    UITweens::KillAll();
    auto& slot = RootSlot();
    if (slot) {
        // The local copy keeps the old root alive while it is emptied; with the slot already
        // cleared, code run by the removals that calls inst() gets a fresh root.
        auto old = slot;
        slot.reset();
        if (AudioSource* src = old->soundSource()) Object::Destroy(src->gameObject());
        // A copy, because RemoveChild changes the list being walked.
        auto children = old->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) old->RemoveChild(it->get());
    }
    inst();
}

// Sizes the root in design units. A 1600x1200 screen with an 800x400 design gives ratios 2 and 3;
// MatchWidthOrHeight takes the smaller, 2, so the root is 800x600 and the whole design fits.
// Without a usable design size the scale is 1 and units are pixels.
void UIRoot::SetScreenSize(int w, int h) {
    m_screenW = std::max(1, w);
    m_screenH = std::max(1, h);
    m_scale = 1;
    if (auto cs = UIToolkitSettings::contentScale(); cs && cs->designResolutionX > 0 && cs->designResolutionY > 0) {
        float rx = static_cast<float>(m_screenW) / static_cast<float>(cs->designResolutionX);
        float ry = static_cast<float>(m_screenH) / static_cast<float>(cs->designResolutionY);
        switch (cs->match) {
        case ScreenMatchMode::MatchWidth: m_scale = rx; break;
        case ScreenMatchMode::MatchHeight: m_scale = ry; break;
        case ScreenMatchMode::MatchWidthOrHeight: m_scale = std::min(rx, ry); break;
        }
    }
    SetSize(static_cast<float>(m_screenW) / m_scale, static_cast<float>(m_screenH) / m_scale);
    for (auto* w2 : windows())
        if (w2->fullScreen()) w2->MakeFullScreen();
}

void UIRoot::ShowWindow(UIWindowBase& window) {
    if (!window.m_inited) {
        window.m_inited = true;
        window.OnInit();
    }
    if (window.parent() == this) {
        window.m_hiding = false;  // shown again while its hide animation ran
        return;
    }
    auto self = window.weak_from_this().lock();
    if (!self) {
        Debug::LogErrorFormat("UI window '{0}' must be made with std::make_shared to be shown", window.name);
        return;
    }
    // The screen may have changed while the window was hidden, and SetScreenSize reaches only
    // windows on the root.
    if (window.fullScreen()) window.MakeFullScreen();
    AddChild(self);
    window.m_hiding = false;
    window.DoShowAnimation();
}

void UIRoot::HideWindow(UIWindowBase& window) {
    if (window.parent() != this || window.m_hiding) return;
    // Set before the animation starts, since a script may report its end at once and
    // OnHideAnimationEnd acts only on a hiding window.
    window.m_hiding = true;
    window.DoHideAnimation();
}

void UIRoot::HideWindowImmediately(UIWindowBase& window) {
    if (window.parent() != this) return;
    auto keep = RemoveChild(&window);
}

std::vector<UIWindowBase*> UIRoot::windows() const {
    std::vector<UIWindowBase*> out;
    for (const auto& c : children())
        if (auto* w = dynamic_cast<UIWindowBase*>(c.get())) out.push_back(w);
    return out;
}

UIObject* UIRoot::HitTest(UIPoint screen) const {
    UIPoint p = ScreenToRoot(screen);
    const auto& list = children();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (auto* h = Hit(**it, p)) return h;
    return nullptr;
}

void UIRoot::Notify(const UIEventContext& context, UIObject& target) const {
    if (m_observer) m_observer(context, target);
}

void UIRoot::Deliver(const char* type, UIObject* target, int touchId, UIPoint screen, std::any data) {
    if (!target) return;
    UIEventContext ctx;
    ctx.type = type;
    ctx.initiator = target;
    ctx.touchId = touchId;
    ctx.position = screen;
    ctx.data = std::move(data);
    Notify(ctx, *target);
    target->BubbleEvent(ctx);
}

void UIRoot::TouchBegin(int touchId, UIPoint screen) {
    auto& t = m_touches[touchId];
    t.position = screen;
    t.down = true;
    t.dragged = false;
    m_lastTouch = touchId;
    UIObject* hit = HitTest(screen);
    // Held weakly, as the object may be destroyed before the finger lifts; until then moves and
    // the end go to it, wherever the finger is.
    t.began = hit ? hit->weak_from_this() : std::weak_ptr<UIObject>();
    m_touchTarget = t.began;
    Deliver(UIEvents::TouchBegin, hit, touchId, screen);
}

void UIRoot::TouchMove(int touchId, UIPoint screen) {
    auto& t = m_touches[touchId];
    UIPoint start = t.position;
    t.position = screen;
    UIObject* hit = HitTest(screen);
    m_touchTarget = hit ? hit->weak_from_this() : std::weak_ptr<UIObject>();
    if (!t.down) return;
    auto began = t.began.lock();
    // t.dragged stays set once a drag has begun, so a drag stopped in mid-touch is not started
    // again by the next move.
    if (!m_drags.count(touchId) && began && !t.dragged) {
        UIObject* draggable = began.get();
        while (draggable && !draggable->draggable) draggable = draggable->parent();
        if (draggable && std::hypot(screen.x - start.x, screen.y - start.y) >= DRAG_THRESHOLD) {
            t.position = start;  // grab offset from where the finger went down
            StartDrag(*draggable, touchId);
            t.position = screen;
            Deliver(UIEvents::DragStart, draggable, touchId, screen);
        }
    }
    // Looked up afresh, since a DragStart handler may have stopped the drag; one begun above also
    // moves its object in this same call.
    if (auto d = m_drags.find(touchId); d != m_drags.end()) {
        auto obj = d->second.obj.lock();
        if (obj && obj->parent()) {
            // The grab offset keeps the same point under the finger: taken at 130 on an object at
            // 100 it is 30, so a finger at 180 puts the object at 150.
            UIPoint local = obj->parent()->GlobalToLocal(ScreenToRoot(screen));
            float nx = local.x - d->second.grab.x, ny = local.y - d->second.grab.y;
            if (obj->dragBounds) {
                const UIRect& b = *obj->dragBounds;
                // The inner max keeps clamp's limits in order: an object 150 wide in bounds 100
                // wide at 0 would get an upper limit of -50, and is held at 0 instead.
                nx = std::clamp(nx, b.x, std::max(b.x, b.x + b.width - obj->width()));
                ny = std::clamp(ny, b.y, std::max(b.y, b.y + b.height - obj->height()));
            }
            obj->SetXY(nx, ny);
            Deliver(UIEvents::DragMove, obj.get(), touchId, screen);
        }
    }
    Deliver(UIEvents::TouchMove, began.get(), touchId, screen);
}

void UIRoot::TouchEnd(int touchId, UIPoint screen) {
    auto& t = m_touches[touchId];
    t.position = screen;
    UIObject* hit = HitTest(screen);
    m_touchTarget = hit ? hit->weak_from_this() : std::weak_ptr<UIObject>();
    if (!t.down) return;
    t.down = false;
    auto began = t.began.lock();
    bool dragged = t.dragged;
    if (auto d = m_drags.find(touchId); d != m_drags.end())
        if (auto obj = d->second.obj.lock()) StopDrag(*obj);
    Deliver(UIEvents::TouchEnd, began ? began.get() : hit, touchId, screen);
    // The click comes after the touch end of the same touch, and only when the
    // finger is still over what it went down on.
    if (began && !dragged && !began->isDisposed() && hit && IsAncestorOrSelf(began.get(), hit))
        Deliver(UIEvents::Click, began.get(), touchId, screen);
}

// Here -1 asks for whichever touch is current: a pressed touch stored under -1 itself, then the
// last one begun, then another still pressed. If touch 3 began last but was lifted while 1 is
// held, the answer is 1. Other ids come back unchanged.
int UIRoot::ResolveTouch(int touchId) const {
    if (touchId != -1) return touchId;
    auto own = m_touches.find(-1);
    if (own != m_touches.end() && own->second.down) return -1;
    auto last = m_touches.find(m_lastTouch);
    if (last != m_touches.end() && last->second.down) return m_lastTouch;
    for (const auto& [id, t] : m_touches)
        if (t.down) return id;
    return -1;
}

std::optional<UIPoint> UIRoot::TouchPosition(int touchId) const {
    auto it = m_touches.find(ResolveTouch(touchId));
    if (it == m_touches.end()) return std::nullopt;
    return it->second.position;
}

void UIRoot::KeyDown(int keyCode) {
    UIObject* target = focus();
    if (!target) return;
    UIEventContext ctx;
    ctx.type = UIEvents::KeyDown;
    ctx.initiator = target;
    ctx.keyCode = keyCode;
    Notify(ctx, *target);
    target->BubbleEvent(ctx);
}

void UIRoot::SetFocus(UIObject* obj) {
    UIObject* old = focus();
    if (old == obj) return;
    // Changed before the two events, so their handlers already find the new focus; the old object
    // hears first.
    m_focus = obj ? obj->weak_from_this() : std::weak_ptr<UIObject>();
    if (old) old->DispatchEvent(UIEvents::FocusOut);
    if (obj) obj->DispatchEvent(UIEvents::FocusIn);
}

void UIRoot::StartDrag(UIObject& obj, int touchId) {
    touchId = ResolveTouch(touchId);
    auto& t = m_touches[touchId];
    t.dragged = true;
    UIPoint grab{0, 0};
    if (obj.parent()) {
        UIPoint local = obj.parent()->GlobalToLocal(ScreenToRoot(t.position));
        grab = {local.x - obj.x(), local.y - obj.y()};
    }
    m_drags[touchId] = Drag{obj.weak_from_this(), grab};
}

void UIRoot::StopDrag(UIObject& obj) {
    for (auto it = m_drags.begin(); it != m_drags.end(); ++it) {
        if (it->second.obj.lock().get() != &obj) continue;
        int id = it->first;
        // Erased before DragEnd goes out, so a handler calling StopDrag again finds nothing; the
        // loop must end here because the iterator is no longer valid.
        m_drags.erase(it);
        auto pos = TouchPosition(id).value_or(UIPoint{});
        Deliver(UIEvents::DragEnd, &obj, id, pos);
        return;
    }
}

UIObject* UIRoot::dragging(int touchId) const {
    auto it = m_drags.find(touchId);
    return it == m_drags.end() ? nullptr : it->second.obj.lock().get();
}

std::optional<UIPoint> UIRoot::WorldToRoot(float wx, float wy, float wz) const {
    if (!hitTestCamera) return std::nullopt;
    // On a screen 720 high, a camera y of 100 becomes 620 before it is mapped to root units.
    UIPoint s = hitTestCamera(wx, wy, wz);
    // Scene cameras count screen y upwards from the bottom; the root counts downwards.
    return ScreenToRoot({s.x, static_cast<float>(m_screenH) - s.y});
}

// Sound ---------------------------------------------------------------------

AudioSource* UIRoot::soundSource() const { return m_soundSource.Get(); }

void UIRoot::SetSoundEnabled(bool enabled) {
    soundEnabled = enabled;
    ApplySound();
}

void UIRoot::SetSoundVolume(float volume) {
    soundVolume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    ApplySound();
}

// Brings the current sound in line with the switch and volume: 0.5 with a sound scale of 0.8 plays
// at 0.4. Switching off stops it, and switching on again does not restart it.
void UIRoot::ApplySound() {
    AudioSource* src = soundSource();
    if (!src) return;
    if (!soundEnabled) {
        if (src->isPlaying()) src->Stop();
        return;
    }
    float v = std::clamp(soundVolume * m_soundScale, 0.0f, 1.0f);
    if (src->volume() != v) src->SetVolume(v);
}

void UIRoot::PlayOneShotSound(const std::string& url, float volumeScale) {
    if (!soundEnabled || url.empty()) return;
    std::shared_ptr<AudioClip> clip;
    if (url.rfind(UIPackage::URL_PREFIX, 0) == 0) {
        auto* item = UIPackage::GetItemByURL(url);
        if (item && item->type == UIPackageItem::Type::Sound) clip = item->owner->GetSound(*item);
    } else {
        clip = Resources::Load<AudioClip>(url);
    }
    if (!clip) {
        Debug::LogWarningFormat("UI sound '{0}' cannot be played: no such sound", url);
        return;
    }
    PlayOneShotSound(clip, volumeScale);
}

void UIRoot::PlayOneShotSound(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!soundEnabled || !clip || !clip->isValid()) return;
    AudioSource* src = soundSource();
    // One source serves all the root's sounds, so a new one cuts off the last. It is made on first
    // use and held weakly.
    if (!src) {
        auto* go = GameObject::Create("UI Sound");
        Object::DontDestroyOnLoad(go);
        src = go->AddComponent<AudioSource>();
        m_soundSource = WeakRef<AudioSource>(src);
    }
    // Kept so ApplySound can work out the volume again each frame; a scale above 1 is allowed,
    // while the product is capped at 1.
    m_soundScale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
    src->Stop();
    src->SetClip(clip);
    src->SetLoop(false);
    src->SetVolume(std::clamp(soundVolume * m_soundScale, 0.0f, 1.0f));
    src->Play();
}

void UIRoot::Advance(float dt) {
    ApplySound();  // the switch and volume may have been written directly
    // The toolkit's tweens run on the frames of the running root only (a second
    // root made by a test must not step them twice).
    if (RootSlot().get() == this) UITweens::Update(dt);
    UIComponent::Advance(dt);
}

} // namespace Host
