#pragma once

// Scratch folders and files for the shader tests, below the test program's private run folder,
// and the installed test shaders of the source tree.

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace rhi_test {

// A fresh, empty folder named after the running test.
inline std::filesystem::path scratchFolder()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& character : name) {
        if (character == '/') {
            character = '_';
        }
    }
    const std::filesystem::path folder = vistrel::testing::runRoot() / "scratch" / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

inline void writeFile(const std::filesystem::path& path, const std::string& content)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream << content;
}

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// The shader folder of the source tree (what the installation's shader folder holds).
inline std::filesystem::path sourceShaderFolder()
{
    return vistrel::testing::sourceDir() / "shaders";
}

} // namespace rhi_test
