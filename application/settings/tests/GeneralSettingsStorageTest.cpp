// The general settings file: reading into the live settings, writing back, and damaged files.
#include <gtest/gtest.h>

#include "UnreadableFiles.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "DiskFull.h"
#include "SettingsTestSupport.h"
#include "TestEnvironment.h"
#include "settings/GeneralSettingsStorage.h"
#include "settings/SettingsFiles.h"

using namespace Vistrel;
using namespace Vistrel::Settings;
using Vistrel::Settings::Storage::GeneralSettingsStorage;

class GeneralSettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        live = &Vistrel::testing::ResetLiveSettings();
        file = GeneralSettingsStorage::filePath();
        std::filesystem::remove_all(file.parent_path());
    }

    // Reads as the storage's constructor does.
    static bool read() { return GeneralSettingsStorage::readFromDisk(); }

    std::filesystem::path kept() const
    {
        auto path = file;
        path += ".damaged";
        return path;
    }

    Settings::Settings* live = nullptr;
    std::filesystem::path file;
};

TEST_F(GeneralSettingsFile, MissingFileKeepsEverySettingAndMakesTheFolder)
{
    Vistrel::testing::QtWarnings warnings;
    EXPECT_TRUE(read());
    EXPECT_TRUE(warnings.lines.empty());
    EXPECT_TRUE(std::filesystem::is_directory(file.parent_path()));
    EXPECT_TRUE(*live == Settings::Settings());
}

TEST_F(GeneralSettingsFile, AFileWithOneKeyAppliesItAndNamesTheOthersMissing)
{
    Vistrel::testing::WriteText(file, R"({"ShowFirstTips": false})");
    int events = 0;
    live->ShowFirstTips.addChangedEvent([&](bool) { ++events; });
    Vistrel::testing::QtWarnings warnings;
    EXPECT_TRUE(read());
    EXPECT_FALSE(live->ShowFirstTips.get());
    EXPECT_EQ(events, 1);
    ASSERT_EQ(warnings.lines.size(), 47u);
    EXPECT_EQ(warnings.lines.front(), "Couldn't find json field AutoResolution");
    EXPECT_FALSE(std::filesystem::exists(kept()));
}

// A value of the wrong kind spoils only its own key: the others are applied, the file is kept
// aside for the user, and the read reports failure.
struct WrongValueCase {
    std::string name;
    std::string text;
};

class GeneralSettingsWrongValue : public GeneralSettingsFile, public ::testing::WithParamInterface<WrongValueCase> {};

