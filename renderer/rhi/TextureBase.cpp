/*
 * Keeps the state that the texture classes share and computes their memory sizes.
 * initializeWithParameters fills in the description and clears the validity masks, in which one
 * bit per mip level records whether a layer's data is valid. Views in other formats hang off a
 * root texture as a linked chain and carry the same image. Device limits live in process-wide
 * tables that need filling before they are queried, or the getters log an error and fall back.
 * Main-memory sizes build up from bits per pixel to aligned rows and then layers.
 */
#include "rhi/TextureBase.h"

#include "foundation/Log.h"
#include "rhi/Texture2D.h"
#include "rhi/TextureFormatTable.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <sstream>

namespace vistrel::renderer::rhi {

std::atomic<uint32_t> TextureBase::TextureHandleCounter{0};

namespace detail {

constexpr size_t TextureTypeCount = 7;
// Stands in for a texture size limit that was never set or whose type is out of range.
constexpr int TextureFallbackSize = 4096;

// Process-wide device limits; -1 means not set. Written once when the allocator initialises.
std::array<int, TextureTypeCount> ApiLimitTextureSize = {-1, -1, -1, -1, -1, -1, -1};
std::array<int, TextureTypeCount> ApiLimitNumLayers = {-1, -1, -1, -1, -1, -1, -1};
int ApiLimitMaxSamples = -1;

// Counts the halvings down to 1, plus the base level: 1024 has bit width 11 and so 11 levels,
// while 1000 has 10. Zero still answers one level.
uint32_t textureLevelCount(uint32_t largest) noexcept
{
    return largest == 0 ? 1u : static_cast<uint32_t>(std::bit_width(largest));
}

// The lowest `count` bits, so 11 levels give 0x7FF. Counts from 64 on are handled apart because
// shifting a 64-bit value by 64 is undefined.
uint64_t textureLevelBits(uint32_t count) noexcept
{
    return count >= 64 ? ~uint64_t{0} : ((uint64_t{1} << count) - 1);
}

glm::uvec2 textureMipResolution(const glm::uvec2& size, unsigned level) noexcept
{
    if (level == 0) {
        return size;
    }
    // Shifting a 32-bit value by 32 or more is undefined, hence the cap at 31. Each axis stops at
    // 1 on its own: 1024 x 256 at level 9 is 2 x 1.
    const unsigned shift = std::min(level, 31u);
    return glm::uvec2(std::max(size.x >> shift, 1u), std::max(size.y >> shift, 1u));
}

// Works for alignments that are not powers of two as well, but the alignment must not be 0. A
// value of 10 aligned to 4 leaves remainder 2 and becomes 12.
uint64_t textureAlignUp(uint64_t value, unsigned alignment) noexcept
{
    const uint64_t remainder = value % alignment;
    return remainder == 0 ? value : value + (alignment - remainder);
}

} // namespace detail

// fetch_add returns the value before the increment, so the first texture gets id 0, and textures
// built on different threads draw different ids.
TextureBase::TextureBase()
    : m_uniqueId(TextureHandleCounter.fetch_add(1))
{
}

TextureBase::TextureBase(TextureType type, uint32_t samples)
    : m_samples(samples)
    , m_textureType(type)
    , m_uniqueId(TextureHandleCounter.fetch_add(1))
{
}

// The bases start fresh, so shared ownership does not pass over: the new object needs its own
// shared_ptr before shared_from_this works on it.
TextureBase::TextureBase(TextureBase&& other) noexcept
    : GPUResource()
    , std::enable_shared_from_this<TextureBase>()
{
    takeOverDescription(other);
}

TextureBase& TextureBase::operator=(TextureBase&& other) noexcept
{
    // Without this check a self-assignment would end with the texture resetting its own image and
    // clearing its own data.
    if (this != &other) {
        takeOverDescription(other);
    }
    return *this;
}

void TextureBase::takeOverDescription(TextureBase& other) noexcept
{
    m_image = std::move(other.m_image);
    m_data = std::move(other.m_data);
    m_mipDataSizes = std::move(other.m_mipDataSizes);
    // Leaves the source without image or pixels whatever state the moves left behind. Its
    // dimensions and format are copied and stay readable.
    other.m_image.reset();
    other.m_data.clear();
    other.m_mipDataSizes.clear();
    m_width = other.m_width;
    m_height = other.m_height;
    m_thirdComponent = other.m_thirdComponent;
    m_minFilter = other.m_minFilter;
    m_magFilter = other.m_magFilter;
    m_format = other.m_format;
    m_compareFunction = other.m_compareFunction;
    m_compareMode = other.m_compareMode;
    m_wrapS = other.m_wrapS;
    m_wrapT = other.m_wrapT;
    m_wrapR = other.m_wrapR;
    m_anisotropy = other.m_anisotropy;
    m_textureParameter = other.m_textureParameter;
    m_textureType = other.m_textureType;
    m_mipLevelCount = other.m_mipLevelCount;
    // Copied rather than moved, so the source keeps its mask entries; the mask writers fall back
    // to entry 0 and need one to exist.
    m_validLevelMasks = other.m_validLevelMasks;
    m_maxLevel = other.m_maxLevel;
    // The id goes along with the image, so both objects report the same id after a move.
    m_uniqueId = other.m_uniqueId;
}

TextureBase::~TextureBase()
{
    // Runs before the members are destroyed, so m_image and m_data still exist during this call.
    signalDealloc();
}

std::variant<std::monostate, TextureResourceMetadata> TextureBase::metadata() const
{
    // m_thirdComponent means depth for a 3D texture and layers for the other types; the one that
    // does not apply is reported as 1.
    const bool is3D = m_textureType == TextureType::Texture3D;
    TextureResourceMetadata data;
    data.width = m_width;
    data.height = m_height;
    data.depth = is3D ? m_thirdComponent : 1;
    data.layerCount = is3D ? 1 : m_thirdComponent;
    data.mipLevelCount = m_mipLevelCount;
    data.format = m_format;
    return data;
}

void TextureBase::initializeWithParameters(const glm::uvec3& resolution, unsigned layers, const TextureFormat& format,
                                           TextureUsageFlags usage, MipMapLevels levels,
                                           const SamplerSpecification& sampler)
{
    m_format = format;
    m_usage = usage;
    m_width = resolution.x;
    m_height = resolution.y;
    // One of the two factors is normally 1: depth for a volume, layers for an array.
    m_thirdComponent = resolution.z * layers;

    const auto levelCount = static_cast<uint32_t>(levels);
    // A level value of 0 asks for the full chain: 1024 x 512 x 1 gets 11 levels and a m_maxLevel
    // of 10. An explicit count is taken as given, without a check against the resolution.
    m_mipLevelCount = levelCount != 0 ? levelCount : GetMipLevelsForResolution(resolution);
    m_baseLevel = 0;
    m_maxLevel = static_cast<int>(m_mipLevelCount) - 1;

    // Validity is tracked per array layer, and per whole cube in a cube map array, where 12 faces
    // make 2 entries. The other types start with a single entry.
    size_t trackingLayers = 1;
    if (m_textureType == TextureType::Texture2DArray) {
        trackingLayers = layers;
    } else if (m_textureType == TextureType::CubemapArray) {
        trackingLayers = (static_cast<size_t>(resolution.z) * layers) / 6;
    }
    // Marks every level of every entry as holding no valid data, and keeps at least one entry
    // because the mask writers fall back to index 0.
    m_validLevelMasks.assign(std::max<size_t>(trackingLayers, 1), 0);

    // Has to follow the assignment of m_maxLevel, which a sampler with its own maxLevel overrides.
    // With more than one sample the sampler argument is ignored.
    if (m_samples == 1) {
        setSamplingParameters(sampler);
    }
}

// Draws a new id without storing it, so the texture keeps its current one until the caller assigns
// the result.
uint32_t TextureBase::generateUniqueId() const noexcept
{
    return TextureHandleCounter.fetch_add(1);
}

// Logs the first problem found and stops there. The third component is not looked at.
bool TextureBase::checkValidity() const
{
    if (m_format == TextureFormat::UNDEFINED) {
        PLOG_ERROR << "Texture has undefined texture format.";
        return false;
    }
    if (m_width == 0 || m_height == 0) {
        PLOG_ERROR << "Texture SizeX/Y is zero.";
        return false;
    }
    return true;
}

uint32_t TextureBase::getNumChannels() const
{
    return GetTextureFormatChannels(m_format);
}

bool TextureBase::isCompressed() const noexcept
{
    return IsCompressed(m_format);
}

bool TextureBase::isFloatTexture() const noexcept
{
    return IsFloatFormat(m_format);
}

bool TextureBase::isDepthTexture() const noexcept
{
    return IsDepthTextureFormat(m_format);
}

// Decided by the minification filter's numeric value, not by the level count.
// estimateWithOwnMipFlag relies on it, so changing the filter can change the estimated memory
// size.
bool TextureBase::usesMipMaps() const noexcept
{
    const auto filter = static_cast<uint32_t>(m_minFilter);
    return filter >= 2 && filter <= 5;
}

glm::uvec2 TextureBase::getResolution(const unsigned& level) const
{
    const glm::uvec2 size(m_width, m_height);
    // A texture without a mip chain answers its full size for whichever level is asked.
    if (m_mipLevelCount <= 1) {
        return size;
    }
    return detail::textureMipResolution(size, level);
}

// The level count printed comes from m_maxLevel, so a sampler that limits it to 3 shows 4 levels
// even when the texture has more.
std::string TextureBase::getDebugInfo() const
{
    std::ostringstream text;
    text << "Type: " << toString(m_textureType) << " " << m_width << "x" << m_height << "x" << m_thirdComponent << " "
         << toString(m_format) << " Miplevels: " << (m_maxLevel + 1) << " MinFilter: " << toString(m_minFilter)
         << " GPU:" << toString(getEstimatedGPUMemorySize());
    return text.str();
}

uint32_t TextureBase::GetMipLevelsForResolution(const glm::uvec3& resolution) noexcept
{
    return detail::textureLevelCount(std::max({resolution.x, resolution.y, resolution.z}));
}

uint32_t TextureBase::getMipLevelsForCurrentResolution() const noexcept
{
    uint32_t largest = std::max(m_width, m_height);
    // For other types the third component counts layers, which do not shrink with the level: a 256
    // x 256 array of 2048 layers has 9 levels, not 12.
    if (m_textureType == TextureType::Texture3D) {
        largest = std::max(largest, m_thirdComponent);
    }
    return detail::textureLevelCount(largest);
}

// The smaller of the stored count and what the size allows, as an index: a 16 x 16 texture with 11
// stored levels answers min(11, 5) - 1 = 4.
int TextureBase::getMaxMipLevelForCurrentResolution() const noexcept
{
    return static_cast<int>(std::min(m_mipLevelCount, getMipLevelsForCurrentResolution())) - 1;
}

bool TextureBase::hasValidDataInMipMapLevel(unsigned level, unsigned trackingLayer) const noexcept
{
    // Unknown layers and levels count as not valid. The level check also keeps the shift below 64,
    // past which it would be undefined.
    if (trackingLayer >= m_validLevelMasks.size() || level >= 64) {
        return false;
    }
    return ((m_validLevelMasks[trackingLayer] >> level) & 1u) != 0;
}

bool TextureBase::hasValidDataInAllMipMapLevels(unsigned trackingLayer) const noexcept
{
    // Needs an exact match: 11 levels require 0x7FF, so a bit set above the level count makes the
    // answer false just as a missing one does.
    return getValidLevelMask(trackingLayer) == detail::textureLevelBits(m_mipLevelCount);
}

bool TextureBase::hasValidDataInAllMipMapLevelsInAllLayers() const noexcept
{
    const uint64_t all = detail::textureLevelBits(m_mipLevelCount);
    return std::all_of(m_validLevelMasks.begin(), m_validLevelMasks.end(),
                       [all](uint64_t mask) { return mask == all; });
}

void TextureBase::markMipMapLevelDataValid(unsigned level, unsigned trackingLayer, bool valid) noexcept
{
    if (level >= 64) {
        return;
    }
    // A layer out of range lands on entry 0, unlike in the readers, which answer as if nothing
    // were valid. The mask list must not be empty.
    uint64_t& mask = m_validLevelMasks[trackingLayer < m_validLevelMasks.size() ? trackingLayer : 0];
    const uint64_t bit = uint64_t{1} << level;
    mask = valid ? (mask | bit) : (mask & ~bit);
}

void TextureBase::markLevelsSetByGenerateMipmapsValid(std::optional<glm::uvec2> layers) noexcept
{
    // The range is half open: (2, 4) covers layers 2 and 3. Without a range, all tracked layers
    // are marked.
    const glm::uvec2 range = layers.value_or(glm::uvec2(0, static_cast<unsigned>(m_validLevelMasks.size())));
    // Limited to levels that the current size can have, so a 16 x 16 texture sets at most 0x1F.
    // Bits already set stay set.
    const uint64_t bits = detail::textureLevelBits(std::min(m_mipLevelCount, getMipLevelsForCurrentResolution()));
    for (unsigned layer = range.x; layer < range.y; ++layer) {
        m_validLevelMasks[layer < m_validLevelMasks.size() ? layer : 0] |= bits;
    }
}

void TextureBase::clearValidLevelMask(unsigned trackingLayer) noexcept
{
    m_validLevelMasks[trackingLayer < m_validLevelMasks.size() ? trackingLayer : 0] = 0;
}

// Answers 0 for an unknown layer, which reads as no valid level.
uint64_t TextureBase::getValidLevelMask(unsigned trackingLayer) const noexcept
{
    return trackingLayer < m_validLevelMasks.size() ? m_validLevelMasks[trackingLayer] : 0;
}

// Translates an image layer into an index for the validity masks. Six faces share one entry in a
// cube map array, so layer 13 belongs to cube 2.
unsigned TextureBase::mapPhysicalToLogicalTrackingLayer(unsigned physicalLayer) const noexcept
{
    switch (m_textureType) {
    case TextureType::Texture2DArray:
    case TextureType::Texture2DArrayMultisample:
        return physicalLayer;
    case TextureType::CubemapArray:
        return physicalLayer / 6;
    default:
        return 0;
    }
}

void TextureBase::setSamplingParameters(const SamplerSpecification& sampler)
{
    // An unspecified sampler resets the filters, wrap modes, comparison, anisotropy and texture
    // parameter, but leaves m_maxLevel as it was.
    if (!sampler.isSpecified()) {
        m_minFilter = TextureFilter::UNDEFINED;
        m_magFilter = TextureFilter::UNDEFINED;
        m_wrapS = TextureWrapMode::UNDEFINED;
        m_wrapT = TextureWrapMode::UNDEFINED;
        m_wrapR = TextureWrapMode::UNDEFINED;
        m_compareFunction = TextureCompareFunction::GEQUAL;
        m_compareMode = TextureCompareMode::NONE;
        m_anisotropy = 1.0f;
        m_textureParameter = 0.0f;
        return;
    }
    m_minFilter = sampler.minFilter();
    m_magFilter = sampler.magFilter();
    m_wrapS = sampler.wrapS();
    m_wrapT = sampler.wrapT();
    m_wrapR = sampler.wrapR();
    m_compareMode = sampler.compareMode();
    m_compareFunction = sampler.compareFunction();
    m_textureParameter = sampler.textureParameter();
    setAnisotropy(sampler.maxAnisotropy());
    // AllLevels keeps the current m_maxLevel, which initializeWithParameters has just set to the
    // last level; other values replace it.
    if (sampler.maxLevel() != SamplerSpecification::AllLevels) {
        m_maxLevel = static_cast<int>(sampler.maxLevel());
    }
}

SamplerSpecification TextureBase::getSamplingParameters() const
{
    return SamplerSpecification(m_minFilter, m_magFilter, m_wrapS, m_wrapT, m_wrapR, m_compareMode, m_compareFunction,
                                static_cast<uint32_t>(m_maxLevel) % 16u, m_textureParameter, 1.0f);
}

void TextureBase::setTextureFilters(TextureFilter minFilter, TextureFilter magFilter) noexcept
{
    m_minFilter = minFilter;
    m_magFilter = magFilter;
}

void TextureBase::setWrapMode(TextureWrapMode s, TextureWrapMode t, TextureWrapMode r) noexcept
{
    m_wrapS = s;
    m_wrapT = t;
    m_wrapR = r;
}

void TextureBase::setAnisotropy(float anisotropy) noexcept
{
    // NaN needs its own test because it compares false with 1.0f and would pass through std::min
    // unchanged. Rejected values keep the previous setting, while 16 is stored as 8.
    if (std::isnan(anisotropy) || anisotropy < 1.0f) {
        return;
    }
    m_anisotropy = std::min(anisotropy, 8.0f);
}

bool TextureBase::hasWellDefinedFilteringAndWrapModes() const noexcept
{
    if (m_minFilter == TextureFilter::UNDEFINED || m_magFilter == TextureFilter::UNDEFINED
        || m_wrapS == TextureWrapMode::UNDEFINED || m_wrapT == TextureWrapMode::UNDEFINED) {
        return false;
    }
    // The R axis is addressed in 3D textures, so an undefined mode there does not matter for the
    // other types.
    return m_textureType != TextureType::Texture3D || m_wrapR != TextureWrapMode::UNDEFINED;
}

void TextureBase::allocateDataMemory(MemoryAmount size)
{
    // Existing bytes are kept and added ones are zero. Growth may move the buffer, so pointers
    // into m_data must be fetched again afterwards.
    m_data.resize(size.getBytes(), 0);
}

// Adds the sizes of the lower levels to the caller's base, which may be another buffer with the
// same layout. A level past the end yields the address behind the last one.
const uint8_t* TextureBase::getMipLevelDataPtr(size_t level, const uint8_t* base) const noexcept
{
    uint64_t offset = 0;
    for (size_t i = 0; i < level && i < m_mipDataSizes.size(); ++i) {
        offset += m_mipDataSizes[i].getBytes();
    }
    return base + offset;
}

template <typename View>
std::shared_ptr<TextureBase> TextureBase::getTextureView(TextureFormat format)
{
    // Starts at the root so that a request through any view searches the whole chain. If this is
    // the root itself, or the root is gone, the search begins here.
    std::shared_ptr<TextureBase> start = m_root.lock();
    if (!start) {
        return findOrCreateTextureView(format);
    }
    return start->findOrCreateTextureView(format);
}

std::shared_ptr<TextureBase> TextureBase::getTextureView(TextureFormat format)
{
    return getTextureView<Texture2D>(format);
}

std::shared_ptr<TextureBase> TextureBase::findOrCreateTextureView(TextureFormat format)
{
    // Throws std::bad_weak_ptr unless a shared_ptr already owns this texture, so one on the stack
    // cannot hand out views.
    std::shared_ptr<TextureBase> current = shared_from_this();
    while (true) {
        // The starting texture is checked as well, so asking for its own format returns it without
        // creating a view.
        if (current->m_format == format) {
            return current;
        }
        if (!current->m_nextView) {
            std::shared_ptr<TextureBase> view = current->createView<Texture2D>(format);
            // Each link owns the next, so the root keeps its views alive. The way back through
            // m_root is weak, which avoids an ownership cycle.
            current->m_nextView = view;
            return view;
        }
        current = current->m_nextView;
    }
}

template <typename View>
std::shared_ptr<TextureBase> TextureBase::createView(TextureFormat format)
{
    std::shared_ptr<TextureBase> view = std::make_shared<View>(Multisample::SAMPLES_1);
    // Cloning must come first: it copies the source's format, which initializeViewFromThis then
    // replaces with the requested one. It also overwrites the type and the id that the constructor
    // set.
    view->cloneMembers(*this);
    initializeViewFromThis(view, format);
    return view;
}

void TextureBase::cloneMembers(const TextureBase& source)
{
    m_width = source.m_width;
    m_height = source.m_height;
    m_thirdComponent = source.m_thirdComponent;
    m_minFilter = source.m_minFilter;
    m_magFilter = source.m_magFilter;
    m_format = source.m_format;
    m_compareFunction = source.m_compareFunction;
    m_compareMode = source.m_compareMode;
    m_wrapS = source.m_wrapS;
    m_wrapT = source.m_wrapT;
    m_wrapR = source.m_wrapR;
    m_anisotropy = source.m_anisotropy;
    m_textureParameter = source.m_textureParameter;
    m_textureType = source.m_textureType;
    m_mipLevelCount = source.m_mipLevelCount;
    m_maxLevel = source.m_maxLevel;
    m_mipDataSizes = source.m_mipDataSizes;
    m_image = source.m_image;
    m_uniqueId = source.m_uniqueId;
}

void TextureBase::initializeViewFromThis(const std::shared_ptr<TextureBase>& view, TextureFormat format)
{
    view->m_image = m_image;
    std::shared_ptr<TextureBase> root = m_root.lock();
    // A view made from another view points straight at the first texture, so finding the root
    // takes a single step.
    view->m_root = root ? root : shared_from_this();
    view->m_format = format;
    view->m_usage = m_usage;
}

// Counts from the root whichever texture is asked, and leaves the root out: a root with two views
// answers 2. The locked pointer keeps the chain alive during the walk.
size_t TextureBase::getViewsCount() const
{
    std::shared_ptr<const TextureBase> root = m_root.lock();
    const TextureBase* head = root ? root.get() : this;
    size_t count = 0;
    for (const TextureBase* view = head->m_nextView.get(); view != nullptr; view = view->m_nextView.get()) {
        ++count;
    }
    return count;
}

// The template bodies are in this source file, so other sources can link only against the
// instantiations listed here. A further view type needs its own pair.
template std::shared_ptr<TextureBase> TextureBase::getTextureView<Texture2D>(TextureFormat);
template std::shared_ptr<TextureBase> TextureBase::createView<Texture2D>(TextureFormat);

void TextureBase::SetApiLimitTextureSize(TextureType type, unsigned size)
{
    const auto index = static_cast<uint32_t>(type);
    if (index >= detail::TextureTypeCount) {
        PLOG_ERROR << "Invalid type when setting max texture size";
        return;
    }
    // Capped because the table holds int and a negative entry means not set: 4294967295 would
    // otherwise be stored as -1.
    detail::ApiLimitTextureSize[index] = static_cast<int>(std::min<unsigned>(size, 2147483647u));
}

void TextureBase::SetApiLimitNumLayers(TextureType type, unsigned count)
{
    const auto index = static_cast<uint32_t>(type);
    if (index >= detail::TextureTypeCount) {
        PLOG_ERROR << "Invalid type when setting max texture size";
        return;
    }
    detail::ApiLimitNumLayers[index] = static_cast<int>(std::min<unsigned>(count, 2147483647u));
}

void TextureBase::SetApiLimitMaxSamples(unsigned count)
{
    detail::ApiLimitMaxSamples = static_cast<int>(std::min<unsigned>(count, 2147483647u));
}

unsigned TextureBase::GetApiLimitTextureSize(TextureType type)
{
    const auto index = static_cast<uint32_t>(type);
    if (index >= detail::TextureTypeCount) {
        PLOG_ERROR << "Invalid type (" << index << ") when querying max texture size.";
        return detail::TextureFallbackSize;
    }
    // A limit of 0 counts as set and is returned as it is.
    if (detail::ApiLimitTextureSize[index] >= 0) {
        return static_cast<unsigned>(detail::ApiLimitTextureSize[index]);
    }
    PLOG_ERROR << "Max texture size for " << toString(type) << " was not set, assuming " << detail::TextureFallbackSize
               << ".";
    return detail::TextureFallbackSize;
}

unsigned TextureBase::GetApiLimitNumLayers(TextureType type)
{
    const auto index = static_cast<uint32_t>(type);
    if (index >= detail::TextureTypeCount) {
        PLOG_ERROR << "Invalid type (" << index << ") when querying max texture size.";
        return 1;
    }
    if (detail::ApiLimitNumLayers[index] >= 0) {
        return static_cast<unsigned>(detail::ApiLimitNumLayers[index]);
    }
    PLOG_ERROR << "Max number of layers for " << toString(type) << " was not set, assuming " << 1 << ".";
    // One layer is the fallback, so an unset limit still permits a single-layer texture.
    return 1;
}

unsigned TextureBase::GetApiLimitMaxSamples()
{
    // Unlike the size and layer limits, a stored 0 is treated as not set, so the answer is at
    // least 1.
    if (detail::ApiLimitMaxSamples > 0) {
        return static_cast<unsigned>(detail::ApiLimitMaxSamples);
    }
    PLOG_ERROR << "Max number of samples was not set, assuming " << 1 << ".";
    return 1;
}

void TextureBase::ResetApiLimits() noexcept
{
    detail::ApiLimitTextureSize.fill(-1);
    detail::ApiLimitNumLayers.fill(-1);
    detail::ApiLimitMaxSamples = -1;
}

uint32_t TextureBase::GetTextureFormatChannels(TextureFormat format)
{
    const detail::TextureFormatInfo* info = detail::textureFormatInfo(format);
    if (info == nullptr || info->channels == 0) {
        PLOG_ERROR << "GetTextureFormatChannels: Unknown texture channel count. Will return 0.";
        return 0;
    }
    return info->channels;
}

uint32_t TextureBase::GetFormatBitsPerPixelGPUMemory(TextureFormat format)
{
    const detail::TextureFormatInfo* info = detail::textureFormatInfo(format);
    if (info == nullptr || info->gpuBits == 0) {
        // The 0 returned here carries through the multiplication, so an unknown format yields an
        // estimate of 0 bytes.
        PLOG_ERROR << "Unknown texture size estimation!";
        return 0;
    }
    return info->gpuBits;
}

uint32_t TextureBase::GetFormatBitsPerPixelMainMemory(TextureFormat format, bool decompressed)
{
    const detail::TextureFormatInfo* info = detail::textureFormatInfo(format);
    if (info == nullptr || info->mainBits == 0) {
        PLOG_ERROR << "Unknown texture size estimation!";
        return 0;
    }
    return decompressed ? info->mainBitsDecompressed : info->mainBits;
}

bool TextureBase::IsCompressed(TextureFormat format) noexcept
{
    return detail::formatInSet(format, (1ull << 8) | (1ull << 16) | (1ull << 23) | (1ull << 24) | (1ull << 36)
                                           | (1ull << 37) | (1ull << 38));
}

bool TextureBase::IsFloatFormat(TextureFormat format) noexcept
{
    return detail::formatInSet(format, (1ull << 5) | (1ull << 6) | (1ull << 12) | (1ull << 14) | (1ull << 20)
                                           | (1ull << 21) | (1ull << 25) | (1ull << 31) | (1ull << 33));
}

bool TextureBase::IsHalfFloatFormat(TextureFormat format) noexcept
{
    // These formats are also part of the set in IsFloatFormat, so a half-float format answers true
    // to both.
    return detail::formatInSet(format, (1ull << 5) | (1ull << 12) | (1ull << 20) | (1ull << 31));
}

bool TextureBase::IsUnsignedIntFormat(TextureFormat format) noexcept
{
    return isUnsignedInteger(format);
}

bool TextureBase::IsDepthTextureFormat(TextureFormat format) noexcept
{
    const auto value = static_cast<uint32_t>(format);
    // Tests a range of enum values, so the depth formats must stay contiguous when TextureFormat
    // changes.
    return value >= 39 && value <= 44;
}

bool TextureBase::IsTextureFormatNormalized(TextureFormat format) noexcept
{
    return detail::formatInSet(format, (1ull << 1) | (1ull << 3) | (1ull << 9) | (1ull << 11) | (1ull << 17)
                                           | (1ull << 18) | (1ull << 19) | (1ull << 25) | (1ull << 26) | (1ull << 27)
                                           | (1ull << 28) | (1ull << 30));
}

uint64_t TextureBase::GetMainMemoryRowLength(unsigned width, TextureFormat format, bool decompressed,
                                             unsigned alignment)
{
    // Bits are multiplied before the division, so formats below one byte per pixel work too. Five
    // pixels of 24 bits make 15 bytes, or 16 at alignment 4.
    const uint64_t bytes = (uint64_t{width} * GetFormatBitsPerPixelMainMemory(format, decompressed)) / 8;
    return detail::textureAlignUp(bytes, alignment);
}

uint64_t TextureBase::GetMainMemoryLayerSize(glm::uvec2 size, TextureFormat format, bool decompressed,
                                             unsigned alignment)
{
    if (IsCompressed(format) && !decompressed) {
        // Compressed data comes in blocks of 4 x 4 texels: a level smaller than a block, or not a
        // multiple of one, still takes whole blocks.
        const glm::uvec2 blocks = (size + 3u) / 4u;
        // A 10 x 10 level covers 3 x 3 blocks; at 4 bits per pixel and alignment 1 that is 6 bytes
        // times 12 rows, 72 in total.
        return GetMainMemoryRowLength(blocks.x * 4u, format, false, alignment) * (uint64_t{blocks.y} * 4u);
    }
    return GetMainMemoryRowLength(size.x, format, decompressed, alignment) * size.y;
}

namespace detail {

uint64_t textureEstimateGpuBytes(const glm::uvec3& resolution, TextureFormat format, bool surcharge, unsigned layers,
                                 Multisample samples)
{
    const uint64_t texels = uint64_t{layers} * resolution.x * resolution.y * resolution.z;
    uint64_t extra = 0;
    if (surcharge) {
        // The bit pattern is the float nearest to one third, the sum of 1/4 + 1/16 + ... that the
        // smaller levels add to a 2D base level. For 65536 texels the extra is 21845.
        extra = static_cast<uint64_t>(static_cast<float>(texels) * std::bit_cast<float>(0x3EAAAAABu));
    }
    const uint64_t bits = TextureBase::GetFormatBitsPerPixelGPUMemory(format);
    // Adding 7 rounds up to whole bytes.
    return (bits * static_cast<uint64_t>(samples) * (texels + extra) + 7) / 8;
}

} // namespace detail

uint64_t TextureBase::GetEstimatedGpuMemUsage(const glm::uvec3& resolution, TextureFormat format, bool withMipMaps,
                                              unsigned layers, Multisample samples)
{
    return detail::textureEstimateGpuBytes(resolution, format, withMipMaps, layers, samples);
}

uint64_t TextureBase::GetEstimatedGpuMemUsage(const glm::uvec3& resolution, TextureFormat format, MipMapLevels levels,
                                              unsigned layers, Multisample samples)
{
    // Only the full chain adds the surcharge; an explicit level count is estimated like a texture
    // with no further levels.
    return detail::textureEstimateGpuBytes(resolution, format, levels == MipMapLevels::FULL_CHAIN, layers, samples);
}

uint64_t TextureBase::estimateWithOwnMipFlag(const glm::uvec3& resolution, unsigned layers, uint32_t samples) const
{
    return GetEstimatedGpuMemUsage(resolution, m_format, usesMipMaps(), layers, static_cast<Multisample>(samples));
}

uint64_t TextureBase::mainMemoryRowLength(TextureFormat format, unsigned alignment) const
{
    const TextureFormat resolved = resolveFormat(format);
    // Passing IsCompressed as the flag means a compressed format is measured by its decompressed
    // row, where whole blocks play no part.
    return GetMainMemoryRowLength(m_width, resolved, IsCompressed(resolved), alignment);
}

} // namespace vistrel::renderer::rhi
