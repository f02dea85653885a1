// The screenshot check over picture files on disk: a check's name finds its reference image in
// the data folders and writes its picture beside the name; the pictures compared give a pass
// within the tolerance and a failure past it, with another size, or with a reference image that
// is missing or unreadable, or a picture that was not taken.

#include "capture/ScreenshotCheck.h"

#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/text/StringUtils.h"
#include "textures/ImageLoader.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <ostream>
#include <functional>
#include <string>
#include <vector>

namespace vistrel::renderer::capture {
namespace screenshot_check_test {

constexpr glm::uvec2 Size{64, 48};

// A picture of 64 x 48 pixels: a grey ramp across, with the alpha opaque.
std::vector<uint8_t> ramp(glm::uvec2 size = Size)
{
    std::vector<uint8_t> rgba;
    for (unsigned y = 0; y < size.y; ++y) {
        for (unsigned x = 0; x < size.x; ++x) {
            const auto grey = static_cast<uint8_t>(x * 255 / (size.x - 1));
            rgba.insert(rgba.end(), {grey, uint8_t(255 - grey), uint8_t(y * 4), 255});
        }
    }
    return rgba;
}

void writePicture(const std::filesystem::path& file, const std::vector<uint8_t>& rgba, glm::uvec2 size = Size)
{
    TextureUtils::ImageLoader image;
    ASSERT_TRUE(image.loadFromRawData(rgba, size, TextureUtils::PixelFormat::PF_RGBA));
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(image.saveImage(file)) << file;
}

class ScreenshotCheckTest : public ::testing::Test {
protected:
    ScreenshotCheckTest()
        : folder(vistrel::testing::runRoot() / "screenshot-check"
                 / std::filesystem::path(::testing::UnitTest::GetInstance()->current_test_info()->name()).filename())
        , filesystem(folder / "install", folder / "user", 1)
    {
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    FilesystemBase filesystem;
};

TEST_F(ScreenshotCheckTest, ANameFindsItsReferenceInTheDataFoldersAndWritesItsPictureBesideTheName)
{
    const std::filesystem::path writable = filesystem.getDirectory(FileType::Data, DirType::Writable, true);
    const std::filesystem::path readOnly = filesystem.getDirectory(FileType::Data, DirType::ReadOnly, false);
    EXPECT_FALSE(ScreenshotCheck::filesOf("", filesystem)) << "an empty name names no reference";

    const std::optional<ScreenshotCheck::Files> plain = ScreenshotCheck::filesOf("first", filesystem);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->reference, writable / "first.png") << "none yet: where one would be written";
    EXPECT_EQ(plain->taken, writable / "first.check.png");

    // A reference installed with the read-only data is found there; the picture is still written.
    writePicture(readOnly / "refs" / "hall.tga", ramp());
    const std::optional<ScreenshotCheck::Files> installed = ScreenshotCheck::filesOf("refs/hall.tga", filesystem);
    ASSERT_TRUE(installed);
    EXPECT_EQ(installed->reference, readOnly / "refs" / "hall.tga");
    EXPECT_EQ(installed->taken, writable / "refs" / "hall.check.tga");

    const std::filesystem::path absolute = folder / "elsewhere" / "view.png";
    const std::optional<ScreenshotCheck::Files> outside =
        ScreenshotCheck::filesOf(util::convertToUtf8String(absolute), filesystem);
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->reference, absolute);
    EXPECT_EQ(outside->taken, folder / "elsewhere" / "view.check.png");
}

struct Case {
    const char* name;
    // What the picture taken is made of, from the reference's pixels (none: not written).
    std::function<std::optional<std::vector<uint8_t>>(std::vector<uint8_t>)> taken;
    glm::uvec2 takenSize;
    // What the reference file holds: a picture, nothing (missing) or text.
    enum class Reference { Picture, Missing, Garbage } reference;
    bool screenshotTaken;
    bool passes;
    const char* says;
};

// The picture with the green of `pixels` of its pixels (spread over it) moved by `by` steps.
std::vector<uint8_t> changed(std::vector<uint8_t> rgba, std::size_t pixels, int by)
{
    for (std::size_t i = 0; i < pixels; ++i) {
        uint8_t& green = rgba[i * 97 % (rgba.size() / 4) * 4 + 1];
        green = static_cast<uint8_t>(green >= 128 ? green - by : green + by);
    }
    return rgba;
}

// A picture half as wide as the reference.
std::optional<std::vector<uint8_t>> narrower(const std::vector<uint8_t>&)
{
    return ramp({32, 48});
}

const std::size_t Allowed = std::size_t(Size.x) * Size.y / ScreenshotCheck::PixelsPerAllowedDifference;

const Case Cases[] = {
    {"Same", [](auto rgba) { return rgba; }, Size, Case::Reference::Picture, true, true, "passed: 0 of 3072 pixels"},
    {"AllWithinTheTolerance", [](auto rgba) { return changed(rgba, 3072, ScreenshotCheck::ChannelTolerance); }, Size,
     Case::Reference::Picture, true, true, "passed: 0 of 3072"},
    {"AsManyDifferentAsAllowed", [](auto rgba) { return changed(rgba, Allowed, 60); }, Size, Case::Reference::Picture,
     true, true, "passed: 30 of 3072 pixels differ by more than 16 steps (largest difference 60)"},
    {"OneMoreDifferent", [](auto rgba) { return changed(rgba, Allowed + 1, 60); }, Size, Case::Reference::Picture, true,
     false, "failed: 31 of 3072 pixels differ"},
    {"AnotherSize", narrower, {32, 48}, Case::Reference::Picture, true, false, "is 32 x 48, the reference image"},
    {"MissingReference", [](auto rgba) { return rgba; }, Size, Case::Reference::Missing, true, false,
     "failed: no reference image"},
    {"UnreadableReference", [](auto rgba) { return rgba; }, Size, Case::Reference::Garbage, true, false,
     "failed: cannot read the reference image"},
    {"NoScreenshot", [](auto) { return std::nullopt; }, Size, Case::Reference::Picture, false, false,
     "could not be taken"},
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class ScreenshotCheckCases : public ScreenshotCheckTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ScreenshotCheckCases, ThePicturesComparedPassOrFailAsTheyDiffer)
{
    const Case& c = GetParam();
    const std::optional<ScreenshotCheck::Files> files = ScreenshotCheck::filesOf("views/first", filesystem);
    ASSERT_TRUE(files);
    switch (c.reference) {
    case Case::Reference::Picture:
        writePicture(files->reference, ramp());
        break;
    case Case::Reference::Missing:
        break;
    case Case::Reference::Garbage:
        std::filesystem::create_directories(files->reference.parent_path());
        std::ofstream(files->reference) << "not a picture";
        break;
    }
    if (const std::optional<std::vector<uint8_t>> taken = c.taken(ramp())) {
        writePicture(files->taken, *taken, c.takenSize);
    }
    const ScreenshotCheck::Result result = ScreenshotCheck::evaluate("views/first", *files, c.screenshotTaken);
    EXPECT_EQ(result.passed, c.passes) << result.message;
    EXPECT_NE(result.message.find(c.says), std::string::npos) << result.message;
    EXPECT_EQ(result.message.rfind("Screenshot check \"views/first\" ", 0), 0u) << result.message;
}

INSTANTIATE_TEST_SUITE_P(Pictures, ScreenshotCheckCases, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace screenshot_check_test
} // namespace vistrel::renderer::capture
