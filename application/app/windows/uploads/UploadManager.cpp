/*
 * Creates, hands out and deletes three upload commands for the whole process. Each command goes
 * through the same steps: its init method builds it, its getter returns it and aborts the program
 * if init has not run, and releaseCommands deletes it. The manager owns the commands; callers get
 * plain pointers, which become invalid when the commands are released or the matching init method
 * runs again.
 */
#include "windows/uploads/UploadManager.h"

#include <cstdio>
#include <cstdlib>

#include "windows/uploads/CapturePanoramaCommand.h"
#include "windows/uploads/StandaloneWebExportCommand.h"

using namespace Vistrel::Sketchup::Plugin::Commands;

namespace {

// A command fetched before the core made it: a programming error that stops the program, in
// release builds too.
void Require(void const* command, int line, char const* message)
{
    if (command == nullptr) {
        std::fprintf(stderr, "UploadManager:%d: %s\n", line, message);
        std::abort();
    }
}

} // namespace

UploadManager* UploadManager::instance()
{
    // Built on the first call and destroyed at process exit, where the destructor releases
    // whatever commands are still there.
    static UploadManager manager;
    return &manager;
}

UploadManager::UploadManager()
    : m_view(std::make_shared<VistrelView>())
{
}

UploadManager::~UploadManager()
{
    releaseCommands();
}

void UploadManager::releaseCommands()
{
    // Setting each pointer to null makes a second call harmless and lets a later getter stop in
    // Require instead of returning a deleted command.
    delete _standaloneWebExportCommand;
    _standaloneWebExportCommand = nullptr;
    delete _panoramaMonoCommand;
    _panoramaMonoCommand = nullptr;
    delete _panoramaStereoCommand;
    _panoramaStereoCommand = nullptr;
}

void UploadManager::initWebStandaloneExportCommand(QWidget* parent, Vistrel::RendererApi::IVistrelInstance* instance)
{
    delete _standaloneWebExportCommand;
    // The command gets m_view as a plain pointer. The destructor deletes the commands in its body,
    // before the member m_view goes, so the manager's share of the view outlasts them.
    _standaloneWebExportCommand = new StandaloneWebExportCommand(parent, instance, m_view.get());
}

void UploadManager::initCapturePanoramaMonoCommand(QWidget* parent, std::shared_ptr<IVistrel> renderer,
                                                   Vistrel::RendererApi::IVistrelInstance* instance)
{
    delete _panoramaMonoCommand;
    _panoramaMonoCommand = new CapturePanoramaMonoCommand(parent, std::move(renderer), instance);
}

void UploadManager::initCapturePanoramaStereoCommand(QWidget* parent, std::shared_ptr<IVistrel> renderer,
                                                     Vistrel::RendererApi::IVistrelInstance* instance)
{
    delete _panoramaStereoCommand;
    _panoramaStereoCommand = new CapturePanoramaStereoCommand(parent, std::move(renderer), instance);
}

StandaloneWebExportCommand* UploadManager::standaloneWebExportCommand()
{
    // __LINE__ is passed in from here so that the message points to the getter and not to Require
    // itself.
    Require(_standaloneWebExportCommand, __LINE__,
            "You forgot to call initWebStandaloneExportCommand from VistrelCore to initialize the "
            "StandaloneWebExportCommand");
    return _standaloneWebExportCommand;
}

CapturePanoramaMonoCommand* UploadManager::panoramaMonoCommand()
{
    Require(_panoramaMonoCommand, __LINE__,
            "You forgot to call initCapturePanoramaMonoCommand from VistrelCore to initialize the "
            "CapturePanoramaMonoCommand");
    return _panoramaMonoCommand;
}

CapturePanoramaStereoCommand* UploadManager::panoramaStereoCommand()
{
    Require(_panoramaStereoCommand, __LINE__,
            "You forgot to call initCapturePanoramaStereoCommand from VistrelCore to initialize the "
            "CapturePanoramaStereoCommand");
    return _panoramaStereoCommand;
}
