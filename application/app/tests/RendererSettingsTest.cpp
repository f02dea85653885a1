// Settings reach the renderer's console variables: the application's renderer bridge, a real
// renderer without a display, and the settings updater as the core builds them.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <fstream>
#include <sstream>

#include "StudioRenderer.h"
#include "TestEnvironment.h"
#include "Vistrel.h"
#include "api/Api.h"
#include "render/VistrelApiInitializer.h"
#include "render/VistrelRenderWindow.h"
#include "settings/HorizonTexturesProvider.h"
#include "settings/RendererSettingsSetter.h"
#include "settings/RendererSettingsUpdater.h"
#include "settings/Settings.h"
#include "state/HmdState.h"
#include "state/ViewportInformationProvider.h"
#include "world/VistrelWorldApiCore.h"

using namespace Vistrel;

namespace {

class BridgeCamera final : public Renderer::IRendererCameraSetter {
public:
    void Set(CameraParams const& params, CameraTransitionFlags flags) override { Api::SetCameraParams(params, flags); }
};

class Started final : public RendererApi::IVistrelInstance {
public:
    bool IsRunning() override { return true; }
    std::unique_ptr<RendererApi::IVistrelApiScope> BeginApiScope() override { return nullptr; }
};

// The renderer's variables as its dump gives them (through the bridge, which must be ready).
std::map<std::string, std::string> rendererVariables()
{
    std::filesystem::path const file = vistrel::testing::runRoot() / "renderer-settings" / "values.cfg";
    std::filesystem::create_directories(file.parent_path());
    EXPECT_TRUE(Api::SaveConfig(file).isResolved());
    std::map<std::string, std::string> values;
    std::ifstream input(file);
    for (std::string line; std::getline(input, line);) {
        auto const blank = line.find(' ');
        if (blank != std::string::npos && line[0] != '#') {
            auto const value = line.find_first_not_of(' ', blank);
            values[line.substr(0, blank)] = value == std::string::npos ? std::string() : line.substr(value);
        }
    }
    return values;
}

} // namespace

TEST(RendererSettings, ChangesReachTheRenderersConsoleVariables)
{
    auto& settings = *Dependency<Settings::Settings>();
    std::shared_ptr<IVistrel> renderer = Vistrel::testing::studioRendererIn("renderer-settings");
    ASSERT_NE(renderer, nullptr);
    Api::Reset();
    Api::SetInstance(renderer);

    auto headset = std::make_shared<Hmd::HmdState>();
    ViewportInformationProvider viewport;
    Settings::HorizonTexturesProvider horizons(nullptr);
    Settings::RendererSettingsSetter setter(
        renderer, [](std::string const& name, std::string const& value) { Api::SetProperty(name, value); });
    BridgeCamera camera;
    Started started;
    auto updater =
        Settings::createRendererSettingsUpdater(&settings, &viewport, headset, &horizons, &setter, &started, &camera);
    started.OnVistrelStarted.call();
    settings.Saturation.set(40.0f);
    EXPECT_EQ(Api::GetProperty("r_postSaturation", false), "0.400000");
    EXPECT_EQ(Api::GetProperty("r_postSaturation", true), "") << "held back until the render window draws";

    {
        VistrelRenderWindow window(
            renderer, 1.0f, [] {}, nullptr, QSize(64, 48));
        Api::SetInitialized(true);
        EXPECT_EQ(std::stof(std::string(Api::GetProperty("r_postSaturation", true))), 0.4f)
            << "sent, then read back from the renderer";
        settings.RestMode.set(false);
        settings.BloomIntensity.set(30.0f);
        auto variables = rendererVariables();
        EXPECT_EQ(variables["r_postSaturation"].substr(0, 3), "0.4") << variables["r_postSaturation"];
        EXPECT_EQ(variables["r_restmode"], "1");
        EXPECT_EQ(variables["r_bloomIntensity"].substr(0, 3), "0.3");
        EXPECT_EQ(variables["vr_hmd"], "0");
        Api::SetInitialized(false);
    }
    static_cast<Settings::VisualSettings&>(settings) = Settings::VisualSettings();
    static_cast<Settings::GeneralSettings&>(settings) = Settings::GeneralSettings();
    updater.reset();
    Api::Reset();
}

// While the host's first model is on its way, the settings held back until the renderer started
// and what goes with the model (the host's date) wait for its first commit; a host that sends
// no model, or its next date first, does not keep them. Without a host they go when the renderer
// starts.
TEST(RendererSettings, HeldBackSettingsAndTheHostsDateGoWithTheHostsFirstModel)
{
    std::shared_ptr<IVistrel> renderer = Vistrel::testing::studioRendererIn("renderer-settings-host-world");
    ASSERT_NE(renderer, nullptr);
    VistrelRenderWindow window(
        renderer, 1.0f, [] {}, nullptr, QSize(64, 48));
    VistrelWorldApiCore world(renderer);
    // How the wait ends: the host's first commit, no model after all, or the host's next date.
    enum class End { Commit, NoModel, NextDate };
    struct Case {
        char const* name;
        bool hostExpected;
        End end;
        // The setting's value (the renderer keeps each case's: a new one per case).
        std::string saturation;
    };
    // The renderer's value as read back ("0.3" or "0.300000" for 0.3).
    auto const applied = [] { return std::string(Api::GetProperty("r_postSaturation", true)).substr(0, 3); };
    for (Case const& test :
         {Case{"no host", false, End::NoModel, "0.2"}, Case{"the host's model", true, End::Commit, "0.3"},
          Case{"a host without a model", true, End::NoModel, "0.4"},
          Case{"the host's next date first", true, End::NextDate, "0.5"}}) {
        SCOPED_TRACE(test.name);
        Api::Reset();
        Api::SetInstance(renderer);
        Api::ExpectHostWorld(test.hostExpected);
        Api::SetProperty("r_postSaturation", test.saturation);
        bool dated = false;
        Api::BufferWithHostWorld([&dated] { dated = true; });
        Api::SetInitialized(true);
        EXPECT_EQ(dated, !test.hostExpected);
        EXPECT_EQ(applied() == test.saturation, !test.hostExpected) << applied();
        // A setting given once the renderer runs goes at once.
        Api::SetProperty("r_postColorTemperatureStrength", "0.600000");
        EXPECT_EQ(std::string(Api::GetProperty("r_postColorTemperatureStrength", true)).substr(0, 3), "0.6");
        bool nextDated = false;
        if (test.end == End::Commit) {
            world.BeginUpdateWorld();
            world.UpdateWorld();
            world.EndUpdateWorld();
        } else if (test.end == End::NoModel) {
            Api::ExpectHostWorld(false);
        } else {
            Api::BufferWithHostWorld([&nextDated] { nextDated = true; });
            EXPECT_TRUE(nextDated);
        }
        EXPECT_TRUE(dated);
        EXPECT_EQ(applied(), test.saturation);
        EXPECT_FALSE(Api::IsHostWorldExpected());
        // Later ones go at once.
        bool later = false;
        Api::BufferWithHostWorld([&later] { later = true; });
        EXPECT_TRUE(later);
        Api::SetInitialized(false);
    }
    Api::Reset();
}
