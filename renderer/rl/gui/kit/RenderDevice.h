#pragma once

// The interface through which the layer draws: the program's render device implements it on
// the rendering interface. The layer hands it textures to create and update, vertex and index
// data to map, and one batch per run of primitives that share a shader and textures. Shader
// numbers are effect x 16 + paint; vertex layouts follow from the shader (see the device).

#include "rl/gui/kit/BaseComponent.h"
#include "rl/gui/kit/TypeClass.h"

#include <cstdint>

namespace Noesis {

enum class TextureFormat : int32_t { RGBA8 = 0, R8 = 1 };

class Texture : public BaseComponent {
public:
    virtual uint32_t GetWidth() const = 0;
    virtual uint32_t GetHeight() const = 0;
    virtual bool HasMipMaps() const = 0;
    virtual bool IsInverted() const = 0;
};

class RenderTarget : public BaseComponent {
public:
    virtual Texture* GetTexture() = 0;
};

struct DeviceCaps {
    float centerPixelOffset = 0.0f;
    uint32_t dynamicVerticesSize = 512 * 1024;
    uint32_t dynamicIndicesSize = 128 * 1024;
    bool linearRendering = false;
};

struct Tile {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

namespace Shader {
enum Effect : uint8_t { RGBA = 0, Mask = 1, Path = 2, PathAA = 3, Image = 4, Text = 5 };
enum Paint : uint8_t { Solid = 0, Linear = 1, Radial = 2, Pattern = 3 };
constexpr uint8_t Number(Effect effect, Paint paint)
{
    return static_cast<uint8_t>(effect * 16 + paint);
}
} // namespace Shader

// Bit 0 scissor, bit 1 colour writes, bits 2-3 blend mode (0 source, 1 source-over), bits 4-5
// stencil mode (0 off, 1 equal and keep, 2 equal and increment, 3 equal and decrement).
struct RenderState {
    uint8_t v = 0;
};
// Bits 0-2 wrap mode, bit 3 linear min/mag filter, bits 4-5 mip filter.
struct SamplerState {
    uint8_t v = 0;
};

struct Batch {
    uint8_t shader = 0;
    RenderState renderState;
    uint8_t stencilRef = 0;
    Texture* pattern = nullptr;
    SamplerState patternSampler;
    Texture* ramps = nullptr;
    SamplerState rampsSampler;
    Texture* image = nullptr;
    SamplerState imageSampler;
    Texture* glyphs = nullptr;
    SamplerState glyphsSampler;
    // Bytes into the mapped vertices where the batch's vertices start.
    uint32_t vertexOffset = 0;
    uint32_t numVertices = 0;
    uint32_t startIndex = 0;
    uint32_t numIndices = 0;
    const float* projMtx = nullptr;
    const float* opacity = nullptr;
    const float* rgba = nullptr;
    const float* radialGrad = nullptr;
};

class RenderDevice : public BaseComponent {
public:
    virtual const DeviceCaps& GetCaps() const = 0;
    virtual Ptr<RenderTarget> CreateRenderTarget(const char* label, uint32_t width, uint32_t height,
                                                 uint32_t sampleCount) = 0;
    virtual Ptr<RenderTarget> CloneRenderTarget(const char* label, RenderTarget* shared) = 0;
    virtual Ptr<Texture> CreateTexture(const char* label, uint32_t width, uint32_t height, uint32_t numLevels,
                                       TextureFormat format) = 0;
    virtual void UpdateTexture(Texture* texture, uint32_t level, uint32_t x, uint32_t y, uint32_t width,
                               uint32_t height, const void* data) = 0;
    virtual void BeginRender(bool offscreen) = 0;
    virtual void SetRenderTarget(RenderTarget* surface) = 0;
    virtual void BeginTile(const Tile& tile, uint32_t surfaceWidth, uint32_t surfaceHeight) = 0;
    virtual void EndTile() = 0;
    virtual void ResolveRenderTarget(RenderTarget* surface, const Tile* tiles, uint32_t numTiles) = 0;
    virtual void EndRender() = 0;
    virtual void* MapVertices(uint32_t bytes) = 0;
    virtual void UnmapVertices() = 0;
    virtual void* MapIndices(uint32_t bytes) = 0;
    virtual void UnmapIndices() = 0;
    virtual void DrawBatch(const Batch& batch) = 0;
};

} // namespace Noesis
