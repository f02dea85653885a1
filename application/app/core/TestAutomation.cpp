/*
 * Turns lines read from a local socket into Qt events sent straight to widgets, and answers on the
 * same socket. StartIfAsked checks the folder and opens the server; accept ties a new connection
 * to read, which cuts complete lines and hands them to run, and run picks the command and passes
 * it on. Queries are answered at once, clicks that may open a waiting dialog are answered first
 * and made from the event loop, and a capture is answered when its task ends. Between lines the
 * object keeps only its folder and its server.
 */
#include "core/TestAutomation.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QTabBar>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

#include "api/Api.h"
#include "logging/Log.h"

namespace Vistrel::App {

namespace {

// The pictures' size, as the renderer's capture resolution.
constexpr char const* CaptureResolution = "160 120";

// Neither "/" nor "." passes, so a picture name cannot lead out of the folder. An empty name fails
// as well, which refuses a missing operand and a path such as "a//b".
bool isName(QString const& text)
{
    static QRegularExpression const name(QStringLiteral("^[A-Za-z0-9_]{1,100}$"));
    return name.match(text).hasMatch();
}

// The folder is fit when it is a folder of this user's own that no one else may write into.
bool fitFolder(QString const& folder, QString& error)
{
    struct stat status {};
    if (::stat(folder.toLocal8Bit().constData(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        error = QStringLiteral("is not a folder");
        return false;
    }
    // Of the mode, only the write bits of group and others count: 0755 & 0022 is 0 and passes,
    // 0775 & 0022 is 0020 and is refused.
    if (status.st_uid != ::getuid() || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        error = QStringLiteral("is not this user's own or may be written by others");
        return false;
    }
    return true;
}

// A key by the name the channel takes; 0 for a name it does not know.
int keyOf(QString const& name, QString& text)
{
    static std::pair<char const*, int> const named[] = {{"Home", Qt::Key_Home},
                                                        {"End", Qt::Key_End},
                                                        {"PageUp", Qt::Key_PageUp},
                                                        {"PageDown", Qt::Key_PageDown},
                                                        {"Up", Qt::Key_Up},
                                                        {"Down", Qt::Key_Down},
                                                        {"Left", Qt::Key_Left},
                                                        {"Right", Qt::Key_Right},
                                                        {"Return", Qt::Key_Return},
                                                        {"Tab", Qt::Key_Tab},
                                                        {"Backspace", Qt::Key_Backspace},
                                                        {"Delete", Qt::Key_Delete},
                                                        {"Escape", Qt::Key_Escape}};
    for (auto const& [keyName, key] : named) {
        if (name == QLatin1String(keyName)) {
            // Of the named keys only Return carries text, the character Qt gives a real Return
            // press; the others work by their key code alone.
            text = key == Qt::Key_Return ? QStringLiteral("\r") : QString();
            return key;
        }
    }
    if (name.size() == 1 && name[0].isLetterOrNumber() && name[0].unicode() < 128) {
        text = name;
        // For ASCII letters and digits Qt's key code is the upper-case character: "a" gives 0x41,
        // which is Qt::Key_A, while the text stays "a" and so keeps its case.
        return name[0].toUpper().unicode();
    }
    return 0;
}

// What a person's key press and release deliver to the focused widget.
void pressKey(QWidget* widget, int key, QString const& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // sendEvent returns only after the event has been handled, so the events may live on the stack
    // and the press is dealt with before the release is sent.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

// The widget itself or the one inside it that has the keyboard focus; nullptr while the keys go
// elsewhere (the window manager gives the keys to a window only once it has brought it forward).
QWidget* keyTaker(QWidget* widget)
{
    QWidget* const focused = QApplication::focusWidget();
    // Focus may sit in a child of the widget, as in a compound control. isAncestorOf stays within
    // one window, so focus in a dialog opened from the widget counts as elsewhere.
    return focused != nullptr && focused->isActiveWindow() && (focused == widget || widget->isAncestorOf(focused))
               ? focused
               : nullptr;
}

// Focuses the widget as a click would, and gives the widget that takes the keys.
QWidget* focus(QWidget* widget)
{
    widget->activateWindow();
    widget->setFocus(Qt::OtherFocusReason);
    QWidget* const focused = keyTaker(widget);
    // The window may become active only later. Until then the keys go to the widget itself, which
    // sendEvent reaches without focus.
    return focused != nullptr ? focused : widget;
}

// The point is in the widget's own coordinates. The events go to this widget even when a child
// lies under the point, so the caller has to pick the right one.
void click(QWidget* widget, QPoint const& at, Qt::MouseButton button = Qt::LeftButton)
{
    // A person's click brings its window to the front, as the window manager does.
    if (!widget->window()->isActiveWindow()) {
        widget->window()->activateWindow();
    }
    QPoint const centre = at;
    QPoint const global = widget->mapToGlobal(centre);
    // The second button argument is the set of buttons down after the event: the press holds the
    // button, the release holds none.
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, global, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    // The window system follows a right click with the request for a context menu, which goes
    // up to the first widget that takes it.
    if (button == Qt::RightButton) {
        QContextMenuEvent request(QContextMenuEvent::Mouse, centre, global);
        QApplication::sendEvent(widget, &request);
    }
}

void click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton)
{
    click(widget, widget->rect().center(), button);
}

// The first matching type decides. A button's text keeps its mnemonic mark, so "&Save" is answered
// and matched as "&Save", unlike tabs and menu entries, which are compared without it. Other
// widgets give their window title.
QString textOf(QWidget* widget)
{
    if (auto const* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    if (auto const* field = qobject_cast<QLineEdit*>(widget)) {
        return field->text();
    }
    if (auto const* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    return widget->windowTitle();
}

// Clicks the tab or the visible widget inside `widget` that shows `text`; whether there was one.
bool clickText(QWidget* widget, QString const& text, Qt::MouseButton button = Qt::LeftButton)
{
    QList<QWidget*> candidates = widget->findChildren<QWidget*>();
    // The widget itself comes first, so that PATH may name the label, button or tab bar directly.
    // The first match ends the search.
    candidates.prepend(widget);
    for (QWidget* candidate : candidates) {
        if (!candidate->isVisible()) {
            continue;
        }
        if (auto* tabs = qobject_cast<QTabBar*>(candidate)) {
            for (int tab = 0; tab < tabs->count(); ++tab) {
                // The mnemonic mark is not part of what a person reads: a tab set as "&Scene" is
                // found as "Scene".
                if (QString(tabs->tabText(tab)).remove(QLatin1Char('&')) == text) {
                    click(tabs, tabs->tabRect(tab).center(), button);
                    return true;
                }
            }
        } else if ((qobject_cast<QLabel*>(candidate) != nullptr || qobject_cast<QLineEdit*>(candidate) != nullptr
                    || qobject_cast<QAbstractButton*>(candidate) != nullptr)
                   && textOf(candidate) == text) {
            click(candidate, button);
            return true;
        }
    }
    return false;
}

// The entry of the open pop-up menu that shows `text`, with the menu; nullptr with the reason.
QAction* menuEntry(QString const& text, QMenu*& menu, QString& error)
{
    // With a submenu open this is the innermost menu. The open list of a combo box is a pop-up
    // too, but no QMenu, and so counts as no menu.
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) {
        error = QStringLiteral("no menu is open");
        return nullptr;
    }
    for (QAction* action : menu->actions()) {
        // A disabled entry is treated as absent, since a click on it would do nothing and yet be
        // answered with OK.
        if (action->isVisible() && action->isEnabled() && QString(action->text()).remove(QLatin1Char('&')) == text) {
            return action;
        }
    }
    error = QStringLiteral("the menu shows no ") + text;
    return nullptr;
}

// The answer's text on one line.
QString oneLine(QString text)
{
    // A newline ends an answer, so a label "a\nb" is sent as "a b"; otherwise the caller would
    // take "b" for the answer to its next command.
    return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
}

} // namespace

std::unique_ptr<TestAutomation> TestAutomation::StartIfAsked()
{
    char const* const folder = std::getenv(EnvironmentName);
    if (folder == nullptr || *folder == '\0') {
        return nullptr;
    }
    // The path must be absolute: QLocalServer puts a relative name into the system's temporary
    // folder, and the pictures' paths are built from this one too.
    QString const path = QDir::cleanPath(QFileInfo(QString::fromLocal8Bit(folder)).absoluteFilePath());
    QString error;
    std::unique_ptr<TestAutomation> automation;
    if (fitFolder(path, error)) {
        automation.reset(new TestAutomation(path));
        if (automation->listen(error)) {
            Log::Information("Test automation listens in {}", path.toStdString());
            return automation;
        }
    }
    // An unfit folder and a socket that could not be opened both end here; the unique_ptr then
    // deletes the half-started object.
    Log::Error("Test automation not started: {} {}", path.toStdString(), error.toStdString());
    return nullptr;
}

TestAutomation::TestAutomation(QString const& folder)
    : m_folder(folder)
{
}

TestAutomation::~TestAutomation()
{
    // Closing only ends the listening. The server is a child of this object and its sockets are
    // children of the server, so QObject's destructor deletes them afterwards.
    if (m_server != nullptr) {
        m_server->close();
    }
}

bool TestAutomation::listen(QString& error)
{
    QString const name = m_folder + QStringLiteral("/automation.socket");
    // A run that crashed leaves its socket file behind, and listen would fail on it as an address
    // in use.
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    // This must come before listen, which creates the socket with the access rights set here.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        error = m_server->errorString();
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &TestAutomation::accept);
    return true;
}

void TestAutomation::accept()
{
    // One signal may stand for several waiting connections, so the queue is emptied until it gives
    // nullptr.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // The deletion is put off to the event loop because read may hang up on a socket and still
        // be using it.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
    }
}

void TestAutomation::read(QLocalSocket* socket)
{
    // Bytes arrive in arbitrary pieces: one call may find several lines or only part of one. An
    // unfinished line stays in the socket's buffer until more arrives.
    while (socket->canReadLine()) {
        QByteArray line = socket->readLine(LongestLine + 2);
        // The read is capped, so a line far too long comes back cut and without its newline. Its
        // remainder would be taken for a new command, so the connection ends here.
        if (!line.endsWith('\n')) {
            answer(socket, QStringLiteral("ERROR line too long"));
            socket->disconnectFromServer();
            return;
        }
        line.chop(1);
        run(socket, QString::fromUtf8(line));
    }
    // Guards against a line that never ends, which would let the buffer grow: 4096 waiting bytes
    // may still become a line of the longest length, 4097 cannot.
    if (socket->bytesAvailable() > LongestLine) {
        answer(socket, QStringLiteral("ERROR line too long"));
        socket->disconnectFromServer();
    }
}

void TestAutomation::answer(QLocalSocket* socket, QString const& text)
{
    socket->write(oneLine(text).toUtf8() + '\n');
    // Sends the answer now instead of at the next turn of the event loop, which a long-running
    // command would delay.
    socket->flush();
}

QWidget* TestAutomation::findWidget(QString const& path, QString& error)
{
    QStringList const names = path.split(QLatin1Char('/'));
    for (QString const& name : names) {
        if (!isName(name)) {
            error = QStringLiteral("not a widget path: ") + path;
            return nullptr;
        }
    }
    QWidget* found = nullptr;
    // Hidden windows are passed over here, while the widgets below may be hidden. Of two visible
    // windows with the same name the first one listed is taken.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->objectName() == names.front()) {
            found = window;
            break;
        }
    }
    for (int i = 1; found != nullptr && i < names.size(); ++i) {
        // Takes the first widget of that name and does not go back: if it lacks the next name, the
        // path fails even where a namesake has it. Names along a path should therefore be unique.
        found = found->findChild<QWidget*>(names[i]);
    }
    if (found == nullptr) {
        // run recognises this case by the opening words "no widget", so the two must be changed
        // together.
        error = QStringLiteral("no widget ") + path;
    }
    return found;
}

