#pragma once

// The records auxiliary renderables are drawn from, as the GPU reads them: a renderable's
// placement and the material of one index group of it.

#include <cstdint>

namespace vistrel::renderer::rl::auxrenderables::DrawRenderables {

// The model matrix and the normals' matrix, both column-major.
struct ModelMatrices {
    float model[16];
    float normal[16];
};
static_assert(sizeof(ModelMatrices) == 128);

// Texture indices (two 32-bit words each, low first), colours in linear space, and the rest of
// the material as the shader reads it.
struct AuxMaterial {
    uint32_t albedoTexture[2];
    uint32_t roughnessTexture[2];
    float color[4];
    float emissive[3];
    float roughness;
    float specular;
    float shaderParameter;
    uint32_t depthTest;
    uint32_t shaderFlag;
};
static_assert(sizeof(AuxMaterial) == 64);

} // namespace vistrel::renderer::rl::auxrenderables::DrawRenderables
