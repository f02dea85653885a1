/*
 * Keeps a hash map on the GPU, made of a fingerprint buffer and a payload buffer, and hands it to
 * the passes that use it. A pass takes its shader macros from one method and its bindings from
 * another; both test the same enabled flag, so it must not change between the two calls for one
 * pass. The parameter block travels with the bindings, and its entry count sets the size of both
 * buffers. Changing that count reallocates the map, while changing the grid resolution only clears
 * it.
 */
#include "rl/gi/hwrt/GIPathSpaceFiltering.h"

#include "rl/sampling/BlueNoiseSampler.h"

#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/ResourceBindings.h"
#include "rhi/TypedBuffers.h"
#include "rhi/shader/UberParams.h"

#include <algorithm>
#include <array>

namespace vistrel::renderer::rl::gi::hwrt {

namespace {

// The position is the selector and the text goes into the shaders as a macro value, so reordering
// changes what a selector means and each name must exist in the shader code.
constexpr std::array<const char*, 8> HashFunctions{"hash32_dummy",    "hash32_wang1", "hash32_wang2", "hash32_jenkins1",
                                                   "hash32_jenkins2", "hash32_xor1",  "hash32_xor2",  "hash32_xor3"};

} // namespace

GIPathSpaceFiltering::GIPathSpaceFiltering(rhi::RenderExecutor& executorToUse,
                                           const std::shared_ptr<rhi::GPUResourceAllocator>& allocator,
                                           const std::shared_ptr<rhi::RenderTargetManager>& targets,
                                           const CVarRegistry& registry, const RenderingMode& renderingMode,
                                           bool hasAtomicFloatSupport)
    : rhi::GPUResourceAllocatorUser("GIPathSpaceFiltering", allocator, 0,
                                    rhi::GpuMemoryTrackerBase::AllocationGroup::GI)
    , RendererSubclass(executorToUse, targets)
    , m_registry(registry)
    , m_renderingMode(renderingMode)
    , m_hasAtomicFloatSupport(hasAtomicFloatSupport)
    , m_parameters(std::make_unique<PSFInterface::PSFParameters>())
{
    // The map is allocated here whether or not filtering is enabled, from the default entry count.
    allocateHashMap();
}

GIPathSpaceFiltering::~GIPathSpaceFiltering() = default;

bool GIPathSpaceFiltering::RequiredExtensionsAreAvailable(const vulkan::Device&) noexcept
{
    // No device is turned down: atomic float support is passed to the constructor instead and only
    // selects a shader macro.
    return true;
}

std::string GIPathSpaceFiltering::HashFunctionName(int32_t selector)
{
    // Selectors 0 to 7 are valid: 7 gives hash32_xor3, while -1 and 8 give the fallback, which is
    // no valid shader identifier.
    if (selector < 0 || size_t(selector) >= HashFunctions.size()) {
        return "<UnknownHashFunction>";
    }
    return HashFunctions[size_t(selector)];
}

void GIPathSpaceFiltering::prepareFrame(const RenderingMode&, float)
{
    ++m_parameters->frameCounter;
}

void GIPathSpaceFiltering::flush()
{
    if (m_fingerprints) {
        executor.clearBuffer(*m_fingerprints);
    }
    if (m_payload) {
        executor.clearBuffer(*m_payload);
    }
}

void GIPathSpaceFiltering::updateParameters(const PSFInterface::PSFParameters& parameters)
{
    // Copied before the overwrite, since the comparisons below need the old values. The overwrite
    // also replaces the frame counter with the caller's.
    const PSFInterface::PSFParameters previous = *m_parameters;
    *m_parameters = parameters;
    if (parameters.entryCount != previous.entryCount) {
        allocateHashMap();
    } else if (parameters.gridResolution != previous.gridResolution) {
        // Entries gathered at another grid resolution no longer fit, but the buffers' size still
        // does.
        flush();
    }
}

void GIPathSpaceFiltering::allocateHashMap()
{
    // The clamped count is written back so that the shaders, which receive this block, see the
    // size the buffers really have.
    m_parameters->entryCount = std::clamp(m_parameters->entryCount, MinEntryCount, MaxEntryCount);
    const uint64_t entries = m_parameters->entryCount;
    // Cleared by transfers, and readable for inspection.
    const rhi::BufferUsageFlags usage = rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::STORAGE)
                                        | rhi::BufferUsageFlagBits::TRANSFER_DST
                                        | rhi::BufferUsageFlagBits::TRANSFER_SRC;
    // The old map goes before the new one is made: at the largest size both would not fit.
    m_fingerprints.reset();
    m_payload.reset();
    m_fingerprints = allocateBufferPtr<rhi::SSBO>("PSF::HashMapFingerprints", unsigned(4 * entries), nullptr, usage,
                                                  rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
    // At 16 bytes an entry, 1,048,576 entries take 16 MiB. The size is narrowed to 32 bits, so
    // MaxEntryCount must stay below 268,435,456, where it would wrap to 0.
    m_payload = allocateBufferPtr<rhi::SSBO>("PSF::HashMapPayload", unsigned(16 * entries), nullptr, usage,
                                             rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
    // The buffers are created without initial data, so they must be cleared before a pass looks
    // anything up.
    flush();
}

void GIPathSpaceFiltering::setSharedUberParams(rhi::shader::UberParams& params, bool screenSpacePass) const
{
    if (!m_enabled) {
        return;
    }
    params.setEmptyMacro("PATH_SPACE_FILTERING", true);
    params.setEmptyMacro("HAS_ATOMIC_FLOAT_SUPPORT", m_hasAtomicFloatSupport);
    params.setEmptyMacro("PSF_SCREENSPACE_PASS", screenSpacePass);
    // Only the screen-space pass can be kept from writing; other passes fill the map even with
    // writes disabled.
    params.setEmptyMacro("PSF_SKIP_WRITE", screenSpacePass && !m_writesEnabled);
    params.setMacro("PSF_HASH_FUNCTION", HashFunctionName(m_hashFunction));
    params.setMacro("PSF_FINGERPRINT_FUNCTION", HashFunctionName(m_fingerprintFunction));
    params.setConstant("PSF_COLLISION_RESOLUTION_STRATEGY", 0);
    params.setEmptyMacro("BLUE_NOISE_SAMPLER", true);
}

void GIPathSpaceFiltering::setSharedResourceBindings(rhi::DrawCall& drawCall) const
{
    if (!m_enabled) {
        return;
    }
    drawCall.attachResource("PSFParamsBuffer", rhi::DataBlock<64>::fromValue(*m_parameters));
    const rhi::BufferAccessDirectionFlags readWrite =
        rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ)
        | rhi::BufferAccessDirectionFlagBits::WRITE;
    drawCall.storageBuffer("PSFHashMapFingerprints", m_fingerprints, readWrite, true, {});
    drawCall.storageBuffer("PSFHashMapPayload", m_payload, readWrite, true, {});
    // Goes with the BLUE_NOISE_SAMPLER macro, and comes before the loop so that the loop can find
    // the table slots.
    BlueNoiseSampler::Setup(drawCall, m_registry, BlueNoiseSampler::SppVariant::SPP_64);
    // The trace that fills the map draws its own random numbers (its bindings of those slots hold
    // the hierarchy): the tables are there for the variants that sample them.
    for (const char* table : {"SobolBuffer", "ScramblingTileBuffer", "RankingTileBuffer"}) {
        const int slot = drawCall.findIndexOfResource(table);
        // A negative index means the draw call has no such table. The flag is added to the slot's
        // others, not put in their place.
        if (slot >= 0) {
            drawCall.resources[size_t(slot)].flags |= rhi::BindingFlagBits::OPTIONAL;
        }
    }
}

} // namespace vistrel::renderer::rl::gi::hwrt
