/*
 * Advances audio sources and one-shot voices on a shared clock, logs source changes with their
 * times and can sum the sound into a buffer. All device state sits in one static struct. While an
 * engine runs, adding a source creates a runner component whose Update feeds unscaled frame time
 * to AudioDevice::Update. That step mixes first, then moves voices and sources, and moves the
 * clock last, because both the mixer and the timeline stamps rely on values from the start of the
 * step.
 */
#include "host/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "host/Files.h"
#include "host/Log.h"
#include "host/Time.h"
#include "host/bundle/AssetCodec.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"

namespace Host {

namespace {

constexpr int kMixRate = 44100;

struct Voice {  // a play-at-point sound being mixed
    std::shared_ptr<AudioClip> clip;
    float volume;
    double position = 0;  // seconds into the clip
};

struct DeviceState {
    double now = 0;
    std::vector<WeakRef<AudioSource>> sources;
    // Keyed by instance id rather than by pointer, so a timeline stays readable after its source
    // is gone.
    std::map<int, std::vector<AudioDevice::Entry>> timelines;
    std::vector<AudioDevice::PointPlay> pointPlays;
    std::vector<Voice> voices;
    bool mixing = false;
    // Fraction of a frame left over from the last step, always below one.
    double mixCarry = 0;
    std::vector<float> mix;  // interleaved stereo
};

DeviceState& Dev() {
    static DeviceState d;
    return d;
}

class AudioRunner final : public ScriptBehaviour {
    HOST_COMPONENT(AudioRunner, "Host.AudioRunner")
    static constexpr int executionOrder = ExecutionOrder::Audio;

protected:
    void Update() override { AudioDevice::Update(Time::unscaledDeltaTime()); }
};

WeakRef<AudioRunner>& Runner() {
    static WeakRef<AudioRunner> r;
    return r;
}

// Does nothing without an engine or while a runner is alive. The check repeats with each added
// source, so a runner that has gone is replaced then.
void EnsureRunner() {
    if (!Engine::Current() || Runner().Get()) return;
    GameObject* go = GameObject::Create("[Audio]");
    Object::DontDestroyOnLoad(go);
    Runner() = WeakRef<AudioRunner>(go->AddComponent<AudioRunner>());
}

/// Sample of one channel (mono clips answer every channel) at `seconds` into the clip.
float SampleAt(const AudioClip& clip, double seconds, int channel) {
    if (!clip.isValid() || !clip.isDecoded() || clip.frequency() <= 0 || clip.channels() <= 0) return 0;
    // Truncates to a whole frame without interpolation: 0.5 s at 22050 Hz gives frame 11025.
    // Positions outside the clip give silence, so callers may read past the end.
    auto frame = static_cast<std::int64_t>(seconds * clip.frequency());
    if (frame < 0 || frame >= clip.samples()) return 0;
    int ch = std::min(channel, clip.channels() - 1);
    return clip.data()[static_cast<size_t>(frame * clip.channels() + ch)];
}

} // namespace

std::string ToString(AudioState state) {
    switch (state) {
    case AudioState::Stopped: return "Stopped";
    case AudioState::Delayed: return "Delayed";
    case AudioState::Playing: return "Playing";
    case AudioState::Paused: return "Paused";
    case AudioState::Destroyed: return "Destroyed";
    }
    return "?";
}

// ---- AudioSource ----

AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other), m_clip(other.m_clip), m_loop(other.m_loop), m_pitch(other.m_pitch), m_volume(other.m_volume),
      m_spatialBlend(other.m_spatialBlend) {}

void AudioSource::Awake() {
    AudioDevice::Add(this);
    Record();
}

// The final entry is recorded while the clip and volume are still set, then the source leaves the
// device list.
void AudioSource::OnDestroy() {
    m_state = AudioState::Destroyed;
    Record();
    AudioDevice::Remove(this);
}

void AudioSource::Record() {
    AudioDevice::Record(this, {AudioDevice::now() + m_stepOffset, m_state, m_volume, m_clip ? m_clip->name() : std::string()});
}

