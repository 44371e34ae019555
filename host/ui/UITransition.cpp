/*
 * Runs a list of timed property changes against the owner and its named children. Play resets the
 * clock, Advance uses up the delay and then counts rounds, and Apply writes the values for a given
 * time. Without an owner the clock still runs but nothing is written.
 */
#include "host/Log.h"
#include "host/LogFormat.h"
#include "host/ui/UITransition.h"

#include <algorithm>

#include "host/ui/UIComponent.h"

namespace Host {

UITransition::UITransition(std::string name, std::vector<Item> items) : m_name(std::move(name)), m_items(std::move(items)) {}

float UITransition::totalDuration() const {
    float total = 0;
    for (const auto& i : m_items) total = std::max(total, i.time + i.duration);
    return total;
}

void UITransition::Play(std::function<void()> onComplete, int times, float delay) {
    m_onComplete = std::move(onComplete);
    m_times = times == 0 ? 1 : times;
    m_delay = std::max(0.0f, delay);
    m_elapsed = 0;
    m_playCount = 0;
    m_playing = true;
    // With a delay, the start values are not written until Advance has used it up.
    if (m_delay == 0) Apply(0);
}

void UITransition::Stop(bool setToComplete, bool processCallback) {
    if (!m_playing) return;
    m_playing = false;
    if (setToComplete) Apply(totalDuration());
    // The callback is moved out before it runs, so it may call Play and set a new one.
    auto cb = std::move(m_onComplete);
    m_onComplete = {};
    if (processCallback && cb) cb();
}

void UITransition::Apply(float t) {
    if (!m_owner) return;
    for (const auto& item : m_items) {
        UIObject* target = item.target.empty() ? static_cast<UIObject*>(m_owner) : m_owner->GetChild(item.target);
        // Items that have not begun leave their property alone, and missing children are skipped.
        if (!target || t < item.time) continue;
        float k = item.duration > 0 ? std::clamp((t - item.time) / item.duration, 0.0f, 1.0f) : 1.0f;
        float v = item.from + (item.to - item.from) * k;
        if (item.property == "x") target->setX(v);
        else if (item.property == "y") target->setY(v);
        else if (item.property == "alpha") target->alpha = v;
        else if (item.property == "scale") target->SetScale(v, v);
        else if (item.property == "visible") target->setVisible(v != 0);
    }
}

void UITransition::Advance(float dt) {
    if (!m_playing) return;
    if (m_delay > 0) {
        float used = std::min(m_delay, dt);
        m_delay -= used;
        // Time left after the delay counts at once: a delay of 0.3 and a step of 0.5 play 0.2.
        dt -= used;
        if (m_delay > 0) return;
    }
    float total = totalDuration();
    m_elapsed += dt;
    while (m_playing && m_elapsed >= total) {
        ++m_playCount;
        if (m_times < 0 || m_playCount < m_times) {
            Apply(total);
            if (total <= 0) return;  // an empty looping transition: one round per frame
            // The overshoot carries into the next round: 1.2 of 1.0 goes on at 0.2.
            m_elapsed -= total;
            continue;
        }
        m_playing = false;
        Apply(total);
        auto cb = std::move(m_onComplete);
        m_onComplete = {};
        if (cb) cb();
        return;
    }
    Apply(m_elapsed);
}

} // namespace Host
