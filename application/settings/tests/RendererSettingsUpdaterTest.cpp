// What each setting change sends to the renderer: console variables and camera records.
#include <gtest/gtest.h>

#include <cmath>

#include "SettingsTestSupport.h"
#include "TestEnvironment.h"
#include "settings/RendererSettingsUpdater.h"
#include "settings/SettingsResolutionConverter.h"
#include "settings/VistrelSettingsApiCore.h"

using namespace Vistrel;
using namespace Vistrel::Settings;
using Sent = std::vector<std::pair<std::string, std::string>>;

namespace updater_test {

class FakeHeadset final : public Hmd::IHmdState {
public:
    bool enabled = false;
    std::vector<std::function<void()>> start, stop;
    bool isEnabled() override { return enabled; }
    void setEnabled(bool on) override { enabled = on; }
    void registerOnStartCallback(std::function<void()>&& c) override { start.push_back(std::move(c)); }
    void registerOnStopCallback(std::function<void()>&& c) override { stop.push_back(std::move(c)); }
    void unregisterAllOnStartCallbacks(std::function<void()>&&) override { start.clear(); }
    void unregisterAllOnStopCallbacks(std::function<void()>&&) override { stop.clear(); }
    void callOnStart() override
    {
        for (auto& c : start)
            c();
    }
    void callOnStop() override
    {
        for (auto& c : stop)
            c();
    }
};

class FakeViewport final : public IViewportInformationProvider {
public:
    double ratio = 0;
    double AspectRatio() override { return ratio; }
};

class OneHorizon final : public IHorizonTexturesProvider {
public:
    std::vector<HorizonTexture> GetAvailableTextures() const override { return {{"/data/Razovavo/city.jpg", "city"}}; }
};

class RecordingCamera final : public Renderer::IRendererCameraSetter {
public:
    std::vector<std::pair<CameraParams, CameraTransitionFlags>> records;
    void Set(CameraParams const& params, CameraTransitionFlags flags) override { records.emplace_back(params, flags); }
};

class Instance final : public RendererApi::IVistrelInstance {
public:
    bool IsRunning() override { return true; }
    std::unique_ptr<RendererApi::IVistrelApiScope> BeginApiScope() override { return nullptr; }
};

} // namespace updater_test

using namespace updater_test;

class SettingsToRenderer : public ::testing::Test {
protected:
    void SetUp() override
    {
        headset = std::make_shared<FakeHeadset>();
        updater = createRendererSettingsUpdater(&settings, &viewport, headset, &horizons, &setter, &instance, &camera);
    }
    // What the change sends, from a clean record.
    Sent after(std::function<void()> const& change)
    {
        sent.clear();
        camera.records.clear();
        change();
        return sent;
    }

    Settings::Settings settings;
    FakeViewport viewport;
    std::shared_ptr<FakeHeadset> headset;
    OneHorizon horizons;
    Sent sent;
    RendererSettingsSetter setter{nullptr,
                                  [this](std::string const& n, std::string const& v) { sent.emplace_back(n, v); }};
    RecordingCamera camera;
    Instance instance;
    std::shared_ptr<RendererSettingsUpdater> updater;
};

