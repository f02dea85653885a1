/*
 * Hands out ids for scene texture requests, tracks their users, loads the images and writes a GPU
 * table that tells which textures a material uses. Requests wait as entries until
 * updateSceneTextures, which drops unused ones, queues new ones, places finished loads through the
 * subclass hooks and renews the table. m_ids maps a request to its id and m_entries the id to its
 * request, users and record, so the two must change together. Finished loads pass through
 * m_pendingLoads, and the ids they touch gather in m_loadingChanges until the caller collects
 * them.
 */
#include "textures/scene/SceneTextureManagementBase.h"

#include "rhi/RendererErrorState.h"
#include "rhi/videotextures/FFmpegDemuxer.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "rhi/GPUResourceAllocator.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/RenderExecutor.h"
#include "rhi/Texture2D.h"
#include "rhi/TypedBuffers.h"
#include "rhi/shader/UberParams.h"
#include "textures/ImageLoader.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace vistrel::renderer {

namespace {
// Returned by reference for unknown ids, so it has to outlive the call. Its placement None makes
// it count as not placed.
const SceneTexture EmptySceneTexture{};
} // namespace

int SceneTextureManagementBase::GetAvailableSceneTextureHandling(const rhi::RenderExecutor& executor,
                                                                 const CVarRegistry& registry)
{
    // Bindless needs the device's support, the setting and a GPU mode other than WEB. If one is
    // missing the answer is 1, the value SceneTextureManagementArrays reports for itself.
    const bool bindless = executor.bindlessTexturesSupported() && registry.r_bindlessTextures.value
                          && registry.sys_gpu.value != static_cast<int>(rhi::GpuMode::WEB);
    return bindless ? 0 : 1;
}

void detail::setupGlobalUberParams(const CVarRegistry& registry, rhi::RenderExecutor& executor)
{
    rhi::shader::UberParams params;
    if (registry.sys_gpu.value == static_cast<int>(rhi::GpuMode::WEB)) {
        params.setConstant("NUM_TEX_ARRAYS", 4);
    } else {
        // The macro follows the same test that reports the texture handling, where 0 means
        // bindless.
        const bool bindless = SceneTextureManagementBase::GetAvailableSceneTextureHandling(executor, registry) == 0;
        params.setEmptyMacro("BINDLESS", bindless);
        params.setEmptyMacro("SOFTWARE_FILTERING", registry.r_softwareTextureFiltering.value);
        params.setEmptyMacro("ALBEDO_CoCgxY", registry.m_compressAlbedo.value == 2);
        if (!bindless) {
            params.setConstant("SCENE_TEXTURE_ARRAY_SIZE", registry.mac_textureResolution.value.x);
            // SceneTextureManagementArrays lists at most five arrays, four for the slots and one
            // for videos, which fits this count.
            params.setConstant("NUM_TEX_ARRAYS", 5);
        }
    }
    executor.setGlobalUberParams(params);
}

SceneTextureManagementBase::SceneTextureManagementBase(const FilesystemBase& fileSystem, rhi::RenderExecutor& executor,
                                                       std::shared_ptr<rhi::GPUResourceAllocator> allocator, bool async)
    : m_executor(executor)
    , m_allocator(std::move(allocator))
    , m_fileSystem(fileSystem)
    , m_loader(fileSystem, async)
{
    // Without an allocator there is no memory user, and both the quality adjustment and the handle
    // buffer are skipped.
    if (m_allocator) {
        m_memoryUser = std::make_unique<rhi::GPUResourceAllocatorUser>(
            "SceneTextureManagementBase", m_allocator, 2, rhi::GpuMemoryTrackerBase::AllocationGroup::TEXTURE_MANAGER);
    }
    const CVarRegistry& registry = m_executor.getRegistry();
    detail::setupGlobalUberParams(registry, m_executor);
    // The lambda captures this, so the connections must not outlive the object; the destructor
    // clears them before the members go.
    const auto setup = [this] { detail::setupGlobalUberParams(m_executor.getRegistry(), m_executor); };
    registry.m_compressAlbedo.getChangedSignal().create_connection(setup, m_connections.obtainSlot());
    registry.r_softwareTextureFiltering.getChangedSignal().create_connection(setup, m_connections.obtainSlot());
}

