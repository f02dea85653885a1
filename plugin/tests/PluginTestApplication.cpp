// The application end of the link for the plug-in's tests, in a process of its own: the plug-in
// starts it as it starts the application, with the channel identifier as its only argument. It
// writes what it sees to the file named by VISTREL_PLUGIN_TEST_REPORT, one line each:
//   handshake <host name>|<host version>      after the plug-in's handshake
//   task <interface>::<method>                for every task received
// It answers "WindowManagement::openAbout" with "WindowManagementPLUGIN::onCloseMainView",
// "WindowManagement::openFeedback" with a task nobody handles,
// "WindowManagement::openUploadManagement" with a request to place the local asset "A-7" named
// "Oak" (a one-triangle outline), and
// ends after "WindowManagement::close", when the plug-in's process is gone, or after 2 minutes.

#include "Communication/ICommunicationMessages.h"
#include "Communication/IHostVersionReader.h"
#include "Communication/IVistrelLink.h"
#include "Communication/PeerProcessWatch.h"
#include "Include/Shared/Assets/Placement/AssetPlacementEventArgs.h"
#include "Include/Shared/CerealSerialisable.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

class QuietSink final : public Vistrel::ICommunicationMessages {
public:
    bool infoEnabled() const override { return false; }
};

class Report {
public:
    explicit Report(const char* path)
        : m_file(path == nullptr ? "/dev/null" : path, std::ios::app)
    {
    }
    void line(const std::string& text) { m_file << text << std::endl; }

private:
    std::ofstream m_file;
};

} // namespace

int main(int argc, char** argv)
{
    using namespace std::chrono_literals;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <channel>\n", argv[0]);
        return 1;
    }
    Report report(std::getenv("VISTREL_PLUGIN_TEST_REPORT"));
    QuietSink sink;
    std::unique_ptr<Vistrel::IVistrelLink> link = Vistrel::IVistrelLink::create(&sink);
    std::atomic<bool> done = false;
    Vistrel::IVistrelLink* end = link.get();
    link->registerHook([&](const std::string& type, std::unique_ptr<Vistrel::IPayload>&) {
        report.line("task " + type);
        if (type == "WindowManagement::openAbout") {
            end->addTask(Vistrel::IVistrelLink::createTaskBlockType("WindowManagementPLUGIN", "onCloseMainView"));
        }
        if (type == "WindowManagement::openFeedback") {
            end->addTask(Vistrel::IVistrelLink::createTaskBlockType("Nobody", "listens"));
        }
        if (type == "WindowManagement::openUploadManagement") {
            Vistrel::Assets::Placement::AssetPlacementEventArgs asset;
            asset.Definition.Id = "A-7";
            asset.Definition.Name = "Oak";
            asset.Definition.Outline.Points = {{0, 0, 0}, {1, 0, 0}, {1, 0, -1}};
            asset.Definition.Outline.TriangleIndices = {0, 1, 2};
            asset.AssetSource = Vistrel::Assets::AssetSourceType::Local;
            end->addTask(Vistrel::IVistrelLink::createTaskBlockType("AssetsPLUGIN", "BeginAssetPlacement"),
                         Vistrel::CerealSerialisable<Vistrel::Assets::Placement::AssetPlacementEventArgs>(asset));
        }
        if (type == "WindowManagement::close") {
            done = true;
        }
    });
    try {
        link->startAsVistrel(argv[1]);
    } catch (const std::exception& error) {
        report.line(std::string("start failed ") + error.what());
        return 2;
    }
    const Vistrel::IHostVersionReader& host = link->getHostVersionReader();
    report.line("handshake " + host.HostName() + "|" + host.ReadHostVersion());

    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (!done) {
        if (link->consumeNextTask()) {
            continue;
        }
        if (Vistrel::PeerProcessWatch::peerHasEnded() || std::chrono::steady_clock::now() > deadline) {
            return 3;
        }
        std::this_thread::sleep_for(1ms);
    }
    link->waitOutputQueueEmpty(5000);
    report.line("closed");
    return 0;
}
