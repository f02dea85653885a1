#pragma once

// Test aids of the engine's subsystem: a log collector, a private folder per test, and a file
// system over it.

#include "foundation/Log.h"
#include "foundation/filesystem/FilesystemBase.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vistrel::renderer::system::testing {

// Collects the messages the log admits while it lives (the log opened at verbose severity).
class LogLines {
public:
    LogLines()
        : m_appender(std::make_shared<Appender>())
    {
        m_created = plog::get() == nullptr;
        plog::Logger& logger = plog::init(plog::verbose);
        m_previous = logger.getMaxSeverity();
        logger.setMaxSeverity(plog::verbose);
        logger.addAppender(m_appender);
    }
    ~LogLines()
    {
        if (m_created) {
            plog::shutdown();
        } else if (plog::Logger* logger = plog::get()) {
            logger->removeAppender(m_appender.get());
            logger->setMaxSeverity(m_previous);
        }
    }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    bool contains(const std::string& text) const
    {
        std::lock_guard lock(m_appender->mutex);
        return std::any_of(m_appender->lines.begin(), m_appender->lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    size_t count(const std::string& text) const
    {
        std::lock_guard lock(m_appender->mutex);
        return static_cast<size_t>(
            std::count_if(m_appender->lines.begin(), m_appender->lines.end(),
                          [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }
    void clear()
    {
        std::lock_guard lock(m_appender->mutex);
        m_appender->lines.clear();
    }

private:
    struct Appender : plog::IAppender {
        std::mutex mutex;
        std::vector<std::string> lines;
        void write(const plog::Record& record) override
        {
            std::lock_guard lock(mutex);
            lines.push_back(record.getMessage());
        }
    };
    std::shared_ptr<Appender> m_appender;
    plog::Severity m_previous = plog::none;
    bool m_created = false;
};

// Start commands for a small test window: the renderer has the window's size from the first frame
// on, as after the application's first resize (a rendering side below 64 is raised to 64), and
// the sun's shadow maps are sized for so small a view (128 texels, not 1024; no test here looks at
// shadows). Without them the views are rendered at 1280 x 720 and scaled down to the window.
// The sky box is drawn at its smallest, 64 texels a face, not 512: each redraw (at the start, at
// every change of the hour) cost lavapipe over half a second.
inline std::vector<std::wstring> smallViewCommands(int width, int height)
{
    const std::wstring size = std::to_wstring(width) + L" " + std::to_wstring(height);
    return {L"r_windowResolution " + size, L"r_renderingResolution " + size, L"r_sunShadowResolution 128",
            L"cu_genRes 64"};
}

// The start commands of a test: the validation layer on, the small window's, and no loading
// screen over the view (the application takes it away after the first frame).
inline std::vector<std::wstring> startCommands(int width, int height)
{
    std::vector<std::wstring> commands = smallViewCommands(width, height);
    commands.insert(commands.begin(), L"r_vkEnableValidationLayers 1");
    commands.push_back(L"g_displayLoadingScreen 0");
    return commands;
}

// A fresh folder below the test program's run folder, named after the running test.
inline std::filesystem::path freshTestFolder()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    const std::filesystem::path folder = vistrel::testing::runRoot() / "folders" / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "install");
    std::filesystem::create_directories(folder / "user");
    return folder;
}

inline void writeText(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream << text;
}

inline std::string readText(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

} // namespace vistrel::renderer::system::testing
