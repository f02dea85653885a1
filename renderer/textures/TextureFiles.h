#pragma once

// GPU textures to image files: a mip level of an 8-bit texture (R_8, RG_8 or RGBA_8) or a float
// texture (one, two or four channels of halves or floats; written as float RGB or RGBA, e.g. to
// OpenEXR) is downloaded and written in the format of the file name's extension. The download is waited
// for; a download that fails or does not finish within the time-out is reported as a failure,
// never written as an image of zeros. Also the texture files of an export: scaled down or to a
// size and written again, under a name web viewers read.

#include "textures/ImageLoader.h"

#include "rhi/TextureFormat.h"

#include <glm/vec2.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vistrel::renderer::rhi {
class RenderExecutor;
class TextureBase;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::TextureUtils {

class TextureFiles {
public:
    // The texels of the level and layer, rows tightly packed; empty when the format is not one
    // of those or the download failed.
    static std::vector<uint8_t> downloadTextureToMemory(rhi::RenderExecutor& executor,
                                                        const std::shared_ptr<rhi::TextureBase>& texture,
                                                        uint32_t level = 0, uint32_t layer = 0,
                                                        std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // False, with `error` set, when nothing was written.
    static bool saveTextureToFile(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::TextureBase>& texture,
                                  const std::filesystem::path& path, std::string& error, uint32_t level = 0,
                                  uint32_t layer = 0);

    // Downloads level 0 of layer 0 here (the render thread) and writes the file on a thread of
    // its own, which nothing waits for; a failure there is logged. False, logged, when there is
    // no texture or it cannot be downloaded.
    static bool saveTextureToFileAsync(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::TextureBase>& texture,
                                       const std::filesystem::path& path);

    // FreeImage's numbers of the formats web viewers read as they stand.
    static constexpr int JpegFormat = 2;
    static constexpr int PngFormat = 13;
    static constexpr int DdsFormat = 24;
    // Texels as downloadTextureToMemory delivers them, written in the format of the extension.
    static bool writeTexels(const std::vector<uint8_t>& texels, glm::uvec2 resolution, rhi::TextureFormat gpuFormat,
                            const std::filesystem::path& path, std::string& error,
                            ImageLoader::Compression compression = ImageLoader::Compression::Smallest);
    // The path unchanged for JPEG, PNG and DDS images; otherwise its last extension becomes
    // "png", and a protected (decorated) name stays protected: "a.tif.vq" becomes "a.tif.png.vq".
    static std::filesystem::path makeWebImagePath(const std::filesystem::path& path, int imageFormat);

    enum class PostprocessMode { FitInside = 0, ExactSize = 1 };
    // Reads `source` and writes it to `target` (or its web name with `webFormat`), in the format
    // of that name's extension, protected when the name is decorated. FitInside scales the
    // image down proportionally until it fits `size` (never up); ExactSize scales it to `size`.
    // DDS files keep their size and data. A failure is logged as a warning; nothing is written
    // then.
    static bool postprocessTextureForExport(const std::filesystem::path& source, const std::filesystem::path& target,
                                            glm::uvec2 size, PostprocessMode mode, bool webFormat);
};

} // namespace vistrel::renderer::TextureUtils
