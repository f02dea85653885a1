#include "world/materials/MaterialTextureExport.h"

#include "foundation/filesystem/FileUtils.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/protection/ProtectedFile.h"
#include "rhi/videotextures/FFmpegDemuxer.h"
#include "textures/ImageLoader.h"

#include <stdexcept>
#include <string>

namespace vistrel::renderer::world::detail {

std::filesystem::path generateOutputFilename(const std::filesystem::path& source, bool unique, StandaloneMode mode)
{
    namespace protection = vistrel::encryption::file;
    const bool decorated = protection::isFilenameDecorated(source);
    const std::filesystem::path plain = decorated ? protection::undecorateFilename(source) : source;
    std::filesystem::path name = unique ? util::filesystem::GetUniqueFileName(plain) : plain.filename();
    // A web bundle takes a video's first picture in its place.
    if (mode == StandaloneMode::Web
        && rhi::videotextures::FFmpegDemuxer::IsSupportedVideoFileExtension(plain.extension())) {
        name = videoThumbnailName(name);
    }
    return decorated ? protection::decorateFilename(name) : name;
}

std::filesystem::path videoThumbnailName(const std::filesystem::path& video)
{
    return video.stem().native() + "_thumbnail.png";
}

std::filesystem::path generateOutputPath(const FilesystemBase& filesystem, const std::filesystem::path& source,
                                         bool unique, StandaloneMode mode)
{
    return filesystem.getFullPath(FileType::Texture, generateOutputFilename(source, unique, mode), std::wstring(),
                                  DirType::Writable);
}

void plainCopy(const std::filesystem::path& source, const std::filesystem::path& destination)
{
    std::string error;
    if (!util::filesystem::CopyFileToDirectory(source, destination, true, error, false)) {
        throw std::runtime_error(error);
    }
}

bool isExportableTexture(const std::filesystem::path& source, std::string& reason)
{
    if (!util::filesystem::FileExists(source)) {
        reason = "not a regular file";
        return false;
    }
    const std::filesystem::path plain = encryption::file::undecorateFilename(source);
    if (rhi::videotextures::FFmpegDemuxer::IsSupportedVideoFileExtension(plain.extension())) {
        return true;
    }
    TextureUtils::ImageLoader image;
    if (!image.loadImage(source, TextureUtils::ImageLoader::LoadOptions::HeaderOnly)) {
        reason = image.getAndFlushErrorMessages();
        return false;
    }
    return true;
}

} // namespace vistrel::renderer::world::detail
