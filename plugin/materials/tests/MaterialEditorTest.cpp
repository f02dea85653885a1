// The material editor of the open models, driven as the application's editor drives it: the list
// of the host's materials, a selection that makes the material current in the host, values that
// only preview in the renderer until they are saved in one undoable host operation, type changes
// with their start values, and the host's own material changes coming back as list events.
#include "ExportTestSupport.h"
#include "ApplicationEndProcess.h"
#include "PluginEndOverTheLink.h"
#include "RubyTestSupport.h"

#include "BitmapTools.h"
#include "CustomMaterialsViewModel.h"
#include "TextureFileExtensions.h"

#include "RenderModels.h"

#include "Communication/IVistrelLink.h"
#include "link/HostVersionReader.h"
#include "link/VistrelLink_CAD.h"
#include "localization/ResourceManager.h"
#include "rubyimpl/Sketchup.h"
#include "state/CameraSyncState.h"
#include "state/LiveUpdatesState.h"
#include "state/VistrelInstance.h"

#include <FreeImage.h>
#include <TestEnvironment.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <unistd.h>

using namespace Vistrel;
using namespace Vistrel::ExportTesting;
using namespace Vistrel::Sketchup::Plugin;
using Materials::Listing::MaterialEntryChangeAction;
using Sketchup::Testing::Eval;
using Sketchup::Testing::EvalLong;
using Sketchup::Testing::EvalString;

namespace Vistrel::MaterialTesting {

// Writes the colour as decimal channels, "200,50,50" for Brick. Alpha is left out, so a comparison
// through this text says nothing about transparency.
std::string rgb(const RGBA& colour)
{
    return std::to_string(colour.r) + "," + std::to_string(colour.g) + "," + std::to_string(colour.b);
}

// The application's editor: every answer as one line, and the last values it was sent.
class RecordingMaterialsPanel final : public Materials::IMaterialsVISTREL {
public:
    // The whole list becomes one line in the order received, with "*" after a selected entry, so a
    // single comparison checks names, order and selection together.
    void RetrieveEntries(const std::vector<Materials::Listing::MaterialEntry>& entries) override
    {
        std::string line = "RetrieveEntries";
        for (const auto& entry : entries) {
            line += " " + entry.name + (entry.isSelected ? "*" : "");
        }
        calls.push_back(line);
    }
    void MaterialEntryCollectionChanged() override { calls.push_back("MaterialEntryCollectionChanged"); }
    // The action is written as its number, and the name and colour follow when the change carries
    // an entry: "MaterialEntryChanged 1 Brick 10,20,30". Without an entry the line ends after the
    // number.
    void MaterialEntryChanged(const Materials::Listing::MaterialEntryChangeEventArgs& change) override
    {
        calls.push_back("MaterialEntryChanged " + std::to_string(static_cast<int>(change.action))
                        + (change.entry ? " " + change.entry->name + " " + rgb(change.entry->color) : ""));
    }
    // The line shows just the diffuse colour. The full values stay in selected, which the tests
    // copy, alter and send back as the application's editor would.
    void UpdateSelected(const Materials::MaterialData& data) override
    {
        calls.push_back("UpdateSelected " + rgb(data.albedoProperties.DiffuseColor));
        selected = data;
    }
    void ImportFinished() override { calls.push_back("ImportFinished"); }
    void ImportRequestOverwrite(const std::string& path) override { calls.push_back("ImportRequestOverwrite " + path); }

    // Counts the calls that begin with the given text, so "UpdateSelected" matches whatever colour
    // follows, while "UpdateSelected 200,50,50" asks for that colour.
    std::size_t count(const std::string& start) const
    {
        return static_cast<std::size_t>(std::count_if(
            calls.begin(), calls.end(), [&](const std::string& call) { return call.rfind(start, 0) == 0; }));
    }
    std::vector<std::string> calls;
    Materials::MaterialData selected;
};

// Stands in for the application's windows: requests to open or close one do nothing, and error
// texts are kept for the tests to compare.
class RecordingWindows final : public IWindowManagement {
public:
    void openMainView() override {}
    void closeMainView() override {}
    void openGeneralSettings() override {}
    void openAssetLibrary() override {}
    void openMaterials() override {}
    void openCustomObjects() override {}
    void openUploadManagement() override {}
    void openFeedback() override {}
    void openAbout() override {}
    void showErrorMessage(const std::string& text) override { errors.push_back(text); }
    void close() override {}
    std::vector<std::string> errors;
};

// A PNG header with its size and, when dotsPerMetre is not 0, a resolution chunk.
std::vector<char> pngHeader(std::uint32_t width, std::uint32_t height, std::uint32_t dotsPerMetre)
{
    // The length is given explicitly, here and for the other binary text below, so that the
    // string's size does not depend on where a zero byte stands.
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    // PNG numbers are four bytes with the highest first: 200 is appended as 00 00 00 c8.
    const auto word = [&bytes](std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<char>((value >> shift) & 0xff));
        }
    };
    // The length of the IHDR data: four bytes of width, four of height and the five bytes that
    // follow them.
    word(13);
    bytes += "IHDR";
    word(width);
    word(height);
    // This text ends in zero bytes; without the explicit 5 the string would stop after the second
    // byte and shift everything behind it.
    bytes += std::string("\x08\x02\x00\x00\x00", 5);
    // Zero takes the place of the chunk's checksum, here and in the chunks below, so these bytes
    // suit a reader that takes sizes from the header without verifying checksums. There is no
    // pixel data either.
    word(0);
    if (dotsPerMetre != 0) {
        // The pHYs data is nine bytes: the resolution across, the resolution down, and one byte
        // for the unit.
        word(9);
        bytes += "pHYs";
        word(dotsPerMetre);
        word(dotsPerMetre);
        // Unit 1 means dots per metre. With unit 0 the two numbers would give just the shape of a
        // pixel and no physical size.
        bytes.push_back('\x01');
        word(0);
    }
    word(0);
    bytes += "IEND";
    word(0);
    return {bytes.begin(), bytes.end()};
}

} // namespace Vistrel::MaterialTesting

