// The application end of the live-update benchmark (bench_live_update), started by it with the
// link's channel: the application's own link glue and world interface over a renderer that draws
// into a headless 320x240 surface. It carries out the plug-in's world tasks and its waits for
// rendered frames (which VistrelStudio leaves undone), answers "Bench::Ping" with "Bench::Pong", and ends at
// "WindowManagement::close". Without a display; the build folder is found beside the program.

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "Communication/PeerProcessWatch.h"
#include "HeadlessRendering.h"
#include "Include/Shared/Link/IVistrelApplication.h"
#include "Vistrel.h"
#include "api/Api.h"
#include "ApplicationEnd/VistrelLink_VISTREL.h"
#include "logging/ILogger.h"
#include "services/DependencyManager.h"
#include "world/VistrelWorldApiCore.h"

namespace {

using namespace Vistrel;

// The application's world interface, with the plug-in's wait for rendered frames carried out
// here: the application itself never waits, and the benchmark's answer must leave only once a
// frame with the update has been drawn.
class FrameWaitingWorld final : public VistrelWorldApiCoreBase {
public:
    explicit FrameWaitingWorld(std::shared_ptr<IVistrel> renderer)
        : m_renderer(renderer)
        , m_world(std::move(renderer))
    {
    }

    void BeginUpdateWorld() override { m_world.BeginUpdateWorld(); }
    void EndUpdateWorld() override { m_world.EndUpdateWorld(); }
    void UpdateWorld() override { m_world.UpdateWorld(); }
    void ClearWorld() override { m_world.ClearWorld(); }
    void CreateModelFromAssetFile(CreateModelFromAssetFileData const& data) override
    {
        m_world.CreateModelFromAssetFile(data);
    }
    void CreateModelFromGeometry(CreateModelFromGeometryData const& data) override
    {
        m_world.CreateModelFromGeometry(data);
    }
    void RemoveModel(RemoveModelData const& data) override { m_world.RemoveModel(data); }
    void AddModelInstance(AddModelInstanceData const& data) override { m_world.AddModelInstance(data); }
    void RemoveModelInstance(RemoveModelInstanceData const& data) override { m_world.RemoveModelInstance(data); }
    void AddMaterial(AddMaterialData const& data) override { m_world.AddMaterial(data); }
    void RemoveMaterial(RemoveMaterialData const& data) override { m_world.RemoveMaterial(data); }
    void AddLight(AddLightData const& data) override { m_world.AddLight(data); }
    void RemoveLight(RemoveLightData const& data) override { m_world.RemoveLight(data); }
    void WaitForNumFramesRendered(unsigned long long const& count) override
    {
        Vistrel_WaitForNumFramesRendered(m_renderer.get(), std::min<unsigned long long>(count, 60));
    }

private:
    std::shared_ptr<IVistrel> m_renderer;
    VistrelWorldApiCore m_world;
};

// The plug-in's tasks that the benchmark sends: the world's and the closing one.
class ApplicationEnd final : public IVistrelApplication, public IWindowManagement {
public:
    explicit ApplicationEnd(std::shared_ptr<IVistrel> renderer)
        : m_world(std::move(renderer))
    {
    }

    bool closed() const noexcept { return m_closed; }

    bool infoEnabled() const override { return false; }
    IWindowManagement* WindowManagement() override { return this; }
    ViewManagement::IViewManagementVISTREL* ViewManagementVISTREL() override { return nullptr; }
    CustomObjects::ICustomObjectsVISTREL* CustomObjectsVISTREL() override { return nullptr; }
    RendererApi::IVistrelSettingsApi* VistrelSettingsApi() override { return nullptr; }
    RendererApi::IVistrelWorldApi* VistrelWorldApi() override { return &m_world; }
    Materials::IMaterialsVISTREL* MaterialsVISTREL() override { return nullptr; }
    Gui::IProgressInfo* ProgressInfo() override { return nullptr; }

    void openMainView() override {}
    void closeMainView() override {}
    void openGeneralSettings() override {}
    void openAssetLibrary() override {}
    void openMaterials() override {}
    void openCustomObjects() override {}
    void openUploadManagement() override {}
    void openFeedback() override {}
    void openAbout() override {}
    void showErrorMessage(std::string const&) override {}
    void close() override { m_closed = true; }

private:
    FrameWaitingWorld m_world;
    bool m_closed = false;
};

// The application's log lines, unread.
class QuietLogger final : public ILogger {
public:
    void Log(Vistrel::Log::Level, std::string const&) override {}
    bool IsEnabled(Vistrel::Log::Level) override { return false; }
};

std::filesystem::path buildFolder()
{
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
}

} // namespace

int main(int argc, char** argv)
{
    using namespace std::chrono_literals;
    if (argc != 2) {
        return 2;
    }
    QCoreApplication application(argc, argv);
    qInstallMessageHandler([](QtMsgType, QMessageLogContext const&, QString const&) {});
    DependencyManager::RegisterShared<ILogger>(std::make_shared<QuietLogger>());
    std::wstring const root = (buildFolder() / "VistrelStudio.app" / "Contents").wstring() + L"/";
    IVistrel* handle = nullptr;
    if (Vistrel_Initialize_WithRawInitParams(&handle, 0, root.c_str(), nullptr, 0) != OK
        || startHeadlessRendering(handle, 320, 240) != OK) {
        return 3;
    }
    // The first frames compile the shaders.
    Vistrel_WaitForNumFramesRendered(handle, 3);
    std::shared_ptr<IVistrel> const renderer(handle, [](IVistrel*) {});
    Api::SetInstance(renderer);
    Api::SetInitialized(true);

    int result = 0;
    {
        ApplicationEnd end(renderer);
        VistrelLink_VISTREL link(argv[1], &end);
        link.registerConsumerMethod("Bench::Ping",
                                    [&link](std::unique_ptr<IPayload>&) { link.impl()->addTask("Bench::Pong"); });
        auto nextLook = std::chrono::steady_clock::now();
        while (!end.closed()) {
            if (link.consumeNextTask()) {
                continue;
            }
            QCoreApplication::processEvents();
            if (std::chrono::steady_clock::now() >= nextLook) {
                if (PeerProcessWatch::peerHasEnded()) {
                    result = 4;
                    break;
                }
                nextLook = std::chrono::steady_clock::now() + 100ms;
            }
            std::this_thread::yield();
        }
        link.impl()->waitOutputQueueEmpty(10000);
    }
    Api::Reset();
    Vistrel_Uninitialize(&handle);
    return result;
}
