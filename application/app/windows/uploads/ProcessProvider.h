#pragma once

// Opens a file, a folder or a web address with the desktop's default program (macOS's `open`,
// here `xdg-open`), and tells the current process's identifier. Programs are started directly
// with their arguments as a list (posix_spawn), never through a shell. The opener program is a
// seam: tests point it at a recorder.

#include <filesystem>
#include <vector>

namespace Vistrel::Execution {

class IProcessProvider {
public:
    virtual int Start(std::filesystem::path const& path) = 0;
    virtual int Start(std::filesystem::path const& path, std::vector<char const*> const& arguments) = 0;
    virtual int StartInBackground(std::filesystem::path const& path) = 0;
    virtual int StartInBackground(std::filesystem::path const& path, std::vector<char const*> const& arguments) = 0;
    virtual int GetCurrentProcess() = 0;

protected:
    ~IProcessProvider() = default;
};

class ProcessProvider : public IProcessProvider {
public:
    // Runs the opener with the path as its one argument and waits for it: its exit status, or
    // -1 when it could not be started.
    int Start(std::filesystem::path const& path) override;
    // The opener with the path, then the extra arguments.
    int Start(std::filesystem::path const& path, std::vector<char const*> const& arguments) override;
    // The program at the path, not waited for: 0 when it started, -1 otherwise.
    int StartInBackground(std::filesystem::path const& path) override;
    int StartInBackground(std::filesystem::path const& path, std::vector<char const*> const& arguments) override;
    int GetCurrentProcess() override;

    // The program that opens paths and addresses ("xdg-open" from PATH by default).
    static void SetOpener(std::filesystem::path const& program);
    static std::filesystem::path Opener();
};

} // namespace Vistrel::Execution
