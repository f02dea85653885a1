/*
 * Copies textures from the GPU into memory, writes them as image files, and rescales image files
 * for export. Both save methods first call downloadTextureToMemory, which waits for the transfer,
 * and then pass the bytes with their resolution and format to writeTexels, either directly or on a
 * detached thread. The export path needs no GPU: it loads, scales and saves through an
 * ImageLoader. Failures come back as false or an empty vector, with the reason in the error string
 * or the log where one is given.
 */
#include "textures/TextureFiles.h"

#include "textures/ImageLoader.h"

#include "foundation/Log.h"
#include "foundation/protection/ProtectedFile.h"

#include "rhi/RenderExecutor.h"
#include "rhi/TextureBase.h"
#include "rhi/TransferOperation.h"

#include <glm/common.hpp>
#include <glm/gtc/packing.hpp>

#include <algorithm>
#include <cstring>
#include <thread>
#include <utility>

namespace vistrel::renderer::TextureUtils {

namespace {

// Doubles as the list of formats that can be downloaded: 0 means not supported, and
// downloadTextureToMemory turns such textures away.
unsigned bytesPerTexel(rhi::TextureFormat format)
{
    switch (format) {
    case rhi::TextureFormat::R_8:
        return 1;
    case rhi::TextureFormat::RG_8:
    case rhi::TextureFormat::R_16F:
        return 2;
    case rhi::TextureFormat::RGBA_8:
    case rhi::TextureFormat::R_32F:
    case rhi::TextureFormat::RG_16F:
        return 4;
    case rhi::TextureFormat::RG_32F:
    case rhi::TextureFormat::RGBA_16F:
        return 8;
    case rhi::TextureFormat::RGBA_32F:
        return 16;
    default:
        return 0;
    }
}

// Float texels: channel count and whether they are halves; 0 channels for other formats.
std::pair<unsigned, bool> floatLayout(rhi::TextureFormat format)
{
    // The float formats here are the same as in bytesPerTexel, and channels times 2 or 4 bytes
    // must equal the size given there, or toFloats would yield the wrong number of values for the
    // resolution.
    switch (format) {
    case rhi::TextureFormat::R_16F:
        return {1, true};
    case rhi::TextureFormat::R_32F:
        return {1, false};
    case rhi::TextureFormat::RG_16F:
        return {2, true};
    case rhi::TextureFormat::RG_32F:
        return {2, false};
    case rhi::TextureFormat::RGBA_16F:
        return {4, true};
    case rhi::TextureFormat::RGBA_32F:
        return {4, false};
    default:
        return {0, false};
    }
}

// Widens halves to floats or copies floats as they are. Bytes left over after the last whole value
// are ignored.
std::vector<float> toFloats(const std::vector<uint8_t>& texels, bool halves)
{
    std::vector<float> values(texels.size() / (halves ? 2 : 4));
    for (size_t i = 0; i < values.size(); ++i) {
        if (halves) {
            uint16_t half = 0;
            // memcpy reads the value without asking for an aligned address or breaking the
            // aliasing rules for a byte buffer.
            std::memcpy(&half, texels.data() + 2 * i, 2);
            values[i] = glm::unpackHalf1x16(half);
        } else {
            std::memcpy(&values[i], texels.data() + 4 * i, 4);
        }
    }
    return values;
}

} // namespace

// Blocks the caller until the copy has finished or the timeout has passed. An empty vector stands
// for every kind of failure, so callers test for that alone.
std::vector<uint8_t> TextureFiles::downloadTextureToMemory(rhi::RenderExecutor& executor,
                                                           const std::shared_ptr<rhi::TextureBase>& texture,
                                                           uint32_t level, uint32_t layer,
                                                           std::chrono::milliseconds timeout)
{
    // The level is checked before it is used to ask for a resolution, and a format of size 0 would
    // leave nothing to copy into.
    if (!texture || level >= texture->getMipLevelCount() || bytesPerTexel(texture->getGpuFormat()) == 0) {
        return {};
    }
    const glm::uvec2 size = texture->getResolution(level);
    // Widened first so that the product is formed in size_t: 65536 x 65536 texels would already
    // overflow 32 bits. The buffer holds one layer, which is why the range below starts and ends
    // at the same one.
    std::vector<uint8_t> texels(size_t(size.x) * size.y * bytesPerTexel(texture->getGpuFormat()));
    rhi::TransferOperation transfer(texture, texels.data(), MemoryAmount(texels.size()), texture->getGpuFormat(), level,
                                    rhi::TransferLayerRange(layer, layer));
    // The wait below depends on this, and its state is what tells a finished copy from one that
    // failed or ran late.
    transfer.setWaitable(true);
    executor.executeTransferOperation(transfer);
    if (transfer.wait(timeout) != rhi::TransferState::FINISHED) {
        return {};
    }
    return texels;
}

// Works only with its arguments and a loader of its own, which lets the detached writer call it
// after the texture's owner has moved on.
bool TextureFiles::writeTexels(const std::vector<uint8_t>& texels, glm::uvec2 resolution, rhi::TextureFormat gpuFormat,
                               const std::filesystem::path& path, std::string& error,
                               ImageLoader::Compression compression)
{
    // The last branch stands for RGBA_8. For float formats it is a mere placeholder, as they take
    // the loadFromRawFloats route below.
    const PixelFormat format = gpuFormat == rhi::TextureFormat::R_8    ? PixelFormat::PF_GREYSCALE
                               : gpuFormat == rhi::TextureFormat::RG_8 ? PixelFormat::PF_RG
                                                                       : PixelFormat::PF_RGBA;
    const auto [floatChannels, halves] = floatLayout(gpuFormat);
    ImageLoader image;
    const bool loaded = floatChannels != 0
                            ? image.loadFromRawFloats(toFloats(texels, halves), resolution, floatChannels)
                            : image.loadFromRawData(texels, resolution, format);
    // Saving is tried only after a successful load, and the same loader collects the messages of
    // both steps.
    if (!loaded || !image.saveImage(path, compression)) {
        error = image.getAndFlushErrorMessages();
        return false;
    }
    return true;
}

bool TextureFiles::saveTextureToFile(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::TextureBase>& texture,
                                     const std::filesystem::path& path, std::string& error, uint32_t level,
                                     uint32_t layer)
{
    const std::vector<uint8_t> texels = downloadTextureToMemory(executor, texture, level, layer);
    // A null texture also ends here, since the download answers it with an empty vector; the
    // dereferences below rely on that.
    if (texels.empty()) {
        error = "The texture could not be downloaded for " + path.string();
        return false;
    }
    // Must be the resolution of the downloaded level, not of level 0, or the byte count would not
    // fit.
    return writeTexels(texels, texture->getResolution(level), texture->getGpuFormat(), path, error);
}

// Only the encoding and writing run in the background; the download still blocks the caller. True
// means that the writer was started, not that the file exists.
bool TextureFiles::saveTextureToFileAsync(rhi::RenderExecutor& executor,
                                          const std::shared_ptr<rhi::TextureBase>& texture,
                                          const std::filesystem::path& path)
{
    if (!texture) {
        LOGE << "Saving Texture failed: " << path.string();
        return false;
    }
    std::vector<uint8_t> texels = downloadTextureToMemory(executor, texture);
    if (texels.empty()) {
        LOGE << "Saving Texture failed, the texture could not be downloaded: " << path.string();
        return false;
    }
    try {
        // The writer owns copies of all it needs; nothing waits for it.
        std::thread([texels = std::move(texels), resolution = texture->getResolution(0),
                     format = texture->getGpuFormat(), path] {
            // The caller has its answer by now, so a failed write can only be logged.
            std::string error;
            if (!writeTexels(texels, resolution, format, path, error)) {
                LOGE << "Saving Texture failed: " << path.string() << ": " << error;
            }
        }).detach();
    } catch (const std::exception& e) {
        // The std::thread constructor throws when the system cannot start another thread.
        LOGE << "Saving Texture failed, no thread to write " << path.string() << ": " << e.what();
        return false;
    }
    return true;
}

// Keeps the path for JPEG, PNG and DDS and gives other formats a png extension: image.tga becomes
// image.png. The choice follows imageFormat, whatever extension the path has.
std::filesystem::path TextureFiles::makeWebImagePath(const std::filesystem::path& path, int imageFormat)
{
    if (imageFormat == JpegFormat || imageFormat == PngFormat || imageFormat == DdsFormat) {
        return path;
    }
    std::filesystem::path web = path;
    web.replace_extension("png");
    // The original path is asked about its decoration because web has already had its extension
    // replaced.
    return encryption::file::isFilenameDecorated(path) ? encryption::file::decorateFilename(web) : web;
}

bool TextureFiles::postprocessTextureForExport(const std::filesystem::path& source, const std::filesystem::path& target,
                                               glm::uvec2 size, PostprocessMode mode, bool webFormat)
{
    ImageLoader image;
    if (!image.loadImage(source)) {
        LOGW << "Failed to load image " << source.string() << ": " << image.getAndFlushErrorMessages();
        return false;
    }
    // DDS images skip the scaling altogether, so size and mode have no effect on them.
    if (!image.isDds()) {
        const glm::uvec2 loaded = image.getResolution();
        glm::uvec2 scaled = size;
        if (mode == PostprocessMode::FitInside) {
            const float w = static_cast<float>(loaded.x), h = static_cast<float>(loaded.y);
            // The larger of the two ratios wins, so both sides fit and the proportions stay: 4096
            // x 2048 into 1024 x 1024 has ratios 4 and 2 and becomes 1024 x 512. Starting at 1
            // means that smaller images are not enlarged. Other modes take size as it is and may
            // stretch or enlarge.
            float factor = size.x < loaded.x ? w / static_cast<float>(size.x) : 1.0f;
            if (size.y < loaded.y) {
                factor = std::max(h / static_cast<float>(size.y), factor);
            }
            scaled = glm::uvec2(static_cast<unsigned>(w / factor), static_cast<unsigned>(h / factor));
        }
        // A side of 0 (a size of 0 asked for) keeps one texel.
        scaled = glm::max(scaled, glm::uvec2(1));
        // An image that already has the wanted size is not resampled, which would cost time and
        // could soften it.
        if (scaled != loaded && !image.resizeImage(scaled, Filter::Lanczos3)) {
            LOGW << "Failed to scale image " << source.string() << ": " << image.getAndFlushErrorMessages();
            return false;
        }
    }
    // The format is that of the loaded source, not one read from the target's name, and it decides
    // whether a web export is renamed to png.
    const int format = image.isDds() ? DdsFormat : image.getFileFormat();
    const std::filesystem::path output = webFormat ? makeWebImagePath(target, format) : target;
    if (!image.saveImage(output)) {
        LOGW << "Failed to save file " << source.string() << " ==> " << output.string() << ": "
             << image.getAndFlushErrorMessages();
        return false;
    }
    return true;
}

} // namespace vistrel::renderer::TextureUtils
