/*
 * Animates values over time and writes them to UI objects. The UITweens factories put each tween
 * into one shared list, and UITweens::Update steps a copy of it and then removes those that ended.
 * Within a step, Advance handles the target check, the delay and the start callback, Update
 * computes the value for the elapsed time and applies it, and Finish runs the completion callback.
 * Callbacks may kill or create tweens, so the code rechecks its state after calling them and holds
 * a shared pointer meanwhile.
 */
#include "host/ui/UITween.h"

#include <algorithm>
#include <cmath>

namespace Host {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;
// Frame deltas summed in float miss round sums by a few ulps: a delay of 0.3 s
// must end after steps of 0.2 s and 0.1 s.
constexpr float kTimeEpsilon = 1e-5f;

// The list owns its tweens, so one keeps running when the caller drops the returned pointer. Ended
// tweens can stay in it until the end of a step.
std::vector<std::shared_ptr<UITweener>>& Live() {
    static std::vector<std::shared_ptr<UITweener>> tweens;
    return tweens;
}

std::shared_ptr<UITweener> Add(std::shared_ptr<UITweener> t) {
    Live().push_back(t);
    return t;
}

// A null target matches nothing, and None as the property matches whatever the tween changes.
bool Matches(const UITweener& t, const UIObject* target, UITweenPropType prop) {
    return !t.killed() && !t.completed() && target && t.target() == target &&
           (prop == UITweenPropType::None || t.propType() == prop);
}

} // namespace

float UIEvaluateEase(UIEaseType ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
    case UIEaseType::Linear: return t;
    // The end is returned directly because the cosine of a float half pi is not exactly 0.
    case UIEaseType::SineIn: return t >= 1 ? 1.0f : 1.0f - std::cos(t * kPi / 2);
    case UIEaseType::SineOut: return std::sin(t * kPi / 2);
    case UIEaseType::SineInOut: return -(std::cos(kPi * t) - 1) / 2;
    case UIEaseType::QuadIn: return t * t;
    case UIEaseType::QuadOut: return 1.0f - (1.0f - t) * (1.0f - t);
    case UIEaseType::QuadInOut: return t < 0.5f ? 2 * t * t : 1.0f - std::pow(-2 * t + 2, 2.0f) / 2;
    case UIEaseType::CubicIn: return t * t * t;
    case UIEaseType::CubicOut: return 1.0f - std::pow(1.0f - t, 3.0f);
    case UIEaseType::CubicInOut: return t < 0.5f ? 4 * t * t * t : 1.0f - std::pow(-2 * t + 2, 3.0f) / 2;
    // The Back curves leave the 0 to 1 range: this one gives about -0.088 at t = 0.5, so a tweened
    // value can pass beyond its start.
    case UIEaseType::BackIn: return (kBack + 1) * t * t * t - kBack * t * t;
    case UIEaseType::BackOut: {
        float u = t - 1;
        return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case UIEaseType::BackInOut: {
        const float c = kBack * 1.525f;
        return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c + 1) * 2 * t - c)) / 2
                        : (std::pow(2 * t - 2, 2.0f) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
    }
    }
    return t;
}

// UITweener ---------------------------------------------------------------

UITweener& UITweener::SetDelay(float seconds) {
    // Negative, infinite and NaN delays become 0.
    m_delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    // Once the tween has started, a new delay no longer holds it back.
    if (!m_started) m_delayLeft = m_delay;
    return *this;
}

UITweener& UITweener::SetDuration(float seconds) {
    m_duration = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    return *this;
}

UITweener& UITweener::SetEase(UIEaseType ease) {
    m_ease = ease;
    return *this;
}

UITweener& UITweener::SetRepeat(int repeat, bool yoyo) {
    m_repeat = repeat;
    m_yoyo = yoyo;
    return *this;
}

UITweener& UITweener::SetTimeScale(float scale) {
    // A scale of 0 freezes the tween, its delay included, without marking it paused.
    m_timeScale = std::isfinite(scale) && scale > 0 ? scale : 0;
    return *this;
}

UITweener& UITweener::SetTarget(UIObject* target, UITweenPropType prop) {
    // The weak pointer does not keep the object alive. m_hasTarget records that there was one, so
    // Advance can tell a target that is gone from a tween made without one.
    m_target = target ? target->weak_from_this() : std::weak_ptr<UIObject>();
    m_hasTarget = target != nullptr;
    m_prop = target ? prop : UITweenPropType::None;
    return *this;
}

