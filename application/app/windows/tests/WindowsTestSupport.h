#pragma once

// What the panel tests share: the stand-in service on the local endpoints, the local user's
// identity service, waiting for a task, a recorder in place of the desktop's opener, and the
// seed corpus of the panorama list reader.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "WebServicesTestSupport.h"
#include "windows/uploads/ProcessProvider.h"
#include "windows/uploads/UserDataProvider.h"
#include "services/DependencyManager.h"
#include "tasks/Task.h"

namespace Vistrel::panelstests {

using testsupport::MakerServiceStandIn;
using testsupport::ProcessUntil;

template <class T>
std::string RejectionOf(Task<T> task)
{
    EXPECT_TRUE(ProcessUntil([&] { return !task.isPending(); }));
    return task.error() ? task.error()->what() : "(resolved)";
}

template <class T>
T ResultOf(Task<T> task)
{
    EXPECT_TRUE(ProcessUntil([&] { return !task.isPending(); }));
    EXPECT_TRUE(task.isResolved()) << (task.error() ? task.error()->what() : "");
    std::optional<T> value;
    task.onResolve([&](T const& v) { value.emplace(v); });
    if (!value) {
        throw std::runtime_error("the task was not resolved");
    }
    return *value;
}

inline void Wait(Task<void> task)
{
    EXPECT_TRUE(ProcessUntil([&] { return !task.isPending(); }));
    EXPECT_TRUE(task.isResolved()) << (task.error() ? task.error()->what() : "");
}

// A folder of the test's own below the process's home.
inline std::filesystem::path FreshFolder(std::string const& name)
{
    std::filesystem::path const folder = std::filesystem::path(std::getenv("HOME")) / "panels" / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

inline void WriteFile(std::filesystem::path const& path, std::string const& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The entry names of a zip archive, as the packaged unzip lists them.
inline std::vector<std::string> ZipEntries(std::filesystem::path const& archive)
{
    std::filesystem::path const listing = archive.string() + ".list";
    std::string const command = "unzip -Z1 '" + archive.string() + "' > '" + listing.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(listing);
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        names.push_back(line);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The services every upload needs: the stand-in on the local endpoints, the identity.
class StandInFixture : public ::testing::Test {
protected:
    StandInFixture()
    {
        testsupport::UseLocalEndpoints();
        DependencyManager::RegisterShared<IUserDataProvider>(std::make_shared<UserDataProvider>());
    }
    ~StandInFixture() override { DependencyManager::Deregister<IUserDataProvider>(); }

    MakerServiceStandIn m_service;
};

// The desktop's opener replaced by a script that writes each argument on a line of its own.
class RecordingOpener {
public:
    explicit RecordingOpener(std::filesystem::path const& folder)
        : m_script(folder / "opener.sh")
        , m_record(folder / "opened.txt")
    {
        WriteFile(m_script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + m_record.string()
                                + "'; done\nexit 0\n");
        std::filesystem::permissions(m_script, std::filesystem::perms::owner_all);
        Execution::ProcessProvider::SetOpener(m_script);
    }
    ~RecordingOpener() { Execution::ProcessProvider::SetOpener("xdg-open"); }

    std::vector<std::string> opened() const
    {
        std::ifstream in(m_record);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

private:
    std::filesystem::path m_script;
    std::filesystem::path m_record;
};

} // namespace Vistrel::panelstests
