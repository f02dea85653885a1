#pragma once

// Loads image files into GPU textures. Paths are resolved as texture files through the file
// system; a file that is missing or cannot be read is replaced by the installation's invalid-
// texture image ("Vistrel/Common/invalidTexture.png") when error textures are wanted. When
// that image is missing too, the answer is empty and the error is logged.

#include "textures/BumpMapType.h"
#include "textures/TextureLoadData.h"
#include "textures/TexturePreparation.h"

#include "foundation/Flags.h"
#include "rhi/SamplerSpecification.h"

#include <filesystem>
#include <memory>
#include <string>

class FilesystemBase;

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class GPUResourceAllocator;
class RenderExecutor;
class Texture2D;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer {

// How a file becomes a texture. The loader reads NoInvalidTexture, Mipmaps, Compress and
// NoMipmaps; the other bits are carried for the passes that set them.
enum class LoadTextureFlagBits : int {
    ConvertTo8BitRgb = 0x02,
    // A missing or broken file gives nothing instead of the invalid-texture image.
    NoInvalidTexture = 0x04,
    // Mip levels even when the sampler's minification filter does not use them.
    Mipmaps = 0x08,
    Compress = 0x10,
    SignedNormalized = 0x20,
    // No mip levels, whatever the sampler and Mipmaps say.
    NoMipmaps = 0x40,
    NonColorData = 0x80,
};
using LoadTextureFlags = Flags<LoadTextureFlagBits, int>;

class TextureLoader {
public:
    static constexpr const char* DEFAULT_TEXNAME = "Vistrel/Common/invalidTexture.png";

    TextureLoader(std::string name, const FilesystemBase& fileSystem, rhi::RenderExecutor& executor);

    // Empty for an empty path; else the path resolved as a texture file. A file that does not
    // exist is logged ("Texture loading - does not exist: ") and gives the invalid texture's
    // path with `errorMaterials`, an empty path otherwise.
    std::filesystem::path getFullPathOrErrorTexture(const std::filesystem::path& path, bool errorMaterials) const;

    // Reads and prepares a file on the calling thread; the invalid texture stands in when the
    // file fails and `useDefault` is set (`usedFallback` tells). Invalid data when neither loads.
    static TextureUtils::TextureLoadData loadTextureData(const FilesystemBase& fileSystem,
                                                         const std::filesystem::path& path,
                                                         const TextureUtils::TexturePreparationOptions& options,
                                                         bool useDefault, bool& usedFallback, std::string& error);

    // A sampled 2D texture holding the data's levels, uploaded through the executor; null when
    // the data is invalid or the device refuses the format. With `drawableChain` the texture has
    // room for the full mip chain below the data's levels and can be drawn and blitted into.
    static std::shared_ptr<rhi::Texture2D> createTexture(rhi::GPUResourceAllocator& allocator,
                                                         rhi::RenderExecutor& executor,
                                                         const TextureUtils::TextureLoadData& data, const char* name,
                                                         const rhi::SamplerSpecification& sampler,
                                                         bool drawableChain = false);

    // Trilinear filtering with repeat on every axis, 8x anisotropic unless the scene textures are
    // filtered in software (r_softwareTextureFiltering, read from `registry`): the sampler of
    // material textures. `lodBias` travels in the texture parameter (the texture arrays' samplers
    // carry r_textureLodBias there; the shaders apply the bias to their gradients).
    static rhi::SamplerSpecification MaterialSampler(const CVarRegistry& registry, float lodBias = 0.0f);

    // From the file name without extension, folded to lower case: "_h" height, "_n" normal,
    // "_d" displacement; UNDEFINED otherwise or for names shorter than 3 characters.
    static BumpMapType GetBumpTypeFromFilename(const std::filesystem::path& path);

    // Whether the minification filter reads mip levels.
    static bool IsMipMapFilter(const rhi::SamplerSpecification& sampler) noexcept;

    // The file as a texture sampled with `sampler`: with mip levels when the sampler's filter
    // reads them or Mipmaps is set (never with NoMipmaps); a missing or broken file gives the
    // invalid texture unless NoInvalidTexture is set. Null when nothing can be loaded.
    std::shared_ptr<rhi::Texture2D> getTextureFromFile(rhi::GPUResourceAllocator& allocator,
                                                       const std::filesystem::path& path,
                                                       const rhi::SamplerSpecification& sampler,
                                                       LoadTextureFlags flags) const;

    const FilesystemBase& getFileSystem() const noexcept { return m_fileSystem; }
    rhi::RenderExecutor& getExecutor() const noexcept { return m_executor; }

private:
    std::string m_name;
    const FilesystemBase& m_fileSystem;
    rhi::RenderExecutor& m_executor;
};

} // namespace vistrel::renderer