UITweener& UITweener::SetSnapping(bool snapping) {
    m_snapping = snapping;
    return *this;
}

UITweener& UITweener::SetPaused(bool paused) {
    m_paused = paused;
    return *this;
}

UITweener& UITweener::OnStart(Callback callback) {
    m_onStart = std::move(callback);
    return *this;
}

UITweener& UITweener::OnUpdate(UpdateCallback callback) {
    m_onUpdate = std::move(callback);
    return *this;
}

UITweener& UITweener::OnComplete(Callback callback) {
    m_onComplete = std::move(callback);
    return *this;
}

void UITweener::Apply() {
    if (m_prop == UITweenPropType::None) return;
    auto obj = m_target.lock();
    if (!obj || obj->isDisposed()) return;
    const UITweenValue& v = m_value;
    switch (m_prop) {
    case UITweenPropType::None: break;
    case UITweenPropType::X: obj->setX(v.x); break;
    case UITweenPropType::Y: obj->setY(v.x); break;
    case UITweenPropType::Position: obj->SetXY(v.x, v.y); break;
    // One-axis changes read the other axis at each step, so separate width and height tweens can
    // run together.
    case UITweenPropType::Width: obj->SetSize(v.x, obj->height()); break;
    case UITweenPropType::Height: obj->SetSize(obj->width(), v.x); break;
    case UITweenPropType::Size: obj->SetSize(v.x, v.y); break;
    case UITweenPropType::ScaleX: obj->SetScale(v.x, obj->scaleY()); break;
    case UITweenPropType::ScaleY: obj->SetScale(obj->scaleX(), v.x); break;
    case UITweenPropType::Scale: obj->SetScale(v.x, v.y); break;
    case UITweenPropType::Rotation: obj->setRotation(v.x); break;
    case UITweenPropType::Alpha: obj->alpha = v.x; break;
    case UITweenPropType::Progress:
        if (auto* pb = dynamic_cast<UIProgressBar*>(obj.get())) pb->value = m_channels == 0 ? v.d : v.x;
        break;
    }
}

void UITweener::Update(bool fireUpdate) {
    // Which round, and how far into it.
    float t = 1;
    int round = 0;
    if (m_duration > 0) {
        // With a duration of 2, an elapsed time of 5 is round 2 (counted from 0), 1 second in, so
        // t is 0.5.
        round = static_cast<int>(std::floor(m_elapsed / m_duration));
        float within = m_elapsed - static_cast<float>(round) * m_duration;
        // The exact end would otherwise count as the start of one more round. With duration 2 and
        // repeat 1, an elapsed time of 4 gives round 2, which is turned back into round 1 at its
        // full length.
        bool last = m_repeat >= 0 && round > m_repeat;
        if (last) {
            round = m_repeat;
            within = m_duration;
        }
        t = std::clamp(within / m_duration, 0.0f, 1.0f);
    } else {
        // A tween without duration jumps to the end of its last round; the round number still
        // matters, since yoyo with repeat 1 ends at the start value.
        round = std::max(0, m_repeat);
    }
    bool backwards = m_yoyo && (round % 2 == 1);
    float eased = UIEvaluateEase(m_ease, backwards ? 1 - t : t);
    // Pins the end of a round to exactly 1 or 0, whatever rounding the ease curve leaves.
    if (t >= 1 && !backwards) eased = 1;
    if (t >= 1 && backwards) eased = 0;
    m_normalized = eased;
    UITweenValue before = m_value;
    auto lerp = [&](float a, float b) {
        float r = a + (b - a) * eased;
        return m_snapping ? std::round(r) : r;
    };
    m_value.x = lerp(m_start.x, m_end.x);
    m_value.y = lerp(m_start.y, m_end.y);
    m_value.z = lerp(m_start.z, m_end.z);
    m_value.w = lerp(m_start.w, m_end.w);
    // The double channel is interpolated apart from the float ones, which would lose digits of
    // large values.
    m_value.d = m_start.d + (m_end.d - m_start.d) * static_cast<double>(eased);
    if (m_snapping) m_value.d = std::round(m_value.d);
    // The delta is the change since the previous value, which is why that was saved before
    // interpolating.
    m_delta = {m_value.x - before.x, m_value.y - before.y, m_value.z - before.z, m_value.w - before.w};
    m_delta.d = m_value.d - before.d;
    Apply();
    if (fireUpdate && m_onUpdate) {
        // Holds the tween while its callback runs, since the callback may drop the last other
        // reference. Locking yields null instead of throwing when no shared pointer owns it.
        auto keep = weak_from_this().lock();
        m_onUpdate(*this);
    }
}

