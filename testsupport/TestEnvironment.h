#pragma once

// Where a test finds the checkout, its own fixtures, the build tree and its private run folder.
// ctest hands these in through the environment, so that no absolute path is compiled into a
// test and a fresh clone in another folder reuses the compiler cache.

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace vistrel::testing {

inline std::filesystem::path environmentPath(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        throw std::runtime_error(std::string("test environment variable not set: ") + name);
    }
    return value;
}

// The repository root.
inline std::filesystem::path sourceDir()
{
    return environmentPath("VISTREL_SOURCE_DIR");
}
// The folder of the CMakeLists.txt that declared the test (fixtures lie below it).
inline std::filesystem::path testSourceDir()
{
    return environmentPath("VISTREL_TEST_SOURCE_DIR");
}
// The build tree (bin/, lib/, tests/, the application bundle).
inline std::filesystem::path binaryDir()
{
    return environmentPath("VISTREL_BINARY_DIR");
}
// A writable folder of this test program's own, kept between runs.
inline std::filesystem::path runRoot()
{
    return environmentPath("VISTREL_TEST_RUN_ROOT");
}

} // namespace vistrel::testing

namespace vistrel::testing {

// The seed corpus of the fuzz target `name`: tests that build valid and damaged inputs of a
// file reader write them here, and the fuzz target replays (and, in a fuzzing build, mutates) them.
inline std::filesystem::path fuzzCorpusDir(const std::string& name)
{
    auto dir = binaryDir() / "fuzz-corpus" / name;
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace vistrel::testing
