#pragma once
// Tweens of the UI toolkit: a value (1 to 4 floats, or a double) driven from a
// start to an end over a duration, optionally bound to a property of a UI
// object (position, size, scale, rotation, alpha, progress value).
//
// Timeline of one tweener: `delay` seconds, then `duration` seconds in which
// the normalised time goes 0 -> 1 and value = start + (end - start) × ease(t).
// With a repeat count the value plays again (`repeat` < 0: for ever); with
// yoyo every second round runs backwards. `onStart` runs once the delay is
// over, `onUpdate` after every applied step, `onComplete` after the last
// round. A completed or killed tweener is dropped by the manager.
//
// The tweens are advanced by UITweens::Update(dt), which the UI root calls in
// its Advance (so the engine frame and UITestDriver::Step drive them). A tween
// bound to an object stops (without callbacks) once the object is disposed or
// destroyed. Main thread only.
//
// Default ease: UIEaseType::QuadOut, f(t) = 1 - (1 - t)^2.
#include <functional>
#include <memory>
#include <vector>

#include "host/ui/UIObject.h"

namespace Host {

enum class UIEaseType {
    Linear,
    SineIn,
    SineOut,
    SineInOut,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    BackIn,
    BackOut,
    BackInOut,
};

/// ease(t) for t in [0, 1]; every ease gives 0 at 0 and 1 at 1 (Back overshoots in between).
float UIEvaluateEase(UIEaseType ease, float t);

/// Which object property a tween drives; None: the value only (callbacks read it).
enum class UITweenPropType {
    None,
    X,
    Y,
    Position,  ///< x, y
    Width,
    Height,
    Size,      ///< width, height
    ScaleX,
    ScaleY,
    Scale,     ///< scale x, y
    Rotation,  ///< degrees
    Alpha,
    Progress,  ///< a progress bar's value
};

struct UITweenValue {
    float x = 0, y = 0, z = 0, w = 0;
    double d = 0;  ///< the double channel of To(double, double)
    UITweenValue() = default;
    UITweenValue(float vx, float vy = 0, float vz = 0, float vw = 0) : x(vx), y(vy), z(vz), w(vw), d(vx) {}
    UIPoint vec2() const { return {x, y}; }
    friend bool operator==(const UITweenValue&, const UITweenValue&) = default;
};

class UITweener : public std::enable_shared_from_this<UITweener> {
public:
    using Callback = std::function<void()>;
    using UpdateCallback = std::function<void(UITweener&)>;

    UITweener& SetDelay(float seconds);
    UITweener& SetDuration(float seconds);
    UITweener& SetEase(UIEaseType ease);
    /// Rounds played after the first: 0 once, n → n + 1 rounds, < 0 for ever.
    UITweener& SetRepeat(int repeat, bool yoyo = false);
    UITweener& SetTimeScale(float scale);
    /// Binds the tween to an object (and a property it drives; None: only ties its lifetime).
    UITweener& SetTarget(UIObject* target, UITweenPropType prop = UITweenPropType::None);
    UITweener& SetSnapping(bool snapping);
    UITweener& SetPaused(bool paused);
    UITweener& OnStart(Callback callback);
    UITweener& OnUpdate(UpdateCallback callback);
    UITweener& OnComplete(Callback callback);

    /// Ends the tween; with complete the end value is applied and onComplete runs.
    void Kill(bool complete = false);
    /// Jumps to a time (seconds after the delay, repeats included) and applies it.
    void Seek(float time);

    float delay() const { return m_delay; }
    float duration() const { return m_duration; }
    int repeat() const { return m_repeat; }
    UIEaseType easeType() const { return m_ease; }
    UIObject* target() const { return m_target.lock().get(); }
    UITweenPropType propType() const { return m_prop; }
    bool paused() const { return m_paused; }
    /// True once the last round ended or the tween was killed.
    bool completed() const { return m_ended; }
    bool killed() const { return m_killed; }

    const UITweenValue& startValue() const { return m_start; }
    const UITweenValue& endValue() const { return m_end; }
    /// The value of the last step.
    const UITweenValue& value() const { return m_value; }
    /// value minus the value of the step before.
    const UITweenValue& deltaValue() const { return m_delta; }
    /// Eased position of the current round, 0..1.
    float normalizedTime() const { return m_normalized; }
    /// Seconds played since the delay ended.
    float elapsed() const { return m_elapsed; }
    /// Any host or script value the client keeps with the tween.
    std::any userData;

    /// Advances by dt seconds (UITweens::Update calls it).
    void Advance(float dt);

private:
    friend class UITweens;
    void Apply();
    void Update(bool fireUpdate);
    void Finish();
    int m_channels = 1;  // 1..4 floats; 0: the double channel
    UITweenValue m_start, m_end, m_value, m_delta;
    float m_delay = 0, m_duration = 0, m_timeScale = 1;
    float m_elapsed = 0;       // after the delay
    float m_delayLeft = 0;
    float m_normalized = 0;
    int m_repeat = 0;
    bool m_yoyo = false;
    bool m_snapping = false;
    bool m_paused = false;
    bool m_started = false;
    bool m_ended = false;
    bool m_killed = false;
    UIEaseType m_ease = UIEaseType::QuadOut;
    std::weak_ptr<UIObject> m_target;
    bool m_hasTarget = false;
    UITweenPropType m_prop = UITweenPropType::None;
    Callback m_onStart, m_onComplete;
    UpdateCallback m_onUpdate;
};

/// The tween manager (script class `GTween`).
class UITweens {
public:
    UITweens() = delete;
    static constexpr UIEaseType kDefaultEase = UIEaseType::QuadOut;

    static std::shared_ptr<UITweener> To(float start, float end, float duration);
    static std::shared_ptr<UITweener> To(UIPoint start, UIPoint end, float duration);
    static std::shared_ptr<UITweener> To(UITweenValue start, UITweenValue end, float duration, int channels);
    static std::shared_ptr<UITweener> ToDouble(double start, double end, float duration);
    /// A tween without a value that only waits: its onComplete runs after `delay` seconds.
    static std::shared_ptr<UITweener> DelayedCall(float delay);

    /// A live tween on the object (of the property; None: any property).
    static bool IsTweening(const UIObject* target, UITweenPropType prop = UITweenPropType::None);
    static std::shared_ptr<UITweener> GetTween(const UIObject* target, UITweenPropType prop = UITweenPropType::None);
    /// Kills the object's tweens (of the property; None: all).
    static void Kill(const UIObject* target, bool complete = false, UITweenPropType prop = UITweenPropType::None);
    static void KillAll();
    /// Live tweens.
    static int count();

    /// Advances every live tween by dt seconds (the UI root's Advance calls it).
    static void Update(float dt);
};

} // namespace Host
