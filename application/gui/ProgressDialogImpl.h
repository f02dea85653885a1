#pragma once

// The progress dialog on Qt's progress dialog: the value runs over 0 to 10000, refreshed every
// 100 ms while operations run. What it is given also goes to the log (as the link library's own
// monitor writes it), so the terminal and the log still show progress. Inside the running event
// loop a new operation or message is drawn on the next turn of the loop rather than at once: a
// shown modal progress dialog processes events as its value is set, and that must not happen in
// the middle of the caller's work (a task of the link, say).

#include <QProgressDialog>
#include <QTimer>

#include <list>
#include <memory>

#include "ProgressDialog.h"

namespace Vistrel::Gui {

class ProgressDialogImpl final : public QProgressDialog, public ProgressDialog {
public:
    explicit ProgressDialogImpl(QWidget* parent);

    void insert(std::shared_ptr<Progress> progress) override;
    // An empty text ends the message.
    void show(String const& text, double seconds) override;
    void update() override;
    std::list<std::shared_ptr<Progress>> activeTasks() override;

protected:
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void cancelNewest();
    // update() now outside the running event loop; inside it, on the loop's next turn.
    void updateSoon();

    std::list<std::weak_ptr<Progress>> m_tasks;
    std::shared_ptr<Progress> m_shownProgress;
    QTimer m_timer;
    Dependency<ProgressMonitor> m_log;
    bool m_updateQueued = false;
};

} // namespace Vistrel::Gui
