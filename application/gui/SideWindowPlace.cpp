#include "SideWindowPlace.h"

#include <algorithm>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include "StyleProperties.h"

namespace Vistrel::Gui {

namespace {

// Places are those of the window's own area, without the window manager's frame (a place that
// included the frame put the area there, a title bar lower at each opening). A window stands
// within this of the place it was given: a move farther than this is the person's.
constexpr int Slack = 24;
constexpr char const PlaceName[] = "vistrelSideWindowPlace";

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
    }

    bool movedByPerson() const noexcept { return m_moved; }

    void give(QPoint where)
    {
        m_given = where;
        m_window.setGeometry(QRect(where, m_window.size()));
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
    QWidget& m_window;
    QPoint m_given;
    bool m_moved = false;
};

// The window's place beside the main window's frame, on the main window's screen.
QPoint Beside(QWidget const& window, QWidget const& mainWindow)
{
    QRect const main = mainWindow.frameGeometry();
    // The window manager frames both alike; a window not yet shown knows no frame of its own.
    QPoint const inFrame = mainWindow.geometry().topLeft() - main.topLeft();
    QSize const frame = window.size() + (main.size() - mainWindow.size());
    QScreen const* screen = mainWindow.screen();
    QRect const area = screen != nullptr ? screen->availableGeometry() : main;
    int left = main.right() + 1;
    if (left + frame.width() > area.right() + 1) {
        left = area.right() + 1 - frame.width();
    }
    int const top = std::min(main.top(), area.bottom() + 1 - frame.height());
    return QPoint(std::max(left, area.left()), std::max(top, area.top())) + inFrame;
}

} // namespace

void OpenBeside(QWidget& window, QWidget const* mainWindow)
{
    // Found by its name: it has no meta-object of its own to be told from other children by.
    auto* place = static_cast<Place*>(window.findChild<QObject*>(QLatin1String(PlaceName), Qt::FindDirectChildrenOnly));
    if (place == nullptr) {
        place = new Place(window);
    }
    if (!window.isVisible() && !place->movedByPerson() && mainWindow != nullptr && mainWindow->isVisible()) {
        place->give(Beside(window, *mainWindow));
    }
    activate(&window);
}

} // namespace Vistrel::Gui
