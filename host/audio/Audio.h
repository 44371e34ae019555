#pragma once
// Audio playback: audio-source components on scene objects, an audio
// listener, play-at-point, and the device that advances them.
//
// The device here is a recording back end: it plays nothing aloud. It keeps,
// per source, a timeline of every change of state, volume and clip (for
// tests), and on request mixes what plays into a stereo 44.1 kHz buffer that
// can be written to a WAV file so a person can listen to a run.
//
// Clock: AudioDevice::Update(dt) advances every source by dt seconds of real
// (unscaled) time; the frame loop calls it once per frame from a runner
// component in the Audio slot, made when the first source is added while an
// Engine runs. AudioDevice::now() is the sum of those steps (timeline times).
//
// Source states: Stopped -> (Play(delay)) Delayed -> Playing -> Stopped at the
// clip's end (unless looping); Pause keeps the position and Play resumes from
// it. isPlaying() is true while Delayed or Playing. Main thread only.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "host/bundle/Assets.h"
#include "host/scene/Component.h"

namespace Host {

enum class AudioState { Stopped, Delayed, Playing, Paused, Destroyed };
std::string ToString(AudioState state);

class AudioSource final : public Behaviour {
    HOST_COMPONENT(AudioSource, "Host.AudioSource")
    AudioSource() = default;
    AudioSource(const AudioSource& other);

    const std::shared_ptr<AudioClip>& clip() const { return m_clip; }
    /// Sets the clip; a playing source stops.
    void SetClip(std::shared_ptr<AudioClip> clip);
    /// A clip is set and still loaded.
    bool hasClip() const { return m_clip && m_clip->isValid(); }
    bool loop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }
    float pitch() const { return m_pitch; }
    void SetPitch(float pitch) { m_pitch = pitch; }
    float volume() const { return m_volume; }
    /// Clamped to 0..1.
    void SetVolume(float volume);
    /// 0 (2D) .. 1 (3D).
    float spatialBlend() const { return m_spatialBlend; }
    void SetSpatialBlend(float blend);

    /// From a pause: resumes at the paused position (after `delay`). Otherwise
    /// starts the clip from its beginning after `delay` seconds. Nothing without a clip.
    void Play(float delay = 0);
    void Pause();
    /// Stops and rewinds.
    void Stop();
    /// Delayed or playing.
    bool isPlaying() const { return m_state == AudioState::Delayed || m_state == AudioState::Playing; }
    AudioState state() const { return m_state; }
    /// Playback position in seconds within the clip.
    float time() const { return m_time; }

    /// Advances by dt seconds of real time (the device calls it).
    void Advance(float dt);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void SetState(AudioState s);
    void Record();

    std::shared_ptr<AudioClip> m_clip;
    bool m_loop = false;
    float m_pitch = 1.0f;
    float m_volume = 1.0f;
    float m_spatialBlend = 0.0f;
    AudioState m_state = AudioState::Stopped;
    float m_delayLeft = 0;
    float m_time = 0;
    float m_stepOffset = 0;  // seconds into the device step being advanced
};

class AudioListener final : public Behaviour {
    HOST_COMPONENT(AudioListener, "Host.AudioListener")
};

class AudioDevice {
public:
    AudioDevice() = delete;

    struct Entry {
        double time;
        AudioState state;
        float volume;
        std::string clip;  // the clip's name, "" without one
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    struct PointPlay {
        double time;
        std::string clip;
        glm::vec3 position;
        float volume;
    };

    /// Advances every live source by dt seconds and mixes when mixing is on.
    static void Update(float dt);
    /// Seconds of device time so far.
    static double now();

    /// Plays a clip once at a world position with a volume (a temporary source).
    static void PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, const glm::vec3& position, float volume = 1.0f);
    static const std::vector<PointPlay>& pointPlays();

    /// Every change of the source with this instance id, oldest first (kept after it is destroyed).
    static std::vector<Entry> Timeline(int sourceInstanceId);
    static std::vector<Entry> Timeline(const AudioSource* source);
    /// Live sources, in creation order.
    static std::vector<AudioSource*> Sources();
    /// The first enabled listener, or null.
    static AudioListener* listener();

    /// Mixing of what plays into a stereo buffer, on or off (off by default).
    static void SetMixing(bool on);
    /// Writes the mix so far as 16-bit stereo 44.1 kHz WAV; false (logged) on failure.
    static bool WriteMix(const std::filesystem::path& file);

    /// Forgets every timeline, point play and the mix, back to time 0 (tests).
    static void Reset();

private:
    friend class AudioSource;
    static void Add(AudioSource* s);
    static void Remove(AudioSource* s);
    static void Record(const AudioSource* s, Entry e);
};

} // namespace Host
