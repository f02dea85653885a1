#include "StudioInHost.h"

#include <gtest/gtest.h>

#include <QColor>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include "DesktopWindows.h"
#include "OwnDisplay.h"
#include "TestEnvironment.h"

namespace Vistrel::testing {

namespace {

using namespace std::chrono_literals;

// A file that cannot be opened reads as empty text: the /proc readers below take that as a process
// that is gone, and logs() shows an empty section.
std::string readAll(std::filesystem::path const& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// The host's child of that program name, or 0.
pid_t childNamed(pid_t parent, std::string const& name)
{
    // With the error code, a /proc that cannot be opened gives an empty loop, and so 0, instead of
    // an exception.
    std::error_code error;
    for (auto const& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::string const id = entry.path().filename().string();
        if (id.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::string const stat = readAll(entry.path() / "stat");
        // The line reads like "412 (VistrelStudio) S 398 ...". A program's name may itself hold
        // spaces and parentheses, so the last ')' is what ends it. The kernel keeps only 15
        // characters of the name; a longer one would never match here.
        std::size_t const nameEnd = stat.rfind(')');
        if (nameEnd == std::string::npos || stat.find("(" + name + ")") == std::string::npos) {
            continue;
        }
        // Skips ") ": from the example above "S 398 ..." is left, which gives state "S" and ppid
        // 398.
        std::istringstream fields(stat.substr(nameEnd + 2));
        std::string state;
        long ppid = 0;
        fields >> state >> ppid;
        if (ppid == parent) {
            return static_cast<pid_t>(std::stol(id));
        }
    }
    return 0;
}

// A process that has ended but is not yet reaped (state Z) still has its /proc entry and counts as
// not running.
bool running(pid_t pid)
{
    // Also keeps the destructor from calling kill with 0, which would signal the test's whole
    // process group.
    if (pid <= 0) {
        return false;
    }
    std::string const stat = readAll("/proc/" + std::to_string(pid) + "/stat");
    std::size_t const nameEnd = stat.rfind(')');
    return nameEnd != std::string::npos && stat.size() > nameEnd + 2 && stat[nameEnd + 2] != 'Z';
}

// True once the process has ended (also when it waits to be reaped); false at the time-out.
bool waitForEnd(pid_t pid, std::chrono::milliseconds timeout)
{
    // The studio is the host's child, not this process's, so waitpid cannot wait for it; a pidfd
    // can be had for any process.
    int const handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (handle < 0) {
        // ESRCH means that the process is gone already, which is success. Any other error returns
        // false at once, without waiting.
        return errno == ESRCH;
    }
    pollfd ended{handle, POLLIN, 0};
    // A pidfd becomes readable when its process ends, so one ready descriptor is the end and 0 is
    // the time-out.
    int const ready = ::poll(&ended, 1, static_cast<int>(timeout.count()));
    ::close(handle);
    return ready == 1;
}

// The sanitizer runtime the system Ruby needs in sanitizer builds ("NAME=VALUE|NAME=VALUE").
std::map<std::string, std::string> rubyEnvironment()
{
    std::map<std::string, std::string> environment;
#ifdef VISTREL_RUBY_WITH_PLUGIN_ENV
    std::istringstream lines(VISTREL_RUBY_WITH_PLUGIN_ENV);
    for (std::string line; std::getline(lines, line, '|');) {
        // Splits at the first '=', so "A=b=c" gives A the value "b=c"; a piece without '=' is
        // skipped.
        if (std::size_t const equals = line.find('='); equals != std::string::npos) {
            environment[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
#endif
    return environment;
}

// The desktop the studio runs on: an X server of this test process's own, managed by openbox, so
// that the pointer, the keyboard's focus and the stacking of the windows are this test's alone (the
// suite runs many tests side by side). Started once and kept until the process ends; a second
// start of the product in one test comes up on the same desktop, as a person's does. Without
// Xvfb the studio goes to the display the tests run on, and without any display offscreen.
char const* DesktopPlatform()
{
    static vistrel::testing::OwnDisplay desktop;
    // The result is kept as well as the desktop: a start that failed is not tried again by the
    // next product in this process.
    static bool const own = desktop.start();
    return own || std::getenv("DISPLAY") != nullptr ? "xcb" : "offscreen";
}

} // namespace

void UseSmallRenderView()
{
    // A fifth of 800 x 560 each way, so a frame has one twenty-fifth of the pixels.
    UseRenderViewOfSize(160, 112);
}

namespace {

// Where the user's start-up files are, made if need be.
std::filesystem::path userData()
{
    // HOME must be set, and be the test's own, before this is called: the files there are
    // overwritten.
    std::filesystem::path const data = std::filesystem::path(std::getenv("HOME")) / ".local" / "share" / "Vistrel";
    std::filesystem::create_directories(data);
    return data;
}

} // namespace

void UseRenderViewOfSize(int width, int height)
{
    std::filesystem::path const data = userData();
    for (char const* file : {"userPre.cfg", "userPost.cfg"}) {
        std::ofstream(data / file) << "r_fixedRenderingResolution 1\nr_renderingResolution " << width << " " << height
                                   << "\nr_sunShadowResolution 128\ncu_genRes 64\n";
    }
}

// Appends, so it must come after UseRenderViewOfSize, which writes the file anew and would drop
// the line.
void AddLaterStartLine(std::string const& line)
{
    std::ofstream(userData() / "userPost.cfg", std::ios::app) << line << "\n";
}

// Stops at the first step that fails and leaves m_socket at -1, which is how ready() tells a
// failed start. The constructor still returns normally, so the destructor runs and ends whatever
// was started.
StudioInHost::StudioInHost(Sun sun, std::map<std::string, std::string> const& extraEnvironment)
{
    // A short path: a local socket's name has room for about a hundred characters.
    std::string pattern = (std::filesystem::temp_directory_path() / "vistrel-studio-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, hence the writable string.
    if (::mkdtemp(pattern.data()) == nullptr) {
        return;
    }
    // Set only once the folder exists: an empty m_folder tells the destructor that there is
    // nothing to remove.
    m_folder = pattern;
    std::filesystem::path const build = vistrel::testing::binaryDir();
    std::filesystem::path const source = vistrel::testing::sourceDir();
    std::map<std::string, std::string> environment = rubyEnvironment();
    environment["VISTREL_HOST_DIR"] = (source / "plugin" / "host").string();
    // The plug-in as installed: its loader and plug-in folder beside the module.
    environment["VISTREL_PLUGIN_DATA_DIR"] = (build / "plugin").string();
    environment["VISTREL_PLUGIN_BINARY_DIR"] = (build / "plugin").string();
    environment["VISTREL_APPLICATION_PATH"] = (build / "VistrelStudio.app").string();
    environment["VISTREL_LOG_PATH"] = (m_folder / "studio.log").string();
    environment["VISTREL_TEST_AUTOMATION"] = m_folder.string();
    environment["QT_QPA_PLATFORM"] = DesktopPlatform();
    // Applied last, so a test can replace any of the values above as well as add its own.
    for (auto const& [name, value] : extraEnvironment) {
        environment[name] = value;
    }
    m_host = std::make_unique<ChildProcess>(
        "/usr/bin/ruby",
        std::vector<std::string>{(source / "application" / "app" / "tests" / "scripts" / "StudioHost.rb").string(),
                                 sun == Sun::Night ? "night" : "day"},
        environment);
    // The host answers once the studio has drawn the model or has ended; a start that hangs ends
    // with the test's own time limit (a sanitized studio on a loaded machine took minutes).
    if (host("", UntilDecided) != "READY") {
        return;
    }
    m_studio = childNamed(m_host->pid(), "VistrelStudio");
    m_socket = ConnectAutomation(m_folder / "automation.socket");
}

// Every wait here is bounded: at the worst 30 s for the answer to quit, 10 s for the host's exit,
// 10 s after its kill and 10 s for the studio, about a minute in all.
StudioInHost::~StudioInHost()
{
    if (m_socket >= 0) {
        ::close(m_socket);
    }
    if (m_host != nullptr) {
        // After a start that never became ready the studio is not known yet. It must be looked up
        // while the host lives: once the host has ended, the studio gets another parent and
        // childNamed no longer finds it.
        if (m_studio == 0) {
            m_studio = childNamed(m_host->pid(), "VistrelStudio");
        }
        // A wait of zero only asks whether the host has ended already, in which case no one would
        // answer the quit.
        if (!m_host->waitForExit(0ms)) {
            host("quit", 30s);
        }
        if (!m_host->waitForExit(10s)) {
            ::kill(m_host->pid(), SIGKILL);
            m_host->waitForExit(10s);
        }
    }
    // The studio ends with its host; one that is left is ended here.
    if (running(m_studio) && !waitForEnd(m_studio, 10s)) {
        ::kill(m_studio, SIGKILL);
    }
    if (!m_folder.empty() && std::getenv("VISTREL_KEEP_STUDIO_FOLDER") == nullptr) {
        // With the error code a file that cannot be removed does not throw out of the destructor.
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
}

// An empty command sends nothing and only reads the next answer; the constructor takes the unasked
// "HOST READY" this way. Other lines the host prints are passed over, and the five characters of
// "HOST " are cut off.
std::string StudioInHost::host(std::string const& command, std::chrono::milliseconds timeout)
{
    if (m_host == nullptr) {
        return "TIMEOUT";
    }
    if (!command.empty()) {
        m_host->writeLine(command);
    }
    std::optional<std::string> const line = m_host->readLineStartingWith("HOST ", timeout);
    return line ? line->substr(5) : "TIMEOUT";
}

std::string StudioInHost::studio(std::string const& command, std::chrono::milliseconds timeout)
{
    return AskAutomation(m_socket, command, m_pending, timeout);
}

int ConnectAutomation(std::filesystem::path const& socketPath)
{
    std::string const path = socketPath.string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // On Linux sun_path holds 108 bytes: a path of 107 characters fits with its closing zero,
    // which the zeroed address supplies, and one of 108 is refused instead of being cut to another
    // name.
    if (path.size() >= sizeof address.sun_path) {
        return -1;
    }
    path.copy(address.sun_path, path.size());
    int const socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A socket that could not be made is -1, and connect fails on it too, so this one check covers
    // both.
    if (::connect(socket, reinterpret_cast<sockaddr const*>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

// Answers are matched to commands by their order alone. After a "TIMEOUT" an answer that comes
// late would be taken for that of the next command on the same connection.
std::string AskAutomation(int socket, std::string const& command, std::string& pending,
                          std::chrono::milliseconds timeout)
{
    if (socket < 0) {
        return "TIMEOUT";
    }
    std::string const line = command + "\n";
    // MSG_NOSIGNAL turns a studio that has ended into an error here; without it SIGPIPE would end
    // the test process.
    if (::send(socket, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) {
        return "TIMEOUT";
    }
    // One deadline for the whole answer: an answer that arrives in pieces does not start the time
    // anew with each piece.
    auto const until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Looked at before waiting, as a whole line may be here from an earlier read. From "OK
        // 1\nOK" the answer is "OK 1", and "OK" stays in pending until the rest of its line comes.
        if (std::size_t const end = pending.find('\n'); end != std::string::npos) {
            std::string answer = pending.substr(0, end);
            pending.erase(0, end + 1);
            return answer;
        }
        auto const left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd ready{socket, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            return "TIMEOUT";
        }
        char buffer[4096];
        ssize_t const got = ::recv(socket, buffer, sizeof buffer, 0);
        // 0 means that the studio closed its end, below 0 that the read failed.
        if (got <= 0) {
            return "TIMEOUT";
        }
        pending.append(buffer, static_cast<std::size_t>(got));
    }
}

// Asks at least once. Each question may take the full time-out itself, so the whole can last
// nearly twice that. The test is also given "TIMEOUT" before the loop gives up, so it must not
// accept that text.
bool StudioInHost::studioUntil(std::string const& command, std::function<bool(std::string const&)> const& test,
                               std::chrono::milliseconds timeout)
{
    auto const until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::string const answer = studio(command, timeout);
        if (test(answer)) {
            return true;
        }
        if (answer == "TIMEOUT" || std::chrono::steady_clock::now() >= until) {
            return false;
        }
        // What a panel shows changes with the link's tasks, which send no event to the test.
        std::this_thread::sleep_for(50ms);
    }
}

bool StudioInHost::shows(std::string const& path)
{
    return studioUntil("visible " + path, [](std::string const& answer) { return answer == "OK 1"; });
}

bool StudioInHost::takesKeys(std::string const& path)
{
    return studioUntil("focus " + path, [](std::string const& answer) { return answer == "OK 1"; });
}

bool StudioInHost::answerFileDialog(std::string const& file)
{
    // The chain stops at the first step that fails, so nothing is typed before the field has the
    // keys and Return is not pressed on a name that was not typed. The name ends with the
    // command's line and so cannot hold a line break.
    return shows("QFileDialog/fileNameEdit") && takesKeys("QFileDialog/fileNameEdit")
           && studio("type QFileDialog/fileNameEdit " + file) == "OK"
           && studio("keys QFileDialog/fileNameEdit Return") == "OK";
}

QImage StudioInHost::capture(std::string const& name, int frames)
{
    // Without a count the number is left off: "capture sky" for 0 frames, "capture sky 8" for 8.
    std::string const answer = studio("capture " + name + (frames > 0 ? " " + std::to_string(frames) : ""));
    if (answer.rfind("OK ", 0) != 0) {
        return QImage();
    }
    // The answer is "OK " and the picture's path; a path that cannot be loaded gives a null image
    // as well.
    return QImage(QString::fromStdString(answer.substr(3)));
}

std::string StudioInHost::logs() const
{
    return "---- studio's log\n" + readAll(m_folder / "studio.log") + "---- host's console\n"
           + readAll(m_folder / "host-console.log");
}

unsigned long WindowOf(StudioInHost const& product, std::string const& what)
{
    std::string const log = product.logs();
    std::size_t const at = log.find(what + " ");
    // From "Main window 4194311 presents" this skips the 11 characters and the space, and stoul
    // stops after 4194311. The first mention in the logs counts.
    return at == std::string::npos ? 0 : std::stoul(log.substr(at + what.size() + 1));
}

// A failed ASSERT returns from this function only, so the caller has to check HasFatalFailure
// before it goes on with the windows.
void StartAtHostView(StudioInHost& product, std::string const& look, unsigned long& render, unsigned long& main)
{
    ASSERT_TRUE(product.ready()) << product.logs();
    render = WindowOf(product, "Render window");
    main = WindowOf(product, "Main window");
    ASSERT_NE(render, 0ul) << product.logs();
    ASSERT_EQ(product.host("look " + look), "OK");
    ASSERT_EQ(product.host("add-scene High"), "OK");
    std::string const panel = "MainView/ViewManagementView";
    ASSERT_EQ(product.studio("click MainView/viewManagementButton"), "OK");
    ASSERT_TRUE(product.studioUntil("texts " + panel,
                                    [](std::string const& a) { return a.find("High") != std::string::npos; }));
    // The new scene is the selected one: the other first, so that the camera moves.
    for (char const* scene : {"Top", "High"}) {
        ASSERT_EQ(product.studio("click-text " + panel + " " + scene), "OK");
        // Waits for the host to confirm each scene, so that the click on the second does not
        // overtake the first.
        ASSERT_EQ(product.host(std::string("wait-selected-scene ") + scene), std::string("SCENE ") + scene);
    }
}

std::string RendererLog()
{
    return readAll(std::filesystem::path(std::getenv("HOME")) / ".local" / "share" / "Vistrel" / "Logs"
                   / "VistrelRenderer.log");
}

bool ClickHostButton(StudioInHost& product, std::string const& id)
{
    std::istringstream place(product.host("button " + id));
    std::string word;
    int x = 0, y = 0, width = 0, height = 0;
    // An answer such as "TIMEOUT" has no numbers, so reading it fails here. "BUTTON 100 40 24 20"
    // is clicked in its middle, at 112 50.
    if (!(place >> word >> x >> y >> width >> height) || word != "BUTTON") {
        return false;
    }
    std::string ignored;
    return CommandOutput("xdotool mousemove " + std::to_string(x + width / 2) + " " + std::to_string(y + height / 2)
                             + " click 1",
                         ignored);
}

unsigned long HostWindowOf(StudioInHost& product)
{
    // The host names the X window inside its own; the titled window that the window manager
    // manages is that one's parent.
    std::istringstream answer(product.host("window"));
    std::string word;
    unsigned long inside = 0;
    std::string tree;
    if (!(answer >> word >> inside) || word != "WINDOW"
        || !CommandOutput("xwininfo -tree -id " + std::to_string(inside), tree)) {
        return 0;
    }
    std::string const label = "Parent window id:";
    std::size_t const parent = tree.find(label);
    // xwininfo prints the id in hexadecimal, as 0x1c00007; base 0 lets strtoul go by that prefix.
    return parent == std::string::npos ? 0 : std::strtoul(tree.c_str() + parent + label.size(), nullptr, 0);
}

::testing::AssertionResult KeysInHostWindow(StudioInHost& product, std::string const& keys)
{
    unsigned long const window = HostWindowOf(product);
    if (window == 0) {
        return ::testing::AssertionFailure() << "the host's window is not on the screen";
    }
    // xdotool types into whatever window has the focus when no window is named, so without this
    // the keys could go to the studio.
    if (::testing::AssertionResult front = vistrel::testing::BringToFront(window); !front) {
        return front;
    }
    std::string ignored;
    if (!CommandOutput("xdotool key --delay 60 " + keys, ignored)) {
        return ::testing::AssertionFailure() << "xdotool did not type " << keys;
    }
    return ::testing::AssertionSuccess();
}

// The command goes through the shell, so the caller quotes what needs it. The output read so far
// is kept even when the command fails.
bool CommandOutput(std::string const& command, std::string& output)
{
    output.clear();
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) {
        return false;
    }
    char buffer[256];
    for (std::size_t got = 0; (got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) {
        output.append(buffer, got);
    }
    // Released from the pointer so that the pipe is closed once only, and here, where the
    // command's exit status can be read; 0 means that it ran and succeeded.
    return ::pclose(pipe.release()) == 0;
}

namespace {

// Calls `take` with every pixel within the fractions of the picture.
template <typename Take>
void forEachPixel(QImage const& picture, double left, double top, double right, double bottom, Take take)
{
    // The fractions must lie within 0 to 1. The right and bottom edges are left out: 0.25 to 0.5
    // of 800 columns is 200 to 399, so neighbouring regions share no pixel and 1.0 stays inside
    // the picture. A null picture has no size and gives no pixels.
    int const x0 = static_cast<int>(left * picture.width());
    int const x1 = static_cast<int>(right * picture.width());
    int const y0 = static_cast<int>(top * picture.height());
    int const y1 = static_cast<int>(bottom * picture.height());
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            take(picture.pixelColor(x, y));
        }
    }
}

// The plain mean of the channels, not weighted for the eye: pure red (255, 0, 0) counts as 85.
double brightnessOf(QColor const& pixel)
{
    return (pixel.red() + pixel.green() + pixel.blue()) / 3.0;
}

} // namespace

MeanColour MeanColourOf(QImage const& picture, double left, double top, double right, double bottom)
{
    MeanColour mean;
    long count = 0;
    forEachPixel(picture, left, top, right, bottom, [&](QColor const& pixel) {
        mean.r += pixel.red();
        mean.g += pixel.green();
        mean.b += pixel.blue();
        ++count;
    });
    // A region without pixels stays at zero instead of dividing by zero.
    if (count > 0) {
        mean = MeanColour{mean.r / count, mean.g / count, mean.b / count};
    }
    return mean;
}

// A null picture gives 0, the same as a black one, so a test that expects darkness needs to check
// first that the capture came.
double MeanBrightness(QImage const& picture, double left, double top, double right, double bottom)
{
    double sum = 0.0;
    long count = 0;
    forEachPixel(picture, left, top, right, bottom, [&](QColor const& pixel) {
        sum += brightnessOf(pixel);
        ++count;
    });
    return count > 0 ? sum / count : 0.0;
}

double Brightest(QImage const& picture, double left, double top, double right, double bottom)
{
    double brightest = 0.0;
    forEachPixel(picture, left, top, right, bottom,
                 [&](QColor const& pixel) { brightest = std::max(brightest, brightnessOf(pixel)); });
    return brightest;
}

} // namespace Vistrel::testing