SceneTextureManagementBase::~SceneTextureManagementBase()
{
    m_connections.clearSlots();
}

SceneTextureManagementBase::TextureId SceneTextureManagementBase::acquireId()
{
    // Freed ids go out before new ones, which keeps the id range small. After ids 0, 1 and 2 with
    // 1 released, the next request gets 1 and the one after it 3.
    if (!m_freeIds.empty()) {
        const TextureId id = *m_freeIds.begin();
        m_freeIds.erase(m_freeIds.begin());
        return id;
    }
    return m_nextId++;
}

SceneTextureManagementBase::TextureId SceneTextureManagementBase::requestTexture(const SceneTextureRequest& request,
                                                                                 size_t user)
{
    if (request.file.empty()) {
        return INVALID_TEXTURE_ID;
    }
    // Equal requests share one entry and one load. The invalid id stands in the map just until
    // acquireId replaces it below.
    auto [it, inserted] = m_ids.try_emplace(request, INVALID_TEXTURE_ID);
    if (inserted) {
        it->second = acquireId();
        m_entries[it->second].request = request;
    }
    // users is a set: a user asking twice for the same texture counts once, and a single decrement
    // removes it.
    m_entries[it->second].users.insert(user);
    return it->second;
}

// Returns how many users are left, or -1 when the request is unknown or this user did not hold it.
// At 0 the entry stays until the next update, so a texture dropped and requested again in between
// keeps its id and data.
int SceneTextureManagementBase::decrementTextureUsage(const SceneTextureRequest& request, size_t user)
{
    const auto it = m_ids.find(request);
    if (it == m_ids.end()) {
        return -1;
    }
    Entry& entry = m_entries[it->second];
    if (entry.users.erase(user) == 0) {
        return -1;
    }
    return static_cast<int>(entry.users.size());
}

SceneTextureManagementBase::TextureId SceneTextureManagementBase::getTextureId(const SceneTextureRequest& request) const
{
    const auto it = m_ids.find(request);
    return it == m_ids.end() ? INVALID_TEXTURE_ID : it->second;
}

// The reference points into m_entries for known ids, so do not keep it across an update, where
// releaseUnused may erase the entry.
const SceneTexture& SceneTextureManagementBase::getSceneTextureFromTextureId(TextureId id) const
{
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? EmptySceneTexture : it->second.record;
}

// Throws for an unknown id, but returns null for a known one whose record holds no texture, such
// as one still loading.
std::shared_ptr<rhi::TextureBase> SceneTextureManagementBase::getSceneTexture(TextureId id) const
{
    const auto it = m_entries.find(id);
    if (it == m_entries.end()) {
        throw std::out_of_range("No scene texture with id " + std::to_string(id));
    }
    return it->second.record.texture;
}

// Throws also for a known id that has no layer yet, so the load must have been placed before
// asking.
std::pair<uint32_t, uint32_t> SceneTextureManagementBase::getSceneTextureArrayIndex(TextureId id) const
{
    const auto it = m_entries.find(id);
    if (it == m_entries.end() || it->second.record.placement != SceneTexturePlacement::ArrayLayer
        || it->second.record.layer < 0) {
        throw std::out_of_range("No scene texture array layer with id " + std::to_string(id));
    }
    return {it->second.record.arrayIndex, static_cast<uint32_t>(it->second.record.layer)};
}

namespace {
bool isPlaced(const SceneTexture& record)
{
    // A placement alone is not enough: the record must also carry a resolution or a pixel format
    // from loading, and an array layer must be 0 or higher.
    return (record.resolution != glm::uvec2(0) || record.pixelFormat != TextureUtils::PixelFormat::PF_UNKNOWN)
           && (record.placement == SceneTexturePlacement::OwnTexture
               || (record.placement == SceneTexturePlacement::ArrayLayer && record.layer >= 0));
}
} // namespace

// The fallback's average is reported like that of a loaded image, and a video gives the record's
// default of 0. On false, colour is left as it was.
bool SceneTextureManagementBase::getAverage(TextureId id, glm::vec4& colour) const
{
    const SceneTexture& record = getSceneTextureFromTextureId(id);
    if (!isPlaced(record)) {
        return false;
    }
    colour = record.averageColor;
    return true;
}