using namespace Vistrel::MaterialTesting;

class MaterialEditor : public testing::Test {
protected:
    // googletest runs this once before the fixture's first test. The language is fixed because the
    // tests compare English texts.
    static void SetUpTestSuite()
    {
        Localization::ResourceManager::InitializeWithLanguage(
            (vistrel::testing::sourceDir() / "plugin/data/vistrel_plugin/Localization").string(), "en-US");
    }
    // Builds the scene the tests share: an opaque Brick on a face, a Glass with alpha 0.4 and an
    // Image3 with a texture. The observer is added before the model is created, so the editors can
    // hear of the model from its start.
    void SetUp() override
    {
        host.AddObserver(models.AppObserver());
        // The start_operation override notes each name and then calls the host's own through
        // super. It is defined after the materials are made, so $operations begins empty and
        // counts just the steps that a test causes.
        Eval(R"(
          $house = Sketchup.new_model('House', '')
          $wall = $house.entities.add_face([0, 0, 0], [100, 0, 0], [100, 100, 0])
          $brick = $house.materials.add('Brick')
          $brick.color = Sketchup::Color.new(200, 50, 50)
          $wall.material = $brick
          $glass = $house.materials.add('Glass')
          $glass.alpha = 0.4
          $image = $house.materials.add('Image3')
          $image.texture = '/pictures/wall.png'
          $operations = []
          def $house.start_operation(name, *rest)
            $operations << name
            super
          end
        )");
        instance.Start();
        ASSERT_TRUE(models.EnsureActiveModelIsRendered());
        // Starting and the first export have already made calls. Both records are emptied so that
        // the tests can compare exact counts and whole lists.
        application.world.clear();
        panel.calls.clear();
    }
    // The Ruby globals and the host's models outlive the fixture object, so models still open are
    // closed here; otherwise the next test would begin with them. The filter skips a model that is
    // already gone.
    void TearDown() override { Eval("Sketchup.models.select(&:valid?).each(&:close)"); }
    Materials::IMaterialsPLUGIN& editor() { return *models.MaterialsHandler(); }
    // Takes a Ruby expression such as "$brick", not a material's name, and asks the host for that
    // object's id.
    std::int64_t id(const char* material) { return EvalLong(std::string(material) + ".entityID"); }
    // Looks the editor up through the active entry at each call, so after a change of model it
    // gives the new model's. The cast is to a reference: an editor of another class throws
    // std::bad_cast instead of giving null.
    CustomMaterials::CustomMaterialsViewModel& viewModel()
    {
        return dynamic_cast<CustomMaterials::CustomMaterialsViewModel&>(*models.ActiveEntry()->MaterialEditor());
    }

    // The order of these members matters: models, the last, is built from references to those
    // above it, and since members are destroyed in reverse order it also goes first.
    Sketchup::SketchupApi::RubyImpl::Sketchup host;
    RecordingLogger logger;
    FakeApplication application;
    RendererApi::VistrelInstance instance{&application};
    WorldTransfer::LiveUpdatesState liveUpdates;
    Renderer::CameraSyncState cameraSync;
    RecordingMaterialsPanel panel;
    RecordingWindows windows;
    // The window management and the panel are handed over as functions that return the fixture's
    // recorders; the view management function returns null, so these tests run without one.
    Observers::RenderModels models{
        logger,
        host,
        instance,
        liveUpdates,
        {},
        [] {},
        [] {},
        Observers::CameraFollow{&host,
                                &cameraSync,
                                [] { return static_cast<ViewManagement::IViewManagementVISTREL*>(nullptr); },
                                {},
                                nullptr,
                                [this] { return &windows; },
                                [this] { return &panel; }},
        Observers::RegisteredModelEditors()};
};

