#pragma once

// The GPU time of each named pass (`FramePasses.inc`): while it records, every pass's section is
// timed by a pair of timestamps (the executor's timed zones), read back once the GPU has finished
// the frame, a few frames after it was drawn. A pass that runs several times in a frame (each
// view, each eye) counts once with the sum; an enclosing pass includes the passes inside it.
// Listens to the executor it times (add it as a listener). Render thread.

#include "rl/frame/FramePasses.h"

#include "rhi/IRenderExecutorListener.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel::renderer::rl {

class FramePassTimes : public rhi::IRenderExecutorListener {
public:
    explicit FramePassTimes(rhi::RenderExecutor& executor);

    // Passes opened from now on are timed (or no longer).
    void setRecording(bool recording) { m_recording = recording; }
    bool isRecording() const noexcept { return m_recording; }
    // The executor's frames counted so far: the frame being drawn (or, between frames, the last).
    std::uint64_t currentFrame() const noexcept { return m_frame; }

    // One finished frame: the milliseconds of each pass that ran in it, in the list's order.
    struct Frame {
        std::uint64_t index = 0;
        std::vector<std::pair<FramePass, double>> passes;
    };
    // Takes the times that have arrived; answers the frames finished since the last call (those
    // whose every timed pass has its time), oldest first.
    std::vector<Frame> collect();
    // Whether timed passes still wait for their times.
    bool isWaiting() const noexcept { return !m_pending.empty(); }

    // Over the finished frames since the last `reset`: each pass that ran, in the list's order,
    // with its milliseconds per frame it ran in, in its last frame, and the frames it ran in.
    struct PassTime {
        FramePass pass;
        double averageMs = 0.0;
        double lastMs = 0.0;
        std::size_t frames = 0;
    };
    std::vector<PassTime> times() const;
    std::size_t framesTimed() const noexcept { return m_framesTimed; }
    void reset();

    // The table of `times` as text lines, a title first.
    static std::vector<std::string> Table(const std::vector<PassTime>& times, std::string_view title);
    // One frame as one line: "frame N: Pass 1.23 ms, ...".
    static std::string Line(const Frame& frame);

    // rhi::IRenderExecutorListener.
    void beforeDrawCall(const rhi::DrawCall&, rhi::GraphicsApiMode) override {}
    void afterDrawCall(const rhi::DrawCall&, rhi::GraphicsApiMode) override {}
    void onStartFrame(unsigned int frameIndex) override;
    void onEndFrame() override {}
    void onSectionBegin(std::string_view name) override;
    void onSectionEnd() override;

private:
    struct Open {
        std::optional<FramePass> pass;
        unsigned int zone = 0;
        bool timed = false;
    };
    struct Pending {
        std::uint64_t frame = 0;
        FramePass pass;
        std::future<std::chrono::microseconds> time;
    };
    struct FrameSums {
        std::array<double, FramePassCount> ms{};
        std::array<bool, FramePassCount> ran{};
        std::size_t pending = 0;
    };
    struct Totals {
        double ms = 0.0;
        double lastMs = 0.0;
        std::size_t frames = 0;
    };

    rhi::RenderExecutor& m_executor;
    bool m_recording = false;
    std::uint64_t m_frame = 0;
    std::vector<Open> m_open;
    std::deque<Pending> m_pending;
    std::map<std::uint64_t, FrameSums> m_frames;
    std::array<Totals, FramePassCount> m_totals{};
    std::size_t m_framesTimed = 0;
};

} // namespace vistrel::renderer::rl
