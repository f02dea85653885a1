// The application's ends of the plug-in's material editor and custom objects: what the plug-in's
// tasks do to the materials view model's copy and to a bound panel, what the panel's edits send to
// the plug-in, and the objects view model's brackets of parameter changes. Without a panel the
// copy is kept alone and the overwrite question of an import is answered no.
#include <gtest/gtest.h>

#include <QtGlobal>

#include <string>
#include <vector>

#include "CapturingLogger.h"
#include "settings/SingleValueObject.h"
#include "views/IMaterialsView.h"
#include "views/IObjectsView.h"
#include "views/Materials.h"
#include "views/Objects.h"

using namespace Vistrel;
using Vistrel::Materials::Listing::MaterialEntry;
using Vistrel::Materials::Listing::MaterialEntryChangeAction;
using Vistrel::Materials::Listing::MaterialEntryChangeEventArgs;
using Vistrel::Materials::Listing::MaterialEntryId;

namespace {

// The plug-in's end of the link. Each call is added as a short text in the order it comes, so a
// test that compares the whole list also proves that nothing else was sent. The data of a
// modification is not recorded, only that there was one.
class RecordingMaterialsPlugin final : public Vistrel::Materials::IMaterialsPLUGIN {
public:
    std::vector<std::string> calls;
    // Whole copies, because the text in calls has only the package file, while the import tests
    // also need the files allowed to be overwritten at the time of each sending.
    std::vector<Vistrel::Materials::ImportData> imports;

    void UpdateSelection(MaterialEntryId const& id) override { calls.push_back("select " + std::to_string(id.id)); }
    void SaveSelected() override { calls.push_back("save"); }
    void GetEntriesAsync() override { calls.push_back("entries"); }
    void ModifySelected(Vistrel::Materials::MaterialData const&) override { calls.push_back("modify"); }
    void UpdateEntry(MaterialEntry const& entry) override
    {
        // The type is recorded as its enum number; Water, for one, reads "type 2".
        calls.push_back("entry " + std::to_string(entry.id.id) + " type " + std::to_string(int(entry.type)));
    }
    void ImportMaterialAsync(Vistrel::Materials::ImportData const& data) override
    {
        calls.push_back("import " + data.packageFile);
        imports.push_back(data);
    }
    void ExportMaterialAsync(std::string const& path) override { calls.push_back("export " + path); }
    void SetImportedTexturesPath(std::string const& path) override { calls.push_back("textures " + path); }
};

class RecordingMaterialsPanel final : public Gui::IMaterialsView {
public:
    std::vector<std::string> calls;
    // The answer to each overwrite question; a test sets it to false to refuse.
    bool allowOverwrite = true;

