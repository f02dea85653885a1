// The application end of the plug-in interface across two processes: this test is the
// application end, the peer program the plug-in end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "RecordingApplication.h"
#include "TaskSamples.h"
#include "TestEnvironment.h"
#include "ApplicationEnd/VistrelLink_VISTREL.h"

using namespace std::chrono_literals;
using namespace Vistrel;
using Vistrel::testing::ChildProcess;
using Vistrel::testing::RecordingApplication;

namespace {

std::string peerProgram()
{
    return (vistrel::testing::binaryDir() / "tests" / "app_plugin_peer").string();
}

} // namespace

// The peer serving a plug-in end, and this process's application end connected to it.
class PluginInterface : public ::testing::Test {
protected:
    void SetUp() override
    {
        peer = std::make_unique<ChildProcess>(peerProgram(), std::vector<std::string>{"serve"});
        auto const channel = peer->readLineStartingWith("CHANNEL ", 10s);
        ASSERT_TRUE(channel);
        link = std::make_unique<VistrelLink_VISTREL>(channel->substr(8), &application);
    }
    void TearDown() override
    {
        link.reset();
        if (peer) {
            peer->writeLine("quit");
            EXPECT_EQ(peer->waitForExit(10s), 0);
        }
    }

    // Takes tasks until count operations were called or a task failed.
    bool consumeUntil(std::size_t count, std::chrono::milliseconds timeout)
    {
        auto const deadline = std::chrono::steady_clock::now() + timeout;
        while (application.calls.size() < count && std::chrono::steady_clock::now() < deadline) {
            if (!link->consumeNextTask()) {
                std::this_thread::yield();
            }
        }
        return application.calls.size() >= count;
    }

    RecordingApplication application;
    std::unique_ptr<ChildProcess> peer;
    std::unique_ptr<VistrelLink_VISTREL> link;
};

namespace {

template <class T>
T sample(std::string const& payloadType)
{
    struct Bytes final : IPayload {
        explicit Bytes(Vistrel::testing::Bytes b)
            : bytes(std::move(b))
        {
        }
        char const* data() const override { return bytes.data(); }
        std::size_t size() const override { return bytes.size(); }
        Vistrel::testing::Bytes bytes;
    };
    std::unique_ptr<IPayload> payload = std::make_unique<Bytes>(Vistrel::testing::SampleBytes(payloadType));
    return VistrelLink<IVistrelApplication>::load<T>(payload);
}

} // namespace

