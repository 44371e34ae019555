#pragma once
// A movie clip: a sequence of frames (textures) shown one after the other.
// Each frame lasts `interval` seconds plus its own added delay, scaled by
// `timeScale`; the clip advances with the UI frame (UIRoot::Advance) while it
// is on stage and playing. SetPlaySettings picks the range, the number of
// rounds (0: loop for ever) and the frame to stop at. "onFrameChanged" (data:
// the frame index) fires at every frame change, "onPlayEnd" (data: rounds
// played so far) at the end of every round. Main thread only.
#include <memory>
#include <vector>

#include "host/ui/UIObjectBase.h"

namespace Host {

class UIMovieClip : public UIObject {
public:
    struct Frame {
        std::shared_ptr<Texture2D> texture;
        float addDelay = 0;  ///< seconds added to this frame's interval
    };
    std::string kind() const override { return "movieclip"; }

    std::vector<Frame> frames;
    /// Seconds per frame.
    float interval = 0.1f;
    /// Seconds waited at the end of a round before the next one starts.
    float repeatDelay = 0;
    float timeScale = 1;

    bool playing() const { return m_playing; }
    void setPlaying(bool playing) { m_playing = playing; }
    int frame() const { return m_frame; }
    /// Shows a frame (clamped to the frames there are) and restarts its time.
    void setFrame(int frame);
    /// The texture of the frame shown; null without frames.
    std::shared_ptr<Texture2D> texture() const;

    /// Plays frames start..end (end -1: the last) `times` rounds (0: for
    /// ever), then stops on `endAt` (-1: end) and stops playing. Starts at `start`.
    void SetPlaySettings(int start = 0, int end = -1, int times = 0, int endAt = -1);
    /// True when the clip plays for ever.
    bool looping() const { return m_times == 0; }
    /// Back to the first frame of the range, rounds counted afresh.
    void Rewind();
    /// Rounds completed since the last SetPlaySettings or Rewind.
    int roundsPlayed() const { return m_rounds; }

    void Advance(float dt) override;

    bool ReadProperties(const UIPackageNode& node) override;

private:
    int LastFrame() const;
    void Show(int frame);
    bool m_playing = true;
    int m_frame = 0;
    float m_time = 0;
    int m_start = 0, m_end = -1, m_times = 0, m_endAt = -1;
    int m_rounds = 0;
    float m_waiting = 0;  // repeat delay left
    bool m_ended = false;
};

} // namespace Host
