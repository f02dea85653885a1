// Named sections as debug labels of the command stream: on every device that takes them (the
// processor's too), in command buffers the executor started, and across its submissions.

#include "ExecutorTestSupport.h"
#include "VulkanExecutorTestAccess.h"
#include "vulkan/device/Device.h"
#include "vulkan/executor/CommandBuffer.h"
#include "vulkan/executor/VulkanExecutor.h"

#include "rhi/RenderExecutor.h"

#include <ostream>
#include <string>
#include <vector>

namespace vistrel::renderer::vulkan::testing {
namespace {

// A step of a case: open a section, close one, or submit what was recorded.
enum class Step { Open, Close, Submit };

struct SectionCase {
    const char* name;
    std::vector<Step> steps;
    // The labels open in the executor's current command buffer after the steps.
    unsigned openLabels;
};

void PrintTo(const SectionCase& test, std::ostream* out)
{
    *out << test.name;
}

const SectionCase SectionCases[] = {
    {"OpenedAfterASubmission", {Step::Submit, Step::Open}, 1},
    {"Nested", {Step::Open, Step::Open}, 2},
    {"OpenAcrossASubmission", {Step::Open, Step::Open, Step::Submit}, 2},
    {"ClosedAfterASubmission", {Step::Open, Step::Open, Step::Submit, Step::Close}, 1},
    {"AllClosed", {Step::Open, Step::Submit, Step::Open, Step::Close, Step::Close}, 0},
};

class NamedSectionTest : public ExecutorTest, public ::testing::WithParamInterface<SectionCase> {};

// A label goes into the command buffer the executor started for its slot (before, a section opened
// just after a submission began the next slot's buffer on its own, while the GPU could still be
// running it, and the executor's own start then reset it); the labels open when a command buffer
// is submitted are opened again in the next one.
TEST_P(NamedSectionTest, LabelsTheExecutorsCommandBufferAndCarriesOpenLabelsAcrossSubmissions)
{
    const SectionCase& test = GetParam();
    ASSERT_NE(device().getDispatcher().vkCmdBeginDebugUtilsLabelEXT, nullptr) << "the test device takes labels";
    VulkanExecutorTestAccess access = internals(vulkanExecutor());
    unsigned open = 0;
    for (const Step step : test.steps) {
        switch (step) {
        case Step::Open:
            executor().beginNamedSection("Section" + std::to_string(open++));
            EXPECT_TRUE(access.isRecording()) << "in a command buffer the executor started";
            break;
        case Step::Close:
            executor().endNamedSection();
            --open;
            break;
        case Step::Submit:
            access.submitPendingCommands();
            break;
        }
    }
    if (test.openLabels > 0 || access.isRecording()) {
        access.requestCommandBufferInternal();
        EXPECT_EQ(access.currentCommandBuffer().openLabels(), test.openLabels);
    }
    for (; open > 0; --open) {
        executor().endNamedSection();
    }
    finishGpuWork();
}

INSTANTIATE_TEST_SUITE_P(Steps, NamedSectionTest, ::testing::ValuesIn(SectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vistrel::renderer::vulkan::testing
