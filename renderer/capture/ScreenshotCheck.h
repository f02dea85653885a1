#pragma once

// The screenshot check (`ut_check_screenshot <name>`): the view is taken as a screenshot and
// compared, pixel by pixel, with the reference image that <name> names: ".png" is added to a name
// without extension, and a relative name is looked up in the data folders (the writable one, the
// read-only one, then the additional ones). The picture taken is written as the name's
// "<stem>.check<extension>" (a relative one into the writable data folder) and kept, so that a
// missing or outdated reference can be replaced by it. A pixel differs when one of its channels
// (red, green, blue, alpha, in 8-bit steps) differs by more than ChannelTolerance; the check passes
// when both pictures have one size and at most one pixel in PixelsPerAllowedDifference differs. A
// missing or unreadable reference, a picture that could not be taken, another size or too many
// differing pixels fail it.

#include <glm/vec2.hpp>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

class FilesystemBase;

namespace vistrel::renderer::capture {

struct ScreenshotCheck {
    // Two screenshots of one still view differ by the renderer's sampling noise: under 1 % of the
    // pixels, along edges, by up to about 40 steps, and under 0.2 % by more than 16.
    static constexpr int ChannelTolerance = 16;
    static constexpr std::size_t PixelsPerAllowedDifference = 100;

    // The pictures of one check, compared.
    struct Comparison {
        glm::uvec2 takenSize{0};
        glm::uvec2 referenceSize{0};
        std::size_t differingPixels = 0;
        // The largest difference of one channel, in 8-bit steps.
        int largestDifference = 0;

        bool sameSize() const noexcept { return takenSize == referenceSize; }
        bool passes() const noexcept;
    };

    struct Result {
        bool passed = false;
        // The log's line: the name, the files and what was found.
        std::string message;
    };

    // The reference image's file and the file of the picture taken for it.
    struct Files {
        std::filesystem::path reference;
        std::filesystem::path taken;
    };
    // None for an empty name.
    static std::optional<Files> filesOf(const std::string& name, const FilesystemBase& filesystem);

    // Reads both pictures; none, with the error's text, when one cannot be read.
    static std::optional<Comparison> compareFiles(const std::filesystem::path& taken,
                                                  const std::filesystem::path& reference, std::string& error);

    // The outcome of the check `name` once its screenshot ended (`taken`: it was written).
    static Result evaluate(const std::string& name, const Files& files, bool taken);
};

} // namespace vistrel::renderer::capture
