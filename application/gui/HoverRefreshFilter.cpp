#include "HoverRefreshFilter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include "StyleProperties.h"
#include "macos/GuiToolkitStandIns.h"

namespace Vistrel::Gui {

HoverRefreshFilter* HoverRefreshFilter::Install()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
        return nullptr;
    }
    static QPointer<HoverRefreshFilter> installed;
    if (installed == nullptr) {
        installed = new HoverRefreshFilter(application);
        application->installEventFilter(installed);
        // The window manager asks for a refresh when the application or the host becomes active
        // or inactive: an inactive application shows nothing hovered.
        detail::SetHoverStatesRefresher(&RefreshHoverStates);
    }
    return installed;
}

bool HoverRefreshFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Close:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
        RefreshHoverStates();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Vistrel::Gui
