// The shared folder of compiled SPIR-V: a record is taken only for the very text it was compiled
// from, damaged records are passed over, a folder that cannot be written loses nothing, and the
// compiler takes what an earlier compiler of the same text and settings left there.

#include "vulkan/shader/SpirvCompiler.h"
#include "vulkan/shader/SpirvDiskCache.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace vistrel::renderer::vulkan::testing::spirv_disk_cache_test {

using shader::makeSpirvCacheRecord;
using shader::readSpirvCacheRecord;
using shader::SpirvDiskCache;

namespace fs = std::filesystem;

// A SPIR-V header (magic, version 1.4, generator, bound, schema) and one more word.
std::vector<char> spirvWords(std::uint32_t last)
{
    const std::uint32_t words[] = {0x07230203u, 0x00010400u, 0u, 8u, 0u, last};
    std::vector<char> code(sizeof(words));
    std::memcpy(code.data(), words, sizeof(words));
    return code;
}

fs::path freshFolder(const std::string& name)
{
    const fs::path folder = vistrel::testing::runRoot() / "spirv-disk-cache" / name;
    fs::remove_all(folder);
    return folder;
}

size_t recordCount(const fs::path& folder)
{
    size_t count = 0;
    if (fs::exists(folder)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            count += entry.path().extension() == ".spv" ? 1 : 0;
        }
    }
    return count;
}

TEST(SpirvDiskCache, AStoredRecordIsFoundUnderItsTextOnly)
{
    const SpirvDiskCache cache(freshFolder("round-trip"));
    EXPECT_FALSE(cache.find("text a"));
    cache.store("text a", spirvWords(1));
    cache.store("text b", spirvWords(2));
    EXPECT_EQ(cache.find("text a"), spirvWords(1));
    EXPECT_EQ(cache.find("text b"), spirvWords(2));
    EXPECT_FALSE(cache.find("text c"));
    // A later store of the same text replaces the record whole.
    cache.store("text a", spirvWords(3));
    EXPECT_EQ(cache.find("text a"), spirvWords(3));
}

TEST(SpirvDiskCache, ARecordIsTakenForItsOwnTextAndNoOther)
{
    const std::string record = makeSpirvCacheRecord("#version 460\nvoid main() {}", spirvWords(7));
    EXPECT_EQ(readSpirvCacheRecord(record, "#version 460\nvoid main() {}"), spirvWords(7));
    // A record found under a colliding name holds another text.
    EXPECT_FALSE(readSpirvCacheRecord(record, "#version 460\nvoid main() { }"));
    EXPECT_FALSE(readSpirvCacheRecord(record, "#version 460"));
    EXPECT_FALSE(readSpirvCacheRecord(record, ""));
}