bool SceneTextureManagementBase::getLinearAverage(TextureId id, glm::vec3& colour) const
{
    const SceneTexture& record = getSceneTextureFromTextureId(id);
    // Stricter than getAverage: the fallback's mean says nothing about the wanted image, and a
    // video's record has no computed mean.
    if (!isPlaced(record) || record.usesFallback || record.video) {
        return false;
    }
    colour = record.linearAverageColor;
    return true;
}

glm::uvec2 SceneTextureManagementBase::getAlbedoSceneTextureDimension(TextureId id) const
{
    const SceneTexture& record = getSceneTextureFromTextureId(id);
    return isPlaced(record) ? record.resolution : glm::uvec2(0);
}

uint32_t SceneTextureManagementBase::getTextureRefCount(const SceneTextureRequest& request) const
{
    const auto it = m_ids.find(request);
    if (it == m_ids.end()) {
        return 0;
    }
    const auto entry = m_entries.find(it->second);
    return entry == m_entries.end() ? 0 : static_cast<uint32_t>(entry->second.users.size());
}

// One more than the highest id in use, not the number of entries: with ids 0 and 5 it is 6.
uint32_t SceneTextureManagementBase::getTotalSceneTextureCount() const
{
    uint32_t count = 0;
    for (const auto& [id, entry] : m_entries) {
        count = std::max(count, id + 1);
    }
    return count;
}

// Textures without users go, also those whose load has not finished yet (their queued load is
// dropped, so nothing loaded for a released request stays behind).
void SceneTextureManagementBase::releaseUnused()
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (!it->second.users.empty()) {
            ++it;
            continue;
        }
        m_loader.removeTextureLoadRequestIfNecessary(it->first);
        unlinkVideo(it->first);
        // Its id may go to a new request before a finished load of the old one is placed.
        std::erase_if(m_pendingLoads, [id = it->first](const auto& loaded) { return loaded.id == id; });
        // Memory, layer and the key in m_ids are all found through the entry, so they are dealt
        // with before it is erased.
        forgetMemory(it->second.record);
        releaseTexture(it->first, it->second.record);
        m_ids.erase(it->second.request);
        // From here on acquireId can hand the id out again, so the queued load, the video link and
        // the pending loads must be gone by now.
        m_freeIds.insert(it->first);
        it = m_entries.erase(it);
    }
}

// Derives the options from the request and its slot alone. The texel budget and the subclass's
// demands are added afterwards in queueNewRequests.
TextureUtils::TexturePreparationOptions
SceneTextureManagementBase::PreparationOptionsFor(const SceneTextureRequest& request, bool gpuNormalMaps)
{
    TextureUtils::TexturePreparationOptions options;
    options.compress = request.compress;
    options.fastCompression = true;
    options.ycocg = request.ycocg && request.slot == SceneTextureSlot::Albedo;
    options.srgbColours = request.slot == SceneTextureSlot::Albedo;
    options.source = request.source;
    options.invert = request.isInverted;
    options.brightness = request.brightness;
    // Overrides the compression asked for above: the lower levels of a bump texture are drawn on
    // the GPU later, and block-compressed formats cannot be drawn into.
    if (request.slot == SceneTextureSlot::Normal) {
        options.bump = true;
        options.bumpMapType = request.bumpMapType;
        options.bumpAmount = request.bumpAmount;
        options.gpuNormalMaps = gpuNormalMaps;
        options.mipmaps = false;
        options.compress = false;
    }
    if (request.slot == SceneTextureSlot::Roughness || request.slot == SceneTextureSlot::Mask) {
        options.pixelFormat = TextureUtils::PixelFormat::PF_GREYSCALE;
    }
    options.alphaAsMask = request.slot == SceneTextureSlot::Mask;
    return options;
}