void TestAutomation::run(QLocalSocket* socket, QString const& line)
{
    // The line "type main/name two words" gives "type", "main/name" and "two words": only the
    // first two blanks separate, later ones belong to the rest.
    QString const command = line.section(QLatin1Char(' '), 0, 0);
    QString const operand = line.section(QLatin1Char(' '), 1, 1);
    QString const rest = line.section(QLatin1Char(' '), 2);
    if (command == QLatin1String("property")) {
        answer(socket, isName(operand) ? QStringLiteral("OK ")
                                             + QString::fromStdString(Api::GetProperty(operand.toStdString(), true))
                                       : QStringLiteral("ERROR not a variable name"));
        return;
    }
    if (command == QLatin1String("capture")) {
        capture(socket, operand, rest);
        return;
    }
    if (command == QLatin1String("menu")) {
        // A menu entry may contain blanks, so everything after the command is its text: "menu Save
        // as" looks for "Save as".
        openMenuEntry(socket, line.section(QLatin1Char(' '), 1));
        return;
    }
    // giveInput takes whatever it does not recognise for "type". A new widget command therefore
    // needs its name here and its own branch there or in answerQuery.
    bool const known = command == QLatin1String("click") || command == QLatin1String("click-text")
                       || command == QLatin1String("right-click-text") || command == QLatin1String("click-to-open")
                       || command == QLatin1String("keys") || command == QLatin1String("type")
                       || command == QLatin1String("focus") || command == QLatin1String("text")
                       || command == QLatin1String("texts") || command == QLatin1String("items")
                       || command == QLatin1String("visible");
    if (!known) {
        answer(socket, QStringLiteral("ERROR unknown command"));
        return;
    }
    QString error;
    QWidget* const widget = findWidget(operand, error);
    if (widget == nullptr) {
        // A hidden widget is there, only not shown.
        answer(socket, command == QLatin1String("visible") && error.startsWith(QLatin1String("no widget"))
                           ? QStringLiteral("OK 0")
                           : QStringLiteral("ERROR ") + error);
        return;
    }
    // Queries come before the input check, so that hidden and disabled widgets can still be read.
    if (answerQuery(socket, command, widget, operand)) {
        return;
    }
    // Events sent directly reach a hidden widget too; without this check input that a person could
    // not give would be answered with OK.
    if (!widget->isVisible() || !widget->isEnabled()) {
        answer(socket, QStringLiteral("ERROR the widget takes no input: ") + operand);
        return;
    }
    giveInput(socket, command, widget, rest);
}