// Follows one edit through its stages: listing, selection, preview, save, and a second save with
// nothing left to write. Each stage relies on the state the one before it leaves.
TEST_F(MaterialEditor, ListsSelectsPreviewsAndSavesAHostMaterial)
{
    editor().GetEntriesAsync();
    EXPECT_EQ((std::vector<std::string>{"RetrieveEntries Brick Glass Image3 wall.png"}), panel.calls)
        << "a textured Image material shows its picture's file name; nothing is current yet";

    panel.calls.clear();
    editor().UpdateSelection({id("$brick")});
    EXPECT_EQ("Brick", EvalString("$house.materials.current.name"));
    EXPECT_EQ(1u, panel.count("UpdateSelected 200,50,50")) << testing::PrintToString(panel.calls);
    EXPECT_EQ(1u, panel.count("MaterialEntryChanged 3")) << "the host made it current";
    EXPECT_FALSE(panel.selected.transparencyProperties.HasTransparency);
    // An opaque material still gets an opacity of 0.5 and a white tint, the values the editor
    // holds ready while HasTransparency is false.
    EXPECT_EQ(0.5, panel.selected.transparencyProperties.Opacity);
    EXPECT_EQ("255,255,255", rgb(panel.selected.transparencyProperties.TintColor));

    // New values preview in the renderer and the list, the host keeps its colour until saved.
    panel.calls.clear();
    // Starting from the values the panel was sent keeps the colour the one difference, so the
    // calls that follow can be put down to it.
    Materials::MaterialData data = panel.selected;
    data.albedoProperties.DiffuseColor = {10, 20, 30, 255};
    editor().ModifySelected(data);
    EXPECT_EQ(1u, panel.count("MaterialEntryChanged 1 Brick 10,20,30")) << testing::PrintToString(panel.calls);
    // The preview reaches the renderer as one AddMaterial inside one world update. SetUp emptied
    // the world's record, so the first export's materials do not count here.
    ASSERT_EQ(1u, application.world.named("AddMaterial").size()) << testing::PrintToString(application.world.calls);
    EXPECT_EQ(1u, application.world.named("BeginUpdateWorld").size());
    EXPECT_EQ("Color(200, 50, 50, 255)", EvalString("$brick.color.inspect"));
    EXPECT_TRUE(viewModel().HasUnsavedChanges());
    // A preview opens no host operation; otherwise trying out colours would fill the person's undo
    // list.
    EXPECT_EQ(0, EvalLong("$operations.length"));

    editor().SaveSelected();
    EXPECT_EQ("Color(10, 20, 30, 255)", EvalString("$brick.color.inspect"));
    EXPECT_EQ("Edit Material", EvalString("$operations.join(',')")) << "one undoable step";
    // Besides the host's colour, the save stores the editor's full values as an attribute of the
    // material. A missing attribute is nil, which to_s turns into the empty text.
    EXPECT_NE("", EvalString("$brick.get_attribute('Vistrel.Material', 'MaterialData').to_s"));
    EXPECT_FALSE(viewModel().HasUnsavedChanges());
    editor().SaveSelected();
    EXPECT_EQ(1, EvalLong("$operations.length")) << "nothing unsaved, nothing written";
}

// Values that end as the host holds them change nothing: the colour dialog closed without a choice
// sends the same values and entry again, a colour chosen and then chosen back sends two changes;
// the save after either writes no undo step and nothing into the document, before the material
// holds values of ours and after.
TEST_F(MaterialEditor, ASaveOfValuesThatChangeNothingWritesNothing)
{
    editor().UpdateSelection({id("$brick")});
    // Repeats the values and then sends an entry with the type and colour already held, so neither
    // call brings a difference.
    const auto sameAgain = [this](const Materials::MaterialData& loaded) {
        editor().ModifySelected(loaded);
        Materials::Listing::MaterialEntry entry;
        entry.id.id = id("$brick");
        entry.type = viewModel().Type();
        entry.color = loaded.albedoProperties.DiffuseColor;
        editor().UpdateEntry(entry);
    };
    // The first change really differs, and the second restores the loaded values. The save must
    // therefore compare with what the host holds, not merely note that changes came in.
    const auto andBack = [this](const Materials::MaterialData& loaded) {
        Materials::MaterialData other = loaded;
        other.albedoProperties.DiffuseColor = {1, 2, 3, 255};
        editor().ModifySelected(other);
        editor().ModifySelected(loaded);
    };
    const struct {
        const char* edit;
        std::function<void(const Materials::MaterialData&)> run;
    } edits[] = {{"the same values again", sameAgain}, {"a colour and back", andBack}};
    // Runs both edits and expects the operation count, the stored attribute and the host's colour
    // to stay put. The count is compared with the one just before the edit because the second
    // round starts with one operation already recorded.
    const auto nothingWritten = [&](const char* when, const std::string& stored) {
        for (const auto& edit : edits) {
            SCOPED_TRACE(std::string(edit.edit) + ", " + when);
            const std::int64_t steps = EvalLong("$operations.length");
            edit.run(viewModel().MakeData());
            editor().SaveSelected();
            EXPECT_EQ(steps, EvalLong("$operations.length")) << EvalString("$operations.join(',')");
            EXPECT_EQ(stored, EvalString("$brick.get_attribute('Vistrel.Material', 'MaterialData').to_s"));
            EXPECT_EQ("Color(200, 50, 50, 255)", EvalString("$brick.color.inspect"));
            EXPECT_FALSE(viewModel().HasUnsavedChanges());
        }
    };
    nothingWritten("none of our values stored", "");

    // Roughness is changed rather than the colour, so the material gets stored values while the
    // check for Color(200, 50, 50, 255) still holds in the second round.
    Materials::MaterialData rougher = viewModel().MakeData();
    rougher.reflectiveProperties.Roughness = 0.25;
    editor().ModifySelected(rougher);
    editor().SaveSelected();
    ASSERT_EQ("Edit Material", EvalString("$operations.join(',')")) << "a change is written";
    const std::string stored = EvalString("$brick.get_attribute('Vistrel.Material', 'MaterialData').to_s");
    ASSERT_NE("", stored);
    nothingWritten("our values stored", stored);
}