TEST_F(PluginInterface, EveryPluginTaskReachesItsOperationWithItsPayload)
{
    peer->writeLine("send-all");
    ASSERT_TRUE(peer->readLineStartingWith("SENT ", 10s));
    auto const& rows = Vistrel::testing::AcceptedTasks();
    ASSERT_TRUE(consumeUntil(rows.size(), 20s)) << application.calls.size();
    ASSERT_EQ(application.calls.size(), 54u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].type);
        EXPECT_EQ(application.calls[i].first, rows[i].type);
        EXPECT_EQ(application.calls[i].second,
                  rows[i].payload.empty() ? std::string() : Vistrel::testing::SampleJson(rows[i].payload));
    }
    // Every task was logged as received, with its payload as JSON.
    auto const logged = [this](std::string const& text) {
        return std::count_if(application.infos.begin(), application.infos.end(),
                             [&text](std::string const& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_EQ(logged("Received: "), 54);
    EXPECT_EQ(logged("WindowManagement::showErrorMessage(std::string)"), 1);
    EXPECT_TRUE(application.criticals.empty());
}

TEST_F(PluginInterface, EveryCallToThePluginArrivesAsItsTask)
{
    auto* views = link->ViewManagementPLUGIN();
    auto* objects = link->CustomObjectsPLUGIN();
    auto* materials = link->MaterialsPLUGIN();
    views->addPreset(sample<ViewManagement::VisualPreset>("Vistrel::ViewManagement::VisualPreset"));
    views->addView(sample<ViewManagement::View>("Vistrel::ViewManagement::View"));
    views->modifyView(sample<ViewManagement::View>("Vistrel::ViewManagement::View"));
    views->selectView("guid-1");
    views->selectDocument("guid-1");
    views->syncCameraPose(sample<ViewManagement::CameraPose>("Vistrel::ViewManagement::CameraPose"));
    views->syncCameraProjection(sample<ViewManagement::Camera>("Vistrel::ViewManagement::Camera"));
    views->syncSunPosition(sample<ViewManagement::SunPosition>("Vistrel::ViewManagement::SunPosition"));
    views->syncPreset("guid-1");
    views->modifyPreset(sample<ViewManagement::VisualPreset>("Vistrel::ViewManagement::VisualPreset"));
    views->deletePreset("guid-1");
    objects->create(sample<CustomObjects::CustomObject::Type>("Vistrel::CustomObjects::CustomObject::Type"));
    objects->update(sample<CustomObjects::CustomObject>("Vistrel::CustomObjects::CustomObject"));
    objects->beginUpdate();
    objects->endUpdate();
    objects->move();
    link->WindowManagementPLUGIN()->onCloseMainView();
    materials->UpdateSelection(
        sample<Materials::Listing::MaterialEntryId>("Vistrel::Materials::Listing::MaterialEntryId"));
    materials->SaveSelected();
    materials->GetEntriesAsync();
    materials->ModifySelected(sample<Materials::MaterialData>("Vistrel::Materials::MaterialData"));
    materials->UpdateEntry(sample<Materials::Listing::MaterialEntry>("Vistrel::Materials::Listing::MaterialEntry"));
    materials->ImportMaterialAsync(sample<Materials::ImportData>("Vistrel::Materials::ImportData"));
    materials->ExportMaterialAsync(sample<std::string>("std::string"));
    materials->SetImportedTexturesPath(sample<std::string>("std::string"));
    link->AssetsPLUGIN()->BeginAssetPlacement(
        sample<Assets::Placement::AssetPlacementEventArgs>("Vistrel::Assets::Placement::AssetPlacementEventArgs"));

    for (auto const& row : Vistrel::testing::SentTasks()) {
        SCOPED_TRACE(row.type);
        auto const line = peer->readLineStartingWith("GOT ", 10s);
        ASSERT_TRUE(line);
        std::string const expected =
            "GOT " + row.type + " "
            + (row.payload.empty() ? std::string("-")
                                   : Vistrel::testing::Hex(Vistrel::testing::SampleBytes(row.payload)));
        EXPECT_EQ(*line, expected);
    }
    // The send lines: no type and no JSON for a task without payload.
    EXPECT_NE(std::find_if(application.infos.begin(), application.infos.end(),
                           [](std::string const& line) {
                               return line.find("Send: WindowManagementPLUGIN::onCloseMainView") != std::string::npos;
                           }),
              application.infos.end());
}

TEST_F(PluginInterface, AnUnreadablePayloadEndsItsTaskAndTheNextOneIsTaken)
{
    // showErrorMessage needs a text: 8 bytes of length at least. Then an empty text, then a task
    // for an interface nothing carries out, then one more task.
    application.withViews = false;
    peer->writeLine("send WindowManagement::showErrorMessage 0102");
    peer->writeLine("send WindowManagement::showErrorMessage 0000000000000000");
    peer->writeLine("send ViewManagementVISTREL::clear -");
    peer->writeLine("send WindowManagement::openAbout deadbeef");
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(peer->readLineStartingWith("SENT ", 10s));
    }
    std::vector<std::string> failures;
    auto const deadline = std::chrono::steady_clock::now() + 20s;
    while (application.calls.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        try {
            link->consumeNextTask();
        } catch (std::exception const& error) {
            failures.emplace_back(error.what());
        }
    }
    // The error names the task and what its payload was to hold.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].rfind("The payload of WindowManagement::showErrorMessage holds no std::string: ", 0), 0u)
        << failures[0];
    ASSERT_EQ(application.calls.size(), 2u);
    EXPECT_EQ(application.calls[0], std::make_pair(std::string("WindowManagement::showErrorMessage"),
                                                   Vistrel::CerealSerialisable<std::string>(std::string()).json()));
    EXPECT_EQ(application.calls[1].first, "WindowManagement::openAbout");
    // A task for a panel this build leaves out is a note of the log, not a warning a person sees.
    EXPECT_TRUE(application.warnings.empty());
    EXPECT_NE(std::find_if(application.infos.begin(), application.infos.end(),
                           [](std::string const& line) {
                               return line.find("ViewManagementVISTREL::clear") != std::string::npos;
                           }),
              application.infos.end());
}
