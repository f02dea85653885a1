#include "world/materials/MaterialTextureExport.h"

#include "foundation/filesystem/FileUtils.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/protection/ProtectedFile.h"

#include <stdexcept>
#include <string>

namespace vistrel::renderer::world::detail {

std::filesystem::path generateOutputFilename(const std::filesystem::path& source, bool unique, StandaloneMode)
{
    namespace protection = vistrel::encryption::file;
    const bool decorated = protection::isFilenameDecorated(source);
    const std::filesystem::path plain = decorated ? protection::undecorateFilename(source) : source;
    // This renderer plays no video textures, so no source is a video whose thumbnail a web
    // bundle would take instead.
    const std::filesystem::path name = unique ? util::filesystem::GetUniqueFileName(plain) : plain.filename();
    return decorated ? protection::decorateFilename(name) : name;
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

} // namespace vistrel::renderer::world::detail
