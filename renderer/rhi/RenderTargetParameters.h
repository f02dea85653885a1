#pragma once

// A request to the render target pool: the texture to create, the request's name, how its size
// follows the frame and how it may be used.

#include "rhi/SamplerSpecification.h"
#include "rhi/TextureFormat.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

namespace vistrel::renderer::rhi {

struct TextureDefinitionParameters {
    TextureType texType = TextureType::Texture2D;
    TextureFormat texFormat = TextureFormat::UNDEFINED;
    // Width, height, and the number of array layers (0 and 1 both mean one layer).
    glm::uvec3 resolution{1, 1, 0};
    uint32_t mipmapLevels = 1;
    SamplerSpecification samplerSpec;
};

// The pool and the memory accounting rely on these values.
enum class ResolutionType : uint32_t {
    // The size in `resolution` is used as given.
    Absolute = 0,
    // Width and height follow the manager's shading resolution.
    RelativeToShading = 1,
    // Width and height follow the manager's output resolution.
    RelativeToOutput = 2,
};

inline constexpr TextureUsageFlags DefaultRenderTargetUsage = TextureUsageFlags(0x2C);

struct RenderTargetParameters : TextureDefinitionParameters {
    std::string name;
    glm::vec2 ratioToResolutionType{1.0f, 1.0f};
    ResolutionType resolutionType = ResolutionType::Absolute;
    // SAMPLED | ATTACHMENT | TRANSFER_DEST by default.
    TextureUsageFlags usage = DefaultRenderTargetUsage;

    RenderTargetParameters() = default;
    RenderTargetParameters(std::string_view requestName, const TextureDefinitionParameters& definition,
                           ResolutionType type, const glm::vec2& ratio);

    // For relative types: width and height = ceil(base x ratio), the base being the shading or
    // the output resolution. Absolute requests are left unchanged.
    void updateRequestResolution(const glm::uvec2& shadingResolution, const glm::uvec2& outputResolution);
    // This request may be served by a view of the slot `other`: same type and size, and a
    // format that fits (view-compatible when the slot is MUTABLE_FORMAT, else equal).
    bool eligibleForTextureView(const RenderTargetParameters& other) const noexcept;
    // As above, whatever the slot's usage.
    bool potentiallyEligibleForTextureView(const RenderTargetParameters& other) const noexcept;
};

std::string toString(const RenderTargetParameters& parameters);

// "RTParams [I + k]: <text>\n" for each parameter k of the list.
template <int I, typename... Parameters>
std::string getDescription(const Parameters&... parameters)
{
    std::ostringstream text;
    int index = I;
    ((text << "RTParams [" << index++ << "]: " << toString(parameters) << "\n"), ...);
    return text.str();
}

} // namespace vistrel::renderer::rhi