// The host's undo takes a saved edit of the shown material back, and its redo brings it again: the
// editor shows the values each gives it, not the ones it showed before (a person would think the
// undo had done nothing).
TEST_F(MaterialEditor, TheHostsUndoAndRedoOfTheShownMaterialShowInTheEditor)
{
    editor().UpdateSelection({id("$brick")});
    Materials::MaterialData data = panel.selected;
    data.albedoProperties.DiffuseColor = {10, 20, 30, 255};
    editor().ModifySelected(data);
    editor().SaveSelected();
    ASSERT_EQ("Color(10, 20, 30, 255)", EvalString("$brick.color.inspect"));

    panel.calls.clear();
    // Emptied so that the loop below sees just the lines logged during the undo.
    logger.lines.clear();
    Eval("$house.undo");
    ASSERT_EQ("Color(200, 50, 50, 255)", EvalString("$brick.color.inspect"));
    // The material is back to having no values of ours: nothing to warn a person of.
    for (const std::string& line : logger.lines) {
        // A log line begins with its level's number and a space; rfind from position 0 gives 0
        // exactly when the line starts that way, that is, when it is a warning.
        EXPECT_NE(line.rfind(std::to_string(static_cast<int>(LogLevel::Warning)) + " ", 0), 0u) << line;
    }
    // (once for each of the material's values the undo sets back: the last one shows them all)
    ASSERT_FALSE(panel.calls.empty());
    // The last call is compared rather than the number of calls, since an undo may refresh the
    // editor several times on the way to its final values.
    EXPECT_EQ("UpdateSelected 200,50,50", panel.calls.back()) << testing::PrintToString(panel.calls);
    panel.calls.clear();
    Eval("$house.redo");
    ASSERT_FALSE(panel.calls.empty());
    EXPECT_EQ("UpdateSelected 10,20,30", panel.calls.back()) << testing::PrintToString(panel.calls);

    // Another material's undo leaves the shown one as it is.
    editor().UpdateSelection({id("$glass")});
    panel.calls.clear();
    // The redo made Brick's edit undoable again, so this undo changes Brick while Glass is the one
    // shown.
    Eval("$house.undo");
    EXPECT_EQ(0u, panel.count("UpdateSelected")) << testing::PrintToString(panel.calls);
}

// The host's alpha of 0.4 arrives as HasTransparency with an opacity of 0.4, the counterpart of
// the opaque Brick, whose opacity of 0.5 has no part in its look.
TEST_F(MaterialEditor, ATransparentMaterialLoadsWithItsOpacityAndTint)
{
    editor().UpdateSelection({id("$glass")});
    EXPECT_TRUE(panel.selected.transparencyProperties.HasTransparency);
    EXPECT_NEAR(0.4, panel.selected.transparencyProperties.Opacity, 1e-9);
    EXPECT_EQ("255,255,255", rgb(panel.selected.albedoProperties.TintColor)) << "the tint belongs to transparency";
}

TEST_F(MaterialEditor, SelectingTheCurrentMaterialAgainOrNoneChangesOnlyWhatItMust)
{
    editor().UpdateSelection({id("$brick")});
    panel.calls.clear();
    editor().UpdateSelection({id("$brick")});
    // An id that none of the model's materials has is ignored and Brick stays current. That
    // differs from -1 below, which asks for no selection.
    editor().UpdateSelection({987654});
    EXPECT_TRUE(panel.calls.empty()) << testing::PrintToString(panel.calls);
    EXPECT_EQ("Brick", EvalString("$house.materials.current.name"));

    editor().GetEntriesAsync();
    EXPECT_EQ((std::vector<std::string>{"RetrieveEntries Brick* Glass Image3 wall.png"}), panel.calls)
        << "the selected entry is already shown: no second UpdateSelected";

    // -1 clears the selection on both sides: the host's current material becomes nil and the view
    // model holds -1.
    editor().UpdateSelection({-1});
    EXPECT_EQ("nil", EvalString("$house.materials.current.inspect"));
    EXPECT_EQ(-1, viewModel().SelectedId().id);
}

TEST_F(MaterialEditor, ATypeChangeGivesItsStartValuesAndAnUnknownTypeIsRefused)
{
    editor().UpdateSelection({id("$brick")});
    Materials::Listing::MaterialEntry entry;
    entry.id.id = id("$brick");
    const struct {
        Materials::VistrelMaterialType type;
        const char* check;
    } cases[] = {
        {Materials::VistrelMaterialType::SelfIlluminated, "emissive 5000"},
        {Materials::VistrelMaterialType::Water, "water colour from albedo"},
        {Materials::VistrelMaterialType::ClearCoat, "metal 1, roughness 0.5 where 0"},
    };
    // The types are applied one after another to the same material without loading it again, so
    // the start values pile up, and the checks after the loop find those of all three.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.check);
        entry.type = c.type;
        editor().UpdateEntry(entry);
        EXPECT_EQ(c.type, viewModel().Type());
        EXPECT_TRUE(viewModel().HasUnsavedChanges());
    }
    // The emissive strength of 5000 comes from the first change, the water colour 200,50,50 is
    // Brick's albedo copied by the second, and the metallic value 1 comes from the third.
    const auto data = viewModel().MakeData();
    EXPECT_EQ(5000.0, data.illuminationProperties.EmissiveStrength);
    EXPECT_EQ("200,50,50", rgb(data.waterProperties.WaterColor));
    EXPECT_EQ(1.0, data.reflectiveProperties.Metallic);
    EXPECT_TRUE(viewModel().Available(4) && !viewModel().Available(5)) << "clear coat shows reflection, not water";

    // A number without a type must leave the material as it was, here ClearCoat from the last
    // case, and be reported in the log.
    entry.type = static_cast<Materials::VistrelMaterialType>(9);
    editor().UpdateEntry(entry);
    EXPECT_EQ(Materials::VistrelMaterialType::ClearCoat, viewModel().Type());
    EXPECT_TRUE(logger.contains("material type 9 is not known"));
}