void TestAutomation::capture(QLocalSocket* socket, QString const& name, QString const& frames)
{
    if (!isName(name)) {
        answer(socket, QStringLiteral("ERROR not a picture name"));
        return;
    }
    // The frames the picture converges over: the renderer's own count, or FRAMES (1 to 64).
    std::map<String, String> settings = {{"r_captureOriginalRes", "0"}, {"r_captureResolution", CaptureResolution}};
    if (!frames.isEmpty()) {
        bool number = false;
        // Text that is no number gives 0 with the flag false; "0" and "65" are numbers but out of
        // range. Nothing has been started yet when these are refused.
        int const count = frames.toInt(&number);
        if (!number || count < 1 || count > 64) {
            answer(socket, QStringLiteral("ERROR not a frame count from 1 to 64"));
            return;
        }
        settings.emplace("r_rollingAverageConvergenceFrames", std::to_string(count));
    }
    // The answer comes after this method has returned, when the socket may be deleted; the
    // QPointer is then null and the answer is dropped. Meanwhile further lines are read, so a
    // later command may be answered before the capture.
    QPointer<QLocalSocket> const asker(socket);
    QString const file = m_folder + QLatin1Char('/') + name + QStringLiteral(".png");
    // Small pictures: the tests look at the light in them, and a large one takes long to render.
    Task<String> capture = Api::CaptureScreenshot(String(file.toStdString()), settings);
    capture.onResolve([asker](String const& written) {
        if (asker != nullptr) {
            answer(asker, QStringLiteral("OK ") + QString::fromStdString(written));
        }
    });
    capture.onReject([asker](std::exception const& failure) {
        if (asker != nullptr) {
            answer(asker, QStringLiteral("ERROR ") + QString::fromUtf8(failure.what()));
        }
    });
    // A caller that gave up waiting has hung up: its capture ends with it, so that the next
    // one is not refused while the old one runs on.
    connect(socket, &QLocalSocket::disconnected, socket, [capture] { capture.cancel(); });
}

