/*
 * Two ways to show a box meet here: warnings and errors go through one helper that allocates the
 * box and returns at once, while the information box lives on the stack and waits in exec.
 */
#include "core/MessageBoxes.h"

#include <QMessageBox>

#include "logging/Log.h"

namespace Vistrel::Gui {

namespace {

void showBox(QMessageBox::Icon icon, QString const& title, String const& text)
{
    auto* box = new QMessageBox(icon, title, QString::fromStdString(text), QMessageBox::Ok);
    // No pointer to the box is kept, so closing it has to free it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

} // namespace

void ShowInformation(String const& text)
{
    Log::Information("{}", text);
    QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), QString::fromStdString(text),
                    QMessageBox::Ok);
    box.exec();
}

void ShowWarning(String const& text)
{
    Log::Warning("{}", text);
    showBox(QMessageBox::Warning, QStringLiteral("Warning"), text);
}

void ShowErrorBox(String const& text)
{
    showBox(QMessageBox::Warning, QStringLiteral("Error"), text);
}

} // namespace Vistrel::Gui