    void clear() override { calls.push_back("clear"); }
    void setList(std::vector<MaterialEntry> const& entries) override
    {
        calls.push_back("list " + std::to_string(entries.size()));
    }
    void select(MaterialEntryId const& id) override { calls.push_back("select " + std::to_string(id.id)); }
    // Records the call without keeping the pointer; the tests act on the view model directly.
    void bind(ViewModel::Materials*) override { calls.push_back("bind"); }
    bool overwriteRequest(std::string const& name) override
    {
        calls.push_back("overwrite? " + name);
        return allowOverwrite;
    }
};

// The name follows from the id: entry(3) is named "m3".
MaterialEntry entry(std::int64_t id, bool selected = false)
{
    MaterialEntry result;
    result.id.id = id;
    result.name = "m" + std::to_string(id);
    result.isSelected = selected;
    return result;
}

MaterialEntryChangeEventArgs change(std::int64_t id, MaterialEntryChangeAction action, bool withEntry)
{
    MaterialEntryChangeEventArgs result;
    result.id.id = id;
    result.action = action;
    // The id is in the change itself, so a removal or a selection can do without an entry. Without
    // one, the result keeps whatever entry a default-made change has.
    if (withEntry) {
        result.entry = entry(id);
    }
    return result;
}

// The view model is declared last because it is built from the folder setting and the plug-in's
// address; it is also destroyed first, while both still exist. Building it already sends the
// textures folder, so plugin.calls starts with one line, which some tests clear first. The panel
// is not bound until a test does so.
class MaterialsEnd : public ::testing::Test {
protected:
    Settings::SingleValueObject<std::string> texturesFolder{std::string("/home/u/Vistrel/ImportedTextures")};
    RecordingMaterialsPlugin plugin;
    RecordingMaterialsPanel panel;
    ViewModel::Materials materials{&plugin, texturesFolder};
};

TEST_F(MaterialsEnd, ThePluginLearnsTheImportedTexturesFolderAtOnceAndOnEveryChange)
{
    // The value it already has: this sends nothing. The two expected calls come from building the
    // view model and from the next assignment.
    texturesFolder = std::string("/home/u/Vistrel/ImportedTextures");
    texturesFolder = std::string("/data/textures");
    EXPECT_EQ(plugin.calls,
              (std::vector<std::string>{"textures /home/u/Vistrel/ImportedTextures", "textures /data/textures"}));
}

// The host's list is asked for when the panel opens and again when the plug-in tells that the
// model's materials came or went; without a link nothing is sent.
TEST_F(MaterialsEnd, TheListIsAskedForOnOpeningAndWhenTheHostsMaterialsComeOrGo)
{
    plugin.calls.clear();
    materials.requestEntries();
    materials.MaterialEntryCollectionChanged();
    EXPECT_EQ(plugin.calls, (std::vector<std::string>{"entries", "entries"}));
    // A null plug-in is allowed. These calls have no expectation of their own; they only must not
    // use the missing link.
    ViewModel::Materials unlinked{nullptr, texturesFolder};
    unlinked.requestEntries();
    unlinked.MaterialEntryCollectionChanged();
}

TEST_F(MaterialsEnd, TheListAndItsChangesAreKeptWithoutAPanelAndShownOnceOneIsBound)
{
    // Entries 2 and 3 are both marked as selected, and the first in list order wins.
    materials.RetrieveEntries({entry(1), entry(2, true), entry(3, true)});
    EXPECT_EQ(materials.selectedId().id, 2) << "the first marked entry";
    // The kept ids go from 1, 2, 3 to 1, 2, 3, 4 and then to 2, 3, 4. The update of 9 finds no
    // entry and the change of 3 brings none, so the list stays at three, with the added 4 at its
    // end.
    materials.MaterialEntryChanged(change(4, MaterialEntryChangeAction::Added, true));
    materials.MaterialEntryChanged(change(1, MaterialEntryChangeAction::Removed, false));
    materials.MaterialEntryChanged(change(9, MaterialEntryChangeAction::Updated, true));
    materials.MaterialEntryChanged(change(3, MaterialEntryChangeAction::Changed, false));
    ASSERT_EQ(materials.entries().size(), 3u) << "an unknown id and a change without entry change nothing";
    EXPECT_EQ(materials.entries()[2].id.id, 4);

    materials.bind(&panel);
    // Binding brings the new panel up to date from the kept copy: first the list, then the
    // selection, which needs the list's entries, and the view model itself last.
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"list 3", "select 2", "bind"}));
    panel.calls.clear();
    materials.MaterialEntryChanged(change(3, MaterialEntryChangeAction::Selected, false));
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"select 3"})) << "a selection shows no new list";
}

// Global because Qt's message handler is a plain function pointer and cannot carry a test's state;
// the test empties it before use.
std::vector<std::string> g_qtWarnings;

void RecordQtWarning(QtMsgType type, QMessageLogContext const&, QString const& text)
{
    if (type == QtWarningMsg) {
        g_qtWarnings.push_back(text.toStdString());
    }
}

