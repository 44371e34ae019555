/*
 * Keeps a label and a slider whose setters journal their changes, and hands both to the draw list.
 * The first element to wake registers one overlay source for them all; its callback looks the
 * elements up again on each run, so it holds no pointers between runs. The slider's limit setters
 * end in SetValue, which does the clamping.
 */
#include "host/gui/BasicUI.h"

#include <algorithm>

#include "host/Format.h"
#include "host/render/DrawList.h"
#include "host/scene/GameObject.h"

namespace Host {

namespace {
std::string Num(float v) {
    std::string s = std::to_string(v);
    // "40.000000" -> "40", "0.500000" -> "0.5"
    s.erase(s.find_last_not_of('0') + 1);
    // Trimming stops at the dot, so 40 keeps its own zero and only the dot is left to remove.
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

void EnsureBasicUIOverlay() {
    static int id = 0;
    if (id) return;
    id = UIOverlay::AddSource([] {
        std::vector<OverlayRect> out;
        for (Text* t : Object::FindObjectsOfType<Text>()) {
            OverlayRect o{t->rect().x, t->rect().y, t->rect().width, t->rect().height, glm::vec4(0.0f),
                          t->text(), t->color(), t->fontSize(), 500, "basic-ui"};
            out.push_back(o);
        }
        for (Slider* s : Object::FindObjectsOfType<Slider>()) {
            const Rect& r = s->rect();
            out.push_back({r.x, r.y, r.width, r.height, {0.2f, 0.2f, 0.2f, 1}, "", {1, 1, 1, 1}, 8, 500, "basic-ui"});
            // One order above the background; 400 wide at a normalized 0.4 fills 160 pixels.
            out.push_back({r.x, r.y, r.width * s->normalizedValue(), r.height, {0.3f, 0.7f, 0.3f, 1}, "", {1, 1, 1, 1}, 8,
                           501, "basic-ui"});
        }
        return out;
    });
}
} // namespace

void BasicUIElement::Awake() { EnsureBasicUIOverlay(); }

bool BasicUIElement::visible() const { return gameObject() && gameObject()->activeSelf(); }

void BasicUIElement::SetVisible(bool visible) {
    if (!gameObject()) return;
    gameObject()->SetActive(visible);
    Note(std::string("visible=") + (visible ? "true" : "false"));
}

void Text::SetText(std::string text) {
    m_text = std::move(text);
    Note("text=" + m_text);
}

void Slider::SetMinValue(float v) {
    m_min = v;
    // std::clamp in SetValue needs min <= max, so the other limit is dragged along: from 0..1, a
    // minimum of 5 gives 5..5 and value 5.
    if (m_max < m_min) m_max = m_min;
    Note("min=" + Num(v));
    SetValue(m_value);
}

void Slider::SetMaxValue(float v) {
    m_max = v;
    if (m_min > m_max) m_min = m_max;
    Note("max=" + Num(v));
    SetValue(m_value);
}

void Slider::SetValue(float v) {
    float clamped = std::clamp(v, m_min, m_max);
    // An unchanged value adds no journal entry.
    if (clamped == m_value) return;
    m_value = clamped;
    Note("value=" + Num(m_value));
}

float Slider::normalizedValue() const { return m_max > m_min ? (m_value - m_min) / (m_max - m_min) : 0.0f; }

} // namespace Host
