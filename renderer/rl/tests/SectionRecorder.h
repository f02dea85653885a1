#pragma once

// The named sections that an executor opens, each indented by how many enclose it, and what a
// frame's driver is expected to open from the list of passes.

#include "rl/frame/FramePassWalk.h"

#include "rhi/IRenderExecutorListener.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel::renderer::rl::testing {

class SectionRecorder : public rhi::IRenderExecutorListener {
public:
    void beforeDrawCall(const rhi::DrawCall&, rhi::GraphicsApiMode) override {}
    void afterDrawCall(const rhi::DrawCall&, rhi::GraphicsApiMode) override {}
    void onStartFrame(unsigned int) override {}
    void onEndFrame() override {}
    void onSectionBegin(std::string_view name) override
    {
        opened.emplace_back(std::string(depth, ' ') + std::string(name));
        ++depth;
    }
    void onSectionEnd() override { --depth; }

    std::vector<std::string> opened;
    std::size_t depth = 0;
};

// The names of a driver's passes in the list's order, less those left out, indented by `depth`.
inline std::vector<std::string> ListedPasses(FrameDriver driver, const std::vector<FramePass>& leftOut,
                                             std::size_t depth)
{
    std::vector<std::string> passes;
    for (std::size_t i = 0; i < FramePassCount; ++i) {
        const FramePass pass = FramePass(i);
        if (frameDriver(pass) == driver && std::find(leftOut.begin(), leftOut.end(), pass) == leftOut.end()) {
            passes.push_back(std::string(depth, ' ') + std::string(frameName(pass)));
        }
    }
    return passes;
}

} // namespace vistrel::renderer::rl::testing
