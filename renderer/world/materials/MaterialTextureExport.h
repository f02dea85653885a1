#pragma once

// Where the texture files of a saved world or bundle go: each texture is written once into the
// textures folder of the target's file system, under its bare file name or, with unique names,
// under a name that tells equal names from different folders apart; a protected (decorated)
// name stays protected. A web bundle takes the first picture of a video in its place, as a PNG
// image named after the video ("<stem>_thumbnail.png"). The copy itself is the caller's: a
// plain copy, or the web conversion.

#include "world/file/StandaloneMode.h"

#include <filesystem>
#include <functional>
#include <string>

class FilesystemBase;

namespace vistrel::renderer::world {

// Writes one texture file of an export from a source path to a destination path; throws a
// std::exception when it fails.
using ImagePostprocess = std::function<void(const std::filesystem::path&, const std::filesystem::path&)>;

namespace detail {

std::filesystem::path generateOutputFilename(const std::filesystem::path& source, bool unique, StandaloneMode mode);
// The file name of a video's thumbnail: its stem followed by "_thumbnail.png".
std::filesystem::path videoThumbnailName(const std::filesystem::path& video);
// The name above in the writable textures folder of `filesystem`.
std::filesystem::path generateOutputPath(const FilesystemBase& filesystem, const std::filesystem::path& source,
                                         bool unique, StandaloneMode mode);
// Whether a texture file may be written into a saved world: a regular file that is a video the
// renderer plays or an image whose header the renderer reads. Anything else (a text file named
// as a texture, a device, a FIFO) is neither copied nor named; `reason` then says why.
bool isExportableTexture(const std::filesystem::path& source, std::string& reason);
// Copies with overwrite, the destination's folder made first; throws std::runtime_error.
void plainCopy(const std::filesystem::path& source, const std::filesystem::path& destination);

} // namespace detail
} // namespace vistrel::renderer::world
