#pragma once

// The whole product in its processes for a test: the stand-in host (the system Ruby on
// scripts/StudioHost.rb) with the real plug-in, which starts the real VistrelStudio. The test
// speaks to the host through its standard input and output (host(), see the script for its
// commands) and to the studio through the studio's test automation socket (studio(), see
// core/TestAutomation.h), which clicks and types into its windows with real Qt input events and
// takes pictures of its render view. The studio runs on an X desktop of the test's own, under
// openbox as on a person's: its windows are framed, mapped, stacked and focused by the window
// manager. Every wait ends with what it waits for or with the process that would bring it, never
// with the clock (UntilDecided); the processes always end with the fixture (the host is told to
// quit, and what is left is killed by its process id).

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <sys/types.h>

#include "ChildProcess.h"
#include "UntilDecided.h"

namespace Vistrel::testing {

// Writes the user's start-up files in the test's home (the renderer reads the pre-start one before
// its first frame and the other after its own): the studio's main view is rendered from a picture
// of about the captures' size (in the window's proportions, kept when the window takes its size),
// the sun's shadow map and the sky box at their least. Tests that look only at a few regions of
// the captures use it: a frame of the whole 800 x 560 view costs lavapipe twenty times as much
// (the first frame alone, drawn at that size before the later file was read, took five seconds
// of the studio's start), and each redraw of a 512-texel sky box (at every change of the sun's
// strength) over half a second.
void UseSmallRenderView();
// The same files for a render view drawn at `width` x `height` (one large enough for what a test
// counts in it).
void UseRenderViewOfSize(int width, int height);

// Adds the console line to the user's later start-up file (the studio reads it after the
// renderer's own start-up).
void AddLaterStartLine(std::string const& line);

// A fixture's base that writes the small render view's files before the product starts.
class SmallRenderView {
public:
    SmallRenderView() { UseSmallRenderView(); }
};

class RenderViewOfSize {
public:
    RenderViewOfSize(int width, int height) { UseRenderViewOfSize(width, height); }
};

class StudioInHost {
public:
    enum class Sun { Day, Night };

    // `environment`: more of the host's (and so the studio's) environment, such as the services'
    // addresses.
    explicit StudioInHost(Sun sun, std::map<std::string, std::string> const& environment = {});
    ~StudioInHost();
    StudioInHost(StudioInHost const&) = delete;
    StudioInHost& operator=(StudioInHost const&) = delete;

    // True once the studio has drawn the host's model and its automation socket answers.
    bool ready() const noexcept { return m_socket >= 0; }
    // The studio's process (0 before it is ready).
    pid_t studioPid() const noexcept { return m_studio; }
    // The host's answer to one command (what follows "HOST "); "TIMEOUT" when none came (the host
    // ended).
    std::string host(std::string const& command, std::chrono::milliseconds timeout = UntilDecided);
    // The studio's answer to one automation command; "TIMEOUT" when none came (the studio ended).
    std::string studio(std::string const& command, std::chrono::milliseconds timeout = UntilDecided);
    // Asks the studio the same until its answer satisfies `test`; whether it came to (false once
    // the studio has ended).
    bool studioUntil(std::string const& command, std::function<bool(std::string const&)> const& test,
                     std::chrono::milliseconds timeout = UntilDecided);
    // A picture of the render view, named within the fixture's folder, converged over `frames`
    // frames (0: the renderer's own count); null when none came.
    QImage capture(std::string const& name, int frames = 0);
    // Waits until the studio shows the widget.
    bool shows(std::string const& path);
    // Brings the widget's window forward and focuses the widget, as a click into it does, and
    // waits until the window manager has made that window the active one: the keys typed after it
    // reach the widget as a person's would.
    bool takesKeys(std::string const& path);
    // Answers the file dialog the studio shows with `file`, as a person types it into the name
    // field and presses Return; false when no dialog came or it never took the keys. The name is
    // typed once the dialog has the keys: the window used just before may still be the active one
    // when the dialog is shown, and a file dialog that is sent a path while it is not the active
    // window keeps the path's folders chosen ("/", "/tmp", ...), so that Return opens the first of
    // them instead of taking the file.
    bool answerFileDialog(std::string const& file);
    // The fixture's own folder (this user's only), where the pictures are written.
    std::filesystem::path const& folder() const noexcept { return m_folder; }
    // The studio's log and the host's console, for a failure's message.
    std::string logs() const;

private:
    std::filesystem::path m_folder;
    std::unique_ptr<ChildProcess> m_host;
    pid_t m_studio = 0;
    int m_socket = -1;
    std::string m_pending;
};

// The X window that the studio's log names in its line "<what> <id> presents" ("Render window",
// "Main window"); 0 when none.
unsigned long WindowOf(StudioInHost const& product, std::string const& what);

// Once the product is ready, gives the X windows of its render view and main window, adds the
// host's camera at the eye looking at the target (inches, "EX EY EZ TX TY TZ") as the scene "High"
// and selects it in the views panel, as a person does: the render view's camera goes there. The
// views panel stays open.
void StartAtHostView(StudioInHost& product, std::string const& look, unsigned long& render, unsigned long& main);

// A connection to a test automation socket; -1 when none could be made.
int ConnectAutomation(std::filesystem::path const& socketPath);
// One command on the connection and its answer line; "TIMEOUT" when none came. `pending` keeps
// what came after the answer, for the next.
std::string AskAutomation(int socket, std::string const& command, std::string& pending,
                          std::chrono::milliseconds timeout);

// The renderer's own log in the test's home, which the studio writes.
std::string RendererLog();

// A person's click on the command's button in the host's toolbar (the host's window open, as
// VISTREL_HOST_WINDOW=1 asks); whether the button was found and clicked.
bool ClickHostButton(StudioInHost& product, std::string const& id);

// This product's host window (the host's window open, as VISTREL_HOST_WINDOW=1 asks): the X window
// titled "SketchUp" of this host, where other products on the display show windows of that title;
// 0 when it is not on the screen.
unsigned long HostWindowOf(StudioInHost& product);

// The keys (xdotool's names) typed into this product's host window, brought to the front as a person
// clicks it (within a bound: the failure names the window that the window manager held active
// instead); whether they were sent.
::testing::AssertionResult KeysInHostWindow(StudioInHost& product, std::string const& keys);

// Runs the shell command (xdotool, xprop: what a test asks of the desktop) and keeps its standard
// output; whether it succeeded.
bool CommandOutput(std::string const& command, std::string& output);

// The mean brightness (0 to 255) of the picture's pixels within the given fractions of its
// width and height.
double MeanBrightness(QImage const& picture, double left = 0.0, double top = 0.0, double right = 1.0,
                      double bottom = 1.0);
// The mean red, green and blue (0 to 255) within those fractions.
struct MeanColour {
    double r = 0.0, g = 0.0, b = 0.0;
};
MeanColour MeanColourOf(QImage const& picture, double left, double top, double right, double bottom);
// The brightness (0 to 255) of the brightest pixel within those fractions.
double Brightest(QImage const& picture, double left, double top, double right, double bottom);

} // namespace Vistrel::testing
