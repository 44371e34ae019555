#pragma once
// A component's timed change of child properties (UIComponent::AddTransition).
// Main thread only.
#include <functional>
#include <string>
#include <vector>

namespace Host {

class UIComponent;

/// A timed change of child properties ("x", "y", "alpha", "scale", "visible").
class UITransition {
public:
    struct Item {
        std::string target;    ///< child name; "" for the owner itself
        std::string property;  ///< x, y, alpha, scale, visible
        float time = 0;        ///< start, seconds after Play
        float duration = 0;
        float from = 0;
        float to = 0;
    };
    UITransition(std::string name, std::vector<Item> items);
    const std::string& name() const { return m_name; }
    const std::vector<Item>& items() const { return m_items; }
    float totalDuration() const;

    /// Plays from the start; times < 0 repeats for ever. onComplete runs when the last round ends.
    void Play(std::function<void()> onComplete = {}, int times = 1, float delay = 0);
    /// Stops; with setToComplete the end values are applied and onComplete runs.
    void Stop(bool setToComplete = true, bool processCallback = false);
    bool playing() const { return m_playing; }
    int playCount() const { return m_playCount; }
    float elapsed() const { return m_elapsed; }
    void Advance(float dt);

private:
    friend class UIComponent;
    void Apply(float t);
    std::string m_name;
    std::vector<Item> m_items;
    UIComponent* m_owner = nullptr;
    bool m_playing = false;
    float m_elapsed = 0;
    float m_delay = 0;
    int m_times = 1;
    int m_playCount = 0;
    std::function<void()> m_onComplete;
};

} // namespace Host
