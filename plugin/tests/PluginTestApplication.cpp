// The application end of the link for the plug-in's tests, in a process of its own: the plug-in
// starts it as it starts the application, with the channel identifier as its only argument. It
// writes what it sees to the file named by VISTREL_PLUGIN_TEST_REPORT, one line each:
//   handshake <host name>|<host version>      after the plug-in's handshake
//   task <interface>::<method>                for every task received
// It answers "WindowManagement::openAbout" with "WindowManagementPLUGIN::onCloseMainView",
// "WindowManagement::openFeedback" with a task nobody handles, a material selection whose payload
// is cut short and another task nobody handles,
// "WindowManagement::openUploadManagement" with a request to place the local asset "A-7" named
// "Oak" (a one-triangle outline), "WindowManagement::openMaterials" with a request for the
// material list, answering the list ("entries <names>") by selecting "Slate" and its values by
// recolouring it to 10, 20, 30 and saving it, "WindowManagement::openCustomObjects" with a request
// to place a spot light, and ends half a second after "WindowManagement::close" (reporting what
// still comes), when the plug-in's process is gone, or after 2 minutes.

#include "Communication/ICommunicationMessages.h"
#include "Communication/IHostVersionReader.h"
#include "Communication/IVistrelLink.h"
#include "Communication/PeerProcessWatch.h"
#include "Include/Shared/Assets/Placement/AssetPlacementEventArgs.h"
#include "Include/Shared/CerealSerialisable.h"
#include "Include/Shared/CustomObjects/CustomObject.h"
#include "Include/Shared/Materials/Listing/MaterialEntry.h"
#include "Include/Shared/Materials/MaterialData.h"
#include "SharedMemoryHandlers/IPayload.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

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

// Payload bytes sent as they are.
class RawBytes final : public Vistrel::ISerialisable {
public:
    explicit RawBytes(std::string bytes)
        : m_bytes(std::move(bytes))
    {
    }
    std::size_t getSizeOfAllContents() const override { return m_bytes.size(); }
    void serialise(char** cursor) const override
    {
        std::memcpy(*cursor, m_bytes.data(), m_bytes.size());
        *cursor += m_bytes.size();
    }
    void deSerialise(char**, unsigned long) override {}

private:
    std::string m_bytes;
};

template <class T>
T decode(const std::unique_ptr<Vistrel::IPayload>& payload)
{
    T value{};
    if (payload) {
        char* cursor = const_cast<char*>(payload->data());
        Vistrel::CerealSerialisable<T>(value).deSerialise(&cursor, static_cast<unsigned long>(payload->size()));
    }
    return value;
}

// The material editor's part: list, select "Slate", recolour and save it.
void playMaterialEditor(Vistrel::IVistrelLink& link, Report& report, const std::string& type,
                        const std::unique_ptr<Vistrel::IPayload>& payload)
{
    using Vistrel::IVistrelLink;
    if (type == "WindowManagement::openMaterials") {
        link.addTask(IVistrelLink::createTaskBlockType("MaterialsPLUGIN", "GetEntriesAsync"));
    }
    if (type == "MaterialsVISTREL::RetrieveEntries") {
        std::string names;
        for (const auto& entry : decode<std::vector<Vistrel::Materials::Listing::MaterialEntry>>(payload)) {
            names += " " + entry.name;
            if (entry.name == "Slate") {
                link.addTask(IVistrelLink::createTaskBlockType("MaterialsPLUGIN", "UpdateSelection"),
                             Vistrel::CerealSerialisable<Vistrel::Materials::Listing::MaterialEntryId>(entry.id));
            }
        }
        report.line("entries" + names);
    }
    if (type == "MaterialsVISTREL::UpdateSelected") {
        auto data = decode<Vistrel::Materials::MaterialData>(payload);
        if (data.albedoProperties.DiffuseColor.r != 10) {
            data.albedoProperties.DiffuseColor = {10, 20, 30, 255};
            link.addTask(IVistrelLink::createTaskBlockType("MaterialsPLUGIN", "ModifySelected"),
                         Vistrel::CerealSerialisable<Vistrel::Materials::MaterialData>(data));
            link.addTask(IVistrelLink::createTaskBlockType("MaterialsPLUGIN", "SaveSelected"));
        }
    }
    if (type == "WindowManagement::openCustomObjects") {
        const auto spot = Vistrel::CustomObjects::CustomObject::Type::Spot;
        link.addTask(IVistrelLink::createTaskBlockType("CustomObjectsPLUGIN", "create"),
                     Vistrel::CerealSerialisable<Vistrel::CustomObjects::CustomObject::Type>(spot));
    }
}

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
    link->registerHook([&](const std::string& type, std::unique_ptr<Vistrel::IPayload>& payload) {
        report.line("task " + type);
        playMaterialEditor(*end, report, type, payload);
        if (type == "WindowManagement::openAbout") {
            end->addTask(Vistrel::IVistrelLink::createTaskBlockType("WindowManagementPLUGIN", "onCloseMainView"));
        }
        if (type == "WindowManagement::openFeedback") {
            end->addTask(Vistrel::IVistrelLink::createTaskBlockType("Nobody", "listens"));
            // A selection needs 8 bytes.
            end->addTask(Vistrel::IVistrelLink::createTaskBlockType("MaterialsPLUGIN", "UpdateSelection"),
                         RawBytes("\x01\x02\x03"));
            end->addTask(Vistrel::IVistrelLink::createTaskBlockType("Nobody", "listensAfterTheBadOne"));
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
    // A task the plug-in sends after the close would reach an application about to end: the
    // report names any that come within a short while.
    const auto lingerEnd = std::chrono::steady_clock::now() + 500ms;
    while (std::chrono::steady_clock::now() < lingerEnd && !Vistrel::PeerProcessWatch::peerHasEnded()) {
        if (!link->consumeNextTask()) {
            std::this_thread::sleep_for(1ms);
        }
    }
    link->waitOutputQueueEmpty(5000);
    report.line("closed");
    return 0;
}