void SceneTextureManagementBase::queueNewRequests()
{
    std::vector<AsyncTextureLoadManager::Request> requests;
    for (auto& [id, entry] : m_entries) {
        if (entry.queued) {
            continue;
        }
        // Set before the cases that load nothing, so videos and bump textures of no strength are
        // handled once and not in every update. reloadAllTextures resets it.
        entry.queued = true;
        if (placeVideoTexture(id, entry)) {
            continue;
        }
        // A bump texture of no strength changes nothing and is not loaded.
        if (entry.request.slot == SceneTextureSlot::Normal && entry.request.bumpAmount == 0.0f) {
            continue;
        }
        AsyncTextureLoadManager::Request request;
        request.id = id;
        request.file = entry.request.file;
        request.options = PreparationOptionsFor(entry.request, m_gpuNormalMaps);
        request.options.budget = getTexelBudget(entry.request.category);
        // Comes last so that the subclass can replace the budget and formats chosen above.
        adjustLoadOptions(entry.request, request.options);
        requests.push_back(std::move(request));
    }
    // A small batch found while nothing loads in the background is loaded here, and placed in
    // this update.
    const bool here = !requests.empty() && requests.size() <= m_maxSynchronousLoads && !m_loader.isLoadingTextures();
    // The choice holds for the batch as a whole: with a limit of 4, four new requests load here,
    // while five go to the background.
    for (const AsyncTextureLoadManager::Request& request : requests) {
        if (here) {
            m_pendingLoads.push_back(m_loader.loadTextureSynchronously(request));
        } else {
            m_loader.addLoadTextureAsyncRequest(request);
        }
    }
}

// Returns true once the entry is dealt with as a video, even if it cannot play, so that the image
// loader is not given a video file. False sends it on as a normal image: no hook to register
// videos, a slot other than albedo, or an extension that is not a supported video's.
bool SceneTextureManagementBase::placeVideoTexture(TextureId id, Entry& entry)
{
    if (!m_videoHooks.registerVideo || entry.request.slot != SceneTextureSlot::Albedo
        || !rhi::videotextures::FFmpegDemuxer::IsSupportedVideoFileExtension(entry.request.file.extension())) {
        return false;
    }
    // Reported as changed even when one of the failures below follows.
    m_loadingChanges.insert(id);
    if (!takesVideoTextures()) {
        LOGW << "Scene texture " << entry.request.file.string()
             << " is a video: videos play only where textures can be drawn into";
        return true;
    }
    const glm::uvec2 size = m_videoHooks.registerVideo(entry.request.file);
    // The record stays unplaced and the entry stays queued, so the file is not tried again before
    // a reload.
    if (size.x == 0 || size.y == 0) {
        return true;
    }
    // Black until the video's first picture is drawn.
    TextureUtils::TextureLoadData data;
    // Made-up data lets a video go through the same placing as an image: one level of zeros at 4
    // bytes a pixel, so 640x360 takes 921600 bytes.
    data.format = rhi::TextureFormat::RGBA_8;
    data.resolution = size;
    data.data.assign(size_t(size.x) * size.y * 4, 0);
    data.levelSizes = {MemoryAmount(data.data.size())};
    SceneTexture& record = entry.record;
    record = SceneTexture{};
    record.resolution = size;
    record.pixelFormat = TextureUtils::PixelFormat::PF_RGBA;
    record.video = true;
    placeLoadedTexture(id, data, record);
    m_sceneTextureMemory += record.memory;
    // placeLoadedTexture returns nothing; a placement still at None is how its failure shows.
    if (record.placement == SceneTexturePlacement::None) {
        LOGE << "Scene texture " << entry.request.file.string() << " is a video that found no texture to play in";
        return true;
    }
    videoTargetsReplaced();
    // A texture placed again (its textures reloaded) keeps its one link.
    if (m_videoIds.insert(id).second) {
        if (m_videoHooks.link) {
            m_videoHooks.link(entry.request.file, id);
        }
    }
    return true;
}

void SceneTextureManagementBase::unlinkVideo(TextureId id)
{
    // The erase tells whether the id was linked, so ids of plain images cause no hook call and
    // neither does a second unlink.
    if (m_videoIds.erase(id) != 0 && m_videoHooks.unlink) {
        m_videoHooks.unlink(id);
    }
}

SceneTextureSlot SceneTextureManagementBase::getRequestSlot(TextureId id) const
{
    const auto it = m_entries.find(id);
    // An unknown id gives Albedo, which cannot be told from a real albedo texture.
    return it == m_entries.end() ? SceneTextureSlot::Albedo : it->second.request.slot;
}