// An unchanged state adds no entry, so Play on a source that is already playing rewinds it without
// a new timeline line.
void AudioSource::SetState(AudioState s) {
    if (m_state == s) return;
    m_state = s;
    Record();
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == m_clip) return;
    m_clip = std::move(clip);
    m_time = 0;
    m_delayLeft = 0;
    // Assigned directly instead of through SetState, so the new clip and the stop share the single
    // entry recorded below.
    if (m_state != AudioState::Destroyed) m_state = AudioState::Stopped;
    Record();
}

void AudioSource::SetVolume(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume == m_volume) return;
    m_volume = volume;
    Record();
}

void AudioSource::SetSpatialBlend(float blend) { m_spatialBlend = std::clamp(blend, 0.0f, 1.0f); }

void AudioSource::Play(float delay) {
    if (!hasClip() || m_state == AudioState::Destroyed) return;
    // Has to be tested before SetState replaces the paused state, which is what marks the position
    // as worth keeping.
    if (m_state != AudioState::Paused) m_time = 0;
    m_delayLeft = std::max(0.0f, delay);
    SetState(m_delayLeft > 0 ? AudioState::Delayed : AudioState::Playing);
}

// Pausing a delayed source drops what was left of its delay, since the next Play sets the delay
// from its own argument.
void AudioSource::Pause() {
    if (isPlaying()) SetState(AudioState::Paused);
}

void AudioSource::Stop() {
    m_time = 0;
    m_delayLeft = 0;
    if (m_state != AudioState::Destroyed) SetState(AudioState::Stopped);
}

void AudioSource::Advance(float dt) {
    if (dt <= 0) return;
    float total = dt;
    // The destructor clears the offset on each return path, so entries recorded outside Advance
    // carry plain device time.
    struct Back {  // changes inside the step are recorded at their own moment
        float& offset;
        ~Back() { offset = 0; }
    } back{m_stepOffset};
    if (!hasClip()) {
        if (isPlaying()) Stop();
        return;
    }
    if (m_state == AudioState::Delayed) {
        m_delayLeft -= dt;
        if (m_delayLeft > 0) return;
        // What remains of the step after the delay is played at once. With a step of 0.1 and 0.03
        // of delay left, dt becomes 0.07 and the Playing entry is stamped 0.03 into the step.
        dt = -m_delayLeft;
        m_delayLeft = 0;
        m_stepOffset = total - dt;
        SetState(AudioState::Playing);
    }
    if (m_state != AudioState::Playing) return;
    float length = m_clip->length();
    m_time += dt * std::max(0.0f, m_pitch);
    if (m_time >= length) {
        // The overshoot is in clip seconds, so dividing by pitch turns it into real time. At pitch
        // 2, a 1 s clip at 0.95 reaches 1.15 in a 0.1 step; 0.15 / 2 = 0.075, so the end lies
        // 0.025 into the step. The lower bound avoids dividing by zero. A looping clip would
        // continue from 0.15.
        float pitch = std::max(1e-6f, m_pitch);
        m_stepOffset = total - (m_time - length) / pitch;
        if (m_loop && length > 0) m_time = std::fmod(m_time, length);
        else Stop();
    }
}

// ---- AudioDevice ----

void AudioDevice::Add(AudioSource* s) {
    Dev().sources.emplace_back(s);
    EnsureRunner();
}

void AudioDevice::Remove(AudioSource* s) {
    auto& v = Dev().sources;
    // Also sweeps out references whose source no longer exists.
    v.erase(std::remove_if(v.begin(), v.end(), [s](const WeakRef<AudioSource>& w) { return !w || w.Get() == s; }),
            v.end());
}

void AudioDevice::Record(const AudioSource* s, Entry e) { Dev().timelines[s->GetInstanceID()].push_back(std::move(e)); }

double AudioDevice::now() { return Dev().now; }

