#pragma once

// The named sections that an executor opens, each indented by how many enclose it.

#include "rhi/IRenderExecutorListener.h"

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

} // namespace vistrel::renderer::rl::testing
