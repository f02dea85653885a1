/*
 * Works in two stages driven by update(): a new file name takes an image through the loader,
 * packing and upload into m_loadedSkybox, and updateSkyboxData() then derives m_shadingSkybox from
 * it. The console variable slots draw nothing themselves: they set m_skyboxDataDirty, which
 * repeats just the second stage, or clear m_failedSkyboxPath, which permits a new first stage. The
 * sky box getters choose between the loaded and procedural cubes through one shared test,
 * isLoadedSkyboxUsed(). Exceptions from either stage end in update(), which clears
 * m_hasValidCubemap so that the getters fall back to the procedural sky.
 */
#include "textures/cubemaps/CubemapManager.h"

#include "textures/cubemaps/CubemapGenerator.h"
#include "textures/cubemaps/CubemapLoader.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/progress/ProgressListener.h"
#include "foundation/text/StringUtils.h"
#include "foundation/threading/IWatchdog.h"
#include "rhi/Cubemap.h"
#include "rhi/RenderExecutor.h"
#include "rhi/TransferOperation.h"

#include <glm/gtc/packing.hpp>

#include <cmath>
#include <exception>

namespace vistrel::renderer {

namespace {

// r_skyBoxRotation is in degrees, m_skyboxRotation in radians.
constexpr float DegreesToRadians = 0.017453292f;
constexpr float TwoPi = 6.2831855f;
constexpr rhi::SamplerSpecification ShadingSampler{0x3c00000000f8a485ull};
constexpr rhi::SamplerSpecification LoadedSampler{0x3c00000000f8a480ull};

// The loader's RGB floats in the format the cube map is made in.
std::vector<uint32_t> packFaces(const CubemapLoader& loader, rhi::TextureFormat format)
{
    const std::vector<glm::vec3>& texels = loader.getData();
    std::vector<uint32_t> packed;
    if (format == rhi::TextureFormat::RGBA_16F) {
        packed.reserve(texels.size() * 2);
        for (const glm::vec3& c : texels) {
            // The first component lands in the lowest 16 bits, so the low word holds red and green
            // and the high word blue and alpha. White gives 0x3C003C00 twice.
            const uint64_t halves = glm::packHalf4x16(glm::vec4(c, 1.0f));
            packed.push_back(uint32_t(halves));
            packed.push_back(uint32_t(halves >> 32));
        }
    } else {
        packed.reserve(texels.size());
        for (const glm::vec3& c : texels) {
            // The 11- and 10-bit floats have no sign bit, so negative components are raised to 0
            // first.
            packed.push_back(glm::packF2x11_1x10(glm::max(c, glm::vec3(0.0f))));
        }
    }
    return packed;
}

} // namespace

CubemapManager::CubemapManager(const CVarRegistry& registry, const FilesystemBase& fileSystem,
                               rhi::RenderExecutor& executor, const rhi::GPUResourceAllocatorPtr& allocator)
    : GPUResourceAllocatorUser("CubemapManager", allocator)
    , m_registry(registry)
    , m_fileSystem(fileSystem)
    , m_executor(executor)
{
    // Levels count from 0, so DiffuseLevel + 1 levels make DiffuseLevel the last one.
    m_shadingSkybox = allocateShadingCubemap("SkyboxFromFileShading", CubemapGenerator::FaceResolution,
                                             CubemapGenerator::DiffuseLevel + 1);
    initialize();
}

CubemapManager::~CubemapManager()
{
    // The slots capture this. m_connections is declared first and so destroyed last, after the
    // m_failedSkyboxPath that one slot clears, hence the explicit clearing here.
    m_connections.clearSlots();
}

void CubemapManager::initialize()
{
    m_registry.r_skyboxBrightnessCorrection.valueChangedSignal.create_connection(
        [this](float before, float after) {
            // Crossing zero counts however small the step, because 0 selects the image's own
            // average as target: going from 0 to 0.005 moves the target from that average to about
            // 0.00016.
            if ((before > 0.0f) != (after > 0.0f) || std::fabs(before - after) > 0.01f) {
                m_skyboxDataDirty = true;
            }
        },
        m_connections.obtainSlot());
    m_registry.r_skyBoxRotation.getTriggeredSignal().create_connection(
        [this](const CVarBase&) {
            // Compares with the rotation in use, modulo a full turn. From 0 to 360 degrees d is
            // about 0 or about TwoPi, and neither marks work; from 0 to 90 it is 1.57 and does.
            // The tolerance of 0.01 radians is about 0.57 degrees.
            const float d =
                std::fabs(std::fmod(m_skyboxRotation - m_registry.r_skyBoxRotation.value * DegreesToRadians, TwoPi));
            if (d > 0.01f && std::fabs(d - TwoPi) > 0.01f) {
                m_skyboxDataDirty = true;
            }
        },
        m_connections.obtainSlot());
    // Switching the file sky box gives a file that failed another chance.
    m_registry.r_skyBoxFromFile.getChangedSignal().create_connection([this] { m_failedSkyboxPath.clear(); },
                                                                     m_connections.obtainSlot());
}

void CubemapManager::update(IWatchdog* watchdog)
{
    ProgressListener listener(
        [watchdog](float) {
            if (watchdog) {
                watchdog->notify();
            }
        },
        [](IProgressReport::ZoneType) {});
    try {
        // Goes before the dirty test: a fresh load runs updateSkyboxData() itself and clears the
        // flag, so a change of file and rotation together is filtered once.
        processSkyboxCVar(listener);
        if (m_skyboxDataDirty) {
            updateSkyboxData();
        }
    } catch (const std::exception& error) {
        LOGE << "Sky box from file " << m_registry.r_skyBoxFile.value << " failed: " << error.what();
        m_hasValidCubemap = false;
        // Remembering the name and dropping the dirty flag keeps the same failure from repeating
        // on every frame.
        m_failedSkyboxPath = m_registry.r_skyBoxFile.value;
        m_skyboxDataDirty = false;
    }
}

std::shared_ptr<rhi::Cubemap> CubemapManager::getSkybox() const
{
    return isLoadedSkyboxUsed() ? m_shadingSkybox : m_proceduralSkybox;
}

std::shared_ptr<rhi::Cubemap> CubemapManager::getSkyboxComposite() const
{
    return isLoadedSkyboxUsed() ? m_loadedSkybox : m_proceduralSkybox;
}

std::shared_ptr<rhi::Cubemap> CubemapManager::getSkyboxThumbnail() const
{
    return isLoadedSkyboxUsed() ? m_shadingSkybox : m_proceduralSkyboxThumbnail;
}

bool CubemapManager::isLoadedSkyboxUsed() const
{
    // The switch is read live, so toggling it changes what the getters return without waiting for
    // update().
    return m_registry.r_skyBoxFromFile.value && m_hasValidCubemap;
}

glm::vec3 CubemapManager::getSkyboxBrightestSpot() const
{
    const float c = std::cos(m_skyboxRotation), s = std::sin(m_skyboxRotation);
    const glm::vec3& b = m_brightestSpot;
    // A turn about the y axis that keeps height and length: (1, 0, 0) at 90 degrees becomes (0, 0,
    // 1).
    return {b.x * c - b.z * s, b.y, b.x * s + b.z * c};
}

float CubemapManager::getSunAngleMultiplier(float angle) const
{
    // A threshold of about zero means no fade and avoids the division. Otherwise the factor rises
    // linearly: with a threshold of 0.5, an angle of 0.25 gives 0.5.
    if (m_sunAngleThreshold <= 1.1920929e-7f) {
        return 1.0f;
    }
    return std::clamp(angle / m_sunAngleThreshold, 0.0f, 1.0f);
}

void CubemapManager::processSkyboxCVar(IProgressReport& report)
{
    if (!m_registry.r_skyBoxFromFile.value) {
        return;
    }
    const std::filesystem::path file = m_registry.r_skyBoxFile.value;
    if (!file.empty() && file != m_loadedSkyboxPath && file != m_failedSkyboxPath) {
        loadSkyboxFromFile(file, report);
    }
    m_skyboxRotation = m_registry.r_skyBoxRotation.value * DegreesToRadians;
}

bool CubemapManager::loadSkyboxFromFile(const std::filesystem::path& path, IProgressReport& report)
{
    const std::filesystem::path fullPath = m_fileSystem.getFullPath(FileType::Texture, path);
    report.reportProgress(0.0f);
    CubemapLoader loader;
    m_hasValidCubemap = loader.loadFromFile(fullPath, GetMaxSkyboxFaceResolutionForCurrentConfig(), this);
    report.reportProgress(0.5f);
    if (!m_hasValidCubemap) {
        // A refusal arrives as false, not as an exception, so the name has to be recorded here as
        // well.
        m_failedSkyboxPath = path;
        return false;
    }
    // Both references go before the new cubes are allocated, so this class does not hold old and
    // new together; six half-float faces of 2048 texels alone take 192 MiB. If a later step
    // throws, update() clears m_hasValidCubemap and the getters do not return the null cubes.
    m_loadedSkybox.reset();
    m_shadingSkybox.reset();
    m_loadedSkybox = generateCubemapFromLoader(loader, util::convertToShortPath(path));
    m_shadingSkybox = allocateShadingCubemap("SkyboxFromFileShading", CubemapGenerator::FaceResolution,
                                             CubemapGenerator::DiffuseLevel + 1);
    m_brightestSpot = loader.getBrightestSpot();
    m_averageBrightness = loader.getAvgBrightness();
    m_loadedSkyboxPath = path;
    m_failedSkyboxPath.clear();
    // Needs both cubes and the new m_averageBrightness, so it follows their assignment.
    updateSkyboxData();
    report.reportProgress(1.0f);
    return true;
}

std::shared_ptr<rhi::Cubemap> CubemapManager::generateCubemapFromLoader(const CubemapLoader& loader,
                                                                        const std::string& name)
{
    const rhi::TextureUsageFlags usage(164);
    rhi::TextureFormat format = CubemapGenerator::GetDefaultFormat(loader.getIsHdr());
    if (!getGPUResourceAllocator()->canAllocateTexture(format, usage)) {
        // Devices without blits into packed floats take half floats.
        format = rhi::TextureFormat::RGBA_16F;
    }
    auto cubemap =
        allocateCubemap(name.c_str(), format, int(loader.getResolution()), LoadedSampler, rhi::InitialClearState::NONE,
                        usage, rhi::MipMapLevels(1), rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
    if (!cubemap) {
        throw std::runtime_error("no cube map of " + std::to_string(loader.getResolution()) + " texels per face");
    }
    // The device cannot convert float RGB while copying, so the faces go up in the cube's format.
    const std::vector<uint32_t> packed = packFaces(loader, format);
    // The operation is given a pointer into packed, which must stay alive until the executor call
    // returns. For 512-texel faces the size is 12582912 bytes in half floats and half that in
    // packed floats.
    rhi::TransferOperation upload(packed.data(), cubemap, MemoryAmount(packed.size() * sizeof(uint32_t)), format, 0u,
                                  rhi::TransferLayerRange(0, 5));
    m_executor.executeTransferOperation(upload);
    return cubemap;
}

void CubemapManager::updateSkyboxData()
{
    // The dirty flag stays set here; the next successful load does the work and clears it.
    if (!m_loadedSkybox) {
        return;
    }
    const float rotation = m_registry.r_skyBoxRotation.value * DegreesToRadians;
    const float correction = m_registry.r_skyboxBrightnessCorrection.value;
    // With a correction of 15.3 the target is 0.5, and an image averaging 0.25 is scaled by 2. A
    // correction of 0 gives scale 1, as does a black image, which would otherwise divide by zero.
    const float target = correction != 0.0f ? correction / 30.6f : m_averageBrightness;
    const float scale = m_averageBrightness != 0.0f ? target / m_averageBrightness : 1.0f;
    {
        const auto temporary =
            allocateShadingCubemap("TemporarySkyboxCubemap", CubemapGenerator::FaceResolution,
                                   rhi::TextureBase::GetMipLevelsForResolution(glm::uvec3(
                                       CubemapGenerator::FaceResolution, CubemapGenerator::FaceResolution, 1)));
        // Rotation and scale are totals applied to the loaded cube, not to the previous result, so
        // repeated changes do not accumulate.
        CubemapGenerator::RotateCubemapAndScaleValues(scale, rotation, m_executor, m_loadedSkybox, temporary);
        CubemapGenerator::FilterCubemap(m_executor, temporary, m_shadingSkybox);
    }
    // Stored after the drawing calls, so an exception from them leaves the values of the last
    // finished pass.
    m_skyboxRotation = rotation;
    m_targetBrightness = target;
    m_brightnessScale = scale;
    m_skyboxDataDirty = false;
}

std::shared_ptr<rhi::Cubemap> CubemapManager::allocateShadingCubemap(const char* name, unsigned size,
                                                                     unsigned mipLevels) const
{
    // Half floats even when the loaded cube uses packed floats; the temporary and the filtered
    // cube share this setup and differ in name and level count.
    return allocateCubemap(name, rhi::TextureFormat::RGBA_16F, int(size), ShadingSampler, rhi::InitialClearState::NONE,
                           rhi::TextureUsageFlags(252), static_cast<rhi::MipMapLevels>(mipLevels),
                           rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
}

} // namespace vistrel::renderer