// Before the plug-in has sent the list (no panel asked for it) a change of an entry has nothing
// to change and is no fault; once the list is here, a change of an id it lacks is warned about.
TEST_F(MaterialsEnd, ChangesBeforeTheListAreQuietAndAnUnknownIdAfterItIsWarned)
{
    g_qtWarnings.clear();
    // While the recorder is installed, other Qt messages are dropped. The previous handler goes
    // back before the first ASSERT, which could otherwise leave the test with the recorder still
    // in place.
    QtMessageHandler const previous = qInstallMessageHandler(&RecordQtWarning);
    materials.MaterialEntryChanged(change(5, MaterialEntryChangeAction::Changed, true));
    // Even an addition that brings its entry is not kept before the list has come.
    materials.MaterialEntryChanged(change(6, MaterialEntryChangeAction::Added, true));
    EXPECT_TRUE(materials.entries().empty());
    EXPECT_EQ(g_qtWarnings, std::vector<std::string>());

    materials.RetrieveEntries({entry(1)});
    // The copy now holds only id 1, so the same change of id 5 that was quiet above gives the one
    // warning, and the copy still has one entry.
    materials.MaterialEntryChanged(change(5, MaterialEntryChangeAction::Changed, true));
    qInstallMessageHandler(previous);
    ASSERT_EQ(g_qtWarnings.size(), 1u);
    EXPECT_NE(g_qtWarnings[0].find("id not found for command"), std::string::npos) << g_qtWarnings[0];
    EXPECT_EQ(materials.entries().size(), 1u);
}

TEST_F(MaterialsEnd, PanelEditsWaitForTheSelectionTheyMadeToBeConfirmed)
{
    // The list marks entry 1, so it is selected with nothing to confirm, and the edit of its type
    // below goes out at once.
    materials.RetrieveEntries({entry(1, true), entry(2)});
    plugin.calls.clear();
    materials.onEntryTypeUpdated(Vistrel::Materials::VistrelMaterialType::Water);
    // Sends "select 2" and starts the wait for the plug-in's confirmation. The three calls after
    // it send nothing, not even the selection back to 1: until then an edit could reach the entry
    // that the plug-in still has selected.
    materials.onSelected(MaterialEntryId{2});
    materials.onModelUpdated();
    materials.onSelected(MaterialEntryId{1});
    materials.onEntryTypeUpdated(Vistrel::Materials::VistrelMaterialType::Grass);
    EXPECT_EQ(plugin.calls, (std::vector<std::string>{"entry 1 type 2", "select 2"}))
        << "edits while the selection waits are dropped";
    EXPECT_TRUE(materials.selectionPending());

    materials.MaterialEntryChanged(change(7, MaterialEntryChangeAction::Selected, false));
    EXPECT_TRUE(materials.selectionPending()) << "a confirmation of an unknown id changes nothing";
    // The confirmation of the awaited id ends the wait, and the next modification and save go
    // through, in that order.
    materials.MaterialEntryChanged(change(2, MaterialEntryChangeAction::Selected, false));
    EXPECT_FALSE(materials.selectionPending());
    materials.onModelUpdated();
    materials.onSave(MaterialEntryId{2});
    EXPECT_EQ(plugin.calls.back(), "save");
    EXPECT_EQ(plugin.calls[plugin.calls.size() - 2], "modify");
}

TEST_F(MaterialsEnd, AnImportIsSentAgainForEachAllowedOverwriteAndEndsOnARefusal)
{
    materials.bind(&panel);
    materials.startImport("/p/brick.vmat", "Brick");
    // Each allowed name is added to those before it and the whole import is sent again: the three
    // sendings carry no name, then "Brick", then "Brick" and "Brick texture".
    materials.ImportRequestOverwrite("Brick");
    materials.ImportRequestOverwrite("Brick texture");
    ASSERT_EQ(plugin.imports.size(), 3u);
    EXPECT_EQ(plugin.imports.back().overwriteFiles, (std::vector<std::string>{"Brick", "Brick texture"}));
    panel.allowOverwrite = false;
    materials.ImportRequestOverwrite("Brick mask");
    // A refusal empties the whole import, the names allowed so far included; otherwise the next
    // import would overwrite files nobody was asked about.
    EXPECT_TRUE(materials.import().packageFile.empty());
    EXPECT_TRUE(materials.import().overwriteFiles.empty());
    materials.startImport("/p/stone.vmat", "Stone");
    EXPECT_TRUE(plugin.imports.back().overwriteFiles.empty()) << "a refused import leaves nothing to the next";
}

