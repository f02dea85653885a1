// The folder of compiled SPIR-V: a record is taken only for the very text it was compiled from,
// damaged records are passed over and rewritten, a folder that cannot be written loses nothing,
// the folder is the user's cache folder's unless the environment names another, and a compiler
// (also one of a later process) takes what an earlier compiler of the same text and settings
// left there; the folder is trimmed to its bound, the records used longest ago first.

#include "vulkan/shader/SpirvCompiler.h"
#include "vulkan/shader/SpirvDiskCache.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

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
    // A changed byte in the SPIR-V's last word, its header intact.
    std::string flipped = good;
    flipped[flipped.size() - 1] ^= 0x10;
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
        {"a changed SPIR-V byte", flipped},
        {"the checksum of other SPIR-V",
         good.substr(0, 30) + makeSpirvCacheRecord(key, spirvWords(6)).substr(30, 8) + good.substr(38)},
        {"the earlier format", "VistrelSpirv1\n" + good.substr(14)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(readSpirvCacheRecord(c.record, key)) << c.name;
    }
}

TEST(SpirvDiskCache, ADamagedRecordFileIsPassedOverAndRewritten)
{
    const std::string key = "the text";
    const struct {
        const char* name;
        void (*damage)(const fs::path& file);
    } cases[] = {
        {"cut short", [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) - 3); }},
        {"a byte changed",
         [](const fs::path& file) {
             std::fstream stream(file, std::ios::binary | std::ios::in | std::ios::out);
             stream.seekp(-2, std::ios::end);
             stream.put('\x7f');
         }},
        {"grown past any record (sparse)",
         [](const fs::path& file) { fs::resize_file(file, SpirvDiskCache::MaxRecordBytes + 1); }},
        {"emptied", [](const fs::path& file) { fs::resize_file(file, 0); }},
    };
    for (const auto& c : cases) {
        const fs::path folder = freshFolder("damaged");
        const SpirvDiskCache cache(folder);
        cache.store(key, spirvWords(5));
        ASSERT_EQ(recordCount(folder), 1u) << c.name;
        c.damage(fs::directory_iterator(folder)->path());
        EXPECT_FALSE(cache.find(key)) << c.name;
        cache.store(key, spirvWords(5));
        EXPECT_EQ(cache.find(key), spirvWords(5)) << c.name;
    }

    // A folder where the record belongs: nothing is found, nothing is lost.
    const fs::path folder = freshFolder("folder-in-place");
    const SpirvDiskCache cache(folder);
    cache.store(key, spirvWords(5));
    const fs::path file = fs::directory_iterator(folder)->path();
    fs::remove(file);
    fs::create_directories(file);
    EXPECT_FALSE(cache.find(key));
    EXPECT_NO_THROW(cache.store(key, spirvWords(5)));
    EXPECT_FALSE(cache.find(key));
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no part file left";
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