TEST_F(MaterialEditor, HostChangesOfMaterialsReachTheList)
{
    // A change made by the host comes with action 2, where the editor's own preview gives 1; an
    // added material gives 0 and one made current gives 3.
    Eval("$house.start_operation('Paint', true); $brick.color = Sketchup::Color.new(1, 2, 3); "
         "$house.commit_operation");
    EXPECT_EQ(1u, panel.count("MaterialEntryChanged 2 Brick 1,2,3")) << testing::PrintToString(panel.calls);
    Eval("$house.materials.add('Slate')");
    EXPECT_EQ(1u, panel.count("MaterialEntryChanged 0 Slate"));
    panel.calls.clear();
    // A removal makes the whole list be sent again instead of an event for the one entry, hence
    // the exact comparison of all calls.
    Eval("$house.materials.remove($glass)");
    EXPECT_EQ((std::vector<std::string>{"RetrieveEntries Brick Image3 wall.png Slate"}), panel.calls);
}

// Covers a host that creates a material as a side effect of making another current. The selection
// has to take the stray one out again and keep both its arrival and its removal from the panel.
TEST_F(MaterialEditor, AMaterialTheHostAddsWhileSelectingIsRemovedWithoutListEvents)
{
    // Replaces the setter on this one materials object. The stray is added before super makes the
    // choice, and the condition keeps a cleared selection from adding one.
    Eval(R"(
      def ($house.materials).current=(material)
        add('Stray copy') if material
        super
      end
    )");
    editor().UpdateSelection({id("$brick")});
    EXPECT_EQ("Brick,Glass,Image3", EvalString("$house.materials.map(&:name).join(',')"));
    EXPECT_EQ(0u, panel.count("MaterialEntryChanged 0")) << testing::PrintToString(panel.calls);
    EXPECT_EQ(0u, panel.count("RetrieveEntries"));
    EXPECT_TRUE(logger.contains("remove material with Name: Stray copy"));
}

TEST_F(MaterialEditor, APictureFileBecomesTheHostTextureAtItsPhysicalSize)
{
    // The process id in the name keeps test runs at the same time from writing to each other's
    // file.
    const auto file = std::filesystem::temp_directory_path() / ("tiles-" + std::to_string(::getpid()) + ".png");
    const auto bytes = pngHeader(200, 100, 2000);
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    editor().UpdateSelection({id("$brick")});
    Materials::MaterialData data = panel.selected;
    data.albedoProperties.DiffuseTexture.FilePath = file.string();
    data.albedoProperties.DiffuseTexture.IsEmbedded = false;
    editor().ModifySelected(data);
    editor().SaveSelected();
    EXPECT_EQ(file.string(), EvalString("$brick.texture.filename"));
    // 200 by 100 pixels at 2000 dots per metre: 0.1 by 0.05 m, the host keeping inches.
    EXPECT_NEAR(0.1 / 0.0254, std::stod(EvalString("$brick.texture.width.to_s")), 1e-6);
    EXPECT_NEAR(0.05 / 0.0254, std::stod(EvalString("$brick.texture.height.to_s")), 1e-6);
    std::filesystem::remove(file);
}

TEST(TextureFileExtensions, VideosAreToldByTheirExactExtension)
{
    // The cases sit at the edges of the rule: "a.b/clip.mkv" has an earlier dot, ".mov" has its
    // one dot in first place, "movie.mov.png" ends in another extension, and ".MOV" differs in
    // case.
    const struct {
        const char* path;
        bool video;
    } cases[] = {
        {"/videos/movie.mov", true},  {"clip.mp4", true}, {"a.b/clip.mkv", true},
        {"/videos/movie.MOV", false}, {".mov", false},    {"/videos/movie", false},
        {"movie.mov.png", false},     {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.video, Materials::Textures::TextureFileExtensions::IsVideoTextureFile(c.path)) << c.path;
    }
}

// A video texture cannot be the host's own: the host shows the video's still picture where there
// is one, else the material's colour (the still of the case before is taken away); the stored
// values keep the video.
TEST_F(MaterialEditor, AVideoTextureShowsItsStillPictureInTheHost)
{
    const auto still = std::filesystem::temp_directory_path() / ("still-" + std::to_string(::getpid()) + ".png");
    // The still has no resolution chunk; this test compares the texture's file name and not its
    // size.
    const auto bytes = pngHeader(8, 4, 0);
    std::ofstream(still, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The last case is no video because the extension is compared with its letter case, so its
    // path goes to the host as an ordinary texture although a still picture is given.
    const struct {
        const char* video;
        std::string stillPicture;
        std::string hostTexture;
    } cases[] = {
        {"/videos/movie.mov", still.string(), still.string()},
        // (another video: the same one again without its still changes nothing to write)
        {"/videos/clip.mov", "", ""},
        {"/videos/movie.MOV", still.string(), "/videos/movie.MOV"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.video) + " with still picture '" + c.stillPicture + "'");
        editor().UpdateSelection({id("$brick")});
        Materials::MaterialData data = panel.selected;
        data.albedoProperties.DiffuseTexture.FilePath = c.video;
        data.albedoProperties.DiffuseTexture.ThumbnailFilePath = c.stillPicture;
        data.albedoProperties.DiffuseTexture.IsEmbedded = false;
        editor().ModifySelected(data);
        editor().SaveSelected();
        EXPECT_EQ(c.hostTexture, EvalString("$brick.texture ? $brick.texture.filename : ''"));
        EXPECT_NE(std::string::npos,
                  EvalString("$brick.get_attribute('Vistrel.Material', 'MaterialData').to_s").find(c.video))
            << "the stored values keep the video";
        // Selecting the current material again sends nothing. Clearing the selection makes the
        // next round's UpdateSelection load the saved values into the panel afresh.
        editor().UpdateSelection({-1});
    }
    std::filesystem::remove(still);
}

