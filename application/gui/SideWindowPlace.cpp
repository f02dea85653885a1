#include "SideWindowPlace.h"

#include <algorithm>

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "StyleProperties.h"

namespace Vistrel::Gui {

namespace {

// Places are those of the window's own area, without the window manager's frame (a place that
// included the frame put the area there, a title bar lower at each opening). A window stands
// within this of the place it was given: a move farther than this is the person's.
constexpr int Slack = 24;
constexpr char const PlaceName[] = "vistrelSideWindowPlace";

// The window manager's frame of the top-level window as the window system tells it now. The
// widget's own reading is kept from its last move or resize: read while openbox was framing the
// main window, it stayed a 1 x 1 square at the window's corner, and a side window opened over the
// main window's title bar.
QRect FrameOf(QWidget const& window)
{
    QWindow const* handle = window.windowHandle();
    return handle != nullptr ? handle->frameGeometry() : window.frameGeometry();
}

// Whether the window manager's frame of the window is known: a window not yet framed reports one
// (a 1 x 1 square at its corner) that holds none of its own area.
bool FrameKnown(QWidget const& window)
{
    return FrameOf(window).contains(window.geometry());
}

// The window's place beside the main window's frame, on the main window's screen; beside its own
// area while its frame is not known.
QPoint Beside(QWidget const& window, QWidget const& mainWindow)
{
    QRect const main = FrameKnown(mainWindow) ? FrameOf(mainWindow) : mainWindow.geometry();
    // The window manager frames both alike; a window not yet shown knows no frame of its own.
    QPoint const inFrame = mainWindow.geometry().topLeft() - main.topLeft();
    QSize const frame = window.size() + (main.size() - mainWindow.size());
    QScreen const* screen = mainWindow.screen();
    QRect const area = screen != nullptr ? screen->availableGeometry() : main;
    return SideWindowFramePlace(area, main, mainWindow.geometry(), frame) + inFrame;
}

QString StoreKey(QWidget const& window)
{
    return QStringLiteral("SideWindows/%1/pos").arg(QString::fromLatin1(window.metaObject()->className()));
}

// Kept with the window (its child): the place it was given, and whether the person has moved it
// since, which it then keeps and stores.
class Place final : public QObject {
public:
    explicit Place(QWidget& window)
        : QObject(&window)
        , m_window(window)
    {
        setObjectName(QLatin1String(PlaceName));
        QVariant const stored = QSettings().value(StoreKey(window));
        if (stored.isValid()) {
            QPoint const where = stored.toPoint();
            if (QGuiApplication::screenAt(where) != nullptr) {
                m_given = where;
                m_moved = true;
                window.setGeometry(QRect(where, window.size()));
            } else {
                QSettings().remove(StoreKey(window));
            }
        }
        window.installEventFilter(this);
        m_framing.setInterval(100);
        connect(&m_framing, &QTimer::timeout, this, [this] { placeOnceFramed(); });
    }

    bool movedByPerson() const noexcept { return m_moved; }

    void give(QPoint where)
    {
        m_given = where;
        m_window.setGeometry(QRect(where, m_window.size()));
    }

    // Given beside the main window's own area while its frame was not known: placed again beside
    // its frame once the window manager has framed it (looked at for a few seconds), unless the
    // person has moved the window or closed it meanwhile.
    void placeAgainOnceFramed(QWidget const& mainWindow)
    {
        m_main = &mainWindow;
        m_framingChecks = 0;
        m_framing.start();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && event->type() == QEvent::Move && m_window.isVisible()) {
            QPoint const now = m_window.geometry().topLeft();
            if (m_moved || (now - m_given).manhattanLength() > Slack) {
                m_moved = true;
                QSettings().setValue(StoreKey(m_window), now);
            }
        }
        return false;
    }

private:
    static constexpr int FramingChecks = 50;

    void placeOnceFramed()
    {
        if (m_main == nullptr || m_moved || !m_window.isVisible() || ++m_framingChecks > FramingChecks) {
            m_framing.stop();
        } else if (FrameKnown(*m_main)) {
            m_framing.stop();
            give(Beside(m_window, *m_main));
        }
    }

