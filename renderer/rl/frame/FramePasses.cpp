#include "rl/frame/FramePasses.h"

#include "foundation/Log.h"

#include <optional>

namespace vistrel::renderer::rl {

namespace {

// The last pass opened on this thread at the frame renderer's level and at the view's. The first
// pass of each level starts it anew (a frame, a view).
thread_local std::optional<FramePass> t_lastFramePass;
thread_local std::optional<FramePass> t_lastViewPass;

void checkOrder(FramePass pass)
{
    const bool viewPass = pass >= FirstViewPass;
    std::optional<FramePass>& last = viewPass ? t_lastViewPass : t_lastFramePass;
    if (pass == (viewPass ? FirstViewPass : FramePass::LocalShadowMaps)) {
        last.reset();
    }
    if (last && *last >= pass) {
        PLOG_ERROR << "The frame pass " << frameName(pass) << " runs after " << frameName(*last)
                   << ", against the frame's order";
    }
    last = pass;
}

} // namespace

FramePassScope::FramePassScope(rhi::RenderExecutor& executor, FramePass pass)
    : m_executor(executor)
{
    checkOrder(pass);
    m_executor.beginNamedSection(frameName(pass));
}

FramePassScope::~FramePassScope()
{
    m_executor.endNamedSection();
}

} // namespace vistrel::renderer::rl
