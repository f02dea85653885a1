#pragma once

// The tests' way into a running VistrelStudio: a local socket on which a test names a window's
// widget and has it clicked or typed into with real Qt input events, reads what a widget shows
// or a renderer variable holds, and asks for a picture of the render view. It is off unless the
// environment names its folder (VISTREL_TEST_AUTOMATION, which only the tests set); the folder
// must be this user's own and closed to others, and the socket and the pictures stay inside it.
// Every line is outside input: its length, command, widget names and file names are checked and
// a bad line is answered with "ERROR <why>" and changes nothing. Main thread.
//
// One command a line, each answered with one line, "OK [text]" or "ERROR <why>":
//   click PATH          a left click in the middle of the widget
//   click-to-open PATH  the same, answered before the click is made, for a widget whose click
//                       opens a dialog that waits for the person: the dialog takes the commands
//                       that follow
//   keys PATH KEY...    presses and releases of the named keys (Home, End, PageUp, PageDown,
//                       Up, Down, Left, Right, Return, Tab, Backspace, Delete, Escape, or one
//                       letter or digit) with the widget focused
//   type PATH TEXT      the widget focused, its text selected (Ctrl+A) and TEXT typed
//   focus PATH          the widget's window brought forward and the widget focused, as a click
//                       into it does: "OK 1" once the widget has the keys, "OK 0" while the
//                       window manager has not yet made its window the active one (keys and
//                       text sent before then reach a widget that a person could not type into:
//                       a file dialog, for one, then takes the folders typed on the way to a
//                       name for the chosen files)
//   text PATH           the widget's text (a label, a field, a button, a combo box's current
//                       item or a window's title)
//   texts PATH          the texts of the widget's visible labels and fields, tab-separated
//   items PATH          a combo box's entries, tab-separated
//   visible PATH        "OK 1" when the widget is shown, "OK 0" when not
//   property NAME       the renderer's value of the variable NAME
//   click-text PATH TEXT  a left click on what shows TEXT inside the widget: a tab of a tab bar,
//                       or a visible label, field or button (a list's row clicks its list)
//   right-click-text PATH TEXT  the same with the right button, followed by the request for a
//                       context menu that a window system sends after it
//   menu TEXT           a left click on the entry TEXT of the open pop-up menu; answered before
//                       the click is made, so that a dialog the entry opens takes the commands
//                       that follow
//   capture NAME [FRAMES]  a small picture of the render view into FOLDER/NAME.png, answered
//                       with its path once written; FRAMES (1 to 64) converges it over that many
//                       frames instead of the renderer's own count
// PATH is a top-level window's object name, then the object names of widgets inside it, each
// found anywhere below the one before, joined by "/" (letters, digits and "_" only).

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QWidget;

namespace Vistrel::App {

class TestAutomation final : public QObject {
    Q_OBJECT
public:
    static constexpr char const* EnvironmentName = "VISTREL_TEST_AUTOMATION";
    static constexpr int LongestLine = 4096;

    // The channel when the environment asks for it and its folder is fit; nothing otherwise
    // (a folder that is not fit is logged as an error).
    static std::unique_ptr<TestAutomation> StartIfAsked();
    ~TestAutomation() override;

    // The widget PATH names among the visible top-level windows; nullptr with the reason.
    static QWidget* findWidget(QString const& path, QString& error);

private:
    explicit TestAutomation(QString const& folder);
    bool listen(QString& error);
    void accept();
    void read(QLocalSocket* socket);
    void run(QLocalSocket* socket, QString const& line);
    // The steps of `run`, one for each kind of command.
    void capture(QLocalSocket* socket, QString const& name, QString const& frames);
    static void openMenuEntry(QLocalSocket* socket, QString const& path);
    // The commands that ask about a widget; false for the others.
    static bool answerQuery(QLocalSocket* socket, QString const& command, QWidget* widget, QString const& operand);
    // The commands that give a widget input: clicks, focus, keys and typed text.
    static void giveInput(QLocalSocket* socket, QString const& command, QWidget* widget, QString const& rest);
    static void answer(QLocalSocket* socket, QString const& text);

    QString m_folder;
    QLocalServer* m_server = nullptr;
};

} // namespace Vistrel::App
