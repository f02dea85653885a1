/*
 * Checks ShaderUnit, which loads the files of one program, and ShaderManager, which caches units
 * and rebuilds them. No graphics device is needed: a checking unit replaces compilation, and a
 * checking manager overrides constructShaderUnit to create it and to record what it was given. A
 * request passes through the manager's key lookup and reaches construction only on a miss. The
 * fixtures own the registry, the error state and the folder that units and managers work with.
 * Reload tests edit files on disk, then unload or wait for the directory watcher before asking
 * again.
 */
#include "RhiTestSupport.h"
#include "ShaderTestSupport.h"

#include "cvars/CVarRegistry.h"
#include "foundation/text/StringUtils.h"
#include "rhi/shader/ShaderManager.h"
#include "rhi/shader/ShaderUnit.h"

#include <gtest/gtest.h>

#include <condition_variable>

namespace rhi_test::shader_unit {

using namespace vistrel::renderer::rhi::shader;

// Stands in for the Vulkan unit: "compiles" by refusing any stage text that holds an "#error"
// line, as the SPIR-V compiler would, and reflects one input.
class CheckingShaderUnit : public ShaderUnit {
public:
    CheckingShaderUnit(const ShaderFileList& files, const UberParams& params, const glm::ivec3& groupSize,
                       uint32_t typeMask, RendererErrorState* errorState)
        : ShaderUnit(files, params, groupSize, typeMask, errorState, ShaderLoadFlags())
    {
        // The base constructor has already loaded the files. After a failed load the unit stays
        // invalid and nothing is compiled or reflected.
        if (!isValid()) {
            return;
        }
        for (const auto& source : getSources()) {
            for (const auto& [type, text] : source->getStageTexts()) {
                if (text.find("#error") != std::string::npos) {
                    // The error is set before validity drops, because the change from valid to
                    // invalid logs the last error. In the other order the log would show an older
                    // one.
                    setErrorRaw(RendererErrorState::ErrorStateType::ShaderCompilerError, "compile failed: #error");
                    setValid(false);
                    return;
                }
            }
        }
        // One reflected input is enough to see that reflection appears with a valid unit and goes
        // away with validity.
        addShaderInput(UniformType::VEC3, "inPosition", 0, 1);
        finalizeShaderReflection();
    }
};

// Hands out checking units and keeps a record of each construction. The error state is held by
// reference, so it must outlive the manager and its units.
class CheckingShaderManager : public ShaderManager {
public:
    CheckingShaderManager(const CVarRegistry& registry, const std::filesystem::path& folder,
                          RendererErrorState& errorState)
        : ShaderManager(registry, folder)
        , m_errorState(errorState)
    {
    }
    // Counts attempts, including those that give an invalid unit, so a test can tell a rebuild
    // from a cache hit.
    int constructed = 0;
    // The macros of the latest construction, with the global ones merged in; the cache key itself
    // does not hold those.
    UberParams lastMerged;

protected:
    std::shared_ptr<ShaderUnit> constructShaderUnit(const CacheKey& key, const UberParams& merged) override
    {
        ++constructed;
        lastMerged = merged;
        return std::make_shared<CheckingShaderUnit>(key.files, merged, key.groupSize, key.stageMask, &m_errorState);
    }

private:
    RendererErrorState& m_errorState;
};

ShaderFileList filesOf(std::initializer_list<std::filesystem::path> paths)
{
    ShaderFileList files;
    for (const auto& path : paths) {
        files.push_back(ShaderProgramFileIdentifier{Type::AUTO, path, "main", NoShaderGroup});
    }
    return files;
}

class ShaderUnitTest : public ::testing::Test {
protected:
    ShaderUnitTest()
        : errorState(registry, nullptr)
    {
        registry.r_rendererErrorSuppressLevel.set(14, SignalingMode::Silent);
    }
    // Declared before errorState, which is constructed from it; members are initialized in the
    // order of their declaration.
    CVarRegistry registry;
    RendererErrorState errorState;
};

// Equal keys must have equal hashes, so the hash folds case as the comparison does. The group is
// left out of the hash: two lists that differ only there share a hash, and the comparison keeps
// them apart. Macros do enter the hash.
TEST_F(ShaderUnitTest, HashFoldsCaseButEqualityAlsoComparesGroups)
{
    ShaderFileList lower = filesOf({"/shaders/pass.glsl"});
    ShaderFileList upper = filesOf({"/SHADERS/Pass.GLSL"});
    EXPECT_EQ(ShaderUnit::CalculateHash(lower, UberParams(), 6, glm::ivec3(-1)),
              ShaderUnit::CalculateHash(upper, UberParams(), 6, glm::ivec3(-1)));
    EXPECT_EQ(lower, upper);
    upper[0].group = 3;
    EXPECT_EQ(ShaderUnit::CalculateHash(lower, UberParams(), 6, glm::ivec3(-1)),
              ShaderUnit::CalculateHash(upper, UberParams(), 6, glm::ivec3(-1)));
    EXPECT_FALSE(lower == upper);
    EXPECT_NE(ShaderUnit::CalculateHash(lower, UberParams("X"), 6, glm::ivec3(-1)),
              ShaderUnit::CalculateHash(lower, UberParams(), 6, glm::ivec3(-1)));
}

// Files load in order and the first failure ends the load, so only good.glsl remains as a source.
// The first unit became valid before it failed, and that change logs the last error, here the one
// planted beforehand. The second unit fails at its first file, so validity does not change and the
// planted error stays out of the log.
TEST_F(ShaderUnitTest, AFailingSecondFileStopsTheLoadAndLogsTheError)
{
    const auto folder = scratchFolder();
    writeFile(folder / "good.glsl", "#ifdef _VERTEX_\nvoid main() {}\n#endif\n");
    errorState.setLastError(RendererErrorState::ErrorStateType::InvalidValueError, "earlier error");
    LogCapture log;
    CheckingShaderUnit unit(filesOf({folder / "good.glsl", folder / "missing.glsl"}), UberParams(), glm::ivec3(-1),
                            ShaderManager::GraphicsStageMask, &errorState);
    EXPECT_FALSE(unit.isValid());
    EXPECT_EQ(unit.getSources().size(), 1u);
    EXPECT_TRUE(log.contains("Shader loading failed: Shader::Source::Source(): Error loading Shader Source File: "));
    EXPECT_TRUE(log.contains("Invalid Value Error: earlier error")) << "the validity change logs the last error";

    log.clear();
    CheckingShaderUnit firstMissing(filesOf({folder / "missing.glsl"}), UberParams(), glm::ivec3(-1),
                                    ShaderManager::GraphicsStageMask, &errorState);
    EXPECT_TRUE(log.contains("Shader loading failed:"));
    EXPECT_FALSE(log.contains("earlier error")) << "validity stayed false";
}

// The file tests only for compute, which the graphics mask does not ask for, so no stage is left
// and the unit is invalid.
TEST_F(ShaderUnitTest, UnitsWithoutAnyStageAreInvalid)
{
    const auto folder = scratchFolder();
    writeFile(folder / "compute.glsl", "#ifdef _COMPUTE_\nvoid main() {}\n#endif\n");
    writeFile(folder / "binary.spirv", "1234");
    LogCapture log;
    CheckingShaderUnit graphics(filesOf({folder / "compute.glsl"}), UberParams(), glm::ivec3(-1),
                                ShaderManager::GraphicsStageMask, &errorState);
    EXPECT_FALSE(graphics.isValid());
    EXPECT_TRUE(log.contains("Shader loading failed: No shader type in buffer."));

    ShaderFileList binaryFiles = filesOf({folder / "binary.spirv"});
    // A binary has no stage texts, so the unit goes by the type named here; AUTO would be refused.
    binaryFiles[0].type = Type::COMPUTE;
    CheckingShaderUnit binary(binaryFiles, UberParams(), glm::ivec3(-1), ShaderManager::ComputeStageMask, &errorState);
    EXPECT_TRUE(binary.isValid());
    EXPECT_TRUE(binary.hasShaderType(Type::COMPUTE));
    EXPECT_FALSE(binary.hasShaderType(Type::VERTEX));
}

// Variables with a location come first, in its order: 0, then 2. Those without one follow, sorted
// by name.
TEST_F(ShaderUnitTest, InterfaceVariablesSortByLocationThenName)
{
    ShaderInterfaceSpecification inputs;
    inputs.addVariable({"b", InterfaceVariable::NoLocation, UniformType::FLOAT, 1});
    inputs.addVariable({"two", 2, UniformType::FLOAT, 1});
    inputs.addVariable({"a", InterfaceVariable::NoLocation, UniformType::FLOAT, 1});
    inputs.addVariable({"zero", 0, UniformType::FLOAT, 1});
    inputs.sort();
    std::vector<std::string> order;
    for (const auto& variable : inputs.variables) {
        order.push_back(variable.name);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"zero", "two", "a", "b"}));
}

