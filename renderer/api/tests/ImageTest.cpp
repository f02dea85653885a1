// Images through the handle-less exports: any image the renderer reads comes back as PNG bytes
// the caller frees; bump maps are told by their names, then by their pixels.

#include "ApiTestSupport.h"
#include "TestImages.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vistrel::api_testing {
namespace {

// An 8 x 8 24-bit BMP of one colour.
std::vector<unsigned char> bmp(unsigned char r, unsigned char g, unsigned char b)
{
    return vistrel::testing::bmpImage(8, 8, r, g, b);
}

class Images : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests call through api
    // without checking the module again.
    void SetUp() override { ASSERT_NE(api.module, nullptr) << api.error; }
    Library& api = Library::get();
};

TEST_F(Images, AnyReadableImageComesBackAsPngBytes)
{
    const std::vector<unsigned char> image = bmp(200, 10, 10);
    void* png = nullptr;
    unsigned pngSize = 0;
    ASSERT_EQ(api.Vistrel_ConvertToPng(image.data(), int(image.size()), &png, &pngSize), OK);
    ASSERT_NE(png, nullptr);
    // Must hold before the comparison below, which reads eight bytes of the result.
    ASSERT_GT(pngSize, 8u);
    EXPECT_EQ(std::memcmp(png, "\x89PNG\r\n\x1a\n", 8), 0);
    std::free(png);

    struct Case {
        const char* what;
        const unsigned char* data;
        int size;
        VistrelResult expected;
    };
    // As an array its sizeof counts the terminating null too, so 24 bytes are handed over.
    const unsigned char noise[] = "this is no image at all";
    // Unreadable bytes and unusable arguments fail with different codes. Forty bytes cannot hold
    // the picture: its 64 pixels alone take 8 x 8 x 3 = 192.
    const Case cases[] = {
        {"bytes that are no image", noise, int(sizeof noise), GENERIC_ERROR},
        {"a cut-off image", image.data(), 40, GENERIC_ERROR},
        {"no bytes", nullptr, 10, INVALID_PARAMETER},
        {"a negative size", image.data(), -1, INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        void* out = nullptr;
        // The 7 is a marker: finding it unchanged shows that a failed call leaves the caller's
        // size alone.
        unsigned outSize = 7;
        EXPECT_EQ(api.Vistrel_ConvertToPng(c.data, c.size, &out, &outSize), c.expected) << c.what;
        EXPECT_EQ(out, nullptr) << c.what;
        EXPECT_EQ(outSize, 7u) << c.what;
    }
    EXPECT_EQ(api.Vistrel_ConvertToPng(image.data(), int(image.size()), nullptr, &pngSize), INVALID_PARAMETER);
}

TEST_F(Images, BumpMapsAreToldByNameThenByPixels)
{
    // Read as a direction, 128 is about 0 and 255 is 1, so each pixel is the normal (0, 0, 1),
    // pointing straight out of the surface.
    const std::vector<unsigned char> flatNormals = bmp(128, 128, 255);
    const std::vector<unsigned char> grey = bmp(128, 128, 128);
    struct Case {
        const char* name;
        const std::vector<unsigned char>* image;
        BumpMapType expected;
    };
    // In the first three cases the name's ending wins over the pixels: grey gives 2 under _N,
    // though 1 under the plain name. The last two share a name without an ending, so only the
    // pixels can separate them.
    const Case cases[] = {
        {"wall_N.bmp", &grey, 2},      {"wall_h.bmp", &flatNormals, 1}, {"wall_D.bmp", &grey, 3},
        {"wall.bmp", &flatNormals, 2}, {"wall.bmp", &grey, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(api.Vistrel_DetectBumpMapTypeFromBuffer(c.image->data(), int32_t(c.image->size()), c.name),
                  c.expected)
            << c.name;
    }
    // Type 0 is the answer when neither name nor pixels settle it, and for null input.
    const unsigned char noise[] = "no image";
    EXPECT_EQ(api.Vistrel_DetectBumpMapTypeFromBuffer(noise, int32_t(sizeof noise), "wall.bmp"), 0);
    EXPECT_EQ(api.Vistrel_DetectBumpMapTypeFromBuffer(nullptr, 4, "wall.bmp"), 0);

    const std::filesystem::path folder = makeInstallation("bump-files");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // next call reads it.
    std::ofstream(folder / "normals.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(flatNormals.data()), std::streamsize(flatNormals.size()));
    EXPECT_EQ(api.Vistrel_DetectBumpMapType((folder / "normals.bmp").wstring().c_str()), 2);
    EXPECT_EQ(api.Vistrel_DetectBumpMapType((folder / "missing_n.png").wstring().c_str()), 2)
        << "the name tells without reading";
    // Without a telling ending the file has to be read, and there is none.
    EXPECT_EQ(api.Vistrel_DetectBumpMapType((folder / "missing.png").wstring().c_str()), 0);
    EXPECT_EQ(api.Vistrel_DetectBumpMapType(nullptr), 0);
}

} // namespace
} // namespace vistrel::api_testing
