#pragma once

// The application's one progress window, the progress monitor service's graphical face: every
// running operation registered with it shows here together (their mean progress, the newest's
// title and text, Cancel while the newest can be cancelled). It shows itself once an operation
// has run for a second, and hides when none runs. It keeps no operation alive but the message
// that show made. Main thread.

#include <memory>

#include "tasks/ProgressMonitor.h"

class QWidget;

namespace Vistrel::Gui {

class ProgressDialog : public ProgressMonitor {
public:
    // Deleted through the event loop (deleteLater) when the last holder lets go.
    static std::shared_ptr<ProgressDialog> Create(QWidget* parent);

    virtual void update() = 0;
    // The running operations, oldest first; the finished and gone are forgotten.
    virtual std::list<std::shared_ptr<Progress>> activeTasks() = 0;
};

} // namespace Vistrel::Gui
