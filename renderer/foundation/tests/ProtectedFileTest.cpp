#include "foundation/protection/Aes128.h"
#include "foundation/protection/AssetKey.h"
#include "foundation/protection/ProtectedFile.h"

#include "LogCapture.h"
#include "TempFolder.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace protectedfile_test {

using foundation_test::LogCapture;
using foundation_test::TempFolder;
namespace enc = vistrel::encryption;
namespace fs = std::filesystem;

constexpr const char* kKeyText = "00112233445566778899aabbccddeeff";

class ProtectedFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv(enc::ASSET_KEY_ENVIRONMENT_VARIABLE);
        enc::setAssetKey(*enc::parseAssetKey(kKeyText));
    }
    void TearDown() override
    {
        enc::clearAssetKey();
        unsetenv(enc::ASSET_KEY_ENVIRONMENT_VARIABLE);
    }

    std::vector<std::uint8_t> bytesOfSize(size_t size)
    {
        std::vector<std::uint8_t> bytes(size);
        std::iota(bytes.begin(), bytes.end(), std::uint8_t{7});
        return bytes;
    }

    fs::path writeProtected(const std::vector<std::uint8_t>& content)
    {
        std::vector<std::uint8_t> bytes = content;
        const fs::path path = folder.path() / "asset.png.vq";
        std::ofstream stream(path, std::ios::binary);
        EXPECT_TRUE(enc::file::encryptAndWriteFile(stream, bytes));
        return path;
    }

    std::vector<std::uint8_t> fileBytes(const fs::path& path)
    {
        std::ifstream stream(path, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }

    void setFileBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Reads a protected file the way loaders do: signature, then the deciphered rest.
    bool readProtected(const fs::path& path, std::vector<std::uint8_t>& out)
    {
        std::ifstream stream(path, std::ios::binary);
        return enc::file::readSignature(stream) && enc::file::readAndDecryptBuffer(stream, out);
    }

    TempFolder folder;
};

class ProtectedRoundTripTest : public ProtectedFileTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(ProtectedRoundTripTest, ReadsBackWhatWasWritten)
{
    const std::vector<std::uint8_t> content = bytesOfSize(GetParam());
    const fs::path path = writeProtected(content);
    const size_t padded = (GetParam() / 16 + 1) * 16;
    EXPECT_EQ(fs::file_size(path), 3 + 16 + padded);
    std::vector<std::uint8_t> read;
    ASSERT_TRUE(readProtected(path, read));
    EXPECT_EQ(read, content);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ProtectedRoundTripTest, ::testing::Values(1, 15, 16, 17, 31, 4096 + 5));

TEST_F(ProtectedFileTest, StartsWithTheSignatureAndUsesAFreshVectorEachTime)
{
    const std::vector<std::uint8_t> first = fileBytes(writeProtected(bytesOfSize(20)));
    const std::vector<std::uint8_t> second = fileBytes(writeProtected(bytesOfSize(20)));
    EXPECT_EQ(std::string(first.begin(), first.begin() + 3), std::string("VQ\0", 3));
    EXPECT_NE(std::vector<std::uint8_t>(first.begin() + 3, first.begin() + 19),
              std::vector<std::uint8_t>(second.begin() + 3, second.begin() + 19));
}

struct CorruptionCase {
    const char* name;
    // Changes the bytes of a valid file holding 5 bytes (padding count 11).
    void (*corrupt)(std::vector<std::uint8_t>& file);
    const char* logText;
};

