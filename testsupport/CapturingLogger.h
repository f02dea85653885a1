#pragma once

// A logger service for tests: keeps every line it is given, accepts every level, and is
// registered for the lifetime of the object (the previous registration is restored after).

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Utilities/Environment.h"
#include "logging/ILogger.h"
#include "services/Dependency.h"

namespace Vistrel::testsupport {

class CapturingLogger : public ILogger {
public:
    struct Line {
        Log::Level level;
        std::string text;
    };

    void Log(Vistrel::Log::Level level, std::string const& text) override
    {
        std::lock_guard guard(m_linesMutex);
        m_lines.push_back({level, text});
    }

    bool IsEnabled(Vistrel::Log::Level) override { return true; }

    std::vector<Line> lines() const
    {
        std::lock_guard guard(m_linesMutex);
        return m_lines;
    }

    std::vector<std::string> texts() const
    {
        std::vector<std::string> result;
        for (Line const& line : lines()) {
            result.push_back(line.text);
        }
        return result;
    }

    bool contains(std::string const& text) const
    {
        for (Line const& line : lines()) {
            if (line.text == text) {
                return true;
            }
        }
        return false;
    }

    void clear()
    {
        std::lock_guard guard(m_linesMutex);
        m_lines.clear();
    }

private:
    mutable std::mutex m_linesMutex;
    std::vector<Line> m_lines;
};

// Registers a capturing logger and sets the environment's log level while it lives.
class LogCapture {
public:
    explicit LogCapture(int level = 2)
        : m_logger(std::make_shared<CapturingLogger>())
    {
        DependencyManager::RegisterShared<ILogger>(m_logger);
        m_environment = Dependency<Environment>().lock(false);
        m_previousLevel = m_environment->log.level;
        m_environment->log.level = level;
    }

    ~LogCapture()
    {
        m_environment->log.level = m_previousLevel;
        DependencyManager::Deregister<ILogger>();
    }

    CapturingLogger& logger() { return *m_logger; }
    void setLevel(int level) { m_environment->log.level = level; }

private:
    std::shared_ptr<CapturingLogger> m_logger;
    std::shared_ptr<Environment> m_environment;
    int m_previousLevel = 2;
};

} // namespace Vistrel::testsupport

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

namespace Vistrel::testsupport {

// Points HOME at a folder of the running test's own, so that test cases that run in parallel
// never share settings files, and clears the XDG folder variables, so that the settings, log and
// cache folders lie below that home too. Call before the first path is asked for (the home
// folder is fixed at the first call in a process).
inline std::filesystem::path UsePrivateHome()
{
    ::testing::TestInfo const* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : name) {
        c = (c == '/') ? '_' : c;
    }
    char const* root = std::getenv("VISTREL_TEST_RUN_ROOT");
    std::filesystem::path home =
        std::filesystem::path(root != nullptr ? root : ::testing::TempDir().c_str()) / "homes" / name;
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    ::setenv("HOME", home.c_str(), 1);
    for (char const* variable :
         {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS"}) {
        ::unsetenv(variable);
    }
    return home;
}

} // namespace Vistrel::testsupport
