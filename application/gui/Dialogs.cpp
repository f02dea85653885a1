#include "Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "Utilities/Environment.h"
#include "logging/Log.h"
#include "services/Dependency.h"
#include "tasks/CancelException.h"
#include "text/Translate.h"

namespace Vistrel::Gui {

namespace {

Dependency<WindowManager> windowManager;

// Accepts a still visible dialog once the environment's modal time-out has passed.
void startModalTimeout(QDialog& dialog)
{
    int const timeout = Dependency<Environment>()->debug.modalDialogTimeoutMs;
    if (timeout == 0) {
        return;
    }
    QPointer<QDialog> const guarded(&dialog);
    auto* timer = new QTimer(&dialog);
    timer->setSingleShot(true);
    timer->setInterval(timeout);
    QObject::connect(timer, &QTimer::timeout, [guarded, timeout] {
        if (guarded && guarded->isVisible()) {
            Log::Information("Modal dialog timeout ({}ms)", timeout);
            guarded->accept();
        }
    });
    timer->start();
}

// On macOS an application-modal alert comes up above the application's floating panels; under
// an X window manager a box without a parent opens below every window kept on top (the panels'
// window levels, the progress window), so the box keeps itself on top and takes the focus.
void putInFront(QMessageBox& box)
{
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    QTimer::singleShot(0, &box, [guarded = QPointer<QMessageBox>(&box)] {
        if (guarded && guarded->isVisible()) {
            guarded->raise();
            guarded->activateWindow();
        }
    });
}

int showBox(QMessageBox::Icon icon, char const* title, String const& text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, QObject::tr(title), QString::fromStdString(text), buttons);
    putInFront(box);
    return ExecModal(box);
}

// Application-modal for the user, but the caller goes on; the box deletes itself when closed.
void showBoxWithoutWaiting(QMessageBox::Icon icon, char const* title, String const& text)
{
    auto* box = new QMessageBox(icon, QObject::tr(title), QString::fromStdString(text), QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    putInFront(*box);
    ExecAsync(*box);
}

} // namespace

void ShowError(String const& text)
{
    Log::Error("{}", text);
    showBox(QMessageBox::Critical, "Error", text, QMessageBox::Ok);
}

void ShowWarning(String const& text)
{
    Log::Warning("{}", text);
    showBox(QMessageBox::Warning, "Warning", text, QMessageBox::Ok);
}

void ShowWarningWithoutWaiting(String const& text)
{
    Log::Warning("{}", text);
    showBoxWithoutWaiting(QMessageBox::Warning, "Warning", text);
}

void ShowErrorWithoutWaiting(String const& text)
{
    Log::Error("{}", text);
    showBoxWithoutWaiting(QMessageBox::Critical, "Error", text);
}

void ShowInformation(String const& text)
{
    Log::Information("{}", text);
    showBox(QMessageBox::Information, "Information", text, QMessageBox::Ok);
}

void ShowException(std::exception const& error)
{
    if (dynamic_cast<CancelException const*>(&error) != nullptr) {
        Log::Information("{}", error.what());
        showBox(QMessageBox::Information, "Cancelled", error.what(), QMessageBox::Ok);
        return;
    }
    Log::Error("{}", error.what());
    showBox(QMessageBox::Critical, "Exception", error.what(), QMessageBox::Ok);
}

bool AskConfirmation(String const& prompt)
{
    Log::Information() << "Prompt:" << prompt;
    bool const yes =
        showBox(QMessageBox::Question, "Confirmation", prompt, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    Log::Information() << "Response:" << (yes ? "Yes" : "No");
    return yes;
}

bool AskChoice(String const& title, String const& prompt, String const& first, String const& second)
{
    Log::Information() << "Prompt:" << prompt;
    QMessageBox box(QMessageBox::Question, QString::fromStdString(title), QString::fromStdString(prompt));
    QPushButton const* chosen = box.addButton(QString::fromStdString(first), QMessageBox::AcceptRole);
    box.setEscapeButton(box.addButton(QString::fromStdString(second), QMessageBox::RejectRole));
    putInFront(box);
    ExecModal(box);
    bool const firstChosen = box.clickedButton() == chosen;
    Log::Information() << "Response:" << (firstChosen ? first : second);
    return firstChosen;
}

String GetDisplayName(String const& name, int limit)
{
    String text = name.empty() ? tr("[Untitled]") : name;
    if (static_cast<int>(text.size()) > limit) {
        text = text.substr(0, static_cast<std::size_t>(limit - 3)) + "...";
    }
    return text;
}

std::list<QWidget*> GetWidgets(QWidget* root)
{
    if (root != nullptr) {
        return {};
    }
    QWidgetList const widgets = QApplication::topLevelWidgets();
    return std::list<QWidget*>(widgets.begin(), widgets.end());
}

void FixWidgetSize(QWidget* widget, bool fixed)
{
    QScreen const* screen = QGuiApplication::primaryScreen();
    if (widget == nullptr || screen == nullptr) {
        return;
    }
    QSize const screenSize = screen->size();
    QSize const size = widget->geometry().size().boundedTo(screenSize);
    if (fixed) {
        widget->setFixedSize(size);
        return;
    }
    widget->setGeometry((screenSize.width() - size.width()) / 2, (screenSize.height() - size.height()) / 2,
                        size.width(), size.height());
}

void SetWindowLevel(QWidget* widget, WindowManager::Level level)
{
    windowManager->setLevel(widget, level);
}

int ExecModal(QDialog& dialog)
{
    startModalTimeout(dialog);
    return dialog.exec();
}

Task<int> ExecAsync(QDialog& dialog)
{
    QPointer<QDialog> const guarded(&dialog);
    Task<int> task;
    startModalTimeout(dialog);
    QObject::connect(&dialog, &QDialog::finished, [task](int result) {
        if (result != 0) {
            task.resolve(result);
        } else {
            task.reject(CancelException("Cancelled"));
        }
    });
    QObject::connect(&dialog, &QObject::destroyed, [task] {
        if (task.isActive()) {
            task.reject(CancelException("Cancelled"));
        }
    });
    Task<int> cancellable = task;
    cancellable.onCancel([guarded] {
        if (guarded) {
            guarded->reject();
        }
    });
    dialog.show();
    windowManager->refresh(&dialog);
    return task;
}

} // namespace Vistrel::Gui
