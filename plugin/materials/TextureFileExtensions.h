#pragma once

// Kinds of texture file told by their extension: the text from the last "." to the end, dot
// included (none when the path has no "." or its only one is the first character), compared
// exactly, letter case included.

#include <string>

namespace Vistrel::Materials::Textures::TextureFileExtensions {

// A video texture: ".mp4", ".mpg", ".m2v", ".3gp", ".avi", ".mov" or ".mkv".
bool IsVideoTextureFile(const std::string& path);

} // namespace Vistrel::Materials::Textures::TextureFileExtensions
