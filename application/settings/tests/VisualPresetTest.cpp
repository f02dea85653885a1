// Visual presets as JSON text.
#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

#include "SettingsTestSupport.h"
#include "TestEnvironment.h"
#include "settings/VisualSettingsJson.h"

using namespace Vistrel::Settings;

namespace {

VisualSettings changedSettings()
{
    VisualSettings s;
    s.Saturation.set(42.5f);
    s.RenderingStyle.set(Vistrel::BasicTypes::RenderingStyle::LightView);
    s.RazovavOource.set("[Skybox]");
    s.SkyboxFile.set("/sky/a b.hdr");
    s.ScreenshotResolutionX.set(4000u);
    s.CloudContrails.set(-3);
    s.AutoExposure.set(false);
    return s;
}

} // namespace

TEST(VisualPreset, DefaultsGiveTheShortLayoutAndReadBack)
{
    std::string const text = visualSettingsToPreset(VisualSettings());
    EXPECT_EQ(text, "{\n  \"Settings\": {},\n  \"Version\": 2\n}");
    EXPECT_TRUE(presetToVisualSettings(text) == VisualSettings());
}

TEST(VisualPreset, AChangedPresetListsEveryKeyInOrderAndReadsBackEqual)
{
    VisualSettings const settings = changedSettings();
    std::string const text = visualSettingsToPreset(settings);
    EXPECT_EQ(text.rfind("{\n  \"Version\": 2,\n  \"Settings\": {\n    \"AutoContrast\": {\n      \"Value\": false", 0),
              0u);
    EXPECT_NE(text.find("\"Value\": 50.0"), std::string::npos);
    EXPECT_NE(text.back(), '\n');
    auto const json = nlohmann::ordered_json::parse(text);
    ASSERT_EQ(json.at("Settings").size(), 59u);
    EXPECT_EQ(json.at("Settings").begin().key(), "AutoContrast");
    EXPECT_EQ((--json.at("Settings").end()).key(), "PanoramaResolution");
    EXPECT_TRUE(presetToVisualSettings(text) == settings);
}

TEST(VisualPreset, MissingKeysAndEmptyTextGiveDefaults)
{
    EXPECT_TRUE(presetToVisualSettings("") == VisualSettings());
    EXPECT_TRUE(presetToVisualSettings("null") == VisualSettings());
    EXPECT_TRUE(presetToVisualSettings(R"({"Settings": [1]})") == VisualSettings());
    VisualSettings const one =
        presetToVisualSettings(R"({"Version": 1, "Settings": {"MoonSize": {"Value": 7}, "Unknown": 3}} trailing)");
    EXPECT_FLOAT_EQ(one.MoonSize.get(), 7.0f);
    VisualSettings expected;
    expected.MoonSize.set(7.0f);
    EXPECT_TRUE(one == expected);
    VisualSettings const cut =
        presetToVisualSettings(R"({"Settings": {"RenderingStyle": {"Value": 2.7}, "Saturation": {"Value": true}}})");
    EXPECT_EQ(cut.RenderingStyle.get(), Vistrel::BasicTypes::RenderingStyle::Polystyrol);
    EXPECT_FLOAT_EQ(cut.Saturation.get(), 1.0f);
}

// A preset whose version (4.4e90) no 32-bit integer holds; the key "Setngs" is misspelt.
std::string const HugeVersionPreset = R"({"Setngs": {}, "Version": 4)" + std::string(89, '4') + "0}";

struct BadPresetCase {
    std::string name;
    std::string text;
    std::string message;
};

class VisualPresetErrors : public ::testing::TestWithParam<BadPresetCase> {};

TEST_P(VisualPresetErrors, Throw)
{
    try {
        presetToVisualSettings(GetParam().text);
        FAIL() << "no error";
    } catch (std::exception const& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VisualPresetErrors,
    ::testing::Values(
        BadPresetCase{"Version3", R"({"Version": 3})", "Wrong version: should be version 2"},
        BadPresetCase{"Version0", R"({"Version": 0, "Settings": {}})", "Wrong version: should be version 2"},
        BadPresetCase{"NumberInsteadOfObject", R"({"Settings": {"Saturation": 5}})", "type_error"},
        BadPresetCase{"NoValue", R"({"Settings": {"Saturation": {}}})", "key 'Value' not found"},
        BadPresetCase{"StringForBool", R"({"Settings": {"AutoContrast": {"Value": "yes"}}})", "type_error"},
        BadPresetCase{"BoolForEnumeration", R"({"Settings": {"RenderQuality": {"Value": true}}})", "type_error"},
        BadPresetCase{"HugeFractionForEnumeration", R"({"Settings": {"RenderingStyle": {"Value": 5.5e22}}})",
                      "out_of_range"},
        BadPresetCase{"HugeVersion", HugeVersionPreset, "out_of_range"},
        BadPresetCase{"VersionBeyondInt", R"({"Version": 2147483650, "Settings": {}})", "out_of_range"},
        BadPresetCase{"NegativeForUnsigned", R"({"Settings": {"ScreenshotResolutionX": {"Value": -1}}})",
                      "out_of_range"},
        BadPresetCase{"FloatBeyondItsRange", R"({"Settings": {"Saturation": {"Value": 1e39}}})", "out_of_range"},
        BadPresetCase{"Malformed", R"({"Settings": )", "parse_error"}),
    [](auto const& info) { return info.param.name; });

TEST(VisualPreset, NonFiniteFloatsAreWrittenAsTheirDefaults)
{
    VisualSettings settings;
    settings.Saturation.set(std::numeric_limits<float>::quiet_NaN());
    settings.SunPower.set(33.0f);
    VisualSettings const read = presetToVisualSettings(visualSettingsToPreset(settings));
    EXPECT_FLOAT_EQ(read.Saturation.get(), 100.0f);
    EXPECT_FLOAT_EQ(read.SunPower.get(), 33.0f);
}

TEST(FuzzSeeds, DISABLED_VisualPresets)
{
    auto const corpus = vistrel::testing::fuzzCorpusDir("settings_visual_preset_fuzz");
    Vistrel::testing::WriteText(corpus / "defaults.json", visualSettingsToPreset(VisualSettings()));
    Vistrel::testing::WriteText(corpus / "changed.json", visualSettingsToPreset(changedSettings()));
    Vistrel::testing::WriteText(corpus / "version1.json", R"({"Version": 1, "Settings": {"MoonSize": {"Value": 7}}})");
    Vistrel::testing::WriteText(corpus / "no_value.json", R"({"Settings": {"Saturation": {}}})");
    Vistrel::testing::WriteText(corpus / "cut.json", R"({"Settings": )");
    Vistrel::testing::WriteText(corpus / "huge_number.json", R"({"Settings": {"RenderingStyle": {"Value": 5.5e22}}})");
    Vistrel::testing::WriteText(corpus / "huge_version.json", HugeVersionPreset);
}
