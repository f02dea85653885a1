// Older XML presets.
#include <gtest/gtest.h>

#include "SettingsTestSupport.h"
#include "TestEnvironment.h"
#include "UnreadableFiles.h"
#include "settings/IHorizonTexturesProvider.h"
#include "settings/LegacySettingsImporter.h"

using namespace Vistrel::Settings;

class FixedHorizons final : public IHorizonTexturesProvider {
public:
    std::vector<HorizonTexture> GetAvailableTextures() const override
    {
        return {{"/data/Razovavo/city.jpg", "city"},
                {"/data/Razovavo/fieldsClear", "fieldsClear"},
                {"/data/Razovavo/whiteGround.png", "whiteGround"}};
    }
};

class LegacyImport : public ::testing::Test {
protected:
    VisualSettings import(std::string const& body)
    {
        auto const path = vistrel::testing::runRoot()
                          / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".xml");
        Vistrel::testing::WriteText(path, "<?xml version=\"1.0\"?>\n<VisualSettings>\n" + body + "</VisualSettings>\n");
        return importer.Import(path.string());
    }
    FixedHorizons horizons;
    LegacySettingsImporter importer{&horizons};
};

TEST_F(LegacyImport, ReadsTheSettingsItNamesAndKeepsDefaultsElsewhere)
{
    VisualSettings const s =
        import("<DofFocalPoint>3.5</DofFocalPoint><RenderingStyle>2</RenderingStyle>"
               "<DofAutofocus>false</DofAutofocus><SkyboxFile>/sky/a.hdr</SkyboxFile>"
               "<ScreenshotResolutionX>2048</ScreenshotResolutionX><Saturation>abc</Saturation>"
               "<RenderQuality>3</RenderQuality><TwoPointPrespectiveEnabled>true</TwoPointPrespectiveEnabled>");
    EXPECT_FLOAT_EQ(s.DofFocalPoint.get(), 3.5f);
    EXPECT_EQ(s.RenderingStyle.get(), Vistrel::BasicTypes::RenderingStyle::Polystyrol);
    EXPECT_FALSE(s.DofAutoFocus.get());
    EXPECT_EQ(s.SkyboxFile.get(), "/sky/a.hdr");
    EXPECT_EQ(s.ScreenshotResolutionX.get(), 2048u);
    EXPECT_FLOAT_EQ(s.Saturation.get(), 0.0f);
    EXPECT_EQ(s.RenderQuality.get(), Vistrel::BasicTypes::RenderQuality::Ultra);
    EXPECT_EQ(s.ProjectionMode.get(), Vistrel::BasicTypes::ProjectionModes::TwoPointPerspective);
    EXPECT_FLOAT_EQ(s.ColorTemperature.get(), 6600.0f);
    EXPECT_FLOAT_EQ(s.WindIntensity.get(), 25.0f);
    EXPECT_EQ(s.RazovavOource.get(), "whiteGround");
}

TEST_F(LegacyImport, BooleansAreTrueOnlyWhenSpelledTrue)
{
    VisualSettings const s =
        import("<TwoPointPrespectiveEnabled>True</TwoPointPrespectiveEnabled><AutoContrast>true</AutoContrast>");
    EXPECT_EQ(s.ProjectionMode.get(), Vistrel::BasicTypes::ProjectionModes::Perspective);
    EXPECT_TRUE(s.AutoContrast.get());
}

struct HorizonCase {
    std::string name;
    std::string body;
    std::string source;
    float rotation;
};

class LegacyHorizon : public LegacyImport, public ::testing::WithParamInterface<HorizonCase> {};

