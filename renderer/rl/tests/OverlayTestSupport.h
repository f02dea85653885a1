#pragma once

// Test aid of the overlays: the installation's overlay font and pictures as the build makes them,
// copied into a test's read-only folders, and a target cleared to one colour.

#include "FrameTestSupport.h"

#include <filesystem>

class FilesystemBase;

namespace vistrel::renderer::rl::testing {

// The overlay font the build installs ("SystemData/Fonts/default").
std::filesystem::path builtOverlayFont();
// Copies the pictures the build draws below "Vistrel/Common" and "Vistrel/Standard" into the
// test's read-only texture folder; false (with a failure) when the build drew none.
bool installOverlayImages(FilesystemBase& filesystem);

// Whether any channel of the pixel differs from `background` by more than `tolerance`.
bool differs(const glm::vec4& pixel, const glm::vec4& background, float tolerance = 0.02f);

} // namespace vistrel::renderer::rl::testing