void AudioDevice::Update(float dt) {
    if (dt <= 0) return;
    auto& d = Dev();
    if (d.mixing) {
        // Carrying the fraction keeps the buffer in step with the clock: 0.016 s is 705.6 frames,
        // so 705 are mixed and 0.6 is carried, and the next equal step yields 706.
        double want = dt * kMixRate + d.mixCarry;
        auto frames = static_cast<std::int64_t>(want);
        d.mixCarry = want - static_cast<double>(frames);
        size_t base = d.mix.size();
        d.mix.resize(base + static_cast<size_t>(frames) * 2, 0.0f);
        for (auto& w : d.sources) {
            AudioSource* s = w.Get();
            if (!s || s->state() != AudioState::Playing || !s->hasClip()) continue;
            const AudioClip& clip = *s->clip();
            double len = clip.length();
            for (std::int64_t k = 0; k < frames; ++k) {
                // time() is still the position at the start of the step, because sources advance
                // only after mixing.
                double at = s->time() + static_cast<double>(k) / kMixRate * s->pitch();
                if (s->loop() && len > 0) at = std::fmod(at, len);
                for (int c = 0; c < 2; ++c) d.mix[base + static_cast<size_t>(k) * 2 + c] += SampleAt(clip, at, c) * s->volume();
            }
        }
        for (auto& v : d.voices) {
            for (std::int64_t k = 0; k < frames; ++k)
                for (int c = 0; c < 2; ++c)
                    d.mix[base + static_cast<size_t>(k) * 2 + c] +=
                        SampleAt(*v.clip, v.position + static_cast<double>(k) / kMixRate, c) * v.volume;
        }
    }
    // Voices age even with mixing off, so they expire either way.
    for (auto& v : d.voices) v.position += dt;
    d.voices.erase(std::remove_if(d.voices.begin(), d.voices.end(),
                                  [](const Voice& v) { return !v.clip->isValid() || v.position >= v.clip->length(); }),
                   d.voices.end());
    // Iterates over a copy, so a change to the source list during Advance cannot invalidate the
    // loop.
    auto snapshot = d.sources;
    for (auto& w : snapshot)
        if (AudioSource* s = w.Get()) s->Advance(dt);
    // Must come last: Record adds the offset within the step to now(), which has to mean the start
    // of the step.
    d.now += dt;
}

void AudioDevice::PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, const glm::vec3& position, float volume) {
    if (!clip || !clip->isValid()) {
        Debug::LogWarning("PlayClipAtPoint: no clip");
        return;
    }
    // The log keeps the volume as requested, while the voice gets it clamped. The position is only
    // logged and does not affect the mix.
    Dev().pointPlays.push_back({now(), clip->name(), position, volume});
    Dev().voices.push_back({clip, std::clamp(volume, 0.0f, 1.0f)});
}

const std::vector<AudioDevice::PointPlay>& AudioDevice::pointPlays() { return Dev().pointPlays; }

std::vector<AudioDevice::Entry> AudioDevice::Timeline(int id) {
    // Uses find because indexing would create an empty timeline for an unknown id.
    auto it = Dev().timelines.find(id);
    return it == Dev().timelines.end() ? std::vector<Entry>{} : it->second;
}

std::vector<AudioDevice::Entry> AudioDevice::Timeline(const AudioSource* s) {
    return s ? Timeline(s->GetInstanceID()) : std::vector<Entry>{};
}

std::vector<AudioSource*> AudioDevice::Sources() {
    std::vector<AudioSource*> out;
    for (auto& w : Dev().sources)
        if (AudioSource* s = w.Get()) out.push_back(s);
    return out;
}

AudioListener* AudioDevice::listener() { return Object::FindObjectOfType<AudioListener>(); }

// The buffer grows only while mixing is on, so time spent with it off leaves no gap in the written
// sound.
void AudioDevice::SetMixing(bool on) { Dev().mixing = on; }

bool AudioDevice::WriteMix(const std::filesystem::path& file) {
    std::vector<std::int16_t> pcm(Dev().mix.size());
    // Summed sounds can exceed full scale, so they are clipped here: 1.5 becomes 1.0 and is stored
    // as 32767.
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(Dev().mix[i], -1.0f, 1.0f) * 32767.0f));
    auto bytes = BundleCodec::MakeWavPcm16(2, kMixRate, pcm);
    if (!Files::WriteAllBytesAtomic(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        Debug::LogError("Audio mix could not be written to " + file.string());
        return false;
    }
    return true;
}

// Sources stay registered and keep their state and position; their next entries are stamped from
// time 0.
void AudioDevice::Reset() {
    auto& d = Dev();
    d.now = 0;
    d.timelines.clear();
    d.pointPlays.clear();
    d.voices.clear();
    d.mix.clear();
    d.mixCarry = 0;
    d.mixing = false;
}

} // namespace Host