TEST_P(LegacyHorizon, ChoosesThePlateOrTheSkybox)
{
    VisualSettings const s = import(GetParam().body);
    EXPECT_EQ(s.RazovavOource.get(), GetParam().source);
    EXPECT_FLOAT_EQ(s.HorizonRotation.get(), GetParam().rotation);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LegacyHorizon,
    ::testing::Values(
        HorizonCase{"PlateByPathEnd",
                    "<HorizonPlate>city.jpg</HorizonPlate><HorizonPlateRotation>45</HorizonPlateRotation>", "city",
                    45.0f},
        HorizonCase{"ClearWinsOverAMatchingPath",
                    "<HorizonPlate>Clear</HorizonPlate><HorizonPlateRotation>45</HorizonPlateRotation>", "[Clear]",
                    0.0f},
        HorizonCase{"UnknownPlate",
                    "<HorizonPlate>desert.jpg</HorizonPlate><HorizonPlateRotation>45</HorizonPlateRotation>", "[Clear]",
                    0.0f},
        HorizonCase{"EmptyPlateMatchesTheFirst", "<HorizonPlate></HorizonPlate>", "city", 0.0f},
        HorizonCase{"SkyboxWins",
                    "<HorizonPlate>city.jpg</HorizonPlate><HorizonPlateRotation>45</HorizonPlateRotation>"
                    "<SkyboxFromFile>true</SkyboxFromFile><SkyboxRotation>90</SkyboxRotation>",
                    "[Skybox]", 90.0f}),
    [](auto const& info) { return info.param.name; });

// A preset whose last character is cut after its first byte: the reader never steps past the end.
char const* const CutCharacterPreset = "<VisualSettings><HorizonPlate>city\xc4";

TEST_F(LegacyImport, FilesThatAreNoPresetsAreRefused)
{
    auto const folder = vistrel::testing::runRoot();
    std::vector<std::pair<std::string, std::string>> const files = {
        {"not_xml.xml", "this is not xml"},
        {"cut.xml", "<VisualSettings><Saturation>5</Satu"},
        {"empty.xml", ""},
        {"no_known_key.xml", "<VisualSettings><Other>1</Other></VisualSettings>"},
        {"deep.xml", ""},
        {"cut_character.xml", CutCharacterPreset},
    };
    std::string deep;
    for (int i = 0; i < 10000; ++i) {
        deep += "<a>";
    }
    for (auto const& [name, text] : files) {
        SCOPED_TRACE(name);
        Vistrel::testing::WriteText(folder / name, name == "deep.xml" ? deep : text);
        try {
            importer.Import((folder / name).string());
            FAIL() << "no error";
        } catch (std::runtime_error const& error) {
            EXPECT_STREQ(error.what(), "Wrong XML file format");
        }
    }
    EXPECT_THROW(importer.Import((folder / "missing.xml").string()), std::runtime_error);
    EXPECT_EQ(LegacySettingsImporter::LegacySettingsFileExtension, QString(".xml"));
}

// A preset is read only from a regular file of at most 4 MiB: a FIFO, a folder, a device or a
// larger file is refused at once, unread.
TEST_F(LegacyImport, WhatIsNoRegularFileWithinTheBoundIsRefusedUnread)
{
    for (auto const& unreadable :
         vistrel::testing::makeUnreadableFiles(vistrel::testing::runRoot() / "unreadable", "preset", 4u << 20)) {
        SCOPED_TRACE(unreadable.kind);
        EXPECT_THROW(importer.Import(unreadable.path.string()), std::runtime_error);
    }
}

TEST(FuzzSeeds, DISABLED_LegacyPresets)
{
    auto const corpus = vistrel::testing::fuzzCorpusDir("settings_legacy_preset_fuzz");
    Vistrel::testing::WriteText(
        corpus / "full.xml",
        "<?xml version=\"1.0\"?><VisualSettings><DofFocalPoint>3.5</DofFocalPoint><HorizonPlate>city.jpg</HorizonPlate>"
        "<HorizonPlateRotation>45</HorizonPlateRotation><SkyboxFromFile>false</SkyboxFromFile>"
        "<RenderQuality>3</RenderQuality><TwoPointPrespectiveEnabled>true</TwoPointPrespectiveEnabled></"
        "VisualSettings>");
    Vistrel::testing::WriteText(corpus / "cut.xml", "<VisualSettings><Saturation>5</Satu");
    Vistrel::testing::WriteText(corpus / "cut_character.xml", CutCharacterPreset);
    Vistrel::testing::WriteText(corpus / "comment.xml",
                                "<!-- old --><VisualSettings><Saturation>5</Saturation></VisualSettings>");
}