void SceneTextureManagementBase::reloadAllTextures()
{
    // Loads made under the old settings must not be placed: finished ones are dropped here,
    // waiting ones are taken out of the loader below.
    m_pendingLoads.clear();
    for (auto& [id, entry] : m_entries) {
        m_loader.removeTextureLoadRequestIfNecessary(id);
        // Memory and layer are given back before the reset, because both are read from the record.
        forgetMemory(entry.record);
        releaseTexture(id, entry.record);
        entry.record = SceneTexture{};
        // Ids, users and video links stay. Clearing this flag makes the next queueNewRequests load
        // the entry again.
        entry.queued = false;
        m_loadingChanges.insert(id);
    }
}

// Says whether finished loads are placed in this update; here they are as soon as there are some.
// False leaves them in m_pendingLoads for a later update, and isLoadingTextures keeps answering
// true meanwhile.
bool SceneTextureManagementBase::placeFinishedLoadsNow(bool pending, bool)
{
    return pending;
}

void SceneTextureManagementBase::applyFinishedLoads()
{
    for (auto& loaded : m_loader.updateTextureLoadReadbackAndReturnUpdatedTextureRequests()) {
        m_pendingLoads.push_back(std::move(loaded));
    }
    if (!placeFinishedLoadsNow(!m_pendingLoads.empty(), m_loader.isLoadingTextures())) {
        return;
    }
    // The list is taken out first, so that a hook can change m_pendingLoads without upsetting this
    // loop.
    for (auto& loaded : std::exchange(m_pendingLoads, {})) {
        const auto it = m_entries.find(static_cast<TextureId>(loaded.id));
        // A load may finish after its texture was released. Its id then has no entry and the data
        // is dropped.
        if (it == m_entries.end()) {
            continue;
        }
        m_loadingChanges.insert(it->first);
        SceneTexture& record = it->second.record;
        // A texture loaded again first gives back its former memory and layer; once the record is
        // overwritten nothing would name them any more.
        forgetMemory(record);
        releaseTexture(it->first, record);
        record = SceneTexture{};
        // The record stays empty and the entry stays queued, so a failed load is not repeated in
        // the next update.
        if (!loaded.data.isValid()) {
            LOGE << "Scene texture " << it->second.request.file.string() << " has no data: " << loaded.error;
            continue;
        }
        record.averageColor = loaded.data.averageColor;
        record.linearAverageColor = loaded.data.linearAverageColor;
        record.resolution = loaded.data.resolution;
        record.pixelFormat = loaded.data.pixelFormat;
        record.usesFallback = loaded.usedFallback;
        record.bumpMapType = static_cast<BumpMapType>(loaded.data.bumpMapType);
        countDownscaledTexture(it->second, loaded.data);
        placeLoadedTexture(it->first, loaded.data, record);
        // Counted after placing, when the record has its final amount. Layers of the shared arrays
        // leave it at 0 and add nothing.
        m_sceneTextureMemory += record.memory;
    }
    // The test also protects the divisions from a zero count. They are integer divisions: a sum of
    // (3073, 1536) over 2 textures is logged as (1536,768).
    if (m_downscaledCount != 0) {
        LOGI << "Number of downscaled scene textures: " << m_downscaledCount << " average downscaled pixels: ("
             << m_downscaledSum.x / m_downscaledCount << "," << m_downscaledSum.y / m_downscaledCount << ")";
        m_downscaledCount = 0;
        m_downscaledSum = glm::u64vec2(0);
    }
}

void SceneTextureManagementBase::countDownscaledTexture(const Entry& entry, const TextureUtils::TextureLoadData& data)
{
    const glm::uvec2 from = data.imageResolution;
    const glm::uvec2 to = data.resolution;
    // Leaves out unknown image sizes, unchanged ones and those where a side grew, which also keeps
    // the unsigned subtraction below from wrapping. Going from 4096x2048 to 1024x512 adds (3072,
    // 1536) to the sum.
    if (!usesTexelBudget() || from == glm::uvec2(0) || from == to || to.x > from.x || to.y > from.y) {
        return;
    }
    LOGD << "Texture will be downscaled: " << entry.request.file.string() << " - cat(" << entry.request.category
         << ") from (" << from.x << "," << from.y << ") to (" << to.x << "," << to.y << ")";
    ++m_downscaledCount;
    m_downscaledSum += glm::u64vec2(from - to);
}

