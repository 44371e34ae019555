#pragma once
// The root of the UI tree (the stage), its windows and its input.
//
// Screen space is pixels of the window the game runs in; root space is design
// units: with content scaling set (UIToolkitSettings::SetContentScale) the
// root is sized so that screen = root × contentScaleFactor(). Touches arrive
// in screen space, are hit-tested against the visible, touchable objects
// (the highest sort order first, later siblings above earlier ones) and
// delivered as events that bubble up the parent chain. Main thread only.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/scene/Object.h"
#include "host/ui/UIObject.h"

namespace Host {

class UIWindowBase;
class AudioClip;
class AudioSource;

/// The script table attached to a window: the toolkit asks it for the
/// "DoShowAnimation" / "DoHideAnimation" functions and calls them.
class UIWindowPeer {
public:
    virtual ~UIWindowPeer() = default;
    virtual bool HasFunction(const std::string& name) const = 0;
    virtual void CallFunction(const std::string& name, UIWindowBase& window) = 0;
};

/// A window on the root: a component holding a content pane. Show adds it to
/// the root (running OnInit the first time), Hide removes it; whenever it
/// leaves the root, OnHide runs.
class UIWindowBase : public UIComponent {
public:
    std::string kind() const override { return "window"; }
    UIComponent* contentPane() const { return m_contentPane.get(); }
    void setContentPane(std::shared_ptr<UIComponent> pane);

    void Show();
    /// Removal is deferred while a show/hide animation runs.
    void Hide();
    /// Removes at once, without the hide animation.
    void HideImmediately();
    /// True from Show until the window leaves the root.
    bool isShowing() const;
    /// True once the show animation (if any) has ended.
    bool isShown() const { return m_shown; }
    /// Sizes the window to the root and keeps it so when the root resizes.
    void MakeFullScreen();
    bool fullScreen() const { return m_fullScreen; }

    std::shared_ptr<UIWindowPeer> scriptPeer;
    /// The script signals the end of its show / hide animation.
    void OnShowAnimationEnd();
    void OnHideAnimationEnd();

    void Advance(float dt) override;

protected:
    /// First show, before the window joins the root (no content pane yet: make it here).
    virtual void OnInit() {}
    virtual void OnShown() {}
    virtual void OnHide() {}
    virtual void OnUpdate(float dt) { (void)dt; }
    /// Defaults: the script peer's function when it has one, else OnShown / HideImmediately.
    virtual void DoShowAnimation();
    virtual void DoHideAnimation();
    void OnRemovedFromParent() override;

private:
    friend class UIRoot;
    std::shared_ptr<UIComponent> m_contentPane;
    bool m_inited = false;
    bool m_shown = false;
    bool m_hiding = false;
    bool m_fullScreen = false;
};

/// The camera the stage is drawn with.
struct UIStageCamera {
    std::string name = "Stage Camera";
    float farClipPlane = 30;
    float nearClipPlane = -30;
};

/// World → screen conversion of a scene camera, for UI that follows 3D objects.
using UIWorldToScreen = std::function<UIPoint(float wx, float wy, float wz)>;

class UIRoot : public UIComponent {
public:
    UIRoot();
    std::string kind() const override { return "root"; }

    /// The root of the running toolkit.
    static UIRoot& inst();
    /// Drops every window and object and starts afresh (tests).
    static void Reset();

    /// Applies the content scale of UIToolkitSettings to a screen size.
    void SetScreenSize(int width, int height);
    int screenWidth() const { return m_screenW; }
    int screenHeight() const { return m_screenH; }
    float contentScaleFactor() const { return m_scale; }
    UIPoint ScreenToRoot(UIPoint screen) const { return {screen.x / m_scale, screen.y / m_scale}; }
    UIPoint RootToScreen(UIPoint p) const { return {p.x * m_scale, p.y * m_scale}; }

