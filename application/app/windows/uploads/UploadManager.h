#pragma once

// The process-wide holder of the three toolbar commands that make something to upload: the web
// export and the mono and stereo panorama captures. The core creates them once when it builds
// the main window; the main window fetches them here. Fetching one before its init stops the
// program with an assertion. Main thread.

#include <memory>

#include "settings/IVistrelInstance.h"
#include "windows/uploads/IVistrelView.h"

class QWidget;
class IVistrel;

namespace Vistrel::Sketchup::Plugin::Commands {
class StandaloneWebExportCommand;
class CapturePanoramaMonoCommand;
class CapturePanoramaStereoCommand;
} // namespace Vistrel::Sketchup::Plugin::Commands

class UploadManager {
public:
    static UploadManager* instance();
    ~UploadManager();

    void initWebStandaloneExportCommand(QWidget* parent, Vistrel::RendererApi::IVistrelInstance* instance);
    void initCapturePanoramaMonoCommand(QWidget* parent, std::shared_ptr<IVistrel> renderer,
                                        Vistrel::RendererApi::IVistrelInstance* instance);
    void initCapturePanoramaStereoCommand(QWidget* parent, std::shared_ptr<IVistrel> renderer,
                                          Vistrel::RendererApi::IVistrelInstance* instance);

    Vistrel::Sketchup::Plugin::Commands::StandaloneWebExportCommand* standaloneWebExportCommand();
    Vistrel::Sketchup::Plugin::Commands::CapturePanoramaMonoCommand* panoramaMonoCommand();
    Vistrel::Sketchup::Plugin::Commands::CapturePanoramaStereoCommand* panoramaStereoCommand();
    // Drops the three commands, and with them the panorama commands' share of the renderer: the
    // core calls it as it goes, so that the renderer ends with the core and not at the process's
    // very end, after the window system it presents to.
    void releaseCommands();

    IVistrelView* view() const { return m_view.get(); }

private:
    UploadManager();

    Vistrel::Sketchup::Plugin::Commands::StandaloneWebExportCommand* _standaloneWebExportCommand = nullptr;
    Vistrel::Sketchup::Plugin::Commands::CapturePanoramaMonoCommand* _panoramaMonoCommand = nullptr;
    Vistrel::Sketchup::Plugin::Commands::CapturePanoramaStereoCommand* _panoramaStereoCommand = nullptr;
    std::shared_ptr<IVistrelView> m_view;
};