void TestAutomation::openMenuEntry(QLocalSocket* socket, QString const& path)
{
    QString error;
    QMenu* menu = nullptr;
    QAction* const entry = menuEntry(path, menu, error);
    if (entry == nullptr) {
        answer(socket, QStringLiteral("ERROR ") + error);
        return;
    }
    // An entry often opens a dialog that waits for the person: the click is answered first
    // and made from the event loop, so that the channel takes the commands for the dialog
    // (the socket's later lines are not read while one of its lines is being run).
    answer(socket, QStringLiteral("OK"));
    QPoint const centre = menu->actionGeometry(entry).center();
    // The menu is the timer's context: if it is deleted first, the click is dropped. The point is
    // worked out beforehand, so the entry is not needed any more.
    QTimer::singleShot(0, menu, [menu, centre] { click(menu, centre); });
}

// True means that the command was dealt with, even when the answer was an error; false sends run
// on to the input commands without anything answered.
bool TestAutomation::answerQuery(QLocalSocket* socket, QString const& command, QWidget* widget, QString const& operand)
{
    if (command == QLatin1String("visible")) {
        answer(socket, widget->isVisible() ? QStringLiteral("OK 1") : QStringLiteral("OK 0"));
    } else if (command == QLatin1String("text")) {
        // A combo box answers its current item (it is no text of its own for the other commands).
        auto const* combo = qobject_cast<QComboBox*>(widget);
        answer(socket, QStringLiteral("OK ") + (combo != nullptr ? combo->currentText() : textOf(widget)));
    } else if (command == QLatin1String("items")) {
        // A combo box's entries, as its list shows them.
        auto const* combo = qobject_cast<QComboBox*>(widget);
        if (combo == nullptr) {
            answer(socket, QStringLiteral("ERROR no combo box: ") + operand);
            return true;
        }
        QStringList items;
        // Empty entries are kept, so positions match the combo box's indices: "Low", "" and "High"
        // give two tabs in a row between Low and High.
        for (int i = 0; i < combo->count(); ++i) {
            items << combo->itemText(i);
        }
        answer(socket, QStringLiteral("OK ") + items.join(QLatin1Char('\t')));
    } else if (command == QLatin1String("texts")) {
        QStringList texts;
        // The widget's own text is not included, and empty texts are left out, so a position in
        // the answer does not identify a widget.
        for (QWidget* child : widget->findChildren<QWidget*>()) {
            if (child->isVisible()
                && (qobject_cast<QLabel*>(child) != nullptr || qobject_cast<QLineEdit*>(child) != nullptr)
                && !textOf(child).isEmpty()) {
                texts << textOf(child);
            }
        }
        answer(socket, QStringLiteral("OK ") + texts.join(QLatin1Char('\t')));
    } else {
        return false;
    }
    return true;
}