TEST_F(SettingsToRenderer, ValuesAreConvertedAndPrinted)
{
    struct Case {
        std::function<void(Settings::Settings&)> change;
        Sent expected;
    };
    std::vector<Case> const cases = {
        {[](auto& s) { s.BloomIntensity.set(30.0f); }, {{"r_bloomIntensity", "0.300000"}}},
        {[](auto& s) { s.Saturation.set(40.0f); }, {{"r_postSaturation", "0.400000"}}},
        {[](auto& s) { s.ColorTemperature.set(5000.0f); }, {{"r_postColorTemperature", "5000.000000"}}},
        {[](auto& s) { s.LightBrightness.set(50.0f); }, {{"r_lightBrightness", "0.062500"}}},
        {[](auto& s) { s.StarsMoonPower.set(50.0f); }, {{"r_starBrightness", "0.250000"}, {"g_moonPower", "0.250000"}}},
        {[](auto& s) { s.RestMode.set(false); }, {{"r_restmode", "1"}}},
        {[](auto& s) { s.RenderSoundSources.set(false); }, {{"s_renderSoundSources", "0"}}},
        {[](auto& s) { s.RenderingStyle.set(BasicTypes::RenderingStyle::Polystyrol); },
         {{"r_lightview", "0"}, {"r_polystyrolMode", "1"}, {"r_paperModelMode", "0"}}},
        {[](auto& s) { s.LightViewMinimum.set(7.0f); },
         {{"r_lightViewScaleMin", "0.000000"}, {"r_lightViewScaleMax", "0.000000"}}},
        {[](auto& s) { s.WindDirectionAngle.set(90.0f); }, {{"g_windDirection", "0.000000, 0, 1.000000"}}},
        {[](auto& s) { s.CloudContrails.set(-3); }, {{"r_cloudContrails", "-3"}}},
        {[](auto& s) { s.FramesPerSecond.set(BasicTypes::FramesPerSecond::Fps120); }, {{"rec_fps", "120"}}},
        {[](auto& s) { s.PanoramaResolution.set(BasicTypes::PanoramaResolution::High); },
         {{"pa_resolution", "8192"}, {"pa_resolution", "8192"}}},
        {[](auto& s) { s.AutoResolution.set(false); }, {{"r_subsampleAutomatic", "0"}, {"r_upscaleAutomatic", "0"}}},
        {[](auto& s) { s.RazovavOource.set("city"); },
         {{"r_skyboxFile", ""},
          {"r_skyBoxFromFile", "0"},
          {"r_horizonPlate", "1"},
          {"r_horizonPlateTexture", "/data/Razovavo/city.jpg"}}},
        {[](auto& s) { s.RazovavOource.set("[Clear]"); },
         {{"r_skyboxFile", ""}, {"r_skyBoxFromFile", "0"}, {"r_horizonPlate", "0"}}},
        {[](auto& s) { s.ScreenshotAutoFolder.set("/tmp"); }, {}},
        {[](auto& s) { s.ScreenshotResolution.set(BasicTypes::ScreenshotResolution::Window); },
         {{"r_captureOriginalRes", "1"}}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after([&] { cases[i].change(settings); }), cases[i].expected);
    }
}

TEST_F(SettingsToRenderer, TheStartPushesEverySettingAndTheHeadsetFlag)
{
    Sent const all = after([&] { instance.OnVistrelStarted.call(); });
    EXPECT_EQ(all.back(), (std::pair<std::string, std::string>("vr_hmd", "0")));
    auto const has = [&all](std::string const& name) {
        return std::any_of(all.begin(), all.end(), [&](auto const& entry) { return entry.first == name; });
    };
    for (char const* name : {"r_postAutoContrast", "r_bloomIntensity", "sys_spec", "r_captureResolution",
                             "sp_flysmoothing", "r_stereoMode"}) {
        EXPECT_TRUE(has(name)) << name;
    }
    EXPECT_FALSE(camera.records.empty());
    EXPECT_EQ(after([&] { settings.Saturation.set(100.0f); }), Sent{}) << "an equal value sends nothing";
}

