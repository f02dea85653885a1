#pragma once

// When textures that arrive in the background turn into scene-change interruptions: a change
// waits (pending) until at least the minimum number of frames has passed since the last
// interruption, or until nothing is loading any more, so that accumulation restarts at most every
// few frames while textures stream in and once more when the last one has arrived.

#include <cstdint>

namespace vistrel::renderer::rl {

class SceneChangeInterruptGate {
public:
    // One frame's news: whether textures changed since the last call and whether loading is
    // done. Answers whether this frame interrupts.
    bool update(bool texturesChanged, bool loadingDone, uint64_t frameIndex, int64_t minimumFrameDistance) noexcept
    {
        m_pending = m_pending || texturesChanged;
        if (!m_pending) {
            return false;
        }
        const bool farEnough = int64_t(frameIndex - m_lastInterruptFrame) >= minimumFrameDistance;
        if (!loadingDone && !farEnough) {
            return false;
        }
        m_lastInterruptFrame = frameIndex;
        m_pending = false;
        return true;
    }

    bool isPending() const noexcept { return m_pending; }
    uint64_t getLastInterruptFrame() const noexcept { return m_lastInterruptFrame; }

private:
    uint64_t m_lastInterruptFrame = 0;
    bool m_pending = false;
};

} // namespace vistrel::renderer::rl