void PrintTo(const CorruptionCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProtectedCorruptionTest : public ProtectedFileTest, public ::testing::WithParamInterface<CorruptionCase> {};

TEST_P(ProtectedCorruptionTest, GivesAClearErrorAndLeavesTheOutputAlone)
{
    const fs::path path = writeProtected(bytesOfSize(5));
    std::vector<std::uint8_t> bytes = fileBytes(path);
    GetParam().corrupt(bytes);
    setFileBytes(path, bytes);

    LogCapture log;
    std::vector<std::uint8_t> out{42};
    EXPECT_FALSE(readProtected(path, out));
    EXPECT_EQ(out, std::vector<std::uint8_t>{42});
    EXPECT_TRUE(log.contains(GetParam().logText)) << GetParam().logText;
}

// In CBC the vector's last byte flips the first block's last plain byte, which here is the
// padding count.
const CorruptionCase kCorruptionCases[] = {
    CorruptionCase{"truncatedContent", [](std::vector<std::uint8_t>& f) { f.pop_back(); }, "Invalid buffer length"},
    CorruptionCase{"noContent", [](std::vector<std::uint8_t>& f) { f.resize(3 + 16); }, "Invalid buffer length"},
    CorruptionCase{"truncatedVector", [](std::vector<std::uint8_t>& f) { f.resize(3 + 10); },
                   "Protected file ends before its initialisation vector"},
    CorruptionCase{"paddingLargerThanContent", [](std::vector<std::uint8_t>& f) { f[3 + 15] ^= 0x0B ^ 0xFF; },
                   "Invalid buffer content"},
    CorruptionCase{"paddingAsLargeAsContent", [](std::vector<std::uint8_t>& f) { f[3 + 15] ^= 0x0B ^ 0x10; },
                   "Invalid buffer content"}};

INSTANTIATE_TEST_SUITE_P(Table, ProtectedCorruptionTest, ::testing::ValuesIn(kCorruptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Writes the seed corpus of the protected-file fuzz target: good files of several sizes and each
// damaged form above.
TEST_F(ProtectedFileTest, DISABLED_FuzzSeedsWriteTheSeedCorpus)
{
    const fs::path corpus = vistrel::testing::fuzzCorpusDir("protected_file_fuzz");
    for (size_t size : {size_t{1}, size_t{16}, size_t{17}, size_t{300}}) {
        const std::vector<std::uint8_t> good = fileBytes(writeProtected(bytesOfSize(size)));
        setFileBytes(corpus / ("good-" + std::to_string(size)), good);
        for (const CorruptionCase& corruption : kCorruptionCases) {
            std::vector<std::uint8_t> bad = good;
            corruption.corrupt(bad);
            setFileBytes(corpus / (std::string(corruption.name) + "-" + std::to_string(size)), bad);
        }
    }
    EXPECT_FALSE(fs::is_empty(corpus));
}

TEST_F(ProtectedFileTest, RefusesAWrongSignature)
{
    const fs::path path = writeProtected(bytesOfSize(5));
    std::vector<std::uint8_t> bytes = fileBytes(path);
    bytes[1] = 'X';
    setFileBytes(path, bytes);
    std::ifstream stream(path, std::ios::binary);
    EXPECT_FALSE(enc::file::readSignature(stream));
    std::ifstream shortStream(folder.write("short", "V"), std::ios::binary);
    EXPECT_FALSE(enc::file::readSignature(shortStream));
}

TEST_F(ProtectedFileTest, WithoutAKeyNothingIsWrittenOrReadAndTheKeyIsNeverLogged)
{
    const fs::path path = writeProtected(bytesOfSize(5));
    enc::clearAssetKey();
    LogCapture log;
    std::vector<std::uint8_t> out;
    EXPECT_FALSE(readProtected(path, out));
    EXPECT_TRUE(log.contains("No asset key for protected files: set VISTREL_ASSET_KEY"));

    std::vector<std::uint8_t> bytes = bytesOfSize(5);
    std::ostringstream stream;
    EXPECT_FALSE(enc::file::encryptAndWriteFile(stream, bytes));
    EXPECT_TRUE(stream.str().empty());
    EXPECT_EQ(bytes, bytesOfSize(5));

    ASSERT_EQ(setenv(enc::ASSET_KEY_ENVIRONMENT_VARIABLE, "not a key", 1), 0);
    EXPECT_FALSE(readProtected(path, out));
    EXPECT_TRUE(log.contains("VISTREL_ASSET_KEY must hold 32 hexadecimal digits"));
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.message.find(kKeyText), std::string::npos);
    }
}

TEST_F(ProtectedFileTest, TheEnvironmentSuppliesTheKeyWhenNoneIsSet)
{
    const fs::path path = writeProtected(bytesOfSize(40));
    enc::clearAssetKey();
    ASSERT_EQ(setenv(enc::ASSET_KEY_ENVIRONMENT_VARIABLE, " 00112233445566778899AABBCCDDEEFF\n", 1), 0);
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(readProtected(path, out));
    EXPECT_EQ(out, bytesOfSize(40));
}

TEST_F(ProtectedFileTest, EmptyContentCannotBeReadBack)
{
    // The padding rule counts a file of nothing but padding as invalid.
    LogCapture log;
    std::vector<std::uint8_t> out;
    EXPECT_FALSE(readProtected(writeProtected({}), out));
    EXPECT_TRUE(log.contains("Invalid buffer content"));
}

TEST(ProtectedFileNameTest, DecoratesOnceAndUndecoratesOnlyDecoratedNames)
{
    namespace file = enc::file;
    EXPECT_TRUE(file::isFilenameDecorated("a/stone.png.vq"));
    EXPECT_TRUE(file::isFilenameDecorated("a/stone.png.VQ"));
    EXPECT_FALSE(file::isFilenameDecorated("a/stone.png.Vq"));
    EXPECT_FALSE(file::isFilenameDecorated("a/vq"));
    EXPECT_EQ(file::undecorateFilename("a/stone.png.vq"), fs::path("a/stone.png"));
    EXPECT_EQ(file::undecorateFilename("a/stone.png"), fs::path("a/stone.png"));
    EXPECT_EQ(file::decorateFilename("a/stone.png"), fs::path("a/stone.png.vq"));
    EXPECT_EQ(file::decorateFilename("a/stone.png.VQ"), fs::path("a/stone.png.VQ"));
}

TEST(AssetKeyTest, ParsesExactlyThirtyTwoHexadecimalDigits)
{
    EXPECT_TRUE(enc::parseAssetKey("000102030405060708090a0b0c0d0e0F").has_value());
    EXPECT_EQ((*enc::parseAssetKey("ff000000000000000000000000000001"))[0], 0xFF);
    EXPECT_FALSE(enc::parseAssetKey("000102030405060708090a0b0c0d0e").has_value());
    EXPECT_FALSE(enc::parseAssetKey("000102030405060708090a0b0c0d0e0f00").has_value());
    EXPECT_FALSE(enc::parseAssetKey("g00102030405060708090a0b0c0d0e0f").has_value());
}

} // namespace protectedfile_test