// The empty lists belong to Shed, which has no materials: one when it is created and one when it
// is activated again, with House's list between them.
TEST_F(MaterialEditor, TheModelThatBecomesActiveShowsItsOwnList)
{
    Eval("$shed = Sketchup.new_model('Shed', '')");
    Eval("Sketchup.activate_model($house)");
    // Names House to the editors directly as well as through the host's activation; the expected
    // calls hold its list just once, so the two together count as one change.
    models.setActiveModel(host.ActiveModel());
    Eval("Sketchup.activate_model($shed)");
    EXPECT_EQ(
        (std::vector<std::string>{"RetrieveEntries", "RetrieveEntries Brick Glass Image3 wall.png", "RetrieveEntries"}),
        panel.calls)
        << "once per change of the active model";
}

// Takes one package through four stages that build on each other: export, import into a second
// model, import over a changed picture, and a file that is no package.
TEST_F(MaterialEditor, AMaterialExportedAsAPackageImportsIntoAnotherModel)
{
    namespace fs = std::filesystem;
    const auto folder = vistrel::testing::runRoot() / "editor-packages";
    // Files left by an earlier run would count as already imported pictures, so the folder is
    // emptied first.
    fs::remove_all(folder);
    fs::create_directories(folder / "pictures");
    const auto picture = pngHeader(8, 4, 0);
    std::ofstream((folder / "pictures/wall.png").string(), std::ios::binary)
        .write(picture.data(), static_cast<std::streamsize>(picture.size()));
    // Points the material at a picture that was just written, so the package has real bytes to
    // carry, and the file size can be compared after the import.
    Eval("$image.texture = '" + (folder / "pictures/wall.png").string() + "'");
    Eval("$image.color = Sketchup::Color.new(20, 120, 220)");
    const auto package = (folder / "image.vmat").string();

    editor().UpdateSelection({id("$image")});
    editor().ExportMaterialAsync(package);
    ASSERT_TRUE(fs::exists(package)) << testing::PrintToString(windows.errors);
    EXPECT_TRUE(windows.errors.empty()) << testing::PrintToString(windows.errors);

    // Into a second model, under a new name: one undoable step, the texture below the editor's folder.
    Eval(R"(
      $shed = Sketchup.new_model('Shed', '')
      $shed_operations = []
      def $shed.start_operation(name, *rest)
        $shed_operations << name
        super
      end
      Sketchup.activate_model($shed)
    )");
    // Brings the editors to Shed before the import, which goes into the active model; editor()
    // then leads to Shed's editor.
    models.setActiveModel(host.ActiveModel());
    editor().SetImportedTexturesPath((folder / "imported").string());
    panel.calls.clear();
    // The empty list at the end names the files that may be overwritten. Nothing has been imported
    // yet, so no question is expected.
    Materials::ImportData import{package, "Copied wall", {}};
    editor().ImportMaterialAsync(import);
    EXPECT_TRUE(windows.errors.empty()) << testing::PrintToString(windows.errors);
    EXPECT_EQ(1u, panel.count("ImportFinished")) << testing::PrintToString(panel.calls);
    EXPECT_EQ("Copied wall", EvalString("$shed.materials.current.name"));
    EXPECT_EQ("Import material", EvalString("$shed_operations.join(',')"));
    const auto imported = EvalString("$shed.materials.current.texture.filename");
    EXPECT_EQ(0u, imported.rfind((folder / "imported").string() + "/", 0)) << imported;
    // Just the beginning of the name is compared, which leaves room for something added after
    // "wall".
    EXPECT_EQ(0u, fs::path(imported).filename().string().rfind("wall", 0)) << "named after the host's picture";
    EXPECT_EQ(picture.size(), fs::file_size(imported));
    EXPECT_NE("", EvalString("$shed.materials.current.get_attribute('Vistrel.Material', 'MaterialData').to_s"));
    EXPECT_EQ(rgb(panel.selected.albedoProperties.DiffuseColor), "20,120,220") << testing::PrintToString(panel.calls);

    // The imported picture changed since: the application is asked before it is overwritten.
    std::ofstream(imported, std::ios::binary) << "changed";
    panel.calls.clear();
    editor().ImportMaterialAsync(import);
    // The question is the one call made: no ImportFinished follows, because the import has stopped
    // to wait for an answer.
    EXPECT_EQ((std::vector<std::string>{"ImportRequestOverwrite " + imported}), panel.calls);
    EXPECT_EQ(1, EvalLong("$shed_operations.length")) << "the host is left alone";
    import.overwriteFiles = {imported};
    // The same request, now with the picture's path in its list, goes through. The file returns to
    // the original size, which shows that "changed" was replaced.
    editor().ImportMaterialAsync(import);
    EXPECT_EQ(picture.size(), fs::file_size(imported));
    EXPECT_EQ(1, EvalLong("$shed.materials.length")) << "the material of that name is updated";

    // A file that is no package: the import ends and the designer is told why.
    panel.calls.clear();
    import.packageFile = (folder / "pictures/wall.png").string();
    editor().ImportMaterialAsync(import);
    // A failed import still reports that it has finished, so the application is not left waiting;
    // the reason goes to the window management.
    EXPECT_EQ((std::vector<std::string>{"ImportFinished"}), panel.calls);
    // The recorded errors are not emptied during this test, so the exact comparison also shows
    // that the steps before reported none.
    EXPECT_EQ((std::vector<std::string>{"Can't unpack Material Package file"}), windows.errors);
}