// An environment variable set (a value) or unset (nothing) while it lives, as it was afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<std::string> value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name)) {
            m_saved = old;
        }
        set(value);
    }
    ~ScopedVariable() { set(m_saved); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void set(const std::optional<std::string>& value) const
    {
        if (value) {
            ::setenv(m_name, value->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

    const char* m_name;
    std::optional<std::string> m_saved;
};

TEST(SpirvDiskCache, TheFolderIsTheUsersCacheFolderUnlessTheEnvironmentNamesOne)
{
    const ScopedVariable cacheHome("XDG_CACHE_HOME", "/users/cache");
    const struct {
        const char* name;
        std::optional<std::string> variable;
        fs::path folder;
    } cases[] = {
        {"unset", std::nullopt, "/users/cache/Vistrel/SpirV"},
        {"named", "/shared/spirv", "/shared/spirv"},
        {"set but empty", "", ""},
    };
    for (const auto& c : cases) {
        const ScopedVariable variable("VISTREL_SPIRV_CACHE_DIR", c.variable);
        const SpirvDiskCache cache = SpirvDiskCache::fromEnvironment();
        EXPECT_EQ(cache.folder(), c.folder) << c.name;
        EXPECT_EQ(cache.isOn(), !c.folder.empty()) << c.name;
    }
}

// The file of a record of `key` stored now and then dated `age` before now.
fs::path recordOf(const SpirvDiskCache& cache, const std::string& key, std::chrono::hours age)
{
    const auto now = fs::file_time_type::clock::now();
    cache.store(key, spirvWords(1));
    fs::path file;
    for (const fs::directory_entry& entry : fs::directory_iterator(cache.folder())) {
        if (entry.path().extension() == ".spv" && fs::last_write_time(entry.path()) >= now - std::chrono::seconds(1)) {
            file = entry.path();
        }
    }
    fs::last_write_time(file, now - age);
    return file;
}

std::uintmax_t recordBytes(const std::string& key)
{
    return makeSpirvCacheRecord(key, spirvWords(1)).size();
}

TEST(SpirvDiskCache, ATrimRemovesTheRecordsUsedLongestAgoUntilTheRestFitTheBound)
{
    const fs::path folder = freshFolder("trim");
    const SpirvDiskCache cache(folder);
    const std::string found = "used long ago, found now";
    const fs::path oldest = recordOf(cache, "oldest", std::chrono::hours(40));
    const fs::path old = recordOf(cache, "old", std::chrono::hours(30));
    const fs::path foundNow = recordOf(cache, found, std::chrono::hours(20));
    const fs::path recent = recordOf(cache, "recent", std::chrono::hours(10));
    // A part file a killed process left behind, older than every record.
    const fs::path part = folder / "0123.spv.77.0.part";
    std::ofstream(part) << std::string(100, 'p');
    fs::last_write_time(part, fs::file_time_type::clock::now() - std::chrono::hours(50));
    // Not ours: never counted, never removed.
    std::ofstream(folder / "notes.txt") << std::string(4096, 'n');
    fs::last_write_time(folder / "notes.txt", fs::file_time_type::clock::now() - std::chrono::hours(60));
    fs::create_directories(folder / "0456.spv");
    // Finding a record makes it the one used last.
    ASSERT_TRUE(cache.find(found));

    const std::uintmax_t records =
        recordBytes("oldest") + recordBytes("old") + recordBytes(found) + recordBytes("recent");
    const struct {
        const char* name;
        std::uintmax_t bound;
        std::vector<fs::path> kept;
        size_t removed;
    } cases[] = {
        {"everything fits", records + 100, {part, oldest, old, foundNow, recent}, 0},
        {"the part file goes first", records, {oldest, old, foundNow, recent}, 1},
        {"then the oldest", records - recordBytes("oldest"), {old, foundNow, recent}, 1},
        {"the one found stays longest", recordBytes(found) + 1, {foundNow}, 2},
        {"nothing fits", 0, {}, 1},
    };
    for (const auto& c : cases) {
        const SpirvDiskCache::Trim trim = cache.trim(c.bound);
        EXPECT_EQ(trim.recordsRemoved, c.removed) << c.name;
        size_t kept = 0;
        for (const fs::path& file : {part, oldest, old, foundNow, recent}) {
            kept += fs::exists(file) ? 1 : 0;
        }
        EXPECT_EQ(kept, c.kept.size()) << c.name;
        for (const fs::path& file : c.kept) {
            EXPECT_TRUE(fs::exists(file)) << c.name << ": " << file;
        }
    }
    EXPECT_FALSE(cache.find(found));
    EXPECT_TRUE(fs::is_regular_file(folder / "notes.txt"));
    EXPECT_TRUE(fs::is_directory(folder / "0456.spv"));
    EXPECT_EQ(SpirvDiskCache().trim(0).recordsRemoved, 0u) << "off";
    EXPECT_EQ(SpirvDiskCache(folder / "missing").trim(0).recordsRemoved, 0u);
}

std::vector<char> compileOnce(const shader::SpirvCompiler& compiler, const std::string& text,
                              const fs::path& file = "cached.comp")
{
    compiler.setTargetEnvironmentAndVersion(shader::ShaderTargetEnvironment::Vulkan12,
                                            shader::ShaderTargetVersion::Spirv14);
    return compiler.compileGlslSource(text, rhi::shader::Type::COMPUTE, "main", file);
}

// The compiler reads the folder from the environment when it is made.
class CompilerWithCacheFolder : public ::testing::Test {
protected:
    shader::SpirvCompiler::Counts compile(bool debugInfo, const std::string& text, std::vector<char>* code = nullptr,
                                          const fs::path& file = "cached.comp") const
    {
        shader::SpirvCompiler compiler;
        compiler.setGenerateDebugInfo(debugInfo);
        std::vector<char> compiled = compileOnce(compiler, text, file);
        if (code != nullptr) {
            *code = std::move(compiled);
        }
        return compiler.counts();
    }

    // A folder of each test's own: the tests run side by side.
    fs::path folder =
        freshFolder(std::string("compiler-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ScopedVariable variable{"VISTREL_SPIRV_CACHE_DIR", folder.string()};
};

TEST_F(CompilerWithCacheFolder, TheSameTextAndSettingsAreCompiledOnce)
{
    const std::string text = "#version 460\nlayout(local_size_x = 4) in;\nvoid main() {}\n";
    std::vector<char> first;
    EXPECT_EQ(compile(false, text, &first).compiled, 1u);
    EXPECT_EQ(recordCount(folder), 1u);
    std::vector<char> second;
    const shader::SpirvCompiler::Counts counts = compile(false, text, &second);
    EXPECT_EQ(second, first);
    EXPECT_EQ(counts.compiled, 0u);
    EXPECT_EQ(counts.fromFolder, 1u);
    EXPECT_EQ(recordCount(folder), 1u) << "the second compiler took the record";
    // Other settings or another text are other records.
    std::vector<char> withDebugInfo;
    compile(true, text, &withDebugInfo);
    EXPECT_NE(withDebugInfo, first);
    EXPECT_EQ(recordCount(folder), 2u);
    compile(false, text + "\n");
    EXPECT_EQ(recordCount(folder), 3u);
    // A failed compilation leaves no record and still fails.
    EXPECT_THROW(compile(false, "#version 460\nvoid main() { nonsense }\n"), shader::CompilerException);
    EXPECT_EQ(recordCount(folder), 3u);
}

// In a process of its own with `cacheHome` as the user's cache folder and no folder named: compiles
// one shader and answers "<compiled> <from the folder>".
std::string compileInAnotherProcess(const fs::path& cacheHome)
{
    int toParent[2];
    if (pipe(toParent) != 0) {
        return "no pipe";
    }
    const pid_t child = fork();
    if (child == 0) {
        ::setenv("XDG_CACHE_HOME", cacheHome.c_str(), 1);
        ::unsetenv("VISTREL_SPIRV_CACHE_DIR");
        std::string line;
        try {
            const shader::SpirvCompiler compiler;
            compileOnce(compiler, "#version 460\nlayout(local_size_x = 2) in;\nvoid main() {}\n");
            line = std::to_string(compiler.counts().compiled) + " " + std::to_string(compiler.counts().fromFolder);
        } catch (const std::exception& error) {
            line = error.what();
        }
        [[maybe_unused]] const ssize_t written = write(toParent[1], line.data(), line.size());
        _exit(0);
    }
    close(toParent[1]);
    std::string answer;
    char buffer[256];
    for (ssize_t got = 0; child > 0 && (got = read(toParent[0], buffer, sizeof(buffer))) > 0;) {
        answer.append(buffer, size_t(got));
    }
    close(toParent[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "the process failed: " + answer;
    }
    return answer;
}

// The text of one shader as the loader gives it from the shader folder `folder`: its #line
// directives name the files it was put together from.
std::string shaderInFolder(const std::string& folder, int group = 4, int line = 3)
{
    return "#version 460\n#extension GL_GOOGLE_cpp_style_line_directive : require\n#line 1 \"" + folder
           + "/Common.glsl\"\nconst uint Group = " + std::to_string(group) + ";\n#line " + std::to_string(line) + " \""
           + folder + "/Fill.glsl\"\nlayout(local_size_x = Group) in;\nvoid main() {}\n";
}

TEST_F(CompilerWithCacheFolder, WithoutDebugInformationTheSameShaderInAnotherFolderTakesItsRecord)
{
    const struct {
        const char* name;
        bool debugInfo;
        std::string other;
        uint64_t compiled;
    } cases[] = {
        {"another folder", false, shaderInFolder("/b/Shaders"), 0},
        {"another folder with debug information", true, shaderInFolder("/b/Shaders"), 1},
        {"another text", false, shaderInFolder("/b/Shaders", 8), 1},
        {"another line number", false, shaderInFolder("/b/Shaders", 4, 4), 1},
    };
    for (const auto& c : cases) {
        compile(c.debugInfo, shaderInFolder("/a/Shaders"), nullptr, "/a/Shaders/Fill.glsl");
        std::vector<char> taken;
        EXPECT_EQ(compile(c.debugInfo, c.other, &taken, "/b/Shaders/Fill.glsl").compiled, c.compiled) << c.name;
        // What the record gives is what the compiler makes of that text itself.
        const ScopedVariable off("VISTREL_SPIRV_CACHE_DIR", "");
        std::vector<char> own;
        EXPECT_EQ(compile(c.debugInfo, c.other, &own, "/b/Shaders/Fill.glsl").compiled, 1u);
        EXPECT_EQ(taken, own) << c.name;
    }
}

TEST_F(CompilerWithCacheFolder, ItsFirstRecordTrimsTheFolderToItsBound)
{
    // An old record past the whole bound (sparse: its size without the disk space).
    const fs::path old = folder / "0000000000000000.spv";
    fs::create_directories(folder);
    std::ofstream(old).put('x');
    fs::resize_file(old, SpirvDiskCache::FolderBytes + 1);
    fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(24));
    std::vector<char> code;
    EXPECT_EQ(compile(false, "#version 460\nlayout(local_size_x = 8) in;\nvoid main() {}\n", &code).compiled, 1u);
    EXPECT_FALSE(fs::exists(old));
    EXPECT_EQ(recordCount(folder), 1u) << "the new record stays";
    EXPECT_EQ(SpirvDiskCache(folder).find("no such text"), std::nullopt);
}

TEST(SpirvDiskCache, ALaterProcessTakesWhatAnEarlierOneLeftInTheUsersCacheFolder)
{
    const fs::path cacheHome = freshFolder("process-cache-home");
    EXPECT_EQ(compileInAnotherProcess(cacheHome), "1 0");
    EXPECT_EQ(recordCount(cacheHome / "Vistrel" / "SpirV"), 1u);
    EXPECT_EQ(compileInAnotherProcess(cacheHome), "0 1");
    EXPECT_EQ(recordCount(cacheHome / "Vistrel" / "SpirV"), 1u);
}

TEST(SpirvDiskCache, DISABLED_FuzzSeedsWriteTheSeedCorpus)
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