// Two steps of category double the edge, and categories below 0 count as 0. Category 3 with a base
// exponent of 8 gives 2 to the power of 9.5, cut to 724.
unsigned SceneTextureManagementBase::BudgetEdge(int category, int baseExponent)
{
    const float exponent = static_cast<float>(std::max(category, 0)) * 0.5f + static_cast<float>(baseExponent);
    return static_cast<unsigned>(std::pow(2.0f, exponent));
}

TextureUtils::TexelBudget SceneTextureManagementBase::getTexelBudget(int category) const
{
    if (!usesTexelBudget()) {
        return {};
    }
    TextureUtils::TexelBudget budget;
    // The quality level shifts the category, so two levels down halve the edge until BudgetEdge
    // clamps at 0. Category 3 at level -2 is treated like category 1.
    budget.edge = BudgetEdge(category + m_qualityLevel, m_budgetSettings.baseExponent);
    budget.threshold = m_budgetSettings.threshold;
    budget.maxSide = std::min(rhi::Texture2D::GetMaxTextureSize(), m_budgetSettings.maxSide);
    return budget;
}

// Tells what a category allows regardless of m_qualityLevel and usesTexelBudget, so the answer
// does not move with memory pressure.
glm::uvec2 SceneTextureManagementBase::getMaxTextureResolution(int category, glm::uvec2 resolution,
                                                               bool powerOfTwo) const
{
    TextureUtils::TexelBudget budget;
    budget.edge = BudgetEdge(category, m_budgetSettings.baseExponent);
    budget.threshold = m_budgetSettings.threshold;
    budget.maxSide = std::min(rhi::Texture2D::GetMaxTextureSize(), m_budgetSettings.maxSide);
    return TextureUtils::TexturePreparation::applyTexelBudget(resolution, budget, powerOfTwo);
}

// Looks at entries still waiting to load and reads just their image headers, so that memory can be
// judged before loading starts. Files that cannot be found or read are left out and count for
// nothing.
std::vector<SceneTextureManagementBase::RequestSize> SceneTextureManagementBase::getRequestedTextureSizes() const
{
    std::vector<RequestSize> rows;
    for (const auto& [id, entry] : m_entries) {
        if (entry.queued || (entry.request.slot == SceneTextureSlot::Normal && entry.request.bumpAmount == 0.0f)) {
            continue;
        }
        TextureUtils::ImageLoader image;
        const std::filesystem::path full = m_fileSystem.getFullPath(FileType::Texture, entry.request.file);
        if (full.empty() || !image.loadImage(full, TextureUtils::ImageLoader::LoadOptions::HeaderOnly)) {
            continue;
        }
        RequestSize row;
        row.resolution = image.getResolution();
        row.category = entry.request.category;
        // A DDS file with a known format is counted in that format and, as it is marked not
        // downscalable, at its full size.
        if (image.isDds() && image.getDDSImageTextureFormat() != rhi::TextureFormat::UNDEFINED) {
            row.format = image.getDDSImageTextureFormat();
            row.downscalable = false;
        } else if (entry.request.slot == SceneTextureSlot::Normal) {
            row.format = rhi::TextureFormat::RGBA_8;
            // A declared normal map may have sides of other lengths; other kinds of bump image are
            // estimated at power-of-two sizes.
            row.powerOfTwo = entry.request.bumpMapType != BumpMapType::NORMAL_MAP;
        } else if (entry.request.slot == SceneTextureSlot::Roughness || entry.request.slot == SceneTextureSlot::Mask) {
            row.format = rhi::TextureFormat::R_8;
        } else {
            row.format = entry.request.compress ? rhi::TextureFormat::RGBA_COMPRESSED : rhi::TextureFormat::RGBA_8;
        }
        rows.push_back(row);
    }
    return rows;
}

