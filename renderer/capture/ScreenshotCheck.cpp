/*
 * Turns a check name into two files, decodes both pictures to RGBA bytes, counts the pixels that
 * differ and words the verdict for the log. filesOf comes first, because its paths say where the
 * screenshot has to be written; evaluate runs once that screenshot has ended and calls
 * compareFiles. Nothing is kept between calls: failures to read travel back as an empty optional
 * plus an error text, which evaluate puts into its message.
 */
#include "capture/ScreenshotCheck.h"

#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/text/StringUtils.h"
#include "textures/ImageLoader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace vistrel::renderer::capture {
namespace {

struct Picture {
    glm::uvec2 size{0};
    std::vector<uint8_t> rgba;
};

// The error text is written only on failure. Converting to RGBA gives both pictures four channels
// whatever their files hold, and the tightly packed copy has no row padding, so equal offsets mean
// equal pixels.
std::optional<Picture> readPicture(const std::filesystem::path& path, const char* role, std::string& error)
{
    // Passing an error code keeps the query from throwing; a path that cannot be examined is
    // reported like one that is absent.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) {
        error = std::string("no ") + role + " " + util::convertToUtf8String(path);
        return std::nullopt;
    }
    TextureUtils::ImageLoader image;
    if (!image.loadImage(path) || !image.hasPixels()
        || !image.convertToPixelFormat(TextureUtils::PixelFormat::PF_RGBA)) {
        error = std::string("cannot read the ") + role + " " + util::convertToUtf8String(path) + ": "
                + image.getAndFlushErrorMessages();
        return std::nullopt;
    }
    return Picture{image.getResolution(), image.getTightlyPackedData()};
}

std::string sizeText(glm::uvec2 size)
{
    return std::to_string(size.x) + " x " + std::to_string(size.y);
}

} // namespace

bool ScreenshotCheck::Comparison::passes() const noexcept
{
    // One factor is widened before multiplying, so the product is formed in std::size_t.
    // Multiplying the count instead of dividing the pixels avoids rounding: 1920 x 1080 gives
    // 2073600 pixels, so 20736 may differ and 20737 fail.
    const std::size_t pixels = std::size_t(takenSize.x) * takenSize.y;
    return sameSize() && differingPixels * PixelsPerAllowedDifference <= pixels;
}

std::optional<ScreenshotCheck::Files> ScreenshotCheck::filesOf(const std::string& name,
                                                               const FilesystemBase& filesystem)
{
    if (name.empty()) {
        return std::nullopt;
    }
    const std::filesystem::path given = std::filesystem::u8path(name);
    Files files;
    files.reference = filesystem.getFullPath(FileType::Data, given, L"png", DirType::Any);
    // "views/room" gives the reference "room.png" and the taken file "views/room.check.png". The
    // extension comes from the resolved reference, since the given name may have none, and +=
    // appends text where / would add a folder level.
    std::filesystem::path taken = given.parent_path() / given.stem();
    taken += ".check";
    taken += files.reference.extension();
    files.taken = filesystem.getFullPath(FileType::Data, taken, L"png", DirType::Writable);
    return files;
}

std::optional<ScreenshotCheck::Comparison> ScreenshotCheck::compareFiles(const std::filesystem::path& taken,
                                                                         const std::filesystem::path& reference,
                                                                         std::string& error)
{
    // The reference is read first, so when both pictures are unreadable the error speaks of the
    // reference.
    const std::optional<Picture> referencePicture = readPicture(reference, "reference image", error);
    if (!referencePicture) {
        return std::nullopt;
    }
    const std::optional<Picture> takenPicture = readPicture(taken, "screenshot", error);
    if (!takenPicture) {
        return std::nullopt;
    }
    Comparison comparison;
    comparison.takenSize = takenPicture->size;
    comparison.referenceSize = referencePicture->size;
    if (!comparison.sameSize() || takenPicture->rgba.size() != referencePicture->rgba.size()) {
        return comparison;
    }
    for (std::size_t pixel = 0; pixel + 4 <= takenPicture->rgba.size(); pixel += 4) {
        // A pixel is judged by its worst channel, so it counts once however many channels are off.
        // A difference of 16 is still tolerated, 17 counts; the overall largest difference also
        // records tolerated ones.
        int largest = 0;
        for (std::size_t channel = pixel; channel < pixel + 4; ++channel) {
            largest =
                std::max(largest, std::abs(int(takenPicture->rgba[channel]) - int(referencePicture->rgba[channel])));
        }
        comparison.largestDifference = std::max(comparison.largestDifference, largest);
        comparison.differingPixels += largest > ChannelTolerance ? 1 : 0;
    }
    return comparison;
}

ScreenshotCheck::Result ScreenshotCheck::evaluate(const std::string& name, const Files& files, bool taken)
{
    Result result;
    std::ostringstream message;
    message << "Screenshot check \"" << name << "\" ";
    // Without a new screenshot nothing is compared, because a picture kept from an earlier run
    // could still lie at that path and be judged instead.
    if (!taken) {
        message << "failed: the screenshot " << util::convertToUtf8String(files.taken) << " could not be taken";
        result.message = message.str();
        return result;
    }
    std::string error;
    const std::optional<Comparison> comparison = compareFiles(files.taken, files.reference, error);
    if (!comparison) {
        message << "failed: " << error;
    } else if (!comparison->sameSize()) {
        message << "failed: the screenshot " << util::convertToUtf8String(files.taken) << " is "
                << sizeText(comparison->takenSize) << ", the reference image "
                << util::convertToUtf8String(files.reference) << " " << sizeText(comparison->referenceSize);
    } else {
        result.passed = comparison->passes();
        message << (result.passed ? "passed: " : "failed: ") << comparison->differingPixels << " of "
                << std::size_t(comparison->takenSize.x) * comparison->takenSize.y << " pixels differ by more than "
                << ChannelTolerance << " steps (largest difference " << comparison->largestDifference << ") between "
                << util::convertToUtf8String(files.taken) << " and the reference image "
                << util::convertToUtf8String(files.reference);
    }
    result.message = message.str();
    return result;
}

} // namespace vistrel::renderer::capture
