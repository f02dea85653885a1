#include "macos/GuiToolkitStandIns.h"

#include <QDialog>
#include <QTimer>
#include <QWidget>

#include "Utilities/Environment.h"
#include "files/LoadText.h"
#include "logging/Log.h"

namespace Vistrel::detail {

int ExecModal(QDialog& dialog)
{
    int const timeout = Dependency<Environment>()->debug.modalDialogTimeoutMs;
    if (timeout != 0) {
        auto* timer = new QTimer(&dialog);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, &dialog, [&dialog, timeout] {
            if (dialog.isVisible()) {
                Log::Information("Modal dialog timeout ({}ms)", timeout);
                dialog.accept();
            }
        });
        timer->start(timeout);
    }
    return dialog.exec();
}

void ApplyStyles(QWidget& widget, char const* resource)
{
    widget.setStyleSheet(QString::fromStdString(LoadText(resource)));
}

namespace {

std::function<void()>& HoverStatesRefresher()
{
    static std::function<void()> refresher;
    return refresher;
}

} // namespace

void RefreshHoverStates()
{
    if (std::function<void()> const& refresher = HoverStatesRefresher()) {
        refresher();
    }
}

void SetHoverStatesRefresher(std::function<void()> refresher)
{
    HoverStatesRefresher() = std::move(refresher);
}

} // namespace Vistrel::detail