// Depends on m_qualityLevel through getTexelBudget: the same downscalable rows can need less at a
// lower level, which is why the caller asks again after a step. Needs an allocator.
MemoryAmount SceneTextureManagementBase::estimateMemory(const std::vector<RequestSize>& rows) const
{
    MemoryAmount total(0);
    for (const RequestSize& row : rows) {
        glm::uvec2 size = row.resolution;
        if (row.downscalable) {
            size =
                TextureUtils::TexturePreparation::applyTexelBudget(size, getTexelBudget(row.category), row.powerOfTwo);
        }
        total += m_allocator->estimateRequiredGpuTextureMemory(
            glm::uvec3(size, 1), row.format, rhi::MipMapLevels::FULL_CHAIN, 1,
            rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::SAMPLED), rhi::Multisample::SAMPLES_1);
    }
    return total;
}

MemoryAmount SceneTextureManagementBase::estimateNewTextureRequestsMemory() const
{
    return m_allocator ? estimateMemory(getRequestedTextureSizes()) : MemoryAmount(0);
}

// Fits the quality level to the memory in two passes: up while it is below 0 and the estimate is
// under what is available, then down until the reservation succeeds. Textures already placed keep
// their size; the level acts on loads queued from now on.
void SceneTextureManagementBase::reserveMemoryAndAdjustQualityIfRequired()
{
    if (!usesTexelBudget() || !m_memoryUser) {
        return;
    }
    // Updates run every frame: the level moves only when new textures wait to load.
    const std::vector<RequestSize> rows = getRequestedTextureSizes();
    if (rows.empty()) {
        return;
    }
    MemoryAmount need = estimateMemory(rows);
    // This may go one step too far, since the new estimate is checked after raising. If level -2
    // needs 100 MB of 150 MB, it rises to -1; should that need 200 MB, the climb stops, and a
    // failing reservation below brings it back to -2.
    while (m_qualityLevel < 0 && need < m_memoryUser->getAvailableMemory()) {
        ++m_qualityLevel;
        need = estimateMemory(rows);
        LOGI << "Increased scene texture quality level to " << m_qualityLevel;
    }
    while (!m_memoryUser->reserve(need)) {
        if (m_qualityLevel <= LowestQualityLevel) {
            // At the lowest level the textures load even without a reservation.
            break;
        }
        --m_qualityLevel;
        need = estimateMemory(rows);
        LOGI << "Reduced scene texture quality level to " << m_qualityLevel;
    }
    LOGD << "SceneTextureManagementBase additional memory requirements: " << toString(need)
         << " resulting in a total of: " << toString(need + m_sceneTextureMemory);
}

void SceneTextureManagementBase::forgetMemory(SceneTexture& record)
{
    // Clamped at 0, so a total smaller than the record's share does not go below it. Zeroing the
    // record's amount afterwards means a second call takes off nothing.
    m_sceneTextureMemory =
        record.memory < m_sceneTextureMemory ? m_sceneTextureMemory - record.memory : MemoryAmount(0);
    record.memory = MemoryAmount(0);
}

// The order matters. Releasing comes first, so that freed ids and layers are out of the way. The
// quality level must be settled before queueNewRequests turns it into budgets, and prepareNewLoads
// may mark entries for loading again, so it also precedes queueing. Images loaded synchronously
// are placed by applyFinishedLoads right after, postUpdate then works on the new placements, and
// the handle table comes last because it reads the final records.
void SceneTextureManagementBase::updateSceneTextures()
{
    releaseUnused();
    reserveMemoryAndAdjustQualityIfRequired();
    prepareNewLoads();
    queueNewRequests();
    applyFinishedLoads();
    postUpdate();
    updateTextureHandlesBuffer();
}

