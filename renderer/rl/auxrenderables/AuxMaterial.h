#pragma once

// The material of one index group of one auxiliary renderable: its colours, how it is blended and
// depth-tested, and optional textures. A plain value; the textures are shared.

#include "foundation/math/Color.h"
#include "rhi/PipelineStateEnums.h"

#include <cstdint>
#include <memory>

namespace vistrel::renderer::rhi {
class Texture2D;
}

namespace vistrel::renderer::rl::auxrenderables {

struct AuxMaterial {
    enum class AlphaBlending : uint32_t { None = 0, Blend = 1 };

    Color color{0.5f, 0.5f, 0.5f, 1.0f};
    float roughness = 0.5f;
    float specular = 1.0f;
    Color emissiveColor{0.05f, 0.05f, 0.05f, 1.0f};
    float shaderParameter = 3.0f;
    AlphaBlending alphaBlending = AlphaBlending::Blend;
    bool depthWrite = true;
    bool depthTest = true;
    std::shared_ptr<rhi::Texture2D> albedoTexture;
    std::shared_ptr<rhi::Texture2D> roughnessTexture;
    rhi::CullFaceMode cullFaceMode = rhi::CullFaceMode::NONE;
    uint8_t shaderFlag = 0;
    bool polygonOffset = false;
};

} // namespace vistrel::renderer::rl::auxrenderables