// Numbers run on from file to file. one.glsl is 0 with its includes at 1 and 2, two.glsl is 3,
// three.glsl is 4 and its include 5. So x1.glsl has two numbers, 1 and 5, because reuse of a
// number stops at the end of each main file.
TEST_F(ShaderUnitTest, SourceNumbersLeadBackToFiles)
{
    const auto folder = scratchFolder();
    writeFile(folder / "x1.glsl", "float x1;");
    writeFile(folder / "x2.glsl", "float x2;");
    writeFile(folder / "one.glsl", "#include \"x1.glsl\"\n#include \"x2.glsl\"\n#ifdef _VERTEX_\n#endif\n");
    writeFile(folder / "two.glsl", "#ifdef _FRAGMENT_\n#endif\n");
    writeFile(folder / "three.glsl", "#include \"x1.glsl\"\n#ifdef _FRAGMENT_\n#endif\n");
    CheckingShaderUnit unit(filesOf({folder / "one.glsl", folder / "two.glsl", folder / "three.glsl"}), UberParams(),
                            glm::ivec3(-1), ShaderManager::GraphicsStageMask, &errorState);
    ASSERT_TRUE(unit.isValid());
    EXPECT_EQ(unit.lookupSourceStringById(3), (folder / "two.glsl").string());
    EXPECT_EQ(unit.lookupSourceStringById(5), (folder / "x1.glsl").string());
    EXPECT_EQ(unit.lookupSourceStringById(1), (folder / "x1.glsl").string());
    EXPECT_NE(unit.getShaderCode(Type::FRAGMENT).find("#line 1 3\n"), std::string::npos);
    // A stage the unit lacks gives an empty text here, whereas
    // ShaderSourceDynamic::getBufferByType() throws.
    EXPECT_EQ(unit.getShaderCode(Type::COMPUTE), "");
}

