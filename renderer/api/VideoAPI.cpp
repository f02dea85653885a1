// Video files without an engine: whether a file can be played as a video texture, and a
// thumbnail of its first frame. Each call keeps the video libraries (and for the thumbnail the
// image library) loaded for its own duration unless an engine has them loaded already.

#include "api/public/Vistrel.h"

#include "foundation/Log.h"
#include "foundation/text/StringUtils.h"
#include "rl/videotextures/VideoDecoderSoftware.h"
#include "system/GlobalInitializerHelper.h"

#include <exception>
#include <filesystem>
#include <string>

namespace {

using Library = vistrel::renderer::system::TemporaryGlobalInitializerHelper;
using vistrel::renderer::rl::videotextures::VideoDecoderSoftware;

// The wide name as a path of UTF-8 bytes, whatever the process's locale.
std::filesystem::path pathOf(const wchar_t* name)
{
    return std::filesystem::path(util::WidestringToString(name));
}

} // namespace

extern "C" int32_t Vistrel_CheckVideoTextureSupport(const wchar_t* videoFile)
{
    try {
        if (videoFile == nullptr) {
            PLOG_WARNING << "Vistrel_CheckVideoTextureSupport: videoFile is NULL";
            return static_cast<int32_t>(vistrel::renderer::rhi::videotextures::VideoCheckResult::NoVideoStream);
        }
        Library library(Library::FFmpeg);
        return static_cast<int32_t>(VideoDecoderSoftware::IsVideoFileSupported(pathOf(videoFile)));
    } catch (const std::exception& error) {
        PLOG_ERROR << "Vistrel_CheckVideoTextureSupport: " << error.what();
        return static_cast<int32_t>(vistrel::renderer::rhi::videotextures::VideoCheckResult::NoVideoStream);
    }
}

extern "C" VistrelResult Vistrel_GenerateVideoThumbnail(const wchar_t* videoFile, const wchar_t* thumbnailFile)
{
    try {
        if (videoFile == nullptr || thumbnailFile == nullptr) {
            PLOG_WARNING << "Vistrel_GenerateVideoThumbnail: videoFile or thumbnailFile is NULL";
            return INVALID_PARAMETER;
        }
        Library library(Library::FreeImage | Library::FFmpeg);
        return VideoDecoderSoftware::GenerateVideoThumbnail(pathOf(videoFile), pathOf(thumbnailFile));
    } catch (const std::exception& error) {
        PLOG_ERROR << "Vistrel_GenerateVideoThumbnail: " << error.what();
        return GENERIC_ERROR;
    }
}