TEST(SpirvDiskCache, DamagedRecordsArePassedOver)
{
    const std::string key = "the text";
    const std::string good = makeSpirvCacheRecord(key, spirvWords(5));
    ASSERT_TRUE(readSpirvCacheRecord(good, key));
    std::vector<char> notSpirv = spirvWords(5);
    notSpirv[0] = 0;
    std::vector<char> partWord = spirvWords(5);
    partWord.pop_back();
    const struct {
        const char* name;
        std::string record;
    } cases[] = {
        {"empty", ""},
        {"only the signature", good.substr(0, 14)},
        {"cut in the SPIR-V", good.substr(0, good.size() - 4)},
        {"a byte more", good + "x"},
        {"another signature", "X" + good.substr(1)},
        {"not SPIR-V", makeSpirvCacheRecord(key, notSpirv)},
        {"a part word", makeSpirvCacheRecord(key, partWord)},
        {"only a header's part", makeSpirvCacheRecord(key, std::vector<char>(8, 0))},
        {"a key size beyond the record", good.substr(0, 14) + std::string(8, '\xff') + good.substr(22)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(readSpirvCacheRecord(c.record, key)) << c.name;
    }

    // A damaged file in the folder is compiled again, and the next store mends it.
    const fs::path folder = freshFolder("damaged");
    const SpirvDiskCache cache(folder);
    cache.store(key, spirvWords(5));
    ASSERT_EQ(recordCount(folder), 1u);
    const fs::path file = fs::directory_iterator(folder)->path();
    fs::resize_file(file, fs::file_size(file) - 3);
    EXPECT_FALSE(cache.find(key));
    cache.store(key, spirvWords(5));
    EXPECT_EQ(cache.find(key), spirvWords(5));
}

TEST(SpirvDiskCache, OffOrUnwritableItKeepsNothingAndLosesNothing)
{
    const SpirvDiskCache off;
    EXPECT_FALSE(off.isOn());
    off.store("text", spirvWords(1));
    EXPECT_FALSE(off.find("text"));

    // A file stands where the folder should be.
    const fs::path blocked = freshFolder("blocked");
    fs::create_directories(blocked.parent_path());
    std::ofstream(blocked) << "a file";
    const SpirvDiskCache cache(blocked);
    EXPECT_NO_THROW(cache.store("text", spirvWords(1)));
    EXPECT_FALSE(cache.find("text"));
    EXPECT_TRUE(fs::is_regular_file(blocked));
}

// The compiler reads the folder from the environment when it is made.
class CompilerWithCacheFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* shared = std::getenv("VISTREL_SPIRV_CACHE_DIR");
        saved = shared != nullptr ? std::optional<std::string>(shared) : std::nullopt;
        ::setenv("VISTREL_SPIRV_CACHE_DIR", folder.c_str(), 1);
    }
    void TearDown() override
    {
        if (saved) {
            ::setenv("VISTREL_SPIRV_CACHE_DIR", saved->c_str(), 1);
        } else {
            ::unsetenv("VISTREL_SPIRV_CACHE_DIR");
        }
    }
    std::vector<char> compile(bool debugInfo, const std::string& text) const
    {
        shader::SpirvCompiler compiler;
        compiler.setGenerateDebugInfo(debugInfo);
        compiler.setTargetEnvironmentAndVersion(shader::ShaderTargetEnvironment::Vulkan12,
                                                shader::ShaderTargetVersion::Spirv14);
        return compiler.compileGlslSource(text, rhi::shader::Type::COMPUTE, "main", "cached.comp");
    }

    fs::path folder = freshFolder("compiler");
    std::optional<std::string> saved;
};

TEST_F(CompilerWithCacheFolder, TheSameTextAndSettingsAreCompiledOnce)
{
    const std::string text = "#version 460\nlayout(local_size_x = 4) in;\nvoid main() {}\n";
    const std::vector<char> first = compile(false, text);
    EXPECT_EQ(recordCount(folder), 1u);
    EXPECT_EQ(compile(false, text), first);
    EXPECT_EQ(recordCount(folder), 1u) << "the second compiler took the record";
    // Other settings or another text are other records.
    const std::vector<char> withDebugInfo = compile(true, text);
    EXPECT_NE(withDebugInfo, first);
    EXPECT_EQ(recordCount(folder), 2u);
    compile(false, text + "\n");
    EXPECT_EQ(recordCount(folder), 3u);
    // A failed compilation leaves no record and still fails.
    EXPECT_THROW(compile(false, "#version 460\nvoid main() { nonsense }\n"), shader::CompilerException);
    EXPECT_EQ(recordCount(folder), 3u);
}

TEST(SpirvDiskCache, FuzzSeedsWriteTheSeedCorpus)
{
    const fs::path corpus = vistrel::testing::fuzzCorpusDir("spirv_cache_record_fuzz");
    const std::string good = makeSpirvCacheRecord("seed key", spirvWords(9));
    const std::string seeds[] = {good, good.substr(0, good.size() / 2), "X" + good.substr(1), ""};
    for (size_t i = 0; i < std::size(seeds); ++i) {
        std::ofstream(corpus / ("seed-" + std::to_string(i)), std::ios::binary) << seeds[i];
    }
    EXPECT_FALSE(fs::is_empty(corpus));
}

} // namespace vistrel::renderer::vulkan::testing::spirv_disk_cache_test
