#pragma once

// The path-space filtering map of the GI tracing passes: a GPU hash map in which the tracing
// shaders store the radiance their paths find at a surface point, by a cell of path space (the
// point's position quantised to a cell that grows with the distance from the camera, and its
// normal's dominant direction), and from which neighbouring paths read the cell's mean
// (`shaders/Vistrel/GI/PathSpaceFiltering.glsl`). Each slot keeps a 32-bit fingerprint of its cell
// (0: free) and a 16-byte payload (summed radiance and the sample count). This side allocates the
// map, keeps the parameter block the shaders read, counts frames, clears the map on request and
// sets up the passes that use it. Render thread only; the map is shared between passes only
// through the order of submission.

#include "rl/base/RendererSubclass.h"

#include "rhi/GPUResourceAllocatorUser.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vistrel::renderer {
class CVarRegistry;
}
namespace vistrel::renderer::rhi {
class DrawCall;
class SSBO;
namespace shader {
class UberParams;
}
} // namespace vistrel::renderer::rhi
namespace vistrel::renderer::vulkan {
class Device;
}
namespace vistrel::renderer::rl {
class RenderingMode;
}

namespace vistrel::renderer::rl::gi::hwrt {

namespace PSFInterface {

// The block "PSFParamsBuffer", byte for byte (44 bytes).
struct PSFParameters {
    // Slots of the map.
    uint32_t entryCount = 8388608;
    // Cells per metre of the finest level; the cells change with it, so a change clears the map.
    uint32_t gridResolution = 8;
    // A cell's sample count stops growing here (older samples then weigh less).
    uint32_t maxSamples = 1024;
    uint32_t frameCounter = 0;
    // A cell's edge grows by this share of its distance from the camera.
    float distanceScale = 0.1f;
    // How far a lookup's position is jittered, in cells.
    float jitterScale = 0.5f;
    float normalWeight = 1.0f;
    float temporalWeight = 0.3f;
    // Below this weight a lookup reports no result.
    float minWeight = 0.01f;
    uint32_t flags = 0;
    // Slots probed after the hashed one before an insertion or lookup gives up.
    uint32_t probeSteps = 27;
};
static_assert(sizeof(PSFParameters) == 44);

} // namespace PSFInterface

class GIPathSpaceFiltering : public rhi::GPUResourceAllocatorUser, public RendererSubclass {
public:
    static constexpr uint32_t MinEntryCount = 1000000;
    static constexpr uint32_t MaxEntryCount = 107374182;

    // `hasAtomicFloatSupport`: the device adds floats atomically in storage buffers.
    GIPathSpaceFiltering(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::GPUResourceAllocator>& allocator,
                         const std::shared_ptr<rhi::RenderTargetManager>& targets, const CVarRegistry& registry,
                         const RenderingMode& renderingMode, bool hasAtomicFloatSupport);
    ~GIPathSpaceFiltering() override;

    // Nothing beyond what every ray-tracing device has is needed.
    static bool RequiredExtensionsAreAvailable(const vulkan::Device& device) noexcept;
    // The name of a hash function selector (0 .. 7), "<UnknownHashFunction>" for any other.
    static std::string HashFunctionName(int32_t selector);

    // Counts the frame (wrapping); once per frame while GI traces.
    void prepareFrame(const RenderingMode& mode, float upscaleFactor);
    // Empties the map.
    void flush();
    // Takes the block; a new entry count reallocates the map, else a new grid resolution clears it.
    void updateParameters(const PSFInterface::PSFParameters& parameters);
    // Clamps the entry count into [MinEntryCount, MaxEntryCount] and makes both buffers anew,
    // cleared.
    void allocateHashMap();

    // The macros of a pass that uses the map (nothing while disabled).
    void setSharedUberParams(rhi::shader::UberParams& params, bool screenSpacePass) const;
    // The block, the two buffers and the blue-noise tables (nothing while disabled).
    void setSharedResourceBindings(rhi::DrawCall& drawCall) const;

    const PSFInterface::PSFParameters& getParameters() const noexcept { return *m_parameters; }
    const std::shared_ptr<rhi::SSBO>& getFingerprints() const noexcept { return m_fingerprints; }
    const std::shared_ptr<rhi::SSBO>& getPayload() const noexcept { return m_payload; }
    bool hasAtomicFloat() const noexcept { return m_hasAtomicFloatSupport; }
    bool isEnabled() const noexcept { return m_enabled; }
    void setEnabled(bool enabled) noexcept { m_enabled = enabled; }
    bool collectsReference() const noexcept { return m_collectReference; }
    void setWritesEnabled(bool enabled) noexcept { m_writesEnabled = enabled; }
    void setHashFunctions(int32_t slotHash, int32_t fingerprintHash) noexcept
    {
        m_hashFunction = slotHash;
        m_fingerprintFunction = fingerprintHash;
    }

private:
    const CVarRegistry& m_registry;
    const RenderingMode& m_renderingMode;
    bool m_hasAtomicFloatSupport = false;
    bool m_enabled = true;
    bool m_collectReference = false;
    bool m_writesEnabled = true;
    std::shared_ptr<rhi::SSBO> m_fingerprints;
    std::shared_ptr<rhi::SSBO> m_payload;
    std::unique_ptr<PSFInterface::PSFParameters> m_parameters;
    int32_t m_hashFunction = 1;
    int32_t m_fingerprintFunction = 4;
};

} // namespace vistrel::renderer::rl::gi::hwrt
