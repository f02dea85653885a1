// The in-viewport UI in the user's language: the installation's fonts serve every text of each
// shipped language's table with glyphs of their own in the font the language setting picks, and
// the table the application writes for German shows German texts in the settings menu.

#include "GuiTestSupport.h"

#include "rl/gui/kit/AppProviders.h"
#include "rl/gui/kit/FontCache.h"
#include "rl/gui/kit/GUI.h"
#include "rl/gui/kit/FrameworkElement.h"
#include "rl/gui/noesis/GuiServices.h"
#include "rl/gui/noesis/NoesisGuiLayer.h"
#include "rl/gui/noesis/VistrelProviders.h"

#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"

#include "TestEnvironment.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace vistrel::renderer::rl::gui::testing {
namespace localetest {

using namespace vistrel::renderer::rl::gui::noesis;

std::filesystem::path installedUi()
{
    return vistrel::testing::binaryDir() / "lib" / "SystemData" / "UI";
}

// The renderer's texts the application writes for a language ("" English), by key.
std::map<std::string, std::string> rendererTable(const std::string& language)
{
    const std::filesystem::path file = vistrel::testing::sourceDir() / "application/app/resources/Localization"
                                       / ("Renderer." + (language.empty() ? "" : language + ".") + "resx");
    pugi::xml_document document;
    EXPECT_TRUE(document.load_file(file.c_str())) << file;
    std::map<std::string, std::string> texts;
    for (const pugi::xml_node data : document.child("root").children("data")) {
        texts.emplace(data.attribute("name").value(), data.child("value").text().get());
    }
    return texts;
}

std::vector<uint32_t> codepoints(const std::string& text)
{
    std::vector<uint32_t> result;
    for (size_t i = 0; i < text.size();) {
        const auto byte = [&text](size_t at) { return uint32_t(static_cast<unsigned char>(text[at])); };
        const uint32_t first = byte(i);
        const size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
        uint32_t value = length == 1 ? first : first & (0x7Fu >> length);
        for (size_t k = 1; k < length && i + k < text.size(); ++k) {
            value = (value << 6) | (byte(i + k) & 0x3Fu);
        }
        result.push_back(value);
        i += length;
    }
    return result;
}

struct Locale {
    const char* setting; // g_locale
    const char* table; // the application's renderer table, or null
    const char* sample; // a text of the language when there is no table
    const char* family; // the installed family that serves "LocaleFont"
};

void PrintTo(const Locale& locale, std::ostream* out)
{
    *out << locale.setting;
}

class LocaleFonts : public ::testing::TestWithParam<Locale> {};

TEST_P(LocaleFonts, EveryTextOfTheLanguageHasGlyphsInItsFont)
{
    CVarRegistry registry;
    registry.g_locale.set(GetParam().setting, SignalingMode::Silent);
    VistrelFontProvider fonts(&registry, Noesis::MakePtr<NoesisApp::LocalFontProvider>(installedUi().c_str()));
    EXPECT_EQ(fonts.ResolveFamily("LocaleFont"), GetParam().family);
    Noesis::FontWeight weight = Noesis::FontWeight::Normal;
    Noesis::FontStretch stretch = Noesis::FontStretch::Normal;
    Noesis::FontStyle style = Noesis::FontStyle::Normal;
    const Noesis::FontSource source = fonts.MatchFont("", "LocaleFont", weight, stretch, style);
    ASSERT_TRUE(source.file) << "the installation carries the language's font";
    const std::vector<uint8_t>& bytes = source.file->GetBytes();

    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), FT_Long(source.faceIndex), &face), 0);
    EXPECT_EQ(std::string(face->family_name), GetParam().family);

    std::map<std::string, std::string> texts;
    if (GetParam().table != nullptr) {
        texts = rendererTable(GetParam().table);
        EXPECT_GT(texts.size(), 50u);
    } else {
        texts.emplace("sample", GetParam().sample);
    }
    for (const auto& [key, text] : texts) {
        for (const uint32_t c : codepoints(text)) {
            EXPECT_NE(FT_Get_Char_Index(face, c), 0u) << key << ": U+" << std::hex << c << " of \"" << text << "\"";
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, LocaleFonts,
    ::testing::Values(Locale{"en", "", nullptr, "Open Sans"}, Locale{"de", "de", nullptr, "Open Sans"},
                      Locale{"es", "es", nullptr, "Open Sans"}, Locale{"fr", "fr", nullptr, "Open Sans"},
                      Locale{"it", "it", nullptr, "Open Sans"}, Locale{"nl", "nl", nullptr, "Open Sans"},
                      Locale{"pl", "pl", nullptr, "Open Sans"}, Locale{"pt-BR", "pt-BR", nullptr, "Open Sans"},
                      // "Settings", "Loading, please wait"
                      Locale{"ja", nullptr, "設定。読み込み中です、お待ちください", "MotoyaLCedar"},
                      Locale{"zh-Hans", nullptr, "设置。正在加载，请稍候", "Noto Sans CJK SC"}),
    [](const auto& info) {
        std::string name = info.param.setting;
        std::erase(name, '-');
        return name;
    });

// The UI's font cache follows a change of the language setting: the same family then draws with
// the new language's font.
TEST(LocaleFontCache, FollowsTheLanguageSetting)
{
    CVarRegistry registry;
    Noesis::GUI::SetFontProvider(Noesis::MakePtr<VistrelFontProvider>(
        &registry, Noesis::MakePtr<NoesisApp::LocalFontProvider>(installedUi().c_str())));
    Noesis::FontCache& cache = Noesis::GetFontCache();
    cache.Reset();
    registry.g_locale.set("de", SignalingMode::Silent);
    const float latin = cache.Layout("LocaleFont", 20.0f, "設定").width;
    registry.g_locale.set("ja", SignalingMode::Silent);
    const float japanese = cache.Layout("LocaleFont", 20.0f, "設定").width;
    EXPECT_NEAR(japanese, 40.0f, 2.0f) << "two full-width characters";
    EXPECT_NE(latin, japanese) << "not the Latin font's stand-in marks";
    cache.Reset();
    Noesis::GUI::SetFontProvider(nullptr);
}

class ImmediateCommands : public GuiCommandQueue {
public:
    void enqueueLambda(const std::function<void()>& function) override { function(); }
};

class LocaleLayerTest : public LayerTest {
protected:
    // The settings menu opened, drawn with the texts of the table the application writes for the
    // language ("" English) and the language setting.
    std::vector<uint32_t> openMenu(const std::string& language, const char* setting)
    {
        if (layer) {
            layer->uninitialize();
            layer.reset();
        }
        // As the application writes it: "key,text", then key, comma and text a line, unquoted.
        const std::filesystem::path written = vistrel::testing::runRoot() / "locale-layer" / "displayText.csv";
        std::filesystem::create_directories(written.parent_path());
        {
            std::ofstream csv(written, std::ios::binary);
            csv << "key,text\n";
            for (const auto& [key, text] : rendererTable(language)) {
                csv << key << ',' << text << '\n';
            }
        }
        localization = ui::Localization();
        EXPECT_TRUE(
            localization.loadFile(filesystem->getDirectory(FileType::UI, DirType::ReadOnly) / "displayText.csv"));
        EXPECT_TRUE(localization.loadFile(written));
        registry.g_locale.set(setting, SignalingMode::Silent);
        startLayer(registry, commands, glm::uvec2(256, 160));
        drawLayer();
        Noesis::FrameworkElement* opener = element("SettingsButton");
        EXPECT_NE(opener, nullptr);
        if (opener == nullptr) {
            return {};
        }
        const Noesis::Rect button = opener->GetLayoutRect();
        EXPECT_TRUE(click(glm::ivec2(int(button.x + 5), int(button.y + 5))));
        return drawLayer();
    }

    CVarRegistry registry;
    ImmediateCommands commands;
};

TEST_F(LocaleLayerTest, TheGermanTableShowsInTheSettingsMenu)
{
    const std::vector<uint32_t> english = openMenu("", "en");
    const std::vector<uint32_t> german = openMenu("de", "de");
    ASSERT_EQ(english.size(), german.size());
    ASSERT_FALSE(german.empty());
    EXPECT_EQ(localization.getValue("renderer.settings.title"), "Einstellungen");
    size_t differing = 0;
    for (size_t i = 0; i < english.size(); ++i) {
        differing += english[i] != german[i];
    }
    EXPECT_GT(differing, 100u) << "the menu's words are German";
    EXPECT_EQ(openMenu("", "en"), english) << "and English again with the English table";
    EXPECT_EQ(validationErrors(), "");
}

} // namespace localetest
} // namespace vistrel::renderer::rl::gui::testing