std::vector<uint32_t> SceneTextureManagementBase::buildTextureHandleTable() const
{
    // Makes room up to the highest user number, which is the last in the ordered set: users 0 and
    // 4 give 5 rows. One row remains even without textures, so the buffer is not empty.
    size_t materials = 1;
    for (const auto& [id, entry] : m_entries) {
        if (!entry.users.empty()) {
            materials = std::max(materials, *entry.users.rbegin() + 1);
        }
    }
    // All bits set marks a slot without a texture, which is also what it shows while its texture
    // is loading.
    std::vector<uint32_t> table(materials * HandleWordsPerMaterial, 0xFFFFFFFFu);
    for (const auto& [id, entry] : m_entries) {
        const SceneTexture& record = entry.record;
        uint32_t low = 0xFFFFFFFFu;
        uint32_t high = 0xFFFFFFFFu;
        // A texture of its own is named by its id followed by 0, a layer by array index and layer
        // number: layer 7 of array 2 gives the words 2 and 7.
        if (record.placement == SceneTexturePlacement::OwnTexture) {
            low = id;
            high = 0;
        } else if (record.placement == SceneTexturePlacement::ArrayLayer && record.layer >= 0) {
            low = record.arrayIndex;
            high = static_cast<uint32_t>(record.layer);
        } else {
            continue;
        }
        if (record.pixelFormat == TextureUtils::PixelFormat::PF_COCGXY) {
            // The flag shares the word with the id or array index, which therefore have to stay
            // clear of its bits.
            low |= HandleYCoCgFlag;
        }
        // The mask keeps the slot within 0 to 3, two words apart in a user's row. For user 2 and
        // slot 1 the pair starts at word 2 * HandleWordsPerMaterial + 2.
        const size_t slot = static_cast<size_t>(entry.request.slot) & 3u;
        for (const size_t user : entry.users) {
            const size_t word = user * HandleWordsPerMaterial + slot * 2;
            table[word] = low;
            table[word + 1] = high;
        }
    }
    return table;
}

void SceneTextureManagementBase::updateTextureHandlesBuffer()
{
    if (!m_allocator) {
        return;
    }
    std::vector<uint32_t> table = buildTextureHandleTable();
    // Compared with the copy of the last upload, so an update without changes sends nothing to the
    // GPU.
    if (m_handlesBuffer && table == m_handleTable) {
        return;
    }
    const auto size = static_cast<unsigned>(table.size() * sizeof(uint32_t));
    // Any change of size, up or down, makes a new buffer, so a pointer kept from earlier would
    // miss later tables.
    if (!m_handlesBuffer || m_handlesBuffer->getSize() != size) {
        m_handlesBuffer = m_allocator->allocateBufferPtr<rhi::SSBO>(
            "SceneTextureManagement", "TextureHandlesPerMaterial", size, nullptr,
            rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::STORAGE) | rhi::BufferUsageFlagBits::TRANSFER_DST,
            rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
    }
    m_executor.updateBufferData(*m_handlesBuffer, table.data(), MemoryAmount(size), MemoryOffset(0));
    // The upload above reads from table, so moving it away has to wait until then.
    m_handleTable = std::move(table);
}

SceneTextureManagementBase::LoadingChanges
SceneTextureManagementBase::updateAsyncTextureLoadingAndReturnInfoAboutChanges()
{
    updateSceneTextures();
    LoadingChanges changes;
    // Swapping with the empty set hands over the ids gathered since the last call and starts a new
    // collection. Changes made during finishLoading are therefore reported by the next call here.
    changes.textures.swap(m_loadingChanges);
    changes.changed = !changes.textures.empty();
    return changes;
}

bool SceneTextureManagementBase::isLoadingTextures() const
{
    // Loads that are finished but not yet placed count too, otherwise finishLoading could stop
    // before placing them.
    return m_loader.isLoadingTextures() || !m_pendingLoads.empty();
}

// Forgets users as well as textures. Numbering starts again at 0, so an id kept from before is
// void and may later name another texture.
void SceneTextureManagementBase::clearAll()
{
    for (auto& [id, entry] : m_entries) {
        m_loader.removeTextureLoadRequestIfNecessary(id);
        unlinkVideo(id);
        releaseTexture(id, entry.record);
    }
    m_sceneTextureMemory = MemoryAmount(0);
    m_pendingLoads.clear();
    m_entries.clear();
    m_ids.clear();
    m_freeIds.clear();
    m_nextId = 0;
}

// Returns false when the time runs out while something is still loading; later updates can still
// place it. Even with a timeout of 0 one full update runs.
bool SceneTextureManagementBase::finishLoading(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Queues the waiting requests first; until then isLoadingTextures knows nothing of them and
    // the loop could end at once.
    updateSceneTextures();
    while (isLoadingTextures()) {
        // Worked out anew in each round, so that the waits share one deadline instead of each
        // getting the full timeout.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        m_loader.waitForFinishedLoads(left);
        updateSceneTextures();
    }
    return true;
}

} // namespace vistrel::renderer