// setError() puts the main file's name in front of the message, without its folder.
TEST_F(ShaderUnitTest, ErrorsNameTheMainFile)
{
    const auto folder = scratchFolder();
    writeFile(folder / "Foo.glsl", "#ifdef _VERTEX_\n#endif\n");
    CheckingShaderUnit unit(filesOf({folder / "Foo.glsl"}), UberParams(), glm::ivec3(-1),
                            ShaderManager::GraphicsStageMask, &errorState);
    unit.setError(RendererErrorState::ErrorStateType::ShaderUniformError, "x");
    EXPECT_EQ(errorState.getLastErrorDescription(), "Shader 'Foo.glsl': x");
    EXPECT_EQ(unit.getShaderInputs().variables.size(), 1u);

    unit.setValid(false);
    EXPECT_TRUE(unit.getShaderInputs().variables.empty()) << "reflection is dropped with validity";
    LogCapture log;
    // Validity is already false, so nothing changes and nothing is logged.
    unit.setValid(false);
    EXPECT_TRUE(log.lines().empty());
}

// Gives each test its own folder with a pass that includes a library. scratchFolder() can run in
// the constructor, since GoogleTest sets the current test before it creates the fixture.
class ShaderManagerTest : public ShaderUnitTest {
protected:
    ShaderManagerTest()
        : folder(scratchFolder())
    {
        writeFile(folder / "Lib.glsl", "float lib;\n");
        writeFile(folder / "Pass.glsl", "#include \"Lib.glsl\"\n#ifdef _VERTEX_\nvoid main() {}\n#endif\n");
        manager = std::make_unique<CheckingShaderManager>(registry, folder, errorState);
    }
    // Asks for one AUTO file with the entry point main, through the same cache path as any
    // graphics request.
    std::shared_ptr<ShaderUnit> request(std::string_view file, const UberParams& params = UberParams())
    {
        const std::vector<ShaderProgramIdentifier> programs{
            ShaderProgramIdentifier{Type::AUTO, file, "main", NoShaderGroup}};
        return manager->getGraphicsShaderUnit(programs, params);
    }

    std::filesystem::path folder;
    std::unique_ptr<CheckingShaderManager> manager;
};

// No PASS.glsl was written. The second request is answered from the cache without opening a file,
// and the unit keeps the path spelled as in the first request.
TEST_F(ShaderManagerTest, CaseOfFileNamesDoesNotSplitTheCache)
{
    const auto first = request("Pass.glsl");
    const auto second = request("PASS.glsl");
    EXPECT_EQ(first, second);
    EXPECT_EQ(manager->getCacheMisses(), 1u);
    EXPECT_EQ(first->getMainFilePath(), folder / "Pass.glsl");
}