void UITweener::Finish() {
    // Set before the callback runs, so a Kill or Seek from inside it returns at once. Clearing the
    // callbacks also releases whatever they captured.
    m_ended = true;
    auto cb = std::move(m_onComplete);
    m_onComplete = {};
    m_onUpdate = {};
    m_onStart = {};
    if (cb) cb();
}

void UITweener::Kill(bool complete) {
    if (m_killed || m_ended) return;
    // Marked first, so a nested Kill call cannot complete the tween twice.
    m_killed = true;
    if (complete) {
        if (!m_started) {
            m_started = true;
            // A tween still in its delay takes its start value first; the start callback is not
            // run on this path.
            m_value = m_start;
        }
        if (m_repeat < 0) {
            // A tween without end: complete means its end value.
            m_elapsed = m_duration;
            m_delta = {m_end.x - m_value.x, m_end.y - m_value.y, m_end.z - m_value.z, m_end.w - m_value.w};
            m_delta.d = m_end.d - m_value.d;
            m_value = m_end;
            m_normalized = 1;
            Apply();
        } else {
            // The full length of all rounds, such as 2 * (1 + 1) = 4, makes Update choose the end
            // of the last round. Passing false leaves the update callback out.
            m_elapsed = m_duration * static_cast<float>(m_repeat + 1);
            Update(false);
        }
        auto keep = weak_from_this().lock();
        Finish();
    }
    m_ended = true;
    m_onComplete = {};
    m_onUpdate = {};
    m_onStart = {};
}

// Skips what is left of the delay and does not run the start callback. Seeking past the end
// applies the end value, but completion waits for the next Advance.
void UITweener::Seek(float time) {
    if (m_killed || m_ended) return;
    m_started = true;
    m_delayLeft = 0;
    m_elapsed = std::max(0.0f, time);
    Update(true);
}

void UITweener::Advance(float dt) {
    if (m_killed || m_ended || m_paused) return;
    if (m_hasTarget) {
        auto obj = m_target.lock();
        if (!obj || obj->isDisposed()) {  // the object is gone: stop without touching it or calling back
            Kill(false);
            return;
        }
    }
    auto keep = weak_from_this().lock();
    // Scaled before the delay is used up, so the time scale stretches delays as well.
    dt *= m_timeScale;
    if (!m_started) {
        float used = std::min(m_delayLeft, dt);
        m_delayLeft -= used;
        // The rest of the step goes into the tween: a delay of 0.3 and a step of 0.5 leave 0.2.
        dt -= used;
        if (m_delayLeft > kTimeEpsilon) return;
        m_delayLeft = 0;
        m_started = true;
        m_value = m_start;
        if (m_onStart) m_onStart();
        // The start callback may have killed the tween.
        if (m_killed || m_ended) return;
    }
    m_elapsed += dt;
    // For an endless tween this total has no meaning, so its uses are guarded by m_repeat >= 0.
    const float total = m_duration * static_cast<float>(m_repeat + 1);
    if (m_repeat >= 0 && m_duration > 0 && m_elapsed < total && m_elapsed >= total - kTimeEpsilon)
        m_elapsed = total;  // the end, reached by a sum that fell short by rounding
    Update(true);
    if (m_killed || m_ended) return;
    bool done = m_repeat >= 0 && (m_duration <= 0 || m_elapsed >= total);
    // Comes after Update, so the completion callback finds the end value already applied.
    if (done) Finish();
}

// UITweens ----------------------------------------------------------------

std::shared_ptr<UITweener> UITweens::To(UITweenValue start, UITweenValue end, float duration, int channels) {
    auto t = std::make_shared<UITweener>();
    t->m_start = start;
    t->m_end = end;
    t->m_value = start;
    t->m_channels = std::clamp(channels, 0, 4);
    t->SetDuration(duration);
    t->m_ease = kDefaultEase;
    return Add(std::move(t));
}

