/*
 * Locates the font and pictures below the test binaries' folder, copies the pictures to where a
 * FilesystemBase looks for read-only textures, and compares colours by channel.
 */
#include "OverlayTestSupport.h"

#include "foundation/filesystem/FilesystemBase.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <glm/common.hpp>

namespace vistrel::renderer::rl::testing {

std::filesystem::path builtOverlayFont()
{
    return ::vistrel::testing::binaryDir() / "lib" / "SystemData" / "Fonts" / "default";
}

bool installOverlayImages(FilesystemBase& filesystem)
{
    const std::filesystem::path drawn = ::vistrel::testing::binaryDir() / "lib" / "SystemData" / "Textures" / "Vistrel";
    const std::filesystem::path target =
        filesystem.getDirectory(FileType::Texture, DirType::ReadOnly, true) / "Vistrel";
    for (const char* folder : {"Common", "Standard"}) {
        // Asked before copying, because std::filesystem::copy throws on a missing source. "Common"
        // may already be copied when "Standard" fails.
        if (!std::filesystem::is_directory(drawn / folder)) {
            ADD_FAILURE() << "the build draws the pictures of " << (drawn / folder);
            return false;
        }
        std::filesystem::create_directories(target / folder);
        // Overwriting lets a repeated call succeed over files already there.
        std::filesystem::copy(drawn / folder, target / folder,
                              std::filesystem::copy_options::recursive
                                  | std::filesystem::copy_options::overwrite_existing);
    }
    return true;
}

bool differs(const glm::vec4& pixel, const glm::vec4& background, float tolerance)
{
    const glm::vec4 d = glm::abs(pixel - background);
    // A difference of exactly the tolerance still counts as equal.
    return d.r > tolerance || d.g > tolerance || d.b > tolerance || d.a > tolerance;
}

} // namespace vistrel::renderer::rl::testing