// Both requests end up with QUALITY=1 after merging, yet they get separate units, because the key
// is formed before the global macros are added.
TEST_F(ShaderManagerTest, TheKeyHoldsTheRequestsOwnMacros)
{
    manager->setGlobalUberParams(UberParams(std::vector<UberParams::Macro>{{"QUALITY", "1"}}));
    const auto plain = request("Pass.glsl");
    const auto explicitOne = request("Pass.glsl", UberParams(std::vector<UberParams::Macro>{{"QUALITY", "1"}}));
    EXPECT_NE(plain, explicitOne);
    EXPECT_EQ(manager->getCacheSize(), 2u);
}

// The console value wins over a global macro of the same name: 99 is set, 7 is reported.
TEST_F(ShaderManagerTest, ConsoleVariablesBecomeGlobalMacros)
{
    int signals = 0;
    lsignal::slot owner;
    manager->getChangedSignal().create_connection([&signals] { ++signals; }, &owner);
    manager->setGlobalUberParams(UberParams(std::vector<UberParams::Macro>{{"GPU_TYPE", "99"}}));
    EXPECT_NE(manager->getGlobalUberParams().getDescriptiveLine().find("GPU_TYPE=7"), std::string::npos);
    request("Pass.glsl");
    // The counter restarts here, so that only the console variable's change is counted. That
    // change also empties the cache, and the next request is built with the new value.
    signals = 0;
    registry.sys_spec.set(3, SignalingMode::Emit);
    EXPECT_EQ(signals, 1);
    EXPECT_EQ(manager->getCacheSize(), 0u);
    request("Pass.glsl");
    EXPECT_NE(manager->lastMerged.getDescriptiveLine().find("SYS_SPEC=3"), std::string::npos);
    EXPECT_EQ(manager->getGpuMode(), 7);
}

// Global macros set again unchanged keep the built units (each scene texture store sets them
// when it is made); a change drops them.
TEST_F(ShaderManagerTest, UnchangedGlobalMacrosKeepTheBuiltUnits)
{
    const UberParams global(std::vector<UberParams::Macro>{{"BINDLESS", ""}});
    manager->setGlobalUberParams(global);
    request("Pass.glsl");
    ASSERT_EQ(manager->getCacheSize(), 1u);
    // Counting starts after the first set, which was a real change.
    int signals = 0;
    lsignal::slot owner;
    manager->getChangedSignal().create_connection([&signals] { ++signals; }, &owner);
    manager->setGlobalUberParams(global);
    EXPECT_EQ(signals, 0);
    EXPECT_EQ(manager->getCacheSize(), 1u);
    manager->setGlobalUberParams(
        UberParams(std::vector<UberParams::Macro>{{"BINDLESS", ""}, {"SOFTWARE_FILTERING", ""}}));
    EXPECT_EQ(signals, 1);
    EXPECT_EQ(manager->getCacheSize(), 0u);
}

// A missing include does not fail the load. It leaves an #error line in the text, which the
// checking unit then refuses, so this covers a failed compile.
TEST_F(ShaderManagerTest, AFailedRebuildKeepsTheLastWorkingUnit)
{
    const auto working = request("Pass.glsl");
    ASSERT_TRUE(working->isValid());
    writeFile(folder / "Pass.glsl", "#include \"Gone.glsl\"\n#ifdef _VERTEX_\nvoid main() {}\n#endif\n");
    // With true the old unit is marked outdated but kept as a fallback. The next request tries a
    // rebuild, the second construction, and when that fails it returns the old unit marked as
    // current again.
    manager->unloadAll(true);
    EXPECT_TRUE(working->isOutdated());
    LogCapture log;
    const auto afterEdit = request("Pass.glsl");
    EXPECT_EQ(afterEdit, working);
    EXPECT_FALSE(working->isOutdated());
    EXPECT_EQ(manager->constructed, 2);
    EXPECT_TRUE(log.contains("Shader Compiler Error: compile failed: #error"));

    // With false nothing is kept to fall back on. The failed unit is returned, and after the file
    // is repaired a further unload leads to a valid one.
    manager->unloadAll(false);
    const auto broken = request("Pass.glsl");
    EXPECT_FALSE(broken->isValid()) << "with no working predecessor the failed unit is returned";
    writeFile(folder / "Pass.glsl", "#ifdef _VERTEX_\nvoid main() {}\n#endif\n");
    manager->unloadAll(true);
    EXPECT_TRUE(request("Pass.glsl")->isValid());
}

