#pragma once

// The render device the UI draws through, on the rendering interface: the kit's textures and
// render targets become rendering-interface textures and targets (a stencil attachment, and a
// multisampled colour texture with a resolve texture when samples are asked for), and every
// batch becomes one draw call of "Noesis.glsl" in the program variant of the batch's shader,
// executed at once. Render thread only; the constructor throws std::runtime_error when the
// device has no stencil format.

#include "rl/gui/kit/RenderDevice.h"

#include "rhi/DrawCall.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/RenderTarget.h"
#include "rhi/SamplerSpecification.h"
#include "rhi/shader/UberParams.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace vistrel::renderer::rhi {
class RenderExecutor;
class Texture2D;
class VBO;
class IBO;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl::gui::noesis {

class VistrelNoesisRenderTarget;
class VistrelNoesisTexture;

class VistrelNoesisRenderDevice final : public Noesis::RenderDevice, public rhi::GPUResourceAllocatorUser {
public:
    struct ProgramInfo {
        uint8_t vertexFormatMask = 0;
        rhi::shader::UberParams params;
    };
    template <typename Buffer>
    struct DynamicBuffer {
        std::vector<uint8_t> staging;
        std::shared_ptr<Buffer> buffer;
    };

    static constexpr size_t ProgramCount = 84;
    // Bits of the vertex format mask.
    static constexpr uint8_t VF_Color = 1;
    static constexpr uint8_t VF_Tex0 = 2;
    static constexpr uint8_t VF_Tex1 = 4;
    static constexpr uint8_t VF_Coverage = 8;

    VistrelNoesisRenderDevice(const rhi::GPUResourceAllocatorPtr& allocator, rhi::RenderExecutor& executor);
    ~VistrelNoesisRenderDevice() override;

    const Noesis::DeviceCaps& GetCaps() const override { return m_caps; }
    Noesis::Ptr<Noesis::RenderTarget> CreateRenderTarget(const char* label, uint32_t width, uint32_t height,
                                                         uint32_t sampleCount) override;
    Noesis::Ptr<Noesis::RenderTarget> CloneRenderTarget(const char* label, Noesis::RenderTarget* shared) override;
    Noesis::Ptr<Noesis::Texture> CreateTexture(const char* label, uint32_t width, uint32_t height, uint32_t numLevels,
                                               Noesis::TextureFormat format) override;
    void UpdateTexture(Noesis::Texture* texture, uint32_t level, uint32_t x, uint32_t y, uint32_t width,
                       uint32_t height, const void* data) override;
    void BeginRender(bool offscreen) override;
    void SetRenderTarget(Noesis::RenderTarget* surface) override;
    void BeginTile(const Noesis::Tile& tile, uint32_t surfaceWidth, uint32_t surfaceHeight) override;
    void EndTile() override;
    void ResolveRenderTarget(Noesis::RenderTarget* surface, const Noesis::Tile* tiles, uint32_t numTiles) override;
    void EndRender() override {}
    void* MapVertices(uint32_t bytes) override;
    void UnmapVertices() override;
    void* MapIndices(uint32_t bytes) override;
    void UnmapIndices() override;
    void DrawBatch(const Noesis::Batch& batch) override;

    // A renderer texture shown in the UI (rows bottom first); null for a null texture.
    static Noesis::Ptr<Noesis::Texture> WrapTexture(const std::shared_ptr<rhi::Texture2D>& texture);
    // The window's frame buffer (colour, depth-stencil) as a target of no size of its own.
    static std::unique_ptr<VistrelNoesisRenderTarget>
    WrapScreenRenderTarget(const std::pair<rhi::RenderTarget, rhi::RenderTarget>& targets);
    static Noesis::Ptr<VistrelNoesisRenderTarget>
    WrapRenderTarget(const std::pair<rhi::RenderTarget, rhi::RenderTarget>& targets);

    void SetExternalRenderTarget(VistrelNoesisRenderTarget* target);
    void InvalidateStateCache();

    // The sampler of a kit sampler-state byte.
    static rhi::SamplerSpecification SamplerSpec(uint8_t samplerState);
    // The packed render state of a kit render-state byte and stencil reference.
    static uint32_t RenderState(uint8_t renderState, uint8_t stencilRef);
    const ProgramInfo& program(uint8_t shader) const { return m_programs[shader]; }
    uint32_t stride(uint8_t mask) const { return m_vertexStrides[mask & 15]; }
    rhi::TextureFormat stencilFormat() const noexcept { return m_stencilFormat; }
    // The draw call a batch becomes (without executing it); tests inspect it.
    rhi::DrawCall buildDrawCall(const Noesis::Batch& batch);

private:
    void initTexture(VistrelNoesisTexture& texture, const char* name, uint32_t width, uint32_t height, uint32_t levels,
                     rhi::TextureFormat format, uint32_t usage);
    void attach(VistrelNoesisRenderTarget& target, std::shared_ptr<rhi::Texture2D> multisampled,
                std::shared_ptr<rhi::Texture2D> stencil);

    rhi::RenderExecutor& m_executor;
    Noesis::DeviceCaps m_caps;
    std::array<uint32_t, 16> m_vertexStrides{};
    DynamicBuffer<rhi::VBO> m_vertices;
    DynamicBuffer<rhi::IBO> m_indices;
    std::array<ProgramInfo, ProgramCount> m_programs;
    VistrelNoesisRenderTarget* m_currentTarget = nullptr;
    bool m_tileClearPending = false;
    bool m_newTargetPending = false;
    bool m_tileActive = false;
    Noesis::Tile m_tile;
    std::array<float, 4> m_clearColor{};
    uint32_t m_stencilClear = 0;
    rhi::TextureFormat m_stencilFormat = rhi::TextureFormat::UNDEFINED;
};

} // namespace vistrel::renderer::rl::gui::noesis