// A picture of the given size and resolution, 24 bits a pixel, encoded by FreeImage.
std::vector<char> encodedPicture(FREE_IMAGE_FORMAT format, unsigned width, unsigned height, unsigned dotsPerMetre)
{
    FIBITMAP* picture = FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), 24);
    FreeImage_SetDotsPerMeterX(picture, dotsPerMetre);
    FreeImage_SetDotsPerMeterY(picture, dotsPerMetre);
    FIMEMORY* memory = FreeImage_OpenMemory();
    std::vector<char> bytes;
    // When the encoding fails the result stays empty, which the caller has to check before it uses
    // the bytes.
    if (FreeImage_SaveToMemory(format, picture, memory, 0) != 0) {
        BYTE* data = nullptr;
        DWORD size = 0;
        // The acquired pointer leads into the memory stream's own buffer, so the bytes must be
        // copied before the stream is closed below.
        FreeImage_AcquireMemory(memory, &data, &size);
        bytes.assign(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    }
    FreeImage_CloseMemory(memory);
    FreeImage_Unload(picture);
    return bytes;
}

TEST(BitmapTools, PhysicalSizeFromThePicturesResolution)
{
    using namespace Vistrel::IO::BitmapTools;
    std::vector<char> truncated = pngHeader(200, 100, 2000);
    // Width and height take up bytes 16 to 23, so a cut at 30 leaves them whole and loses the
    // resolution. The answer must then be 1 by 1 metre.
    truncated.resize(30);
    // A photograph's proportions and resolution count as a PNG's do (254 dots per inch).
    const std::vector<char> jpeg = encodedPicture(FIF_JPEG, 200, 100, 10000);
    // Stops here if the encoding failed, because the next line takes 20 bytes from the start and
    // would run past the end of an empty picture.
    ASSERT_FALSE(jpeg.empty());
    const std::vector<char> cutJpeg(jpeg.begin(), jpeg.begin() + 20);
    // The size is pixels divided by dots per metre, 200 / 2000 = 0.1, and the scaled one divides
    // both sides by the longer: 0.1 and 0.05 become 1.0 and 0.5. A missing resolution gives 1 by 1
    // whatever the proportions. With zero pixels across, just that side falls back to 1.0, while
    // the height stays 100 / 2000 = 0.05.
    const struct {
        const char* name;
        std::vector<char> bytes;
        std::pair<double, double> size, scaled;
    } cases[] = {
        {"with resolution", pngHeader(200, 100, 2000), {0.1, 0.05}, {1.0, 0.5}},
        {"square", pngHeader(64, 64, 1000), {0.064, 0.064}, {1.0, 1.0}},
        {"no resolution", pngHeader(200, 100, 0), {1.0, 1.0}, {1.0, 1.0}},
        {"zero pixels", pngHeader(0, 100, 2000), {1.0, 0.05}, {1.0, 0.05}},
        {"truncated", truncated, {1.0, 1.0}, {1.0, 1.0}},
        {"not a picture", {'G', 'I', 'F', '8'}, {1.0, 1.0}, {1.0, 1.0}},
        {"JPEG", jpeg, {0.02, 0.01}, {1.0, 0.5}},
        {"JPEG cut off before its size", cutJpeg, {1.0, 1.0}, {1.0, 1.0}},
        {"BMP", encodedPicture(FIF_BMP, 64, 128, 1000), {0.064, 0.128}, {0.5, 1.0}},
        {"empty", {}, {1.0, 1.0}, {1.0, 1.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto size = GetPhysicalSizeInMeters(c.bytes);
        EXPECT_NEAR(c.size.first, size.first, 1e-12);
        EXPECT_NEAR(c.size.second, size.second, 1e-12);
        const auto scaled = GetPhysicalSizeInMetersScaledToOneMeter(c.bytes);
        EXPECT_NEAR(c.scaled.first, scaled.first, 1e-12);
        EXPECT_NEAR(c.scaled.second, scaled.second, 1e-12);
    }
}

// googletest skips a test with this prefix unless disabled tests are asked for. Run that way, it
// writes starting inputs for the fuzzer of the picture size reader and checks nothing.
TEST(BitmapTools, DISABLED_FuzzSeeds)
{
    const auto folder = vistrel::testing::fuzzCorpusDir("image_size_fuzz");
    int n = 0;
    for (const auto& bytes :
         {pngHeader(200, 100, 2000), pngHeader(64, 64, 0), encodedPicture(FIF_JPEG, 20, 10, 10000)}) {
        // The files are numbered png0, png1 and png2; the name says nothing about the format, as
        // the last one holds a JPEG.
        std::ofstream(folder / ("png" + std::to_string(n++)), std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
}

// The open models' editors with the plug-in's end of a real link, for a peer process to drive.
struct EditorOverTheLink {
    // The body runs after both members are built, so models can already give the handler that the
    // link's end passes the application's calls to.
    EditorOverTheLink() { end.plugin.materials = models.MaterialsHandler(); }

    // Declared before models, which keeps references to its parts: it is built first and destroyed
    // last.
    PluginEndOverTheLink end;
    // Wired as in the fixture, except that the window management and the panel come from the
    // link's glue. They are asked for at each use, so what the link offers at that moment counts.
    Observers::RenderModels models{
        end.logger,
        end.host,
        end.instance,
        end.liveUpdates,
        {},
        [] {},
        [] {},
        Observers::CameraFollow{&end.host,
                                &end.cameraSync,
                                [] { return static_cast<ViewManagement::IViewManagementVISTREL*>(nullptr); },
                                {},
                                nullptr,
                                [this] { return end.glue.WindowManagement(); },
                                [this] { return end.glue.MaterialsVISTREL(); }},
        Observers::RegisteredModelEditors()};
};

TEST(MaterialEditorAcrossProcesses, TheApplicationsEditorRecoloursAndSavesAHostMaterial)
{
    // These tests do not use the fixture, so they load the texts themselves.
    Localization::ResourceManager::InitializeWithLanguage(
        (vistrel::testing::sourceDir() / "plugin/data/vistrel_plugin/Localization").string(), "en-US");
    Eval(R"(
      $roofed = Sketchup.new_model('Roofed', '')
      $roof = $roofed.entities.add_face([0, 0, 0], [100, 0, 0], [100, 100, 0])
      $roofed.materials.add('Brick')
      $slate = $roofed.materials.add('Slate')
      $slate.color = Sketchup::Color.new(90, 90, 100)
      $roof.material = $slate
    )");
    EditorOverTheLink over;
    // Binds the parts of the link's end by position, not by name; adding or moving a member there
    // means changing this list and the one in the next test.
    auto& [host, channel, logger, cameraSync, liveUpdates, plugin, version, glue, instance] = over.end;
    auto& models = over.models;

    // The peer process is started before the instance. It plays the application's editor as its
    // "materials" part and writes the calls it receives to the report read below.
    ApplicationEndProcess application(channel, "materials-across-report.txt", "materials");
    ASSERT_TRUE(application.started());
    instance.Start();
    ASSERT_TRUE(models.EnsureActiveModelIsRendered());
    // The peer's calls are carried out here, in the test's own thread of control, until the host
    // shows the saved colour. The preview alone would not end the wait, since it leaves the host's
    // colour as it was.
    consumeUntil(glue.link(), [] { return EvalString("$slate.color.inspect") == "Color(10, 20, 30, 255)"; });
    EXPECT_EQ("Color(10, 20, 30, 255)", EvalString("$slate.color.inspect"));
    EXPECT_EQ("Slate", EvalString("$roofed.materials.current.name"));
    EXPECT_TRUE(logger.contains("SaveSelected()"));

    // Tells the application end to close before waiting for it; the report is read after it has
    // ended, when its lines are complete.
    glue.WindowManagement()->close();
    const std::optional<int> ended = application.waitForEnd();
    ASSERT_TRUE(ended.has_value()) << "the application end did not finish";
    const auto lines = application.reportLines();
    // Compares whole lines, unlike the panel's count, so "RetrieveEntries 2" must be the full
    // text.
    const auto has = [&lines](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("RetrieveEntries 2")) << testing::PrintToString(lines);
    EXPECT_TRUE(has("UpdateSelected 90,90,100")) << testing::PrintToString(lines);
    EXPECT_TRUE(has("MaterialEntryChanged 1")) << "the preview's entry";
    // The renderer takes channels from 0 to 1: 10, 20 and 30 divided by 255 are 0.0392, 0.0784 and
    // 0.1176 to four places.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("AddMaterial ", 0) == 0 && line.find(",0.0392,0.0784,0.1176,") != std::string::npos;
    })) << "the preview's colour reached the renderer's world";
    // There is no TearDown here to close the model, so the test does it itself.
    Eval("$roofed.close");
}

TEST(MaterialEditorAcrossProcesses, TheApplicationExportsAMaterialAsAPackageAndImportsItAgain)
{
    Localization::ResourceManager::InitializeWithLanguage(
        (vistrel::testing::sourceDir() / "plugin/data/vistrel_plugin/Localization").string(), "en-US");
    Eval(R"(
      $quarry = Sketchup.new_model('Quarry', '')
      $wall = $quarry.entities.add_face([0, 0, 0], [100, 0, 0], [100, 100, 0])
      $slate = $quarry.materials.add('Slate')
      $slate.color = Sketchup::Color.new(90, 90, 100)
      $wall.material = $slate
    )");
    EditorOverTheLink over;
    auto& [host, channel, logger, cameraSync, liveUpdates, plugin, version, glue, instance] = over.end;
    ApplicationEndProcess application(channel, "packages-across-report.txt", "packages");
    ASSERT_TRUE(application.started());
    instance.Start();
    ASSERT_TRUE(over.models.EnsureActiveModelIsRendered());
    // The model starts with Slate alone, so a second material means that the application's import
    // has reached the host.
    consumeUntil(glue.link(), [] { return EvalLong("$quarry.materials.length") == 2; });
    EXPECT_EQ("Slate copy", EvalString("$quarry.materials.current.name"));
    EXPECT_EQ("Color(90, 90, 100, 255)", EvalString("$quarry.materials['Slate copy'].color.inspect"))
        << "the package carried the colour";

    glue.WindowManagement()->close();
    const std::optional<int> ended = application.waitForEnd();
    ASSERT_TRUE(ended.has_value()) << "the application end did not finish";
    const auto lines = application.reportLines();
    const auto count = [&lines](const std::string& line) { return std::count(lines.begin(), lines.end(), line); };
    EXPECT_EQ(1, count("ImportFinished")) << testing::PrintToString(lines);
    // At least two, because both materials have the same colour and the lines cannot tell them
    // apart; a repeated refresh does no harm.
    EXPECT_LE(2, count("UpdateSelected 90,90,100")) << "the original, then its copy";
    EXPECT_EQ(0, std::count_if(lines.begin(), lines.end(),
                               [](const std::string& line) { return line.rfind("showErrorMessage", 0) == 0; }));
    // The peer names the package after its report, with ".vmat" added, and the file remains after
    // the import.
    EXPECT_TRUE(std::filesystem::exists(vistrel::testing::runRoot() / "packages-across-report.txt.vmat"));
    Eval("$quarry.close");
}