// Absolute names are used as they are.
TEST_F(ShaderManagerTest, ResolvesRelativeNamesBelowTheShaderFolder)
{
    EXPECT_EQ(manager->resolveShaderFilePath("/abs/x.glsl"), std::filesystem::path("/abs/x.glsl"));
    EXPECT_EQ(manager->resolveShaderFilePath("x.glsl"), folder / "x.glsl");
}

// The watcher only records a change; processPendingReload() applies it on the calling thread. The
// test therefore looks at the unit before and after that call.
TEST_F(ShaderManagerTest, DynamicReloadNoticesChangedFiles)
{
    registry.sh_dynamicReload.set(true, SignalingMode::Emit);
    ASSERT_NE(manager->getDirectoryWatcher(), nullptr);
    const auto unit = request("Pass.glsl");
    int signals = 0;
    lsignal::slot owner;
    manager->getChangedSignal().create_connection([&signals] { ++signals; }, &owner);

    // Connected after the manager's own handler, so the manager has recorded the change when
    // this one runs.
    std::mutex mutex;
    std::condition_variable changed;
    bool watcherFired = false;
    manager->getDirectoryWatcher()->getChangedSignal().create_connection([&] {
        {
            // The flag is set under the mutex that the waiting side holds while it checks, so the
            // notification cannot slip in between check and wait.
            std::lock_guard lock(mutex);
            watcherFired = true;
        }
        changed.notify_all();
    });

    // The name starts with the folder's own name, so a plain comparison of path prefixes would
    // wrongly take the file as lying inside the folder.
    const auto outside = folder.parent_path() / (folder.filename().string() + "-outside.glsl");
    writeFile(outside, "float outside;\n");
    // Five seconds ahead gives a write time that clearly differs, even where the file system
    // stores times coarsely.
    const auto newer = std::filesystem::last_write_time(folder / "Lib.glsl") + std::chrono::seconds(5);
    std::filesystem::last_write_time(outside, newer);
    {
        std::unique_lock lock(mutex);
        // Here the wait is expected to run out; the full 300 ms are spent each time.
        EXPECT_FALSE(changed.wait_for(lock, std::chrono::milliseconds(300), [&] { return watcherFired; }))
            << "a file outside the folder changes nothing";
    }
    manager->processPendingReload();
    EXPECT_FALSE(unit->isOutdated());

    // Pass.glsl itself stays untouched. A change in an included file is enough to make the unit
    // outdated.
    std::filesystem::last_write_time(folder / "Lib.glsl", newer);
    {
        std::unique_lock lock(mutex);
        // Ten seconds are only the upper limit; the wait ends as soon as the watcher reports.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return watcherFired; }));
    }
    EXPECT_FALSE(unit->isOutdated()) << "applied on the render thread only";
    manager->processPendingReload();
    EXPECT_TRUE(unit->isOutdated());
    EXPECT_EQ(signals, 1);

    registry.sh_dynamicReload.set(false, SignalingMode::Emit);
    EXPECT_FALSE(manager->isDynamicReloadActive());
}

// Constructing a manager on a missing folder works; only starting the watcher throws. The failure
// is logged as well, and reload stays inactive.
TEST_F(ShaderManagerTest, AWatcherOfAMissingFolderIsRefused)
{
    CheckingShaderManager missing(registry, folder / "does-not-exist", errorState);
    LogCapture log;
    EXPECT_THROW(missing.applyDynamicReload(true), std::filesystem::filesystem_error);
    EXPECT_FALSE(missing.isDynamicReloadActive());
    EXPECT_TRUE(log.contains("DirectoryWatcher: "));
    EXPECT_TRUE(log.contains("\nPath1: \""));
}

// A missing file gives no value instead of an exception. Normalizing works on the path's text
// alone: "." is dropped and "b/.." cancels out.
TEST(DirectoryWatcherTest, VanishedPathsHaveNoWriteTime)
{
    EXPECT_EQ(shader::detail::lastWriteTime("/definitely/not/here.glsl"), std::nullopt);
    EXPECT_EQ(shader::detail::lexicallyNormal("a/./b/../c"), std::filesystem::path("a/c"));
}

} // namespace rhi_test::shader_unit
