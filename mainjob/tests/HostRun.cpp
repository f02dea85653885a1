#include "HostRun.h"

#include "TestEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <sstream>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vistrel::mainjob::testing {

namespace {

using namespace std::chrono_literals;

// The application's lines start with its tag; the plug-in's with "[seconds][MODULE_TAG.".
bool fromApplication(std::string const& line)
{
    return line.rfind("[QtApp]", 0) == 0;
}

bool fromPlugin(std::string const& line)
{
    return line.size() > 2 && line[0] == '[' && line.find("][MODULE_TAG.") != std::string::npos;
}

std::string readAll(std::filesystem::path const& file)
{
    std::ifstream stream(file, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// The renderer's settings file in the user folder of the test's home: a small view's, or none
// (the cases share the home). At the window's own size (800 x 560) one frame of the software
// device took most of a second. A quarter of its width and height (200 x 140) still shows the
// checker the walls' texture and colour, the door, the shadow and the sky, and the host's waits
// for a settled picture end sooner: the end-to-end case took 12 s on four loaded cores where at
// half the window's size it took 15 s. The view keeps its size: at the software device's frame
// rates the automatic subsampling would lower it part way through a wait, and the picture would
// start settling anew. A smaller sun shadow map and cube maps make the first frame of the house
// cheaper; the shadow on the lawn keeps its shape.
void setRenderView(HostRun::RenderView view)
{
    char const* home = std::getenv("HOME");
    if (home == nullptr) {
        return;
    }
    std::filesystem::path const data = std::filesystem::path(home) / ".local" / "share" / "Vistrel";
    // Both start-up files: the pre-start one before the first frame, the other after the renderer's own.
    for (char const* file : {"userPre.cfg", "userPost.cfg"}) {
        std::error_code error;
        std::filesystem::remove(data / file, error);
        if (view == HostRun::RenderView::Small) {
            std::filesystem::create_directories(data);
            std::ofstream(data / file)
                << "r_fixedRenderingResolution 1\nr_renderingResolution 200 140\nr_subsampleAutomatic 0\n"
                   "r_sunShadowResolution 256\ncu_genRes 64\n";
        }
    }
}

} // namespace

HostRun::HostRun(std::filesystem::path const& script, std::vector<std::string> const& arguments,
                 std::filesystem::path const& logFolder, std::map<std::string, std::string> environment,
                 RenderView view)
    : m_logFolder(logFolder)
{
    std::filesystem::path const build = vistrel::testing::binaryDir();
    std::filesystem::create_directories(logFolder);
    std::filesystem::remove(logFolder / "application.log");
    setRenderView(view);
    environment.emplace("VISTREL_PLUGIN_BINARY_DIR", (build / "plugin").string());
    environment.emplace("VISTREL_APPLICATION_PATH", (build / "VistrelStudio.app").string());
    environment.emplace("VISTREL_LOG_PATH", (logFolder / "application.log").string());
    // The application draws into a real X window of the test's X server.
    environment["QT_QPA_PLATFORM"] = "xcb";
    std::vector<std::string> all{"-r", (vistrel::testing::testSourceDir() / "scripts" / "MergedOutput.rb").string(),
                                 script.string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    m_host = std::make_unique<Vistrel::testing::ChildProcess>("/usr/bin/ruby", all, environment);
}

std::filesystem::path HostRun::sampleHouseScript()
{
    return vistrel::testing::sourceDir() / "plugin" / "host" / "samples" / "RunSampleHouse.rb";
}

void HostRun::take(std::string const& line)
{
    m_lines.push_back(line);
}

// The application is the host's child: the plug-in starts it without a shell.
void HostRun::findApplication()
{
    if (m_application != 0) {
        return;
    }
    for (auto const& entry : std::filesystem::directory_iterator("/proc")) {
        std::string const name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::string const stat = readAll(entry.path() / "stat");
        std::size_t const nameEnd = stat.rfind(')');
        if (nameEnd == std::string::npos || stat.find("(VistrelStudio)") == std::string::npos) {
            continue;
        }
        std::istringstream fields(stat.substr(nameEnd + 2));
        std::string state;
        long parent = 0;
        fields >> state >> parent;
        if (parent == m_host->pid()) {
            m_application = static_cast<pid_t>(std::stol(name));
            return;
        }
    }
}

std::optional<std::string> HostRun::waitForLine(std::string const& part, std::chrono::seconds timeout)
{
    auto const deadline = std::chrono::steady_clock::now() + timeout;
    // The application writes into the host's output too, also after the host has ended: the
    // output ends when both have.
    while (!m_host->outputEnded() && std::chrono::steady_clock::now() < deadline) {
        auto const left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        std::optional<std::string> const line = m_host->readLine(std::min<std::chrono::milliseconds>(left, 1s));
        if (!m_hostEnded && m_host->waitForExit(0ms)) {
            m_hostEnded = true;
        }
        if (!m_hostEnded) {
            findApplication();
        }
        if (!line) {
            continue;
        }
        take(*line);
        if (line->find(part) != std::string::npos) {
            return line;
        }
    }
    return std::nullopt;
}

std::optional<int> HostRun::waitForExit(std::chrono::seconds timeout)
{
    auto const deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        auto const left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (auto const line = m_host->readLine(std::min<std::chrono::milliseconds>(left, 1s))) {
            take(*line);
            continue;
        }
        if (auto const code = m_host->waitForExit(0ms); code && m_host->outputEnded()) {
            m_hostEnded = true;
            return code;
        }
    }
    return m_host->waitForExit(0ms);
}

bool HostRun::waitForProcessEnd(pid_t pid, std::chrono::seconds timeout)
{
    if (pid <= 0) {
        return false;
    }
    int const handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (handle < 0) {
        return errno == ESRCH;
    }
    pollfd ended{handle, POLLIN, 0};
    int const ready = ::poll(&ended, 1, static_cast<int>(std::chrono::milliseconds(timeout).count()));
    ::close(handle);
    return ready == 1;
}

std::string HostRun::channel() const
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(m_host->pid()));
    return digits;
}

std::vector<std::string> HostRun::leftSharedMemory() const
{
    std::vector<std::string> left;
    for (auto const& entry : std::filesystem::directory_iterator("/dev/shm")) {
        std::string const name = entry.path().filename().string();
        if (name.find(channel()) != std::string::npos) {
            left.push_back(name);
        }
    }
    return left;
}

bool HostRun::saw(std::string const& part) const
{
    for (std::string const& line : m_lines) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::string HostRun::logs() const
{
    std::string host, plugin, application;
    std::string* owner = &host;
    for (std::string const& line : m_lines) {
        // Lines of a multi-line entry (a task's payload) follow their first line.
        bool const continued = !line.empty() && (line[0] == ' ' || line[0] == '{' || line[0] == '}');
        if (!continued) {
            owner = fromApplication(line) ? &application : fromPlugin(line) ? &plugin : &host;
        }
        *owner += line + "\n";
    }
    return "---- host (process " + std::to_string(m_host->pid()) + ")\n" + host + "---- plug-in (in the host)\n"
           + plugin + "---- application (process " + std::to_string(m_application) + "), its output\n" + application
           + "---- application's log file\n" + readAll(m_logFolder / "application.log");
}

} // namespace vistrel::mainjob::testing
