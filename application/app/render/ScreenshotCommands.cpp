#include "render/ScreenshotCommands.h"

#include <QFileDialog>

#include <ctime>
#include <filesystem>

#include "settings/Settings.h"
#include "Utilities/Path.h"
#include "api/Api.h"
#include "services/Dependency.h"
#include "tasks/ProgressMonitor.h"
#include "text/Format.h"
#include "text/StringFunctions.h"
#include "text/Translate.h"

namespace Vistrel::Commands {

namespace {

std::filesystem::path screenshotFolder(Settings::Settings const& settings)
{
    std::string const folder = settings.ScreenshotAutoFolder.get();
    return folder.empty() ? Path::UserPictures() : std::filesystem::u8path(folder);
}

String timeStamp()
{
    return FormatTime(std::time(nullptr), "%Y-%m-%d_%H-%M-%S", true);
}

} // namespace

void singleScreenshot(QWidget* parent)
{
    Settings::Settings const& settings = *Dependency<Settings::Settings>();
    String const extension(settings.ScreenshotDefaultExtension.get());
    std::filesystem::path file =
        screenshotFolder(settings) / std::string(Format("Vistrel_{}.{}", timeStamp(), extension));
    if (!settings.ScreenshotAutoFileNameEnabled.get()) {
        QFileDialog dialog(parent, QString::fromStdString(tr("Save Screenshot")),
                           QString::fromStdString(file.string()));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QString::fromStdString(extension));
        file.clear();
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            file = std::filesystem::u8path(dialog.selectedFiles().front().toStdString());
        }
    }
    if (file.empty()) {
        return;
    }
    Task<String> capture = Api::CaptureScreenshot(String(file.string()));
    std::shared_ptr<Progress> progress = Dependency<ProgressMonitor>()->add(capture, tr("Save Screenshot"));
    progress->setText(tr("Capturing..."));
}

} // namespace Vistrel::Commands
