#pragma once

// The GPU time of each pass of a renderer's frames, from the executor's own timed zones: while
// recording, every draw call (graphics or compute) is wrapped in a zone, and the times are summed
// by the frame's pass that drew it (the innermost named section, rl/frame/FramePasses.inc) and its
// shader file. On the software GPU a zone's end flushes the work before it, so the passes take
// a little longer measured than unmeasured; their shares are what the table is for.

#include "rhi/DrawCall.h"
#include "rhi/IRenderExecutorListener.h"
#include "rhi/RenderExecutor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vistrel::bench {

class PassTimes : public renderer::rhi::IRenderExecutorListener {
public:
    explicit PassTimes(renderer::rhi::RenderExecutor& executor)
        : m_executor(executor)
    {
    }

    // Called on the render thread by the executor.
    void beforeDrawCall(const renderer::rhi::DrawCall&, renderer::rhi::GraphicsApiMode) override
    {
        if (m_recording.load()) {
            m_zone = m_executor.beginTimedZone();
            m_open = true;
        }
    }
    void afterDrawCall(const renderer::rhi::DrawCall& call, renderer::rhi::GraphicsApiMode) override
    {
        if (!std::exchange(m_open, false)) {
            return;
        }
        std::string name = (m_sections.empty() ? std::string("(no pass)") : m_sections.back()) + " "
                           + (call.shaderPrograms.empty() ? "(no shader)" : std::string(call.shaderPrograms[0].file));
        if (call.targets[0].isTexture()) {
            const glm::uvec2 size = call.targets[0].getTargetTextureResolution();
            name += " " + std::to_string(size.x) + "x" + std::to_string(size.y);
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_zones.push_back({std::move(name), m_executor.endTimedZone(m_zone), m_frames.load()});
    }
    void onStartFrame(unsigned int) override
    {
        if (m_recording.load()) {
            m_frames.fetch_add(1);
        }
    }
    void onSectionBegin(std::string_view name) override { m_sections.emplace_back(name); }
    void onSectionEnd() override
    {
        if (!m_sections.empty()) {
            m_sections.pop_back();
        }
    }
    void onEndFrame() override
    {
        if (m_recording.load()) {
            m_lastEnded.store(m_frames.load());
        }
    }

    void setRecording(bool recording) { m_recording.store(recording); }

    // Milliseconds per drawn frame of each pass and shader file, largest first. Only frames begun and ended
    // while recording count, and only those that drew: the frame in progress when the recording
    // began or stopped holds part of its draws, and a frame that skipped its draws holds none.
    void print(const char* title)
    {
        std::vector<Zone> zones = takeZones();
        const int started = m_frames.exchange(0);
        const int ended = m_lastEnded.exchange(0);
        std::vector<Zone> whole;
        std::set<int> drawn;
        for (Zone& zone : zones) {
            if (zone.frame >= 1 && zone.frame <= ended) {
                drawn.insert(zone.frame);
                whole.push_back(std::move(zone));
            }
        }
        const std::string counted = std::string(title) + " (" + std::to_string(drawn.size()) + " of "
                                    + std::to_string(started) + " frames begun drew)";
        printRows(counted.c_str(), sums(whole), std::max<double>(1.0, double(drawn.size())), SIZE_MAX);
    }
    // Each recorded frame on its own (from its start to the next one's; the draws recorded
    // before the first start are the frame in progress): its milliseconds in draws and its
    // `largest` passes.
    void printEachFrame(const char* title, std::size_t largest)
    {
        std::vector<Zone> zones = takeZones();
        const int frames = m_frames.exchange(0);
        m_lastEnded.store(0);
        for (int frame = 0; frame <= frames; ++frame) {
            std::vector<Zone> own;
            for (Zone& zone : zones) {
                if (zone.frame == frame) {
                    own.push_back(std::move(zone));
                }
            }
            if (own.empty()) {
                continue;
            }
            const std::string name = std::string(title) + ", frame " + std::to_string(frame)
                                     + (frame == 0 ? " (in progress when the recording began)" : "");
            printRows(name.c_str(), sums(own), 1.0, largest);
        }
    }

private:
    struct Zone {
        std::string name;
        std::future<std::chrono::microseconds> time;
        int frame = 0;
    };
    using Rows = std::vector<std::pair<std::string, std::pair<double, int>>>;

    std::vector<Zone> takeZones()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_zones, {});
    }
    // Milliseconds and calls of each pass and shader file, largest first.
    static Rows sums(std::vector<Zone>& zones)
    {
        std::map<std::string, std::pair<double, int>> sums;
        for (Zone& zone : zones) {
            if (zone.time.wait_for(std::chrono::seconds(5)) == std::future_status::ready) {
                auto& [ms, calls] = sums[zone.name];
                ms += double(zone.time.get().count()) / 1000.0;
                ++calls;
            }
        }
        Rows rows(sums.begin(), sums.end());
        std::sort(rows.begin(), rows.end(),
                  [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
        return rows;
    }
    static void printRows(const char* title, const Rows& rows, double frames, std::size_t largest)
    {
        double total = 0;
        for (const auto& row : rows) {
            total += row.second.first;
        }
        std::fprintf(stderr, "GPU time per frame by pass and target size, %s: %.1f ms in draws\n", title,
                     total / frames);
        for (std::size_t i = 0; i < rows.size() && i < largest; ++i) {
            const auto& [name, sum] = rows[i];
            std::fprintf(stderr, "  %8.2f ms %5.1f %%  %5.1f calls  %s\n", sum.first / frames,
                         total > 0 ? 100.0 * sum.first / total : 0.0, double(sum.second) / frames, name.c_str());
        }
    }

    renderer::rhi::RenderExecutor& m_executor;
    std::atomic<bool> m_recording = false;
    std::atomic<int> m_frames = 0;
    std::atomic<int> m_lastEnded = 0;
    unsigned int m_zone = 0;
    bool m_open = false;
    // The passes open on the render thread, innermost last.
    std::vector<std::string> m_sections;
    std::mutex m_mutex;
    std::vector<Zone> m_zones;
};

} // namespace vistrel::bench
