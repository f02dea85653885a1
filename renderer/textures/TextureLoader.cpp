/*
 * Turns an image file into a sampled GPU texture in two steps. loadTextureData reads and prepares
 * the bytes in memory, putting the invalid-texture image in place of a failed file if asked;
 * createTexture then allocates the texture and uploads the levels. getTextureFromFile joins the
 * two, deriving the preparation options from the sampler and the flags. The steps are static and
 * take what they need as arguments, so they can also be used without a loader object.
 */
#include "textures/TextureLoader.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "rhi/GPUResourceAllocator.h"
#include "rhi/RenderExecutor.h"
#include "rhi/Texture2D.h"
#include "rhi/TextureUpload.h"

#include <algorithm>
#include <cctype>

namespace vistrel::renderer {

using TextureUtils::ImageLoader;
using TextureUtils::TextureLoadData;

// The file system and the executor are kept as references, so both must outlive the loader. The
// name appears in the log message of a failed load.
TextureLoader::TextureLoader(std::string name, const FilesystemBase& fileSystem, rhi::RenderExecutor& executor)
    : m_name(std::move(name))
    , m_fileSystem(fileSystem)
    , m_executor(executor)
{
}

std::filesystem::path TextureLoader::getFullPathOrErrorTexture(const std::filesystem::path& path,
                                                               bool errorMaterials) const
{
    if (path.empty()) {
        return {};
    }
    std::filesystem::path full = m_fileSystem.getFullPath(FileType::Texture, path);
    // With an error code std::filesystem::exists does not throw; a path that cannot be queried
    // counts as absent.
    std::error_code code;
    if (std::filesystem::exists(full, code)) {
        return full;
    }
    LOGW << "Texture loading - does not exist: " << path.string();
    // The path of the replacement image is returned without checking that this file exists.
    return errorMaterials ? m_fileSystem.getFullPath(FileType::Texture, DEFAULT_TEXNAME) : std::filesystem::path();
}

// A filled `error` does not mean that the result is invalid: it also describes the first failure
// when the fallback has loaded. On success `error` is left as the caller passed it, so decide by
// `usedFallback` and isValid().
TextureLoadData TextureLoader::loadTextureData(const FilesystemBase& fileSystem, const std::filesystem::path& path,
                                               const TextureUtils::TexturePreparationOptions& options, bool useDefault,
                                               bool& usedFallback, std::string& error)
{
    usedFallback = false;
    ImageLoader image;
    const std::filesystem::path full = path.empty() ? path : fileSystem.getFullPath(FileType::Texture, path);
    // An image that loads but cannot be prepared falls through to the same fallback as one that
    // cannot be read.
    if (!full.empty() && image.loadImage(full)) {
        TextureLoadData data = TextureUtils::TexturePreparation::prepare(image, options);
        if (data.isValid()) {
            return data;
        }
    }
    error = path.empty() ? std::string("No texture path given") : image.getAndFlushErrorMessages();
    if (!useDefault) {
        return {};
    }
    // Set before the fallback is read, so it is true even when that image fails too and the data
    // comes back invalid.
    usedFallback = true;
    ImageLoader fallback;
    if (!fallback.loadImage(fileSystem.getFullPath(FileType::Texture, DEFAULT_TEXNAME))) {
        error += "\nThe invalid-texture image cannot be loaded: " + fallback.getAndFlushErrorMessages();
        return {};
    }
    // Options that are not copied, such as brightness, invert and the texel budget, keep their
    // defaults: they were meant for the file that failed.
    TextureUtils::TexturePreparationOptions fallbackOptions;
    fallbackOptions.mipmaps = options.mipmaps;
    // A bump slot keeps the form the height-map processing expects.
    fallbackOptions.bump = options.bump;
    fallbackOptions.bumpMapType = BumpMapType::HEIGHT_MAP;
    // It takes the place the texture was meant for: same format and layer size.
    fallbackOptions.pixelFormat = options.pixelFormat;
    fallbackOptions.compress = options.compress;
    fallbackOptions.fastCompression = options.fastCompression;
    fallbackOptions.ycocg = options.ycocg;
    // Layers of a texture array share one size, so the replacement has to be brought to the
    // layer's size as well.
    fallbackOptions.layerResolution = options.layerResolution;
    return TextureUtils::TexturePreparation::prepare(fallback, fallbackOptions);
}

std::shared_ptr<rhi::Texture2D> TextureLoader::createTexture(rhi::GPUResourceAllocator& allocator,
                                                             rhi::RenderExecutor& executor, const TextureLoadData& data,
                                                             const char* name, const rhi::SamplerSpecification& sampler,
                                                             bool drawableChain)
{
    if (!data.isValid()) {
        return nullptr;
    }
    rhi::TextureUsageFlags usage = rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::SAMPLED)
                                   | rhi::TextureUsageFlagBits::TRANSFER_DEST
                                   | rhi::TextureUsageFlagBits::TRANSFER_SOURCE;
    // The level count comes from the data and not from the resolution, because preparation may
    // stop before the chain is complete.
    auto levels = static_cast<rhi::MipMapLevels>(data.levelSizes.size());
    if (drawableChain) {
        // The level count now covers the full chain, but the upload below fills just the levels in
        // the data. The texture is not cleared either, so the remaining levels have to be drawn or
        // blitted before they are sampled.
        usage |= rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::BLIT_SOURCE) | rhi::TextureUsageFlagBits::BLIT_DEST
                 | rhi::TextureUsageFlagBits::ATTACHMENT;
        levels =
            static_cast<rhi::MipMapLevels>(rhi::TextureBase::GetMipLevelsForResolution(glm::uvec3(data.resolution, 1)));
    }
    // Asked with the final usage flags, since a device may support a format for sampling but not
    // as an attachment.
    if (!allocator.canAllocateTexture(data.format, usage)) {
        LOGE << "Texture format " << data.format << " cannot be allocated for " << name;
        return nullptr;
    }
    auto texture = allocator.allocate2DTexture(
        "TextureLoader", name, data.format, data.resolution, sampler, rhi::InitialClearState::NONE, usage, levels,
        rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, rhi::Multisample::SAMPLES_1, false);
    if (!texture) {
        return nullptr;
    }
    rhi::uploadTextureLayerWithMipmaps(executor, data.data.data(), texture, data.format, data.data.size(),
                                       data.levelSizes, 0, 1);
    return texture;
}

