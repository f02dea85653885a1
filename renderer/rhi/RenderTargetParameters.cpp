/*
 * Turns a pooled target request into a concrete size, decides whether a slot's texture can serve
 * it through a view, and prints it for error messages. The size of a relative request has to be
 * brought up to date before the eligibility tests, because they compare resolutions exactly.
 */
#include "rhi/RenderTargetParameters.h"

#include <bitset>
#include <cmath>

namespace vistrel::renderer::rhi {

RenderTargetParameters::RenderTargetParameters(std::string_view requestName,
                                               const TextureDefinitionParameters& definition, ResolutionType type,
                                               const glm::vec2& ratio)
    : TextureDefinitionParameters(definition)
    , name(requestName)
    , ratioToResolutionType(ratio)
    , resolutionType(type)
{
}

void RenderTargetParameters::updateRequestResolution(const glm::uvec2& shadingResolution,
                                                     const glm::uvec2& outputResolution)
{
    // Stays unset for absolute requests, which leave before it is read.
    glm::uvec2 base;
    if (resolutionType == ResolutionType::RelativeToShading) {
        base = shadingResolution;
    } else if (resolutionType == ResolutionType::RelativeToOutput) {
        base = outputResolution;
    } else {
        return;
    }
    // Rounding up keeps a partly covered pixel: a base width of 1921 at ratio 0.5 gives 960.5 and
    // so 961. The layer count in z is not scaled.
    resolution.x = static_cast<uint32_t>(std::ceil(static_cast<float>(base.x) * ratioToResolutionType.x));
    resolution.y = static_cast<uint32_t>(std::ceil(static_cast<float>(base.y) * ratioToResolutionType.y));
}

bool RenderTargetParameters::eligibleForTextureView(const RenderTargetParameters& other) const noexcept
{
    if (texType != other.texType || resolution != other.resolution) {
        return false;
    }
    // Only the slot's usage counts, not the request's, so swapping the two sides can change the
    // answer.
    if (other.usage.isSet(TextureUsageFlagBits::MUTABLE_FORMAT)) {
        return formatsMatchForView(texFormat, other.texFormat);
    }
    return texFormat == other.texFormat;
}

bool RenderTargetParameters::potentiallyEligibleForTextureView(const RenderTargetParameters& other) const noexcept
{
    return texType == other.texType && resolution == other.resolution
           && formatsMatchForView(texFormat, other.texFormat);
}

std::string toString(const RenderTargetParameters& parameters)
{
    std::ostringstream text;
    // Only the low eight usage bits are printed; the default 0x2C shows as 00101100.
    text << "RenderTargetParameters[name: '" << parameters.name
         << "', resolution type: " << static_cast<uint32_t>(parameters.resolutionType) << "', ratioToResolutionType: ("
         << parameters.ratioToResolutionType.x << ", " << parameters.ratioToResolutionType.y << ")"
         << ", usage: " << std::bitset<8>(static_cast<unsigned long>(parameters.usage.getValue() & 0xFF))
         << ", texType: " << toString(parameters.texType) << ", texFormat: " << toString(parameters.texFormat)
         << ", resolution: " << parameters.resolution.x << "x" << parameters.resolution.y << "x"
         << parameters.resolution.z << ", mipmapLevels: " << parameters.mipmapLevels
         << ", samplerSpec: " << getDescriptiveString(parameters.samplerSpec) << "]";
    return text.str();
}

} // namespace vistrel::renderer::rhi