void TestAutomation::giveInput(QLocalSocket* socket, QString const& command, QWidget* widget, QString const& rest)
{
    if (command == QLatin1String("click")) {
        // OK is sent only after the click's handlers have returned, so the caller can read their
        // effect with its next command.
        click(widget);
        answer(socket, QStringLiteral("OK"));
    } else if (command == QLatin1String("click-to-open")) {
        // Here OK says only that the click is due. It is made from the event loop, and not at all
        // if the widget is deleted before then.
        answer(socket, QStringLiteral("OK"));
        QTimer::singleShot(0, widget, [widget] { click(widget); });
    } else if (command == QLatin1String("click-text") || command == QLatin1String("right-click-text")) {
        Qt::MouseButton const button = command == QLatin1String("click-text") ? Qt::LeftButton : Qt::RightButton;
        answer(socket,
               clickText(widget, rest, button) ? QStringLiteral("OK") : QStringLiteral("ERROR nothing shows ") + rest);
    } else if (command == QLatin1String("focus")) {
        focus(widget);
        // focus gives a widget even when the keys go elsewhere, so its result cannot tell;
        // keyTaker is asked again.
        answer(socket, keyTaker(widget) != nullptr ? QStringLiteral("OK 1") : QStringLiteral("OK 0"));
    } else if (command == QLatin1String("keys")) {
        // The names are translated before the first press, so that "Home F13" is refused for F13
        // without Home having been pressed.
        QList<std::pair<int, QString>> presses;
        for (QString const& name : rest.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            QString text;
            int const key = keyOf(name, text);
            if (key == 0) {
                answer(socket, QStringLiteral("ERROR unknown key ") + name);
                return;
            }
            presses.append({key, text});
        }
        // The target is chosen once: after a Tab that moves the focus, the remaining keys still go
        // to the same widget.
        QWidget* const target = focus(widget);
        for (auto const& [key, text] : presses) {
            pressKey(target, key, text);
        }
        answer(socket, QStringLiteral("OK"));
    } else {
        QWidget* const target = focus(widget);
        // Selecting the old text lets the first typed character replace it. With an empty TEXT
        // nothing is typed, and the old text stays, selected.
        pressKey(target, Qt::Key_A, QString(), Qt::ControlModifier);
        for (QChar const character : rest) {
            // A text field inserts the event's text, not its key code: "a" is sent as key 0x41
            // with the text "a", so upper and lower case arrive as written.
            pressKey(target, character.toUpper().unicode(), QString(character));
        }
        answer(socket, QStringLiteral("OK"));
    }
}

} // namespace Vistrel::App

#include "moc_TestAutomation.cpp"
