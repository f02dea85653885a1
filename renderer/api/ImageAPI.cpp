// Image conversion and bump-map detection, without a handle: the image library is kept up for
// the call, and nothing thrown leaves the export.

#include "api/EngineHandles.h"
#include "api/public/Vistrel.h"
#include "foundation/Log.h"
#include "system/GlobalInitializerHelper.h"
#include "textures/AsyncTextureLoadManager.h"
#include "textures/ImageLoader.h"
#include "textures/TextureLoader.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>

namespace {

using vistrel::renderer::TextureUtils::ImageLoader;

// A failure of a conversion: logged, and the last error of the live engines.
VistrelResult conversionFailed(VistrelResult code, const std::string& text)
{
    PLOG_ERROR << text;
    vistrel::renderer::api::EngineHandles::setLastErrorOfEvery(text);
    return code;
}
using Library = vistrel::renderer::system::TemporaryGlobalInitializerHelper;

// By the name first; then, once the image is loaded, by its pixels; 0 when it did not load.
template <typename Load>
::BumpMapType detectBumpMapType(const std::filesystem::path& name, Load&& load)
{
    using vistrel::renderer::BumpMapType;
    if (const BumpMapType byName = vistrel::renderer::TextureLoader::GetBumpTypeFromFilename(name);
        byName != BumpMapType::UNDEFINED) {
        return static_cast<::BumpMapType>(byName);
    }
    Library library(Library::FreeImage);
    ImageLoader image;
    if (!load(image)) {
        return 0;
    }
    return static_cast<::BumpMapType>(
        vistrel::renderer::AsyncTextureLoadManager::DetectBumpMapType(image, BumpMapType::UNDEFINED));
}

} // namespace

extern "C" VistrelResult Vistrel_ConvertToPng(const unsigned char* data, int size, void** pngData, unsigned* pngSize)
{
    try {
        if (data == nullptr || size <= 0 || pngData == nullptr || pngSize == nullptr) {
            return conversionFailed(INVALID_PARAMETER,
                                    "Vistrel_ConvertToPng: no image bytes or no place for the result");
        }
        Library library(Library::FreeImage);
        ImageLoader image;
        if (!image.loadImage(std::span<const uint8_t>(data, static_cast<size_t>(size)), std::filesystem::path())
            || !image.uncompressDataIfOnlyCompressed(true)) {
            return conversionFailed(GENERIC_ERROR, "Vistrel_ConvertToPng: the bytes are no image the renderer reads "
                                                       + image.getAndFlushErrorMessages());
        }
        const std::vector<uint8_t> png = image.saveToPngMemory();
        void* block = png.empty() ? nullptr : std::malloc(png.size());
        if (block == nullptr) {
            return conversionFailed(GENERIC_ERROR, "Vistrel_ConvertToPng: the image could not be written as PNG");
        }
        std::memcpy(block, png.data(), png.size());
        *pngData = block;
        *pngSize = static_cast<unsigned>(png.size());
        return OK;
    } catch (const std::exception& error) {
        try {
            return conversionFailed(GENERIC_ERROR, std::string("Vistrel_ConvertToPng failed: ") + error.what());
        } catch (...) {
            return GENERIC_ERROR;
        }
    } catch (...) {
        return GENERIC_ERROR;
    }
}

extern "C" ::BumpMapType Vistrel_DetectBumpMapType(const wchar_t* file)
{
    try {
        if (file == nullptr) {
            PLOG_WARNING << "Vistrel_DetectBumpMapType: file is NULL";
            return 0;
        }
        const std::filesystem::path path{std::wstring(file)};
        return detectBumpMapType(path, [&](ImageLoader& image) { return image.loadImage(path); });
    } catch (const std::exception& error) {
        PLOG_ERROR << "Detect bump map type: " << error.what();
        return 0;
    } catch (...) {
        return 0;
    }
}

extern "C" ::BumpMapType Vistrel_DetectBumpMapTypeFromBuffer(const unsigned char* data, int32_t size,
                                                             const char* fileName)
{
    try {
        if (data == nullptr || size <= 0) {
            PLOG_WARNING << "Vistrel_DetectBumpMapTypeFromBuffer: no bytes";
            return 0;
        }
        const std::filesystem::path name =
            fileName != nullptr ? std::filesystem::path(fileName) : std::filesystem::path();
        return detectBumpMapType(name, [&](ImageLoader& image) {
            return image.loadImage(std::span<const uint8_t>(data, static_cast<size_t>(size)), name);
        });
    } catch (const std::exception& error) {
        PLOG_ERROR << "Detect bump map type from buffer: " << error.what();
        return 0;
    } catch (...) {
        return 0;
    }
}
