// What a caller learns when outside input fails through the exported functions: a console line
// that failed (a save that could not be written, a line beyond the bound) is answered as failed,
// and a conversion of bytes that hold no picture fails and becomes the engine's last error.

#include "ApiTestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace vistrel::api_testing {
namespace {

// A baseline JPEG of one 8 x 8 grey block: one-symbol Huffman tables, the block coded in two bits.
std::vector<unsigned char> greyBlockJpeg()
{
    std::vector<unsigned char> jpeg = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    jpeg.insert(jpeg.end(), 64, 1);
    const std::vector<unsigned char> rest = {0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x08, 0x00, 0x08, 0x01, 0x01,
                                             0x11, 0x00, // frame
                                             0xFF, 0xC4, 0x00, 0x14, 0x00, 0x01, 0,    0,    0,    0,    0,
                                             0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0, // DC table
                                             0xFF, 0xC4, 0x00, 0x14, 0x10, 0x01, 0,    0,    0,    0,    0,
                                             0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0, // AC table
                                             0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, // scan header
                                             0x3F, // the block
                                             0xFF, 0xD9};
    jpeg.insert(jpeg.end(), rest.begin(), rest.end());
    return jpeg;
}

class OutsideInputAnswers : public RunningEngine {};

TEST_F(OutsideInputAnswers, AFailedConsoleLineIsAnsweredAsFailed)
{
    const std::filesystem::path saved = installation / "saved.vwf";
    EXPECT_EQ(api.Vistrel_ExecuteConsoleCommand(handle, (L"mapSave " + saved.wstring()).c_str(), true), OK);
    EXPECT_TRUE(std::filesystem::exists(saved));
    const struct {
        const char* what;
        std::wstring line;
        const char* error;
    } failing[] = {
        {"a save into no folder", L"mapSave /no/such/folder/x.vwf",
         "console command 'mapSave /no/such/folder/x.vwf' failed"},
        {"a line of 10 MB", L"g_delay 1" + std::wstring(10u << 20, L'x'), "is longer than 65536; it is not run"},
    };
    for (const auto& c : failing) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(api.Vistrel_ExecuteConsoleCommand(handle, c.line.c_str(), true), INVALID_PARAMETER);
        EXPECT_NE(lastError().find(c.error), std::string::npos) << lastError();
    }
}

// A picture that declares more than its bytes hold is refused, not filled with made-up pixels; the
// failure is what the engine's last error says next.
TEST_F(OutsideInputAnswers, AConversionOfBytesWithoutAPictureFailsAsTheLastError)
{
    std::vector<unsigned char> jpeg = greyBlockJpeg();
    void* png = nullptr;
    unsigned pngSize = 0;
    ASSERT_EQ(api.Vistrel_ConvertToPng(jpeg.data(), int(jpeg.size()), &png, &pngSize), OK) << "the fixture reads";
    std::free(png);
    png = nullptr;

    // 64 x 64 declared, the scan without data.
    jpeg[7 + 64 + 5] = 0, jpeg[7 + 64 + 6] = 64, jpeg[7 + 64 + 7] = 0, jpeg[7 + 64 + 8] = 64;
    jpeg.erase(jpeg.end() - 3);
    EXPECT_EQ(api.Vistrel_ExecuteConsoleCommand(handle, nullptr, true), INVALID_PARAMETER);
    ASSERT_EQ(lastError(), "command is NULL");
    EXPECT_EQ(api.Vistrel_ConvertToPng(jpeg.data(), int(jpeg.size()), &png, &pngSize), GENERIC_ERROR);
    EXPECT_EQ(png, nullptr);
    EXPECT_NE(lastError().find("Vistrel_ConvertToPng: the bytes are no image the renderer reads"), std::string::npos)
        << lastError();
    EXPECT_NE(lastError().find("holding 0 of pixel data"), std::string::npos) << lastError();
}

} // namespace
} // namespace vistrel::api_testing
