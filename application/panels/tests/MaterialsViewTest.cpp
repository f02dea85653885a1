// The materials editor panel used as a person uses it: the list and its search, a selection that
// waits for the plug-in's answer, the colour, type and parameter controls writing into the bound
// material, a texture slot taking an image file, and the imported textures folder dialog.
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "PanelsTestSupport.h"
#include "gui/Color.h"
#include "gui/Value.h"
#include "materials/ImportedTexturePath.h"
#include "materials/MaterialsTextureView.h"
#include "materials/MaterialsView.h"
#include "materials/MaterialsViewForm.h"
#include "settings/Settings.h"

namespace PanelsTests {

using namespace Vistrel;
using Materials::VistrelMaterialType;
using Materials::Listing::MaterialEntry;

MaterialEntry Entry(std::int64_t id, std::string name, VistrelMaterialType type)
{
    MaterialEntry entry;
    entry.id.id = id;
    entry.name = std::move(name);
    entry.type = type;
    entry.color = RGBA{100, 100, 100, 255};
    return entry;
}

class MaterialsViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = CaseFolder();
        panel = std::make_unique<Gui::MaterialsView>(nullptr);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        panel->setList({Entry(7, "brick", VistrelMaterialType::Generic),
                        Entry(3, "Asphalt", VistrelMaterialType::Generic),
                        Entry(9, "pond", VistrelMaterialType::Water)});
        data.albedoProperties.DiffuseColor = RGBA{100, 100, 100, 255};
        data.reflectiveProperties.Roughness = 0.25;
        data.albedoProperties.DiffuseTexture.Brightness = 50;
        data.albedoProperties.DiffuseTexture.SlotType = Materials::Textures::TextureSlotType(2);
    }
    void TearDown() override
    {
        panel.reset();
        DependencyManager::Reset();
    }

    // As the view model does once the plug-in has answered a selection.
    void selectAndBind(std::int64_t id)
    {
        Materials::Listing::MaterialEntryId entry;
        entry.id = id;
        panel->select(entry);
        panel->bind(&data);
    }

    fs::path folder;
    std::unique_ptr<Gui::MaterialsView> panel;
    Materials::MaterialData data;
};