    QWidget& m_window;
    QPoint m_given;
    bool m_moved = false;
    QPointer<QWidget const> m_main;
    QTimer m_framing;
    int m_framingChecks = 0;
};

// The part of the screen a rectangle shares with another, in pixels.
long long Shared(QRect const& a, QRect const& b)
{
    QRect const both = a.intersected(b);
    return both.isEmpty() ? 0 : static_cast<long long>(both.width()) * both.height();
}

} // namespace

QPoint SideWindowFramePlace(QRect const& screen, QRect const& mainFrame, QRect const& mainArea, QSize const& frame)
{
    int const w = frame.width();
    int const h = frame.height();
    // Wholly on the screen where it fits; against its top left where it does not.
    auto const onScreen = [&](int x, int y) {
        return QPoint(std::max(screen.left(), std::min(x, screen.right() + 1 - w)),
                      std::max(screen.top(), std::min(y, screen.bottom() + 1 - h)));
    };
    QRect const titleBar(mainFrame.left(), mainFrame.top(), mainFrame.width(),
                         std::max(0, mainArea.top() - mainFrame.top()));
    int const belowTitle = std::max(screen.top(), mainArea.top());
    // Beside the main window (right, left, below, above) where one of these leaves it wholly clear;
    // else the screen's corner below the main window's title bar that leaves the title bar (with
    // its buttons) clear before all, and then hides the least of the main window's own area; of
    // corners alike the lower ones first, which leave the toolbar at the main window's top in sight.
    QPoint const beside[] = {onScreen(mainFrame.right() + 1, mainFrame.top()),
                             onScreen(mainFrame.left() - w, mainFrame.top()),
                             onScreen(mainFrame.right() + 1 - w, mainFrame.bottom() + 1),
                             onScreen(mainFrame.right() + 1 - w, mainFrame.top() - h)};
    for (QPoint const& candidate : beside) {
        if (!QRect(candidate, frame).intersects(mainFrame)) {
            return candidate;
        }
    }
    // A window's own frame is known only once the window manager has framed it (a maximised main
    // window's is thinner): a lower corner leaves a title bar's height free below the frame taken.
    int const lowest = std::max(belowTitle, screen.bottom() + 1 - h - titleBar.height());
    QPoint const corners[] = {onScreen(screen.right() + 1 - w, lowest), onScreen(screen.right() + 1 - w, belowTitle),
                              onScreen(screen.left(), lowest), onScreen(screen.left(), belowTitle)};
    auto const cost = [&](QPoint const& at) {
        QRect const placed(at, frame);
        return std::pair(Shared(placed, titleBar), Shared(placed, mainArea));
    };
    QPoint best = corners[0];
    for (QPoint const& candidate : corners) {
        if (cost(candidate) < cost(best)) {
            best = candidate;
        }
    }
    return best;
}

void OpenBeside(QWidget& window, QWidget const* mainWindow)
{
    // Found by its name: it has no meta-object of its own to be told from other children by.
    auto* place = static_cast<Place*>(window.findChild<QObject*>(QLatin1String(PlaceName), Qt::FindDirectChildrenOnly));
    if (place == nullptr) {
        place = new Place(window);
    }
    if (!window.isVisible() && !place->movedByPerson() && mainWindow != nullptr && mainWindow->isVisible()) {
        // Placed at the size it shows with: showing lays it out and grows it to its layout's
        // least size only after it was placed (a window sized smaller opened mostly off the screen).
        window.ensurePolished();
        if (QLayout* layout = window.layout()) {
            layout->activate();
        }
        if (!window.testAttribute(Qt::WA_Resized)) {
            window.adjustSize();
        }
        window.resize(window.size().expandedTo(window.minimumSizeHint()));
        place->give(Beside(window, *mainWindow));
        if (!FrameKnown(*mainWindow)) {
            place->placeAgainOnceFramed(*mainWindow);
        }
    }
    activate(&window);
}

} // namespace Vistrel::Gui
