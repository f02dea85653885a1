#include "ProgressDialogImpl.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>

#include <stdexcept>
#include <string>

#include "Dialogs.h"
#include "tasks/EventLoop.h"

namespace Vistrel::Gui {

std::shared_ptr<ProgressDialog> ProgressDialog::Create(QWidget* parent)
{
    auto* dialog = new ProgressDialogImpl(parent);
    return std::shared_ptr<ProgressDialog>(static_cast<ProgressDialog*>(dialog),
                                           [dialog](ProgressDialog*) { dialog->deleteLater(); });
}

ProgressDialogImpl::ProgressDialogImpl(QWidget* parent)
    : QProgressDialog(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_log(Instantiate<ProgressMonitor>())
{
    setObjectName(QStringLiteral("ProgressDialog"));
    SetWindowLevel(this, WindowManager::Status);
    setMinimumWidth(350);
    setWindowTitle(QProgressDialog::tr("Progress"));
    setWindowModality(Qt::ApplicationModal);
    connect(this, &QProgressDialog::canceled, this, [this] { cancelNewest(); });
    setMinimumDuration(1000);
    reset();
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, [this] { update(); });
}

void ProgressDialogImpl::insert(std::shared_ptr<Progress> progress)
{
    if (progress == nullptr) {
        return;
    }
    m_log->insert(progress);
    m_tasks.push_back(progress);
    m_shownProgress.reset();
    // Told on the loop's next turn, not from inside whoever failed the operation: that may be a
    // destructor during an exception's unwinding (the start-up failing), where a modal box would
    // wait for an answer that a process on its way out cannot take.
    // The failed operation leaves the window first: kept on top, it would cover the box and its OK.
    QPointer<ProgressDialogImpl> const self(this);
    progress->failed([self](std::exception const& error) {
        std::string const text = error.what();
        QTimer::singleShot(0, QCoreApplication::instance(), [self, text] {
            if (self) {
                self->update();
            }
            ShowException(std::runtime_error(text));
        });
    });
    updateSoon();
}

void ProgressDialogImpl::show(String const& text, double seconds)
{
    m_log->show(text, seconds);
    if (text.empty()) {
        m_shownProgress.reset();
    } else {
        m_shownProgress = Progress::Create(text);
        m_tasks.push_back(m_shownProgress);
        m_shownProgress->autoAdvance(seconds);
    }
    updateSoon();
}

void ProgressDialogImpl::updateSoon()
{
    if (!InEventLoop()) {
        update();
        return;
    }
    if (m_updateQueued) {
        return;
    }
    m_updateQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_updateQueued = false;
        update();
    });
}

std::list<std::shared_ptr<Progress>> ProgressDialogImpl::activeTasks()
{
    std::list<std::shared_ptr<Progress>> active;
    for (std::weak_ptr<Progress> const& entry : m_tasks) {
        if (std::shared_ptr<Progress> progress = entry.lock(); progress != nullptr && progress->isActive()) {
            active.push_back(std::move(progress));
        }
    }
    m_tasks.assign(active.begin(), active.end());
    return active;
}

void ProgressDialogImpl::update()
{
    std::list<std::shared_ptr<Progress>> const active = activeTasks();
    if (active.empty()) {
        reset();
        m_timer.stop();
    } else {
        double sum = 0;
        for (std::shared_ptr<Progress> const& progress : active) {
            sum += progress->progress();
        }
        Progress const& current = *active.back();
        if (auto* cancel = findChild<QPushButton*>()) {
            cancel->setVisible(current.isCancelable());
        }
        setRange(0, 10000);
        setValue(static_cast<int>(sum / static_cast<double>(active.size()) * 10000));
        setWindowTitle(QString::fromStdString(current.title()));
        setLabelText(QString::fromStdString(current.text()));
        QWidget::update();
        if (!m_timer.isActive()) {
            m_timer.start();
        }
    }
    ProcessEvents(false);
}

void ProgressDialogImpl::cancelNewest()
{
    for (auto it = m_tasks.end(); it != m_tasks.begin();) {
        --it;
        if (std::shared_ptr<Progress> progress = it->lock()) {
            if (progress->isActive() && progress->isCancelable()) {
                progress->cancel();
            }
            return;
        }
        it = m_tasks.erase(it);
    }
}

void ProgressDialogImpl::hideEvent(QHideEvent* event)
{
    m_shownProgress.reset();
    QProgressDialog::hideEvent(event);
}

void ProgressDialogImpl::showEvent(QShowEvent*) {}

} // namespace Vistrel::Gui