TEST_F(MaterialsViewTest, ListsByNameAndASelectionWaitsForThePlugIn)
{
    std::vector<std::string> names;
    for (MaterialEntry const& entry : panel->entries()) {
        names.push_back(entry.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Asphalt", "brick", "pond"}));
    EXPECT_FALSE(panel->form()->editor->isVisible());

    std::vector<std::int64_t> selected;
    QObject::connect(panel.get(), &Gui::MaterialsView::onSelected,
                     [&selected](Materials::Listing::MaterialEntryId const& id) { selected.push_back(id.id); });
    QListView* const list = panel->form()->materialsList;
    QRect const row = list->visualRect(list->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(selected, (std::vector<std::int64_t>{7}));
    EXPECT_FALSE(panel->form()->editor->isEnabled());

    selectAndBind(7);
    EXPECT_TRUE(panel->form()->editor->isVisible());
    EXPECT_TRUE(panel->form()->editor->isEnabled());
    EXPECT_TRUE(panel->windowTitle().endsWith("brick"));
    EXPECT_FLOAT_EQ(panel->form()->reflectionsRoughness->value(), 25.0f);
}

TEST_F(MaterialsViewTest, AColourChangeWritesTheMaterialAndReportsTheEntry)
{
    selectAndBind(7);
    int colours = 0;
    QObject::connect(panel.get(), &Gui::MaterialsView::onEntryColorUpdated, [&colours](RGBA const&) { ++colours; });
    QSignalSpy updates(panel.get(), &Gui::MaterialsView::onModelUpdated);
    panel->form()->albedoColor->setColor(QColor(10, 200, 30));
    EXPECT_EQ(data.albedoProperties.DiffuseColor.r, 10);
    EXPECT_EQ(data.albedoProperties.DiffuseColor.g, 200);
    EXPECT_EQ(data.albedoProperties.DiffuseColor.b, 30);
    EXPECT_EQ(colours, 1);
    EXPECT_GE(updates.count(), 1);

    // A parameter shown in percent is stored as a fraction.
    panel->form()->reflectionsRoughness->setValue(80);
    EXPECT_NEAR(data.reflectiveProperties.Roughness, 0.8, 1e-6);
}

TEST_F(MaterialsViewTest, TheTypeDecidesWhichBlocksAreShown)
{
    selectAndBind(9);
    EXPECT_TRUE(panel->form()->blockWater->isVisible());
    EXPECT_FALSE(panel->form()->blockTexture->isVisible());
    std::vector<VistrelMaterialType> types;
    QObject::connect(panel.get(), &Gui::MaterialsView::onEntryTypeUpdated,
                     [&types](VistrelMaterialType type) { types.push_back(type); });
    QComboBox* const combo = panel->form()->types;
    int const foliage = combo->findData(static_cast<int>(VistrelMaterialType::Foliage));
    combo->setCurrentIndex(foliage);
    emit combo->activated(foliage);
    EXPECT_EQ(types, (std::vector<VistrelMaterialType>{VistrelMaterialType::Foliage}));
    EXPECT_TRUE(panel->form()->blockTexture->isVisible());
    EXPECT_FALSE(panel->form()->blockWater->isVisible());
    // Foliage has cutout transparency only.
    EXPECT_TRUE(panel->form()->blockTransparency->isVisible());
    EXPECT_FALSE(panel->form()->transparencyType->isVisible());
    EXPECT_FALSE(panel->form()->reflectionsMetallic->isEnabled());
}

TEST_F(MaterialsViewTest, ATextureSlotTakesAnImageFileAndStartsAfresh)
{
    selectAndBind(7);
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(Qt::blue);
    image.setDotsPerMeterX(32);
    image.setDotsPerMeterY(32);
    fs::path const file = folder / "bricks.png";
    ASSERT_TRUE(image.save(QString::fromStdString(file.string())));

    QSignalSpy updates(panel.get(), &Gui::MaterialsView::onModelUpdated);
    Gui::MaterialsTextureView* const albedo = panel->textureView(0);
    albedo->setFilePath(QString::fromStdString(file.string()));
    Materials::Textures::TextureSlotData const& slot = data.albedoProperties.DiffuseTexture;
    EXPECT_EQ(slot.FilePath, file.string());
    EXPECT_EQ(slot.Title, "bricks");
    EXPECT_EQ(static_cast<int>(slot.SlotType), 2);
    EXPECT_DOUBLE_EQ(slot.Brightness, 100.0);
    EXPECT_GE(updates.count(), 1);
    EXPECT_FALSE(albedo->preview()->pixmap(Qt::ReturnByValue).isNull());

    // The height tab's slot takes its tile size from the image's resolution.
    panel->textureView(1)->setFilePath(QString::fromStdString(file.string()));
    EXPECT_DOUBLE_EQ(data.bumpProperties.BumpTexture.Width, 2.0);
    EXPECT_DOUBLE_EQ(data.bumpProperties.BumpTexture.Height, 1.0);

    albedo->setFilePath(QString());
    EXPECT_TRUE(slot.FilePath.empty());
    EXPECT_EQ(static_cast<int>(slot.SlotType), 2);
}

TEST_F(MaterialsViewTest, TheImportedTexturesFolderIsSavedOnlyAfterAChoice)
{
    Settings::SingleValueObject<std::string>& setting = Dependency<Settings::Settings>()->ImportedTexturesPath;
    setting = std::string("/old/folder");
    Gui::ImportedTexturePath dialog(nullptr);
    EXPECT_EQ(dialog.filePath(), "/old/folder");
    EXPECT_FALSE(dialog.saveButton()->isEnabled());
    dialog.choose(QString::fromStdString((folder / "textures").string()));
    EXPECT_TRUE(dialog.saveButton()->isEnabled());
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    EXPECT_EQ(setting.get(), (folder / "textures").string());
    EXPECT_FALSE(dialog.saveButton()->isEnabled());
}

TEST_F(MaterialsViewTest, TheOverwriteQuestionDoesNotWaitAndAYesAllowsIt)
{
    int allowed = 0;
    panel->askOverwrite("brick", [&allowed] { ++allowed; });
    EXPECT_EQ(allowed, 0);
    QMessageBox* box = nullptr;
    ASSERT_TRUE(testsupport::ProcessUntil([&] {
        box = panel->findChild<QMessageBox*>("overwriteQuestion");
        return box != nullptr && box->isVisible();
    }));
    EXPECT_TRUE(box->text().contains("brick"));
    box->button(QMessageBox::Yes)->click();
    EXPECT_EQ(allowed, 1);

    panel->askOverwrite("pond", [&allowed] { ++allowed; });
    box = nullptr;
    ASSERT_TRUE(testsupport::ProcessUntil([&] {
        for (QMessageBox* open : panel->findChildren<QMessageBox*>("overwriteQuestion")) {
            box = open->isVisible() && open->text().contains("pond") ? open : box;
        }
        return box != nullptr;
    }));
    box->button(QMessageBox::No)->click();
    EXPECT_EQ(allowed, 1);
}

TEST(MaterialNames, AnImportedNameIsCutAtACharacterBoundary)
{
    EXPECT_EQ(Gui::SanitizeMaterialNameAsync("short"), "short");
    std::string const name = std::string(29989, 'a') + "\xc3\xa9" + "tail";
    EXPECT_EQ(Gui::SanitizeMaterialNameAsync(name), std::string(29989, 'a'));
}

} // namespace PanelsTests