std::shared_ptr<UITweener> UITweens::To(float start, float end, float duration) {
    return To(UITweenValue(start), UITweenValue(end), duration, 1);
}

std::shared_ptr<UITweener> UITweens::To(UIPoint start, UIPoint end, float duration) {
    return To(UITweenValue(start.x, start.y), UITweenValue(end.x, end.y), duration, 2);
}

std::shared_ptr<UITweener> UITweens::ToDouble(double start, double end, float duration) {
    UITweenValue s, e;
    s.d = start;
    e.d = end;
    s.x = static_cast<float>(start);
    e.x = static_cast<float>(end);
    return To(s, e, duration, 0);
}

// Runs no callback of its own: the caller attaches OnComplete, which fires in the first step that
// uses up the delay, as the duration is 0.
std::shared_ptr<UITweener> UITweens::DelayedCall(float delay) {
    auto t = To(0.0f, 0.0f, 0.0f);
    t->SetDelay(delay);
    return t;
}

bool UITweens::IsTweening(const UIObject* target, UITweenPropType prop) { return GetTween(target, prop) != nullptr; }

std::shared_ptr<UITweener> UITweens::GetTween(const UIObject* target, UITweenPropType prop) {
    for (const auto& t : Live())
        if (Matches(*t, target, prop)) return t;
    return nullptr;
}

void UITweens::Kill(const UIObject* target, bool complete, UITweenPropType prop) {
    // Completion callbacks may add tweens, which could invalidate iterators of the live list.
    auto copy = Live();
    for (const auto& t : copy)
        if (Matches(*t, target, prop)) t->Kill(complete);
}

void UITweens::KillAll() {
    auto copy = std::move(Live());
    Live().clear();
    for (const auto& t : copy) t->Kill(false);
}

int UITweens::count() {
    int n = 0;
    for (const auto& t : Live())
        if (!t->completed() && !t->killed()) ++n;
    return n;
}

void UITweens::Update(float dt) {
    // The negated comparison also catches NaN; such steps count as 0 time.
    if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
    // Tweens made by callbacks during this step start with the next one.
    auto copy = Live();
    // The copy keeps each tween alive for the whole loop, even if a callback calls KillAll.
    for (const auto& t : copy) t->Advance(dt);
    std::erase_if(Live(), [](const auto& t) { return t->completed() || t->killed(); });
}

// UIObject shortcuts --------------------------------------------------------

std::shared_ptr<UITweener> UIObject::TweenMove(UIPoint end, float duration) {
    // The start value is read now, not when a delay ends. Tweens already running on the property
    // are not stopped; where two overlap, the one later in the list writes last.
    auto t = UITweens::To(position(), end, duration);
    t->SetTarget(this, UITweenPropType::Position);
    return t;
}

std::shared_ptr<UITweener> UIObject::TweenMoveX(float end, float duration) {
    auto t = UITweens::To(x(), end, duration);
    t->SetTarget(this, UITweenPropType::X);
    return t;
}

std::shared_ptr<UITweener> UIObject::TweenMoveY(float end, float duration) {
    auto t = UITweens::To(y(), end, duration);
    t->SetTarget(this, UITweenPropType::Y);
    return t;
}

std::shared_ptr<UITweener> UIObject::TweenScale(UIPoint end, float duration) {
    auto t = UITweens::To(UIPoint{scaleX(), scaleY()}, end, duration);
    // Registered as Scale, so a lookup by ScaleX or ScaleY does not find it.
    t->SetTarget(this, UITweenPropType::Scale);
    return t;
}

std::shared_ptr<UITweener> UIObject::TweenResize(UIPoint end, float duration) {
    auto t = UITweens::To(UIPoint{width(), height()}, end, duration);
    t->SetTarget(this, UITweenPropType::Size);
    return t;
}

std::shared_ptr<UITweener> UIObject::TweenFade(float end, float duration) {
    auto t = UITweens::To(alpha, end, duration);
    t->SetTarget(this, UITweenPropType::Alpha);
    return t;
}

std::shared_ptr<UITweener> UIObject::TweenRotate(float end, float duration) {
    // Angles are interpolated as plain numbers: from 350 to 10 the object turns back through 180.
    auto t = UITweens::To(rotation(), end, duration);
    t->SetTarget(this, UITweenPropType::Rotation);
    return t;
}

} // namespace Host
