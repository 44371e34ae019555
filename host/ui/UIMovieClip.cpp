/*
 * Moves a clip through its frames by elapsed time and reports frame changes and finished rounds as
 * events. Advance spends the given seconds on the repeat delay and on frame after frame, so one
 * long step can cross several frames. Index changes pass through Show, which raises the event when
 * the index differs. SetPlaySettings stores the range and calls Rewind, which also clears the
 * ended state that blocks Advance.
 */
#include "host/ui/UIMovieClip.h"

#include <algorithm>
#include <cmath>

#include "host/ui/UIPackage.h"
#include "host/ui/UIPackageNode.h"
#include "host/JsonRead.h"

namespace Host {

// An end that is negative or past the list means the last frame; an empty list gives -1.
int UIMovieClip::LastFrame() const {
    int last = static_cast<int>(frames.size()) - 1;
    return m_end < 0 || m_end > last ? last : m_end;
}

void UIMovieClip::Show(int f) {
    if (f == m_frame) return;
    m_frame = f;
    DispatchEvent(UIEvents::FrameChanged, m_frame);
}

void UIMovieClip::setFrame(int f) {
    int last = static_cast<int>(frames.size()) - 1;
    m_time = 0;
    Show(last < 0 ? 0 : std::clamp(f, 0, last));
}

std::shared_ptr<Texture2D> UIMovieClip::texture() const {
    if (m_frame < 0 || m_frame >= static_cast<int>(frames.size())) return nullptr;
    return frames[static_cast<size_t>(m_frame)].texture;
}

void UIMovieClip::SetPlaySettings(int start, int end, int times, int endAt) {
    m_start = std::max(0, start);
    m_end = end;
    m_times = std::max(0, times);
    m_endAt = endAt;
    m_playing = true;
    Rewind();
}

// Leaves m_playing alone. After a finished run, setPlaying(true) by itself has no effect, because
// m_ended still blocks Advance until this clears it.
void UIMovieClip::Rewind() {
    m_rounds = 0;
    m_waiting = 0;
    m_ended = false;
    setFrame(m_start);
}

void UIMovieClip::Advance(float dt) {
    if (!m_playing || m_ended || frames.empty() || !(dt > 0) || !std::isfinite(dt)) return;
    // Listeners called below may drop the last outside reference, so this one keeps the clip alive
    // until the return.
    auto keep = weak_from_this().lock();
    float left = dt * std::max(0.0f, timeScale);
    // A clip whose frames take no time moves one frame per UI frame.
    bool stepPerFrame = false;
    while (left > 0 || stepPerFrame) {
        if (m_waiting > 0) {
            float used = std::min(m_waiting, left);
            m_waiting -= used;
            left -= used;
            if (m_waiting > 0) return;
        }
        int f = std::clamp(m_frame, 0, static_cast<int>(frames.size()) - 1);
        float length = interval + frames[static_cast<size_t>(f)].addDelay;
        if (length <= 0) {
            if (stepPerFrame) return;
            stepPerFrame = true;
            left = 0;
        } else {
            // With frames of 0.1 s and a step of 0.25 s, two frames are passed and about 0.05 s
            // stays in m_time for the third.
            if (m_time + left < length) {
                m_time += left;
                return;
            }
            left -= length - m_time;
        }
        m_time = 0;
        if (m_frame < LastFrame()) {
            Show(m_frame + 1);
            if (stepPerFrame) return;
            continue;
        }
        ++m_rounds;
        DispatchEvent(UIEvents::PlayEnd, m_rounds);
        if (!m_playing || m_ended || isDisposed()) return;
        if (m_times > 0 && m_rounds >= m_times) {
            // Settled before the last Show, so a frame listener sees a stopped clip and can start
            // it again.
            m_ended = true;
            m_playing = false;
            int last = static_cast<int>(frames.size()) - 1;
            Show(m_endAt < 0 ? LastFrame() : std::clamp(m_endAt, 0, last));
            return;
        }
        m_waiting = repeatDelay;
        Show(std::min(m_start, LastFrame()));
        if (stepPerFrame) return;
    }
}

bool UIMovieClip::ReadProperties(const UIPackageNode& node) {
    if (!UIObject::ReadProperties(node)) return false;
    const nlohmann::json& n = node.json;
    if (auto f = n.find("frames"); f != n.end()) {
        frames.clear();
        if (f->is_number_integer()) {
            std::int64_t count = 0;
            // A count that cannot be converted becomes the upper limit if unsigned and 0
            // otherwise.
            if (!JsonRead::ToInteger(*f, count)) count = f->is_number_unsigned() ? 10000 : 0;
            frames.resize(static_cast<size_t>(std::clamp<std::int64_t>(count, 0, 10000)));
        } else if (f->is_array()) {
            for (const auto& img : *f) {
                std::string ref = img.is_string() ? img.get<std::string>() : std::string();
                UIPackageItem* item = ref.rfind(UIPackage::URL_PREFIX, 0) == 0 ? UIPackage::GetItemByURL(ref)
                                                                               : (node.package ? node.package->GetItem(ref) : nullptr);
                if (!item || item->type != UIPackageItem::Type::Image) {
                    return node.Fail("movie clip '" + name + "': no image '" + ref + "'");
                }
                frames.push_back({item->owner->GetTexture(*item), 0});
            }
        } else {
            return node.Fail("movie clip '" + name + "': frames must be a count or a list of images");
        }
    }
    interval = n.value("interval", interval);
    repeatDelay = n.value("repeatDelay", repeatDelay);
    timeScale = n.value("timeScale", timeScale);
    if (n.contains("playing")) setPlaying(n.value("playing", true));
    // Comes after the frames are loaded, because setFrame clamps the index to them.
    if (n.contains("frame")) setFrame(n.value("frame", 0));
    return true;
}

} // namespace Host