TEST_F(MaterialsEnd, WithoutAPanelAnOverwriteIsRefusedWithAWarning)
{
    // Has to exist before the import, as only lines logged during its life are captured.
    testsupport::LogCapture capture;
    materials.startImport("/p/brick.vmat", "Brick");
    materials.ImportRequestOverwrite("Brick");
    // The one import is the first sending; with nobody to ask, the request counts as refused and
    // the import is dropped.
    EXPECT_EQ(plugin.imports.size(), 1u) << "nothing sent again";
    EXPECT_TRUE(materials.import().packageFile.empty());
    bool warned = false;
    for (auto const& line : capture.logger().lines()) {
        warned = warned || line.text.find("no materials panel to ask") != std::string::npos;
    }
    EXPECT_TRUE(warned) << ::testing::PrintToString(capture.logger().texts());
}

// Begin and end are recorded beside the updates, so the tests can see which updates share a
// bracket. What an update carries is not recorded.
class RecordingObjectsPlugin final : public CustomObjects::ICustomObjectsPLUGIN {
public:
    std::vector<std::string> calls;
    void create(CustomObjects::CustomObject::Type const& type) override
    {
        calls.push_back("create " + std::to_string(static_cast<int>(type)));
    }
    void update(CustomObjects::CustomObject const&) override { calls.push_back("update"); }
    void beginUpdate() override { calls.push_back("begin"); }
    void endUpdate() override { calls.push_back("end"); }
    void move() override { calls.push_back("move"); }
};

class RecordingObjectsPanel final : public Gui::IObjectsView {
public:
    std::vector<std::string> calls;
    void resetObject() override { calls.push_back("reset"); }
    void setObject(CustomObjects::CustomObject const& object) override
    {
        calls.push_back("set " + std::to_string(object.id));
    }
    void moveObject() override { calls.push_back("moving"); }
};

TEST(ObjectsEnd, ChangesAreBracketedOnePerSingleChangeAndOnePerDrag)
{
    RecordingObjectsPlugin plugin;
    ViewModel::Objects objects;
    CustomObjects::CustomObject light;
    // Dropped and not saved for later: the list expected at the end begins with the change made
    // after the plug-in was set.
    objects.onUpdateObjectParams(light);
    EXPECT_TRUE(plugin.calls.empty()) << "nothing reaches the plug-in before it is set";
    objects.setPlugin(&plugin);
    // Outside a drag, a single change gets a bracket of its own: begin, update, end.
    objects.onUpdateObjectParams(light);
    // Inside a drag the two updates share one bracket, so the plug-in sees begin, update, update,
    // end.
    objects.onUpdateObjectParamsBegin();
    objects.onUpdateObjectParams(light);
    objects.onUpdateObjectParams(light);
    objects.onUpdateObjectParamsEnd();
    // A drag without a change sends nothing at all, so begin cannot go out when the drag starts;
    // it has to wait for the first update.
    objects.onUpdateObjectParamsBegin();
    objects.onUpdateObjectParamsEnd();
    objects.onCreateRequest(CustomObjects::CustomObject::Type(1));
    objects.onMoveRequest();
    EXPECT_EQ(plugin.calls, (std::vector<std::string>{"begin", "update", "end", "begin", "update", "update", "end",
                                                      "create 1", "move"}));
}

TEST(ObjectsEnd, ThePluginsSelectionReachesThePanelAndWithoutOneIsReportedOnce)
{
    testsupport::LogCapture capture;
    ViewModel::Objects objects;
    CustomObjects::CustomObject light;
    light.id = 42;
    // Three calls with no panel bound, but one warning in all: the later ones stay quiet.
    objects.select(light);
    objects.moveSelected();
    objects.clearSelection();
    std::size_t warnings = 0;
    for (auto const& line : capture.logger().lines()) {
        warnings += line.text.find("objects panel is not part of this application") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(warnings, 1u) << ::testing::PrintToString(capture.logger().texts());

    RecordingObjectsPanel panel;
    // The panel is shown nothing on binding, as the selection was cleared before; the three calls
    // recorded are those made after it.
    objects.bind(&panel);
    objects.select(light);
    objects.moveSelected();
    objects.clearSelection();
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"set 42", "moving", "reset"}));
}

} // namespace