rhi::SamplerSpecification TextureLoader::MaterialSampler(const CVarRegistry& registry, float lodBias)
{
    // An anisotropy of 1 turns the hardware's anisotropic filtering off.
    const float anisotropy = registry.r_softwareTextureFiltering.value ? 1.0f : 8.0f;
    return rhi::SamplerSpecification(
        rhi::TextureFilter::LINEAR_MIPMAP_LINEAR, rhi::TextureFilter::LINEAR, rhi::TextureWrapMode::REPEAT,
        rhi::TextureWrapMode::REPEAT, rhi::TextureWrapMode::REPEAT, rhi::TextureCompareMode::NONE,
        rhi::TextureCompareFunction::LEQUAL, rhi::SamplerSpecification::AllLevels, lodBias, anisotropy);
}

// Just the last extension is dropped: "Wall_N.png" gives the tail "_n" and a normal map, while
// "wall_n.png.vq" leaves "wall_n.png", whose tail "ng" matches nothing.
BumpMapType TextureLoader::GetBumpTypeFromFilename(const std::filesystem::path& path)
{
    std::string stem = path.stem().string();
    // Besides ruling out a bare "_n", this keeps the subtraction below from wrapping around on a
    // stem shorter than two characters.
    if (stem.size() < 3) {
        return BumpMapType::UNDEFINED;
    }
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // plain char can give for non-ASCII letters.
    std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::string tail = stem.substr(stem.size() - 2);
    return tail == "_h"   ? BumpMapType::HEIGHT_MAP
           : tail == "_n" ? BumpMapType::NORMAL_MAP
           : tail == "_d" ? BumpMapType::DISPLACEMENT_MAP
                          : BumpMapType::UNDEFINED;
}

// The plain NEAREST and LINEAR filters land in the default case: they sample a single level, so a
// chain would be wasted memory.
bool TextureLoader::IsMipMapFilter(const rhi::SamplerSpecification& sampler) noexcept
{
    switch (sampler.minFilter()) {
    case rhi::TextureFilter::NEAREST_MIPMAP_NEAREST:
    case rhi::TextureFilter::LINEAR_MIPMAP_NEAREST:
    case rhi::TextureFilter::NEAREST_MIPMAP_LINEAR:
    case rhi::TextureFilter::LINEAR_MIPMAP_LINEAR:
        return true;
    default:
        return false;
    }
}

std::shared_ptr<rhi::Texture2D> TextureLoader::getTextureFromFile(rhi::GPUResourceAllocator& allocator,
                                                                  const std::filesystem::path& path,
                                                                  const rhi::SamplerSpecification& sampler,
                                                                  LoadTextureFlags flags) const
{
    TextureUtils::TexturePreparationOptions options;
    // NoMipmaps is applied last and therefore wins over both the sampler and the Mipmaps flag.
    options.mipmaps = (IsMipMapFilter(sampler) || static_cast<bool>(flags & LoadTextureFlagBits::Mipmaps))
                      && !static_cast<bool>(flags & LoadTextureFlagBits::NoMipmaps);
    options.compress = static_cast<bool>(flags & LoadTextureFlagBits::Compress);
    bool usedFallback = false;
    std::string error;
    const bool useInvalidTexture = !static_cast<bool>(flags & LoadTextureFlagBits::NoInvalidTexture);
    const TextureLoadData data = loadTextureData(m_fileSystem, path, options, useInvalidTexture, usedFallback, error);
    // A replaced texture is logged as an error too, although the caller receives a usable texture.
    // Invalid data needs no return here, as createTexture answers it with null.
    if (usedFallback || !data.isValid()) {
        LOGE << m_name << ": texture " << path.string() << " failed to load: " << error;
    }
    return createTexture(allocator, m_executor, data, path.filename().string().c_str(), sampler);
}

} // namespace vistrel::renderer