    void ShowWindow(UIWindowBase& window);
    void HideWindow(UIWindowBase& window);
    void HideWindowImmediately(UIWindowBase& window);
    std::vector<UIWindowBase*> windows() const;

    /// The deepest visible, touchable object under a screen point, or null.
    UIObject* HitTest(UIPoint screen) const;

    // Input ----------------------------------------------------------------
    void TouchBegin(int touchId, UIPoint screen);
    void TouchMove(int touchId, UIPoint screen);
    /// Delivers the touch end, then a click when the finger is still over the
    /// object it went down on (or inside it) and no drag started.
    void TouchEnd(int touchId, UIPoint screen);
    void KeyDown(int keyCode);
    /// Object under the last touch (begin/move/end), null when none.
    UIObject* touchTarget() const { return m_touchTarget.lock().get(); }
    /// Last screen position of a touch; none for an unknown touch id. Here and
    /// in StartDrag, -1 names the touch that is down (the latest begun) unless
    /// a touch with id -1 itself is down.
    std::optional<UIPoint> TouchPosition(int touchId) const;

    void SetFocus(UIObject* obj);
    UIObject* focus() const { return m_focus.lock().get(); }

    /// The object moves with the touch until the touch ends or StopDrag.
    void StartDrag(UIObject& obj, int touchId);
    void StopDrag(UIObject& obj);
    UIObject* dragging(int touchId) const;

    /// Hands the listener every event dispatched by input (for the test driver's log).
    using EventObserver = std::function<void(const UIEventContext&, UIObject& target)>;
    void SetEventObserver(EventObserver observer) { m_observer = std::move(observer); }
    void Notify(const UIEventContext& context, UIObject& target) const;

    UIStageCamera& stageCamera() { return m_camera; }
    /// World → screen conversion for hit tests on scene objects (unset: none).
    UIWorldToScreen hitTestCamera;
    /// World point → root-local point through the hit-test camera; none without one.
    std::optional<UIPoint> WorldToRoot(float wx, float wy, float wz) const;

    /// Global sound switch and volume (0..1) of the UI's sounds (button clicks).
    /// The audio system keeps them equal to its sound switch and sound volume
    /// (SetSoundEnabled / SetSoundVolume); a plain write takes effect at the
    /// next Advance.
    bool soundEnabled = true;
    float soundVolume = 1;
    /// Off stops the UI sound that plays.
    void SetSoundEnabled(bool enabled);
    /// Clamped to 0..1; the UI sound that plays follows it.
    void SetSoundVolume(float volume);
    /// Plays a sound once on the UI's audio source at soundVolume × volumeScale:
    /// a "ui://pkg/sound" item of a loaded package or a built-in resource
    /// path. Nothing while sound is off; an unknown sound is logged. A new
    /// sound replaces the one playing.
    void PlayOneShotSound(const std::string& url, float volumeScale = 1);
    void PlayOneShotSound(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);
    /// The UI's audio source (a kept scene object "UI Sound"); null before the first sound.
    AudioSource* soundSource() const;

    void Advance(float dt) override;

private:
    void Deliver(const char* type, UIObject* target, int touchId, UIPoint screen, std::any data = {});
    int m_screenW = 0, m_screenH = 0;
    float m_scale = 1;
    struct Touch {
        UIPoint position;
        std::weak_ptr<UIObject> began;
        bool down = false;
        bool dragged = false;
    };
    std::map<int, Touch> m_touches;
    int m_lastTouch = -1;  // the touch that began last
    int ResolveTouch(int touchId) const;
    std::weak_ptr<UIObject> m_touchTarget;
    std::weak_ptr<UIObject> m_focus;
    struct Drag {
        std::weak_ptr<UIObject> obj;
        UIPoint grab;  // offset of the touch from the object's position, root units
    };
    std::map<int, Drag> m_drags;
    EventObserver m_observer;
    UIStageCamera m_camera;
    void ApplySound();
    WeakRef<AudioSource> m_soundSource;
    float m_soundScale = 1;
};

} // namespace Host
