#pragma once

// The progress dialog on Qt's progress dialog: the value runs over 0 to 10000, refreshed every
// 100 ms while operations run.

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

    std::list<std::weak_ptr<Progress>> m_tasks;
    std::shared_ptr<Progress> m_shownProgress;
    QTimer m_timer;
};

} // namespace Vistrel::Gui
