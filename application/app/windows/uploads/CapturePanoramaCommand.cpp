/*
 * Takes one capture from click to stored entry. Execute reads the camera and fixes the file name
 * before the asynchronous capture starts, then passes both to Captured, which runs once the image
 * is written. Captured hands the image to the panorama provider and completes the entry in a
 * second step, because keep() can fill in only the path, identifier and date. Exceptions thrown in
 * Execute and rejections of that storing step end in the same failure dialog; a rejected capture
 * shows none from here.
 */
#include "windows/uploads/CapturePanoramaCommand.h"

#include "gui/Dialogs.h"
#include "Include/Shared/ViewManagement/Document.h"
#include "api/Api.h"
#include "windows/uploads/PanoramaExportUserAction.h"
#include "windows/uploads/PanoramaProvider.h"
#include "settings/Settings.h"
#include "tasks/ProgressMonitor.h"
#include "text/Format.h"
#include "text/Translate.h"
#include "render/ScreenshotCommands.h"
#include "usage/UserActionCollector.h"
#include "views/ViewManagement.h"

#include <filesystem>

#include <QCoreApplication>
#include <QTimer>

namespace Vistrel::Sketchup::Plugin::Commands {

namespace {

Dependency<Panorama::PanoramaProvider> s_capturePanoramas;
Dependency<ProgressMonitor> s_captureProgress;
Dependency<Settings::Settings> s_settings;
Dependency<ClickTracking::UserActionCollector> s_usage;

void ShowFailure(std::exception const& error)
{
    Gui::ShowException(error);
}

// The name the panorama is kept under: the current view's, else the host document's, and the
// time of the click, beside the stills.
std::filesystem::path KeptAs()
{
    std::string name;
    // Either service may be absent, so both pointers are tested before use; with neither, the name
    // stays empty and only the prefix and stamp are left to tell files apart.
    std::shared_ptr<ViewModel::ViewManagement> const views = Dependency<ViewModel::ViewManagement>().tryLock(true);
    std::shared_ptr<ViewManagement::Document> const document = Dependency<ViewManagement::Document>().tryLock(true);
    try {
        if (views && views->hasCurrentView()) {
            name = views->currentView().Name;
        }
    } catch (std::out_of_range const&) {
        // The current view was removed meanwhile: the document names the panorama.
    }
    // Also reached when the current view exists but has an empty name.
    if (name.empty() && document) {
        name = document->Name;
    }
    return Vistrel::Commands::stillsFolder() / Vistrel::Commands::stampedFileName("Panorama_", name, ".jpg");
}

void Captured(bool stereo, CameraParams const& camera, String const& image, std::filesystem::path const& keptAs)
{
    Settings::Settings const& settings = *s_settings;
    if (std::shared_ptr<ClickTracking::UserActionCollector> const usage = s_usage.tryLock(true)) {
        usage->Enqueue(ClickTracking::PanoramaExportUserAction::Create(
            {stereo, settings.PanoramaResolution.get(), settings.RenderQuality.get()}));
    }
    // The camera is captured by value because the continuation can run after the references passed
    // to this function have ended.
    s_capturePanoramas->keep(image, keptAs)
        .then([camera](Panorama::PanoramaData const& added) {
            Panorama::PanoramaData entry = added;
            if (std::shared_ptr<ViewManagement::Document> const document =
                    Dependency<ViewManagement::Document>().tryLock(true)) {
                entry.projectName = document->Name;
            }
            float const* position = camera.getPosition();
            float const* orientation = camera.getOrientationQuat();
            entry.view.position = Vector3(position[0], position[1], position[2]);
            entry.view.orientation = Vector4(orientation[0], orientation[1], orientation[2], orientation[3]);
            // The entry still carries the view id that keep() gave it, so this replaces the stored
            // entry instead of appending a second one. The list file is written, and changedEvent
            // fired, once by keep() and once more here.
            s_capturePanoramas->update(entry);
            // On the loop's next turn, not from inside the task that settles.
            String const told = Format(tr("The panorama is saved as {}. The Manage Uploads window lists it."),
                                       Panorama::PlaceOf(entry.filepath));
            QTimer::singleShot(0, QCoreApplication::instance(), [told] { Gui::ShowInformation(told); });
        })
        .onReject(ShowFailure);
}

} // namespace

CapturePanoramaCommand::CapturePanoramaCommand(QWidget*, std::shared_ptr<IVistrel> renderer,
                                               RendererApi::IVistrelInstance* instance, bool stereo)
    : Command(std::make_unique<Executor>(std::move(renderer), instance, stereo))
{
    SetAvailability();
}

void CapturePanoramaCommand::Executor::Execute()
{
    try {
        CameraParams const camera = Api::GetCameraParams(false);
        bool const stereo = m_stereo;
        std::filesystem::path const keptAs = KeptAs();
        Task<String> capture = Api::CapturePanorama(String(), stereo);
        // Everything is captured by value, and the stereo flag through a local copy, so the
        // callback needs neither this executor nor the stack frame of Execute, which has returned
        // by then.
        capture.onResolve([stereo, camera, keptAs](String const& image) { Captured(stereo, camera, image, keptAs); });
        capture.onReject([](std::exception const&) {});
        s_captureProgress->add(capture, tr("Panoramas"))->setText("Baking...");
    } catch (std::exception const& error) {
        // Reached only for what is thrown while the capture is being set up; later failures arrive
        // through the tasks.
        ShowFailure(error);
    }
}

} // namespace Vistrel::Sketchup::Plugin::Commands