TEST_P(GeneralSettingsWrongValue, SkipsTheKeyKeepsTheFileAsideAndAppliesTheRest)
{
    Vistrel::testing::WriteText(file, GetParam().text);
    EXPECT_FALSE(read());
    EXPECT_FALSE(live->ShowFirstTips.get());
    EXPECT_EQ(live->CustomWindowCaption.get(), "Studio");
    EXPECT_EQ(Vistrel::testing::ReadText(kept()), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GeneralSettingsWrongValue,
    ::testing::Values(
        WrongValueCase{"NumberForBool",
                       R"({"AutoResolution": 1, "CustomWindowCaption": "Studio", "ShowFirstTips": false})"},
        WrongValueCase{"NumberForString",
                       R"({"Language": 3, "CustomWindowCaption": "Studio", "ShowFirstTips": false})"},
        WrongValueCase{"StringForFloat",
                       R"({"MouseSmoothing": "x", "CustomWindowCaption": "Studio", "ShowFirstTips": false})"},
        WrongValueCase{"BoolForEnumeration",
                       R"({"StereoMode": true, "CustomWindowCaption": "Studio", "ShowFirstTips": false})"},
        WrongValueCase{"NullForFloat",
                       R"({"SpectatorHeight": null, "CustomWindowCaption": "Studio", "ShowFirstTips": false})"},
        // Numbers the setting's type cannot hold.
        WrongValueCase{"HugeFractionForEnumeration",
                       R"({"StereoMode": 5.8e116, "CustomWindowCaption": "Studio", "ShowFirstTips": false})"},
        WrongValueCase{"HugeFractionForInteger",
                       R"({"CustomUiOverlayAnchor": 1e20, "CustomWindowCaption": "Studio", "ShowFirstTips": false})"},
        WrongValueCase{
            "IntegerAboveTheInteger",
            R"({"CustomUiOverlayAnchor": 2147483648, "CustomWindowCaption": "Studio", "ShowFirstTips": false})"},
        WrongValueCase{"NegativeForUnsigned",
                       R"({"ScreenshotHotKeyPureKey": -1, "CustomWindowCaption": "Studio", "ShowFirstTips": false})"}),
    [](auto const& info) { return info.param.name; });

TEST_F(GeneralSettingsFile, NumbersTakeBooleansAndCutFractions)
{
    Vistrel::testing::WriteText(
        file,
        R"({"CustomUiOverlayAnchor": -2147483648.9, "MouseSmoothing": true, "StereoMode": 2.7, "ScreenshotHotKeyPureKey": 4294967295.5})");
    EXPECT_TRUE(read());
    EXPECT_EQ(live->CustomUiOverlayAnchor.get(), -2147483648);
    EXPECT_FLOAT_EQ(live->MouseSmoothing.get(), 1.0f);
    EXPECT_EQ(static_cast<int>(live->StereoMode.get()), 2);
    EXPECT_EQ(live->ScreenshotHotKeyPureKey.get(), 4294967295u);
}

TEST_F(GeneralSettingsFile, UnreadableFilesAreKeptAsideAndChangeNothing)
{
    for (std::string const& text : {std::string(), std::string("{\"ShowFirstTips\": fal"), std::string("[1, 2]")}) {
        SCOPED_TRACE(text);
        std::filesystem::remove(kept());
        Vistrel::testing::WriteText(file, text);
        EXPECT_FALSE(read());
        EXPECT_TRUE(*live == Settings::Settings());
        EXPECT_TRUE(live->ShowFirstTips.get());
        EXPECT_EQ(Vistrel::testing::ReadText(kept()), text);
    }
}

// Only a regular file within the bound is read: in the settings file's place a FIFO, a folder or
// a huge file is refused at once and changes nothing.
TEST_F(GeneralSettingsFile, WhatIsNoRegularFileWithinTheBoundIsRefusedUnread)
{
    auto const others = file.parent_path() / "unreadable";
    for (auto const& unreadable : vistrel::testing::makeUnreadableFiles(others, "settings", 4u << 20)) {
        if (unreadable.kind == "endless device") {
            continue;
        }
        SCOPED_TRACE(unreadable.kind);
        std::filesystem::remove_all(file);
        std::filesystem::rename(unreadable.path, file);
        EXPECT_FALSE(read());
        EXPECT_TRUE(*live == Settings::Settings());
        std::filesystem::remove_all(file);
    }
}

TEST_F(GeneralSettingsFile, WritesAllKeysSortedWithFourSpacesAndAFinalLineBreak)
{
    EXPECT_TRUE(GeneralSettingsStorage::writeToDisk());
    std::string const text = Vistrel::testing::ReadText(file);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_NE(text.find("\n    \"AutoResolution\": true,"), std::string::npos);
    EXPECT_NE(text.find("\"SpectatorHeight\": 1.6799999475479126"), std::string::npos);
    nlohmann::json const json = nlohmann::json::parse(text);
    EXPECT_EQ(json.size(), 48u);
    std::string previous;
    std::size_t position = 0;
    for (auto const& [key, value] : json.items()) {
        std::size_t const at = text.find("\"" + key + "\"");
        EXPECT_GT(at, position);
        EXPECT_LT(previous, key);
        position = at;
        previous = key;
    }
}

TEST_F(GeneralSettingsFile, ValuesSurviveAWriteAndARead)
{
    live->Language.set("Deutsch");
    live->SpectatorHeight.set(1.75f);
    live->ScreenshotAutoFolder.set("/tmp/shots");
    live->LastUsedAssetSource.set(static_cast<Assets::AssetSourceType>(2));
    EXPECT_TRUE(GeneralSettingsStorage::writeToDisk());
    Vistrel::testing::ResetLiveSettings();
    EXPECT_TRUE(read());
    EXPECT_EQ(live->Language.get(), "Deutsch");
    EXPECT_FLOAT_EQ(live->SpectatorHeight.get(), 1.75f);
    EXPECT_EQ(live->ScreenshotAutoFolder.get(), "/tmp/shots");
    EXPECT_EQ(static_cast<int>(live->LastUsedAssetSource.get()), 2);
}

TEST_F(GeneralSettingsFile, ANonFiniteFloatIsWrittenAsItsDefaultSoTheFileStaysReadable)
{
    live->MouseSmoothing.set(std::numeric_limits<float>::quiet_NaN());
    live->MoveSpeedMultiplier.set(std::numeric_limits<float>::infinity());
    live->ShowFirstTips.set(false);
    EXPECT_TRUE(GeneralSettingsStorage::writeToDisk());
    Vistrel::testing::ResetLiveSettings();
    EXPECT_TRUE(read());
    EXPECT_FLOAT_EQ(live->MouseSmoothing.get(), 1.5f);
    EXPECT_FLOAT_EQ(live->MoveSpeedMultiplier.get(), 1.0f);
    EXPECT_FALSE(live->ShowFirstTips.get());
}

TEST_F(GeneralSettingsFile, TheStorageReadsWhenMadeAndWritesWhenReleased)
{
    Vistrel::testing::WriteText(file, R"({"SuppressUpdateCheck": true})");
    {
        GeneralSettingsStorage storage;
        EXPECT_TRUE(live->SuppressUpdateCheck.get());
        live->UseOfflineAssets.set(true);
    }
    nlohmann::json const json = nlohmann::json::parse(Vistrel::testing::ReadText(file));
    EXPECT_EQ(json.at("UseOfflineAssets"), true);
    EXPECT_EQ(json.at("SuppressUpdateCheck"), true);
}

TEST(SettingsFiles, AFailedReplaceLeavesTheOldFileWhole)
{
    auto const folder = vistrel::testing::runRoot() / "atomic";
    std::filesystem::remove_all(folder);
    auto const target = folder / "target";
    // A folder with content in the target's place: the final rename must fail.
    Vistrel::testing::WriteText(target / "inside", "old");
    EXPECT_THROW(SettingsFiles::writeAtomically(target, "new"), std::runtime_error);
    EXPECT_EQ(Vistrel::testing::ReadText(target / "inside"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);

    std::filesystem::remove_all(target);
    Vistrel::testing::WriteText(target, "old");
    // A full disk: the reason, and the old file whole.
    try {
        vistrel::testing::DiskFull const full;
        SettingsFiles::writeAtomically(target, std::string(4096, 'n'));
        ADD_FAILURE() << "a write onto a full disk succeeded";
    } catch (std::runtime_error const& error) {
        EXPECT_NE(std::string(error.what()).find("cannot write"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("File too large"), std::string::npos) << error.what();
    }
    EXPECT_EQ(Vistrel::testing::ReadText(target), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    SettingsFiles::writeAtomically(target, "new");
    EXPECT_EQ(Vistrel::testing::ReadText(target), "new");
}

// Seeds of the general settings file's fuzz target.
TEST(FuzzSeeds, DISABLED_GeneralSettings)
{
    auto const corpus = vistrel::testing::fuzzCorpusDir("settings_general_file_fuzz");
    nlohmann::json json;
    Vistrel::Settings::Storage::to_json(json, Settings::Settings());
    Vistrel::testing::WriteText(corpus / "defaults.json", json.dump(4) + "\n");
    Vistrel::testing::WriteText(corpus / "one_key.json", R"({"ShowFirstTips": false})");
    Vistrel::testing::WriteText(corpus / "wrong_kinds.json",
                                R"({"AutoResolution": 1, "Language": 3, "StereoMode": true, "MouseSmoothing": null})");
    Vistrel::testing::WriteText(corpus / "array.json", "[1, 2]");
    Vistrel::testing::WriteText(corpus / "cut.json", "{\"ShowFirstTips\": fal");
    Vistrel::testing::WriteText(
        corpus / "huge_numbers.json",
        R"({"StereoMode": 5.8e116, "CustomUiOverlayAnchor": 1e20, "ScreenshotHotKeyPureKey": -1})");
}