TEST_F(SettingsToRenderer, CaptureResolutionFollowsTheViewportWithinTheLimit)
{
    struct Case {
        unsigned width;
        double ratio;
        std::string expected;
    };
    settings.ScreenshotResolution.set(BasicTypes::ScreenshotResolution::Custom);
    settings.ScreenshotViewportAspectRatio.set(true);
    for (Case const& c : std::vector<Case>{{4000, 2.0, "4000 2000"},
                                           {20000, 1.0, "8192 8192"},
                                           {20000, 50.0, "8192 164"},
                                           {1500, 0.0, "1500 1080"}}) {
        SCOPED_TRACE(c.expected);
        settings.ScreenshotResolutionX.set(c.width);
        viewport.ratio = c.ratio;
        Sent const s = after([&] { viewport.PropertyChanged.call(); });
        ASSERT_EQ(s.size(), 2u);
        EXPECT_EQ(s[1], (std::pair<std::string, std::string>("r_captureResolution", c.expected)));
    }
    settings.ScreenshotResolutionX.set(0u);
    EXPECT_EQ(after([&] { viewport.PropertyChanged.call(); }).size(), 1u) << "a null size is not sent";
    EXPECT_TRUE(Converter::SettingsResolutionConverter::IsNull(
        Converter::SettingsResolutionConverter::ConvertResolution(9, 1, 1, 1.0)));
}

TEST_F(SettingsToRenderer, DepthOfFieldOffKeepsTheUsersFocusInTheSettings)
{
    settings.DofStrength.set(30.0f);
    settings.DofFocalPoint.set(5.0f);
    after([&] { settings.DofStrength.set(0.0f); });
    EXPECT_FLOAT_EQ(settings.DofFocalPoint.get(), 5.0f);
    EXPECT_TRUE(settings.DofAutoFocus.get());
    ASSERT_EQ(camera.records.size(), 1u);
    EXPECT_FLOAT_EQ(camera.records[0].first.depthOfFieldFocusDistance, 0.1f);
    EXPECT_FALSE(camera.records[0].first.depthOfFieldAutofocus);
    after([&] { settings.DofStrength.set(30.0f); });
    ASSERT_EQ(camera.records.size(), 1u);
    EXPECT_FLOAT_EQ(camera.records[0].first.depthOfFieldAmount, 0.3f);
    EXPECT_FLOAT_EQ(camera.records[0].first.depthOfFieldFocusDistance, 5.0f);
    EXPECT_TRUE(camera.records[0].first.depthOfFieldAutofocus);
}

TEST_F(SettingsToRenderer, OrthographicProjectionUsesDefaultsAndKeepsThePosition)
{
    after([&] { settings.ProjectionMode.set(BasicTypes::ProjectionModes::Orthographic); });
    ASSERT_EQ(camera.records.size(), 1u);
    EXPECT_EQ(camera.records[0].second, CameraTransitionFlags(8));
    EXPECT_EQ(camera.records[0].first.getProjectionType(), CameraParams::ORTHOGRAPHIC);
    EXPECT_NEAR(camera.records[0].first.fieldOfView, static_cast<float>(M_PI / 2), 1e-6);
}

TEST_F(SettingsToRenderer, TheHeadsetSwitchesFieldOfViewAndFlag)
{
    settings.FieldOfView.set(60.0f);
    headset->enabled = true;
    Sent const s = after([&] { headset->callOnStart(); });
    EXPECT_EQ(s, (Sent{{"vr_hmd", "1"}}));
    ASSERT_GE(camera.records.size(), 1u);
    EXPECT_NEAR(camera.records[0].first.fieldOfView, static_cast<float>(M_PI / 2), 1e-6);
}

TEST(PluginSettingsRequests, OnlyOneVariableWithAOneLineValuePasses)
{
    std::vector<std::pair<std::string, std::string>> sent;
    VistrelSettingsApiCore api(
        RendererSettingsSetter(nullptr, [&](std::string const& n, std::string const& v) { sent.emplace_back(n, v); }));
    api.SetSettingsValue({"r_sectionPlane", "0 0 0 0"});
    api.SetSettingsValue({"r_fog", "not a number"});
    api.SetSettingsValue({"quit\nr_fog", "1"});
    api.SetSettingsValue({"r_fog 1; quit", ""});
    api.SetSettingsValue({"r_fog", "1\nquit"});
    api.SetSettingsValue({"", "1"});
    EXPECT_EQ(sent, (Sent{{"r_sectionPlane", "0 0 0 0"}, {"r_fog", "not a number"}}));
}
