// RenderInstanceBase: the render-target debug view that fb_showRt asks for.

#include "rl/instance/RenderInstanceBase.h"
#include "rl/overlay/ScreenText.h"

#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

namespace vistrel::renderer::rl {

namespace {

std::string upper(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return result;
}

// The corners and texture coordinates of tile j of n across the bottom of the screen.
struct FbShowRtParams {
    glm::vec4 corners[4];
    glm::vec4 uvs[4];
};
static_assert(sizeof(FbShowRtParams) == 128);

FbShowRtParams tileParams(size_t j, size_t n)
{
    const float h = 1.0f / float(n);
    const float left = 2.0f * float(j) * h - 1.0f;
    const float right = 2.0f * float(j + 1) * h - 1.0f;
    const float top = 2.0f * h - 1.0f;
    return FbShowRtParams{{glm::vec4(left, top, 0, 0), glm::vec4(left, -1.0f, 0, 0), glm::vec4(right, top, 0, 0),
                           glm::vec4(right, -1.0f, 0, 0)},
                          {glm::vec4(0, 1, 0, 0), glm::vec4(0, 0, 0, 0), glm::vec4(1, 1, 0, 0), glm::vec4(1, 0, 0, 0)}};
}

} // namespace

RenderInstanceBase::DebugViewRequest RenderInstanceBase::ParseDebugViewRequest(std::string_view value)
{
    DebugViewRequest request;
    std::istringstream words{std::string(value)};
    for (std::string word; words >> word;) {
        request.names.push_back(word);
    }
    for (int check = 0; check < 4 && !request.names.empty(); ++check) {
        const std::string& last = request.names.back();
        if (!last.empty() && last.front() == '-') {
            request.viewParameter = upper(std::string_view(last).substr(1));
            request.names.pop_back();
        } else if (!last.empty() && last.front() == ':') {
            int index = 0;
            const char* begin = last.data() + 1;
            const char* end = last.data() + last.size();
            const auto [ptr, error] = std::from_chars(begin, end, index);
            if (error == std::errc() && ptr == end) {
                request.index = index;
            }
            request.names.pop_back();
        }
    }
    return request;
}

void RenderInstanceBase::debugDrawFramebuffer(const rhi::RenderTarget& colourTarget,
                                              const rhi::RenderTarget& depthStencilTarget) const
{
    const std::string& value = registry.fb_showRt.value;
    if (value.empty() || !fboManager) {
        return;
    }
    const DebugViewRequest request = ParseDebugViewRequest(value);
    fboManager->lockTargets(value);
    if (request.names.empty()) {
        return;
    }
    std::vector<std::pair<std::string, rhi::RenderTarget>> matches = fboManager->getRenderTargets(request.names);
    if (request.index && *request.index >= 0 && size_t(*request.index) < matches.size()) {
        matches = {matches[size_t(*request.index)]};
    }
    const float h = 1.0f / float(matches.size());
    for (size_t j = 0; j < matches.size(); ++j) {
        const rhi::RenderTarget& shown = matches[j].second;
        if (m_screenText) {
            m_screenText->printMessage(overlay::ScreenTextType::Shadowed, 0.0f,
                                       glm::vec2(float(j) * h + h / 2.0f, 0.9f), "%s %s", matches[j].first.c_str(),
                                       request.viewParameter.c_str());
        }
        if (!shown.isTexture()) {
            continue;
        }
        rhi::shader::UberParams params;
        if (!request.viewParameter.empty()) {
            params.setEmptyMacro(request.viewParameter, true);
        }
        rhi::DrawCall call;
        call.setShader("Vistrel/Frame/FbShowRt.glsl", params);
        // Nearest sampling: the packed-word targets have no linear filtering.
        call.uniformSampler("DebugTexture", shown,
                            rhi::SamplerSpecification(rhi::TextureFilter::NEAREST, rhi::TextureFilter::NEAREST,
                                                      rhi::TextureWrapMode::CLAMP_TO_EDGE,
                                                      rhi::TextureWrapMode::CLAMP_TO_EDGE,
                                                      rhi::TextureWrapMode::CLAMP_TO_EDGE));
        call.setRenderTargets(colourTarget, depthStencilTarget);
        call.pipelineState.blend = rhi::BlendState();
        call.pipelineState.depthStencil =
            rhi::DepthStencilState(rhi::DepthState(false, rhi::CompareOperator::LESS, false), rhi::StencilState());
        call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
        call.setupDrawArrays(rhi::PrimitiveType::TRIANGLE_STRIP, 0, 4);
        call.attachResource("FbShowRtParams", rhi::DataBlock<128>::fromValue(tileParams(j, matches.size())));
        executor.executeDrawCall(call);
    }
}

} // namespace vistrel::renderer::rl
