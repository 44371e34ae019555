#pragma once
// The engine's basic UI elements used by the launch scene: a text label and
// a progress slider. Visibility is the active flag of the element's object.
// Both report themselves to the draw list as overlay rectangles (source
// "basic-ui") while visible, and keep a journal of their changes.
// Main thread only.
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "host/gui/GUI.h"
#include "host/scene/Component.h"

namespace Host {

class BasicUIElement : public Behaviour {
public:
    /// Screen rectangle (pixels from the top-left) the element is drawn in.
    const Rect& rect() const { return m_rect; }
    void SetRect(const Rect& rect) { m_rect = rect; }
    /// The object's active flag.
    bool visible() const;
    void SetVisible(bool visible);
    /// Every change, in order ("text=...", "value=40", "visible=true", ...).
    const std::vector<std::string>& journal() const { return m_journal; }

protected:
    BasicUIElement() = default;
    BasicUIElement(const BasicUIElement& other) : Behaviour(other), m_rect(other.m_rect) {}
    void Awake() override;
    void Note(std::string entry) { m_journal.push_back(std::move(entry)); }

private:
    Rect m_rect{0, 0, 400, 30};
    std::vector<std::string> m_journal;
};

class Text : public BasicUIElement {
    HOST_COMPONENT(Text, "Host.UI.Text")
    Text() = default;
    Text(const Text&) = default;

    const std::string& text() const { return m_text; }
    void SetText(std::string text);
    int fontSize() const { return m_fontSize; }
    void SetFontSize(int size) { m_fontSize = size; }
    glm::vec4 color() const { return m_color; }
    void SetColor(const glm::vec4& color) { m_color = color; }

private:
    std::string m_text;
    int m_fontSize = 14;
    glm::vec4 m_color{1.0f};
};

class Slider : public BasicUIElement {
    HOST_COMPONENT(Slider, "Host.UI.Slider")
    Slider() = default;
    Slider(const Slider&) = default;

    float minValue() const { return m_min; }
    float maxValue() const { return m_max; }
    /// Setting a limit pulls the value back into the range.
    void SetMinValue(float v);
    void SetMaxValue(float v);
    float value() const { return m_value; }
    /// Clamped into [minValue, maxValue].
    void SetValue(float v);
    /// (value - min) / (max - min), 0 for an empty range.
    float normalizedValue() const;

private:
    float m_min = 0.0f;
    float m_max = 1.0f;
    float m_value = 0.0f;
};

} // namespace Host
