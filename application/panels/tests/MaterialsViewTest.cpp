// The materials editor panel used as a person uses it: the list and its search, a selection that
// waits for the plug-in's answer, the colour, type and parameter controls writing into the bound
// material, a texture slot taking an image file, and the imported textures folder dialog.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <deque>
#include <fstream>
#include <functional>
#include <set>

#include "PanelsTestSupport.h"
#include "gui/Color.h"
#include "gui/File.h"
#include "gui/Image.h"
#include "gui/MeasurementValue.h"
#include "gui/Value.h"
#include "MessageBoxPress.h"
#include "materials/HasAlphaChannel.h"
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

// Answers the modal dialogs that come up, one after the other, as a person does: a file chooser
// gets the files typed into its name field (none: Cancel), a message box a click on the button
// of the next text. What the dialogs showed is kept.
struct DialogAnswers {
    QStringList files;
    std::deque<QString> buttons;
    QString caption;
    QStringList filters;
    std::vector<QString> boxes;
};

std::shared_ptr<QTimer> Answer(DialogAnswers& answers)
{
    auto timer = std::make_shared<QTimer>();
    timer->setInterval(10);
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [&answers, last = QPointer<QWidget>()]() mutable {
        QWidget* const modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == last || !modal->isVisible()) {
            return;
        }
        last = modal;
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            answers.caption = dialog->windowTitle();
            answers.filters = dialog->nameFilters();
            auto* box = dialog->findChild<QDialogButtonBox*>();
            if (answers.files.isEmpty()) {
                QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
                return;
            }
            QString typed = answers.files.size() == 1 ? answers.files.front() : QString();
            if (answers.files.size() > 1) {
                typed = "\"" + answers.files.join("\" \"") + "\"";
            }
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
            QTest::mouseClick(box->button(QDialogButtonBox::Open), Qt::LeftButton);
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            answers.boxes.push_back(box->windowTitle() + "|" + box->text());
            QString const wanted = answers.buttons.empty() ? QString() : answers.buttons.front();
            if (!answers.buttons.empty()) {
                answers.buttons.pop_front();
            }
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == wanted) {
                    button->click();
                    return;
                }
            }
            box->reject();
        }
    });
    timer->start();
    return timer;
}

// A click on the button once the window has laid it out, as a person sees it before clicking.
void ClickWhenLaidOut(QPushButton* button)
{
    ASSERT_TRUE(testsupport::ProcessUntil([button] { return button->isVisible() && !button->rect().isEmpty(); }));
    QTest::mouseClick(button, Qt::LeftButton);
}

// The file chosen in the field's own file dialog, as a person picks it.
void Choose(File* field, std::string const& file)
{
    DialogAnswers answers;
    answers.files << QString::fromStdString(file);
    std::shared_ptr<QTimer> const answering = Answer(answers);
    ClickWhenLaidOut(field->findChild<QPushButton*>(QStringLiteral("fileOpenButton")));
}

// A click on the field's remove button.
void Remove(File* field)
{
    ClickWhenLaidOut(field->findChild<QPushButton*>(QStringLiteral("fileRemoveButton")));
}

// The field's name button: the file's name, or the "Use Albedo" link while it holds none.
QPushButton* NameButton(File* field)
{
    return field->findChild<QPushButton*>(QStringLiteral("fileLinkButton"));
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

    // The material shown with a video file (one no decoder reads) as its albedo texture.
    Ui_MaterialsView* selectWithVideoAlbedo()
    {
        fs::path const clip = folder / "clip.mp4";
        std::ofstream(clip) << "not decoded here";
        data.albedoProperties.DiffuseTexture.FilePath = clip.string();
        selectAndBind(7);
        return panel->form();
    }

    fs::path folder;
    std::unique_ptr<Gui::MaterialsView> panel;
    Materials::MaterialData data;
};

// A one-colour image saved under the name; dotsPerMeter 0 leaves the resolution unsaid.
std::string SaveImage(fs::path const& folder, char const* name, QColor const& colour, int dotsPerMeter = 0)
{
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(colour);
    if (dotsPerMeter > 0) {
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
    }
    fs::path const file = folder / name;
    EXPECT_TRUE(image.save(QString::fromStdString(file.string())));
    return file.string();
}

TEST_F(MaterialsViewTest, ListsByNameAndASelectionWaitsForThePlugIn)
{
    std::vector<std::string> names;
    for (MaterialEntry const& entry : panel->entries()) {
        names.push_back(entry.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Asphalt", "brick", "pond"}));
    EXPECT_TRUE(panel->form()->viewUnselected->isVisible());
    EXPECT_FALSE(panel->form()->viewMain->isVisible());

    std::vector<std::int64_t> selected;
    QObject::connect(panel.get(), &Gui::MaterialsView::onSelected,
                     [&selected](Materials::Listing::MaterialEntryId const& id) { selected.push_back(id.id); });
    QListView* const list = panel->form()->materialsList;
    QRect const row = list->visualRect(list->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(selected, (std::vector<std::int64_t>{7}));
    EXPECT_FALSE(panel->form()->viewMain->isEnabled());

    selectAndBind(7);
    EXPECT_FALSE(panel->form()->viewUnselected->isVisible());
    EXPECT_TRUE(panel->form()->viewMain->isVisible());
    EXPECT_TRUE(panel->form()->viewMain->isEnabled());
    EXPECT_TRUE(panel->windowTitle().endsWith("brick"));
    EXPECT_FLOAT_EQ(panel->form()->reflectionsRoughness->value(), 25.0f);
}

// A row's type picture, tinted with the entry's colour: generic materials a ball with its
// highlight left open, the other types their own pictogram.
TEST_F(MaterialsViewTest, ARowShowsItsTypesPictureInTheMaterialsColour)
{
    MaterialEntry ball = Entry(1, "ball", VistrelMaterialType::Generic);
    ball.color = RGBA{220, 30, 30, 255};
    MaterialEntry drop = Entry(2, "drop", VistrelMaterialType::Water);
    drop.color = RGBA{30, 60, 220, 255};
    panel->setList({ball, drop});
    auto const picture = [this](QString const& name) {
        for (QLabel* icon : panel->findChildren<QLabel*>(QStringLiteral("icon"))) {
            if (icon->parentWidget()->toolTip() == name) {
                return icon->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
            }
        }
        return QImage();
    };
    QImage const generic = picture(QStringLiteral("ball"));
    ASSERT_EQ(generic.size(), QSize(20, 20));
    EXPECT_EQ(generic.pixelColor(10, 14), QColor(220, 30, 30)) << "the ball";
    EXPECT_EQ(generic.pixelColor(7, 7).alpha(), 0) << "the highlight";
    EXPECT_EQ(generic.pixelColor(0, 0).alpha(), 0);
    QImage const water = picture(QStringLiteral("drop"));
    ASSERT_EQ(water.size(), QSize(20, 20));
    EXPECT_EQ(water.pixelColor(10, 14), QColor(30, 60, 220)) << "the drop";
    EXPECT_EQ(water.pixelColor(4, 4).alpha(), 0) << "beside the drop's tip";
}

// The window and its imported-textures dialog take their look from the materials style sheet:
// the file fields' links are blue, the "light" blocks white.
TEST_F(MaterialsViewTest, TakesItsLookFromTheMaterialsStyleSheet)
{
    QFile sheet(QStringLiteral(":/Resources/materials.css"));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    QString const text = QString::fromUtf8(sheet.readAll());
    EXPECT_EQ(panel->styleSheet(), text);
    EXPECT_EQ(panel->importedTexturesDialog()->styleSheet(), text);
    selectAndBind(7);
    QPushButton* const link = NameButton(panel->form()->bumpTexture);
    ASSERT_TRUE(link->isVisible());
    EXPECT_EQ(link->palette().color(QPalette::ButtonText), QColor(0x00, 0x66, 0xBF));
    QWidget* const block = panel->form()->blockTexture;
    ASSERT_TRUE(block->isVisible());
    EXPECT_EQ(block->palette().color(QPalette::Window), QColor(Qt::white));
    // The texture tabs' back button is a white 40-pixel square.
    QPushButton* const back = panel->form()->tabsBack;
    back->ensurePolished();
    EXPECT_EQ(back->minimumSize(), QSize(40, 40));
    EXPECT_EQ(back->maximumSize(), QSize(40, 40));
    EXPECT_EQ(back->palette().color(QPalette::Button), QColor(Qt::white));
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

// As a person types a number into a number field and presses Return.
void TypeValue(Value* value, QString const& text)
{
    auto* edit = value->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// A click on the box of a check box.
void ClickCheckBox(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// The name of the field's file, clicked: the texture tabs open on that slot's editor.
void OpenTab(File* field)
{
    ClickWhenLaidOut(NameButton(field));
}

// Typed into a measurement field and confirmed with Return.
void TypeMeasure(MeasurementValue* value, QString const& text)
{
    value->field()->selectAll();
    QTest::keyClicks(value->field(), text);
    QTest::keyClick(value->field(), Qt::Key_Return);
}

// The editor's own control of that name.
template <class T>
T* EditorControl(Gui::MaterialsTextureView* view, char const* name)
{
    return view->findChild<T*>(QString::fromLatin1(name));
}

TEST_F(MaterialsViewTest, ATextureSlotTakesAnImageFileAndTheRemoveButtonTakesItOff)
{
    selectAndBind(7);
    Ui_MaterialsView* const ui = panel->form();
    std::string const file = SaveImage(folder, "bricks.png", Qt::blue, 32);
    data.albedoProperties.DiffuseTexture.Width = 3.0;

    QSignalSpy updates(panel.get(), &Gui::MaterialsView::onModelUpdated);
    Choose(ui->albedoTexture, file);
    Materials::Textures::TextureSlotData const& slot = data.albedoProperties.DiffuseTexture;
    EXPECT_EQ(slot.FilePath, file);
    EXPECT_EQ(slot.Title, "bricks.png");
    EXPECT_EQ(static_cast<int>(slot.SlotType), 2);
    EXPECT_DOUBLE_EQ(slot.Brightness, 100.0) << "a new file starts afresh";
    EXPECT_DOUBLE_EQ(slot.Width, 3.0) << "the albedo keeps its tile size";
    EXPECT_GE(updates.count(), 1);
    EXPECT_TRUE(panel->tabBar()->isTabVisible(0));

    // The other slots take the albedo's tile size, whatever their image's resolution.
    Choose(ui->transparencyTexture, SaveImage(folder, "mask.png", Qt::white, 64));
    EXPECT_TRUE(panel->tabBar()->isTabVisible(3));
    EXPECT_DOUBLE_EQ(data.transparencyProperties.MaskTexture.Width, 3.0);
    EXPECT_DOUBLE_EQ(data.transparencyProperties.MaskTexture.Height, 1.0);

    // The slot's editor shows the field's preview at its own size, with an open button.
    OpenTab(ui->albedoTexture);
    ASSERT_TRUE(ui->viewTabs->isVisible());
    EXPECT_FALSE(ui->viewMain->isVisible());
    Gui::MaterialsTextureView* const albedo = panel->textureView(0);
    ASSERT_TRUE(albedo->isVisible());
    EXPECT_GE(albedo->image()->width(), 424);
    EXPECT_GE(albedo->image()->height(), 335);
    EXPECT_TRUE(albedo->image()->hasOpenButton());
    QImage const shown = albedo->image()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::blue));
    QTest::mouseClick(ui->tabsBack, Qt::LeftButton);
    EXPECT_TRUE(ui->viewMain->isVisible());

    Remove(ui->albedoTexture);
    EXPECT_TRUE(slot.FilePath.empty());
    EXPECT_TRUE(slot.Title.empty());
    EXPECT_DOUBLE_EQ(slot.Width, 1.0) << "the whole slot is reset";
    EXPECT_EQ(static_cast<int>(slot.SlotType), 2);
    EXPECT_FALSE(panel->tabBar()->isTabVisible(0));
    EXPECT_TRUE(ui->albedoTexture->isEmpty());
}

// Degrees typed into the rotation field are kept in radians: 90 turns the texture a quarter.
// Moving on to another window saves the selected material, as closing the window does.
TEST_F(MaterialsViewTest, LeavingTheWindowSavesTheSelectedMaterial)
{
    selectAndBind(7);
    std::vector<std::int64_t> saved;
    QObject::connect(panel.get(), &Gui::MaterialsView::onSave,
                     [&saved](Materials::Listing::MaterialEntryId const& id) { saved.push_back(id.id); });
    panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(saved, (std::vector<std::int64_t>{7}));
    panel->close();
    EXPECT_EQ(saved, (std::vector<std::int64_t>{7, 7}));
}

TEST_F(MaterialsViewTest, TheRotationIsTypedInDegreesAndStoredInRadians)
{
    data.albedoProperties.DiffuseTexture.FilePath = SaveImage(folder, "bricks.png", Qt::red);
    data.albedoProperties.DiffuseTexture.UseExplicitTransformation = true;
    data.albedoProperties.DiffuseTexture.Rotation = 0.5 * 3.141592653589793 / 2.0;
    selectAndBind(7);
    OpenTab(panel->form()->albedoTexture);
    Gui::MaterialsTextureView* const albedo = panel->textureView(0);
    auto* const rotation = EditorControl<Value>(albedo, "transformRotation");
    EXPECT_NEAR(rotation->value(), 45.0f, 1e-3f) << "shown in degrees";
    QSignalSpy updates(panel.get(), &Gui::MaterialsView::onModelUpdated);
    TypeValue(rotation, "90");
    EXPECT_NEAR(data.albedoProperties.DiffuseTexture.Rotation, 3.141592653589793 / 2.0, 1e-6);
    EXPECT_GE(updates.count(), 1);
    EXPECT_DOUBLE_EQ(Calculator::RadianToDegree(1.0), 180.0 / 3.141592653589793);
}

// A file no image reader takes (a text file named .png) is refused with a message, and the slot
// keeps the texture it had.
TEST_F(MaterialsViewTest, AFileThatIsNoImageIsRefusedWithAMessage)
{
    std::string const bricks = SaveImage(folder, "bricks.png", Qt::red);
    data.albedoProperties.DiffuseTexture.FilePath = bricks;
    data.albedoProperties.DiffuseTexture.Brightness = 40.0;
    selectAndBind(7);
    fs::path const text = folder / "notes.png";
    std::ofstream(text) << "these are notes, not a picture";
    DialogAnswers answers;
    answers.files << QString::fromStdString(text.string());
    answers.buttons.push_back("OK");
    {
        std::shared_ptr<QTimer> const answering = Answer(answers);
        QTest::mouseClick(panel->form()->albedoTexture->findChild<QPushButton*>(QStringLiteral("fileOpenButton")),
                          Qt::LeftButton);
        ASSERT_TRUE(testsupport::ProcessUntil([&answers] { return !answers.boxes.empty(); }));
    }
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_NE(answers.boxes[0].indexOf("notes.png"), -1) << answers.boxes[0].toStdString();
    EXPECT_NE(answers.boxes[0].indexOf("not an image"), -1) << answers.boxes[0].toStdString();
    EXPECT_EQ(data.albedoProperties.DiffuseTexture.FilePath, bricks);
    EXPECT_DOUBLE_EQ(data.albedoProperties.DiffuseTexture.Brightness, 40.0);
    EXPECT_EQ(panel->form()->albedoTexture->filePath().toStdString(), bricks);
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

TEST_F(MaterialsViewTest, EachNumberFieldStoresItsFieldWithItsScale)
{
    // The image fade takes input only with an albedo image, the height fields only with a height
    // image, the roughness only without a roughness texture, the wind fields only while the
    // material overrides the global wind.
    data.albedoProperties.DiffuseTexture.FilePath = SaveImage(folder, "albedo.png", Qt::gray);
    data.bumpProperties.BumpTexture.FilePath = SaveImage(folder, "height.png", Qt::white);
    selectAndBind(7);
    Ui_MaterialsView* const ui = panel->form();
    ASSERT_TRUE(ui->bumpAmount->isEnabled());
    ASSERT_TRUE(ui->reflectionsRoughness->isEnabled());
    ui->windOverride->setChecked(true);
    struct Case {
        Value* control;
        char const* typed;
        std::function<double()> stored;
        double expected;
    };
    Materials::MaterialData& d = data;
    std::vector<Case> const cases = {
        {ui->albedoImageFade, "50", [&d] { return d.albedoProperties.ImageFade; }, 0.5},
        {ui->illumination, "2000", [&d] { return d.illuminationProperties.EmissiveStrength; }, 2000.0},
        {ui->transparencyOpacity, "9", [&d] { return d.transparencyProperties.Opacity; }, 0.09},
        {ui->transparencyRefractiveIndex, "1.5", [&d] { return d.transparencyProperties.IndexOfRefraction; }, 1.5},
        {ui->bumpAmount, "-2.5", [&d] { return d.bumpProperties.BumpAmount; }, -2.5},
        {ui->bumpIntensity, "150", [&d] { return d.bumpProperties.NormalMapIntensity; }, 1.5},
        {ui->reflectionsMetallic, "30", [&d] { return d.reflectiveProperties.Metallic; }, 0.3},
        {ui->reflectionsRoughness, "40", [&d] { return d.reflectiveProperties.Roughness; }, 0.4},
        {ui->reflectionsSpecular, "70", [&d] { return d.reflectiveProperties.Specular; }, 0.7},
        {ui->detailCausticsIntensity, "20", [&d] { return d.waterProperties.CausticsIntensity; }, 0.2},
        {ui->waveHeight, "60", [&d] { return d.waterProperties.WaveHeight; }, 0.6},
        {ui->waveScale, "80", [&d] { return d.waterProperties.WaveScale; }, 0.8},
        {ui->windDirectionAngle, "180", [&d] { return d.waterProperties.WindDirectionAngle; }, 180.0 / 6.2831855},
        {ui->windIntensity, "25", [&d] { return d.waterProperties.WindIntensity; }, 0.25},
        {ui->grassHeight, "50", [&d] { return d.grassProperties.Height; }, 0.5},
        {ui->grassHeightVariation, "10", [&d] { return d.grassProperties.HeightVariation; }, 0.1},
        {ui->carpetHeight, "75", [&d] { return d.carpetProperties.Height; }, 0.75},
        {ui->carpetHeightVariation, "5", [&d] { return d.carpetProperties.HeightVariation; }, 0.05},
    };
    for (Case const& entry : cases) {
        SCOPED_TRACE(entry.control->objectName().toStdString());
        QSignalSpy updates(panel.get(), &Gui::MaterialsView::onModelUpdated);
        TypeValue(entry.control, QString::fromLatin1(entry.typed));
        EXPECT_NEAR(entry.stored(), entry.expected, 1e-4);
        EXPECT_GE(updates.count(), 1);
    }
}

TEST_F(MaterialsViewTest, TheColourAndCheckFieldsStoreTheirFields)
{
    selectAndBind(7);
    Ui_MaterialsView* const ui = panel->form();
    struct Case {
        Color* control;
        RGBA* field;
    };
    std::vector<Case> const cases = {
        {ui->albedoTintColor, &data.albedoProperties.TintColor},
        {ui->illuminationColor, &data.illuminationProperties.EmissiveColor},
        {ui->transparencyTintColor, &data.transparencyProperties.TintColor},
        {ui->waterColor, &data.waterProperties.WaterColor},
    };
    for (Case const& entry : cases) {
        SCOPED_TRACE(entry.control->objectName().toStdString());
        entry.control->setColor(QColor(12, 34, 56));
        EXPECT_EQ(entry.field->r, 12);
        EXPECT_EQ(entry.field->g, 34);
        EXPECT_EQ(entry.field->b, 56);
    }
    ui->transparencyType->setCurrentIndex(1);
    ClickCheckBox(ui->transparencyFrostedGlass);
    EXPECT_TRUE(data.transparencyProperties.IsSolidGlass);
}

TEST_F(MaterialsViewTest, TheTypeBoxesFollowTheRecordAndWriteItBack)
{
    // A height map without an image is a bump map: the record has one.
    data.bumpProperties.BumpTexture.FilePath = SaveImage(folder, "height.png", Qt::white);
    data.bumpProperties.BumpMapType = RendererApi::BumpMapKind::Displacement;
    data.transparencyProperties.HasTransparency = true;
    QSignalSpy updates(panel.get(), &Gui::MaterialsView::onModelUpdated);
    selectAndBind(7);
    Ui_MaterialsView* const ui = panel->form();
    EXPECT_EQ(ui->bumpType->currentIndex(), 2);
    EXPECT_EQ(ui->bumpType->currentText(), "Displacement map");
    EXPECT_GE(updates.count(), 1);
    EXPECT_EQ(ui->transparencyType->currentIndex(), 1);
    // Transmittance is never stored together with a displacement map.
    EXPECT_FALSE(data.transparencyProperties.HasTransparency);
    EXPECT_FALSE(ui->blockTransparency->isVisible());
    EXPECT_FALSE(panel->tabBar()->isTabVisible(3));

    ui->bumpType->setCurrentIndex(1);
    EXPECT_EQ(data.bumpProperties.BumpMapType, RendererApi::BumpMapKind::Normal);
    EXPECT_TRUE(data.transparencyProperties.HasTransparency);
    EXPECT_TRUE(ui->blockTransparency->isVisible());
    EXPECT_TRUE(ui->bumpIntensity->isVisible());
    EXPECT_FALSE(ui->bumpAmount->isVisible());
    EXPECT_EQ(panel->tabBar()->tabText(1), "Normal");

    ui->transparencyType->setCurrentIndex(0);
    EXPECT_FALSE(data.transparencyProperties.HasTransparency);
    EXPECT_FALSE(ui->blockTransmittance->isVisible());
    ui->bumpType->setCurrentIndex(0);
    EXPECT_EQ(data.bumpProperties.BumpMapType, RendererApi::BumpMapKind::Bump);

    // An unknown stored kind shows the bump map.
    data.bumpProperties.BumpMapType = RendererApi::BumpMapKind::Undefined;
    ui->bumpType->setCurrentIndex(2);
    data.bumpProperties.BumpMapType = RendererApi::BumpMapKind::Undefined;
    data.transparencyProperties.HasTransparency = false;
    selectAndBind(7);
    EXPECT_EQ(ui->bumpType->currentIndex(), 0);
    EXPECT_EQ(ui->transparencyType->currentIndex(), 0);
}

TEST_F(MaterialsViewTest, ADisplacementMapTakesTheMaskAwayAndABumpMapBringsItBack)
{
    fs::path const mask = SaveImage(folder, "mask.png", Qt::white);
    selectAndBind(7);
    Ui_MaterialsView* const ui = panel->form();
    Choose(ui->transparencyTexture, mask.string());
    ASSERT_EQ(data.transparencyProperties.MaskTexture.FilePath, mask.string());
    // With a mask the frosted glass box is off and disabled.
    EXPECT_FALSE(ui->transparencyFrostedGlass->isEnabled());

    ui->bumpType->setCurrentIndex(2);
    EXPECT_TRUE(data.transparencyProperties.MaskTexture.FilePath.empty());
    EXPECT_FALSE(panel->tabBar()->isTabVisible(3));
    ui->bumpType->setCurrentIndex(0);
    EXPECT_EQ(data.transparencyProperties.MaskTexture.FilePath, mask.string());
    EXPECT_TRUE(panel->tabBar()->isTabVisible(3));
    EXPECT_EQ(panel->tabBar()->tabText(1), "Bump");
}

TEST_F(MaterialsViewTest, AFullImageFadeDisablesTheAlbedoColour)
{
    fs::path const file = SaveImage(folder, "albedo.png", Qt::red);
    selectAndBind(7);
    Ui_MaterialsView* const ui = panel->form();
    // Without an albedo image there is nothing to fade to, and no tint.
    EXPECT_FALSE(ui->albedoImageFade->isEnabled());
    EXPECT_FALSE(ui->albedoTintColor->isEnabled());
    EXPECT_TRUE(ui->albedoColor->isEnabled());

    Choose(ui->albedoTexture, file.string());
    EXPECT_TRUE(ui->albedoImageFade->isEnabled());
    EXPECT_TRUE(ui->albedoTintColor->isEnabled());
    ui->albedoImageFade->setValue(99.9f);
    EXPECT_TRUE(ui->albedoColor->isEnabled());
    ui->albedoImageFade->setValue(100);
    EXPECT_DOUBLE_EQ(data.albedoProperties.ImageFade, 1.0);
    EXPECT_FALSE(ui->albedoColor->isEnabled());
    // Transmittance has no albedo tint.
    ui->transparencyType->setCurrentIndex(1);
    EXPECT_FALSE(ui->albedoTintColor->isEnabled());
}

TEST_F(MaterialsViewTest, ACutoutOnlyTypeStoresNoTransmittance)
{
    data.transparencyProperties.HasTransparency = true;
    selectAndBind(7);
    Ui_MaterialsView* const ui = panel->form();
    ASSERT_TRUE(data.transparencyProperties.HasTransparency);
    ui->types->setCurrentIndex(ui->types->findData(static_cast<int>(VistrelMaterialType::Foliage)));
    EXPECT_EQ(ui->transparencyType->currentIndex(), 0);
    EXPECT_FALSE(data.transparencyProperties.HasTransparency);
    EXPECT_TRUE(ui->transparencyTitleCutout->isVisible());
    EXPECT_FALSE(ui->transparencyTitle->isVisible());
    EXPECT_EQ(panel->tabBar()->tabText(3), "Cutout");
}

TEST_F(MaterialsViewTest, TheTooltipsNameTheTypesAndReferenceValues)
{
    Ui_MaterialsView* const ui = panel->form();
    QString const types = ui->typeWidget->toolTip();
    EXPECT_TRUE(types.startsWith("<b>Generic:</b> General purpose material.<br><b>Carpet:</b>")) << types.toStdString();
    EXPECT_TRUE(types.endsWith("<b>Water:</b> Transparent water surface.")) << types.toStdString();
    EXPECT_TRUE(ui->albedoColorWidget->toolTip().endsWith("<b>Fresh snow:</b> 244"));
    EXPECT_TRUE(ui->bumpTypeWidget->toolTip().startsWith("<b>Bump map/Normal map:</b>"));
    EXPECT_TRUE(ui->transparencyTypeWidget->toolTip().contains("<br><b>Transmittance:</b> Allows full control"));
    EXPECT_TRUE(ui->illumination->toolTip().endsWith(QString::fromUtf8("<b>Fluorescent lamp:</b> 10.000 cd/m\u00b2")))
        << ui->illumination->toolTip().toStdString();
}

TEST_F(MaterialsViewTest, TheWindOverrideEnablesTheWindFields)
{
    data.waterProperties.OverrideWindSettings = false;
    selectAndBind(9);
    Ui_MaterialsView* const ui = panel->form();
    ASSERT_TRUE(ui->blockWater->isVisible());
    EXPECT_FALSE(ui->windIntensity->isEnabled());
    EXPECT_FALSE(ui->windDirectionAngle->isEnabled());
    QSignalSpy updates(panel.get(), &Gui::MaterialsView::onModelUpdated);
    ClickCheckBox(ui->windOverride);
    EXPECT_TRUE(data.waterProperties.OverrideWindSettings);
    EXPECT_TRUE(ui->windIntensity->isEnabled());
    EXPECT_TRUE(ui->windDirectionAngle->isEnabled());
    EXPECT_GE(updates.count(), 1);

    // A material that overrides the wind opens with the fields enabled.
    ui->windOverride->setChecked(false);
    data.waterProperties.OverrideWindSettings = true;
    selectAndBind(9);
    EXPECT_TRUE(ui->windOverride->isChecked());
    EXPECT_TRUE(ui->windDirectionAngle->isEnabled());
}

TEST_F(MaterialsViewTest, ClearcoatTurnsMetallicOnAndFullMetallicDisablesSpecular)
{
    selectAndBind(7);
    Ui_MaterialsView* const ui = panel->form();
    std::vector<VistrelMaterialType> types;
    QObject::connect(panel.get(), &Gui::MaterialsView::onEntryTypeUpdated,
                     [&types](VistrelMaterialType type) { types.push_back(type); });
    ui->types->setCurrentIndex(ui->types->findData(static_cast<int>(VistrelMaterialType::ClearCoat)));
    EXPECT_EQ(types, (std::vector<VistrelMaterialType>{VistrelMaterialType::ClearCoat}));
    EXPECT_DOUBLE_EQ(data.reflectiveProperties.Metallic, 1.0);
    EXPECT_FALSE(ui->reflectionsSpecular->isEnabled());
    // Transmittance disables the metallic field, which leaves the specular one enabled.
    ui->transparencyType->setCurrentIndex(1);
    EXPECT_FALSE(ui->reflectionsMetallic->isEnabled());
    EXPECT_TRUE(ui->reflectionsSpecular->isEnabled());
}

// A 4 x 2 image whose pixels have the given alphas, saved as PNG under the name.
fs::path AlphaImage(fs::path const& folder, char const* name, std::vector<int> const& alphas)
{
    QImage image(4, 2, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30, 255));
    for (std::size_t pixel = 0; pixel < alphas.size(); ++pixel) {
        int const x = static_cast<int>(pixel) % 4;
        int const y = static_cast<int>(pixel) / 4;
        image.setPixel(x, y, qRgba(10, 20, 30, alphas[pixel]));
    }
    fs::path const file = folder / name;
    image.save(QString::fromStdString(file.string()));
    return file;
}

TEST_F(MaterialsViewTest, OnlyPartlyTransparentPixelsCountAsAnAlphaChannel)
{
    struct Case {
        char const* name;
        std::vector<int> alphas;
        bool expected;
    };
    for (Case const& entry : std::vector<Case>{{"opaque.png", {}, false},
                                               {"cutout.png", {0, 255, 0, 0, 255, 0}, false},
                                               {"half.png", {255, 255, 255, 255, 255, 255, 255, 128}, true}}) {
        SCOPED_TRACE(entry.name);
        fs::path const file = AlphaImage(folder, entry.name, entry.alphas);
        EXPECT_EQ(Gui::HasAlphaChannel(QString::fromStdString(file.string())), entry.expected);
    }
    std::ofstream(folder / "broken.png") << "not an image";
    EXPECT_FALSE(Gui::HasAlphaChannel(QString::fromStdString((folder / "broken.png").string())));
    EXPECT_FALSE(Gui::HasAlphaChannel(QString::fromStdString((folder / "missing.png").string())));
}

TEST_F(MaterialsViewTest, AnAlbedoImageWithAlphaOffersItselfAsTheMask)
{
    selectAndBind(7);
    Ui_MaterialsView* const ui = panel->form();
    fs::path const file = AlphaImage(folder, "leaf.png", {128});
    DialogAnswers answers;
    answers.files << QString::fromStdString(file.string());
    answers.buttons.push_back("&Yes");
    {
        std::shared_ptr<QTimer> const answering = Answer(answers);
        QTest::mouseClick(ui->albedoTexture->findChild<QPushButton*>(QStringLiteral("fileOpenButton")), Qt::LeftButton);
    }
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_TRUE(answers.boxes[0].endsWith("The selected image contains an alpha channel. Do you want to use it?"));
    EXPECT_EQ(data.transparencyProperties.MaskTexture.FilePath, file.string());
    EXPECT_EQ(ui->transparencyTexture->filePath().toStdString(), file.string());
    // An image whose pixels are only fully opaque or fully transparent asks nothing.
    Remove(ui->transparencyTexture);
    fs::path const cutout = AlphaImage(folder, "cutout.png", {0, 255});
    Choose(ui->albedoTexture, cutout.string());
    EXPECT_TRUE(data.transparencyProperties.MaskTexture.FilePath.empty());
}

TEST_F(MaterialsViewTest, UseAlbedoMakesTheHeightSlotFollowTheAlbedoImage)
{
    std::string const bricks = SaveImage(folder, "bricks.png", Qt::red);
    std::string const stones = SaveImage(folder, "stones.png", Qt::green);
    std::string const relief = SaveImage(folder, "relief.png", Qt::white, 32);
    data.albedoProperties.DiffuseTexture.FilePath = bricks;
    data.albedoProperties.DiffuseTexture.Width = 2.5;
    data.albedoProperties.DiffuseTexture.Height = 1.5;
    data.albedoProperties.DiffuseTexture.Rotation = 0.5;
    data.reflectiveProperties.RoughnessTexture.FilePath = relief;
    selectAndBind(7);
    Ui_MaterialsView* const ui = panel->form();
    Gui::MaterialsTextureView* const albedo = panel->textureView(0);
    Gui::MaterialsTextureView* const height = panel->textureView(1);
    Materials::Textures::TextureSlotData const& slot = data.bumpProperties.BumpTexture;
    EXPECT_FALSE(data.bumpProperties.UseAlbedo);
    EXPECT_FALSE(ui->bumpAmount->isEnabled());
    // Only an empty slot offers the link; the albedo holds an image, so it is enabled.
    ASSERT_TRUE(NameButton(ui->bumpTexture)->isVisible());
    EXPECT_EQ(NameButton(ui->bumpTexture)->text(), "Use Albedo");
    EXPECT_TRUE(NameButton(ui->bumpTexture)->isEnabled());
    EXPECT_EQ(NameButton(ui->reflectionsTexture)->toolTip().toStdString(), relief) << "a file, not the link";

    QSignalSpy updates(panel.get(), &Gui::MaterialsView::onModelUpdated);
    ClickWhenLaidOut(NameButton(ui->bumpTexture));
    EXPECT_TRUE(data.bumpProperties.UseAlbedo);
    EXPECT_EQ(height->reference(), albedo);
    EXPECT_EQ(slot.FilePath, bricks);
    EXPECT_TRUE(slot.IsEmbedded);
    EXPECT_DOUBLE_EQ(slot.Width, 2.5);
    EXPECT_DOUBLE_EQ(slot.Height, 1.5);
    EXPECT_DOUBLE_EQ(slot.Rotation, 0.5);
    EXPECT_EQ(ui->bumpTexture->filePath().toStdString(), bricks);
    EXPECT_TRUE(ui->bumpAmount->isEnabled());
    EXPECT_TRUE(panel->tabBar()->isTabVisible(1));
    EXPECT_GE(updates.count(), 1);

    // A new albedo image and a new albedo tile size reach the linked slot.
    Choose(ui->albedoTexture, stones);
    EXPECT_EQ(slot.FilePath, stones);
    OpenTab(ui->albedoTexture);
    ClickCheckBox(EditorControl<QCheckBox>(albedo, "transformEnabled"));
    TypeMeasure(EditorControl<MeasurementValue>(albedo, "frame"), "4");
    EXPECT_DOUBLE_EQ(slot.Width, 4.0);

    // Back from its own explicit size, the linked slot takes the albedo's again.
    panel->tabBar()->setCurrentIndex(1);
    ASSERT_TRUE(height->isVisible());
    auto* const transform = EditorControl<QCheckBox>(height, "transformEnabled");
    ClickCheckBox(transform);
    ASSERT_TRUE(slot.UseExplicitTransformation);
    TypeMeasure(EditorControl<MeasurementValue>(height, "frame"), "7");
    EXPECT_DOUBLE_EQ(slot.Width, 7.0);
    ClickCheckBox(transform);
    EXPECT_FALSE(slot.UseExplicitTransformation);
    EXPECT_DOUBLE_EQ(slot.Width, 4.0);
    EXPECT_EQ(EditorControl<MeasurementValue>(height, "frame")->field()->text(), "4");
    QTest::mouseClick(ui->tabsBack, Qt::LeftButton);

    // The user's own height image ends the link.
    Choose(ui->bumpTexture, relief);
    EXPECT_FALSE(data.bumpProperties.UseAlbedo);
    EXPECT_EQ(height->reference(), nullptr);
    EXPECT_EQ(slot.FilePath, relief);
    EXPECT_FALSE(slot.IsEmbedded);
    Choose(ui->albedoTexture, bricks);
    EXPECT_EQ(slot.FilePath, relief);
}

// Switching the albedo's explicit transformation off gives it the image's printed size, which
// every slot without its own transformation takes.
TEST_F(MaterialsViewTest, TheSlotsTakeTheAlbedosTileSize)
{
    QImage image(2048, 1024, QImage::Format_RGB32);
    image.fill(Qt::gray);
    image.setDotsPerMeterX(3937);
    image.setDotsPerMeterY(3937);
    std::string const albedoFile = (folder / "printed.png").string();
    ASSERT_TRUE(image.save(QString::fromStdString(albedoFile)));
    data.albedoProperties.DiffuseTexture.FilePath = albedoFile;
    data.albedoProperties.DiffuseTexture.UseExplicitTransformation = true;
    data.transparencyProperties.MaskTexture.FilePath = SaveImage(folder, "mask.png", Qt::white);
    data.bumpProperties.BumpTexture.FilePath = SaveImage(folder, "relief.png", Qt::white);
    data.bumpProperties.BumpTexture.UseExplicitTransformation = true;
    data.bumpProperties.BumpTexture.Width = 5.0;
    selectAndBind(7);
    OpenTab(panel->form()->albedoTexture);
    ClickCheckBox(EditorControl<QCheckBox>(panel->textureView(0), "transformEnabled"));
    EXPECT_NEAR(data.albedoProperties.DiffuseTexture.Width, 2048.0 / 3937.0, 1e-9);
    EXPECT_NEAR(data.albedoProperties.DiffuseTexture.Height, 1024.0 / 3937.0, 1e-9);
    EXPECT_NEAR(data.transparencyProperties.MaskTexture.Width, 2048.0 / 3937.0, 1e-9);
    EXPECT_NEAR(data.transparencyProperties.MaskTexture.Height, 1024.0 / 3937.0, 1e-9);
    EXPECT_DOUBLE_EQ(data.bumpProperties.BumpTexture.Width, 5.0) << "its own transformation";
}

TEST_F(MaterialsViewTest, AMaterialWhoseTexturesAreTheAlbedoImageComesUpLinked)
{
    std::string const bricks = SaveImage(folder, "bricks.png", Qt::red);
    std::string const stones = SaveImage(folder, "stones.png", Qt::green);
    data.albedoProperties.DiffuseTexture.FilePath = bricks;
    data.bumpProperties.BumpTexture.FilePath = bricks;
    data.reflectiveProperties.RoughnessTexture.FilePath = bricks;
    selectAndBind(7);
    Ui_MaterialsView* const ui = panel->form();
    Gui::MaterialsTextureView* const albedo = panel->textureView(0);
    EXPECT_TRUE(data.bumpProperties.UseAlbedo);
    EXPECT_TRUE(data.reflectiveProperties.UseAlbedo);
    EXPECT_EQ(panel->textureView(1)->reference(), albedo);
    EXPECT_EQ(panel->textureView(2)->reference(), albedo);
    // A roughness texture replaces the roughness value.
    EXPECT_FALSE(ui->reflectionsRoughness->isEnabled());
    Choose(ui->albedoTexture, stones);
    EXPECT_EQ(data.bumpProperties.BumpTexture.FilePath, stones);
    EXPECT_EQ(data.reflectiveProperties.RoughnessTexture.FilePath, stones);

    // The next material arrives without the flags; its own height image is not linked, and a
    // later albedo change leaves it alone.
    Materials::MaterialData next;
    next.albedoProperties.DiffuseTexture.FilePath = bricks;
    next.bumpProperties.BumpTexture.FilePath = stones;
    next.reflectiveProperties.RoughnessTexture.FilePath = bricks;
    data = next;
    selectAndBind(3);
    EXPECT_FALSE(data.bumpProperties.UseAlbedo);
    EXPECT_TRUE(data.reflectiveProperties.UseAlbedo);
    EXPECT_EQ(panel->textureView(1)->reference(), nullptr);
    Choose(ui->albedoTexture, stones);
    Choose(ui->albedoTexture, bricks);
    EXPECT_EQ(data.bumpProperties.BumpTexture.FilePath, stones);
    EXPECT_EQ(data.reflectiveProperties.RoughnessTexture.FilePath, bricks);
}

TEST_F(MaterialsViewTest, ALinkedSlotTakesTheFirstAlbedoImageAndLosesItWithTheAlbedo)
{
    // Both empty: the height and roughness slots use the albedo.
    data.bumpProperties.BumpMapType = RendererApi::BumpMapKind::Displacement;
    selectAndBind(7);
    Ui_MaterialsView* const ui = panel->form();
    EXPECT_TRUE(data.bumpProperties.UseAlbedo);
    EXPECT_TRUE(data.reflectiveProperties.UseAlbedo);
    // Without a height image the height map is a bump map and takes no input.
    EXPECT_EQ(ui->bumpType->currentIndex(), 0);
    EXPECT_EQ(data.bumpProperties.BumpMapType, RendererApi::BumpMapKind::Bump);
    EXPECT_FALSE(ui->bumpAmount->isEnabled());
    EXPECT_FALSE(ui->bumpIntensity->isEnabled());
    EXPECT_FALSE(NameButton(ui->bumpTexture)->isEnabled());

    std::string const bricks = SaveImage(folder, "bricks.png", Qt::red);
    Choose(ui->albedoTexture, bricks);
    EXPECT_EQ(data.bumpProperties.BumpTexture.FilePath, bricks);
    EXPECT_EQ(data.reflectiveProperties.RoughnessTexture.FilePath, bricks);
    EXPECT_TRUE(ui->bumpAmount->isEnabled());
    EXPECT_FALSE(ui->reflectionsRoughness->isEnabled());
    ui->bumpType->setCurrentIndex(2);

    // Removing the albedo image takes it and the link from both slots.
    Remove(ui->albedoTexture);
    for (Materials::Textures::TextureSlotData const* slot :
         {&data.bumpProperties.BumpTexture, &data.reflectiveProperties.RoughnessTexture}) {
        EXPECT_TRUE(slot->FilePath.empty());
        EXPECT_FALSE(slot->IsEmbedded);
    }
    EXPECT_FALSE(data.bumpProperties.UseAlbedo);
    EXPECT_FALSE(data.reflectiveProperties.UseAlbedo);
    EXPECT_EQ(panel->textureView(1)->reference(), nullptr);
    EXPECT_TRUE(ui->bumpTexture->filePath().isEmpty());
    EXPECT_EQ(ui->bumpType->currentIndex(), 0);
    EXPECT_FALSE(ui->bumpAmount->isEnabled());
    EXPECT_TRUE(ui->reflectionsRoughness->isEnabled());
    // The next albedo image is not taken: the link is gone.
    Choose(ui->albedoTexture, bricks);
    EXPECT_TRUE(data.bumpProperties.BumpTexture.FilePath.empty());
}

TEST_F(MaterialsViewTest, AVideoAlbedoIsNotTakenByTheHeightSlot)
{
    Ui_MaterialsView* const ui = selectWithVideoAlbedo();
    EXPECT_FALSE(NameButton(ui->bumpTexture)->isEnabled());
    EXPECT_FALSE(NameButton(ui->reflectionsTexture)->isEnabled());
    EXPECT_FALSE(panel->form()->transparencyTypeWidget->isVisible());
    // Linking anyway leaves the slot as it was.
    panel->bumpTextureFromAlbedo();
    EXPECT_TRUE(data.bumpProperties.BumpTexture.FilePath.empty());
    EXPECT_TRUE(ui->bumpTexture->filePath().isEmpty());
}

// A video's slot has no brightness or inversion: its editor hides them (and their line) and
// keeps their place empty; a video the renderer cannot read shows the placeholder picture. An
// image brings them back.
TEST_F(MaterialsViewTest, AVideoSlotHidesBrightnessAndInversion)
{
    Ui_MaterialsView* const ui = selectWithVideoAlbedo();
    OpenTab(ui->albedoTexture);
    Gui::MaterialsTextureView* const albedo = panel->textureView(0);
    ASSERT_TRUE(albedo->isVisible());
    auto const shown = [albedo](char const* name) { return EditorControl<QWidget>(albedo, name)->isVisible(); };
    EXPECT_FALSE(shown("brightness"));
    EXPECT_FALSE(shown("inverted"));
    EXPECT_FALSE(shown("topline"));
    EXPECT_TRUE(shown("topspacer"));
    QImage const placeholder = albedo->image()->grab().toImage();
    int orange = 0;
    for (int y = 0; y < placeholder.height(); ++y) {
        for (int x = 0; x < placeholder.width(); ++x) {
            orange += placeholder.pixelColor(x, y) == QColor(255, 120, 0) ? 1 : 0;
        }
    }
    EXPECT_GT(orange, placeholder.width() * placeholder.height() / 3) << "the placeholder picture";

    QTest::mouseClick(ui->tabsBack, Qt::LeftButton);
    Choose(ui->albedoTexture, SaveImage(folder, "bricks.png", Qt::red));
    OpenTab(ui->albedoTexture);
    EXPECT_TRUE(shown("brightness"));
    EXPECT_TRUE(shown("inverted"));
    EXPECT_TRUE(shown("topline"));
    EXPECT_FALSE(shown("topspacer"));
}

TEST_F(MaterialsViewTest, UnlinkingKeepsTheFileAndResetsTheRest)
{
    std::string const bricks = SaveImage(folder, "bricks.png", Qt::red);
    Materials::Textures::TextureSlotData albedoSlot;
    albedoSlot.FilePath = bricks;
    albedoSlot.Width = 3.0;
    albedoSlot.Rotation = 1.0;
    Materials::Textures::TextureSlotData slot;
    slot.SlotType = Materials::Textures::TextureSlotType(4);
    QWidget fields;
    auto* albedoFile = new File(&fields);
    auto* heightFile = new File(&fields);
    Gui::MaterialsTextureView albedo(albedoFile, nullptr, nullptr);
    Gui::MaterialsTextureView height(heightFile, &albedo, nullptr);
    albedo.bind(&albedoSlot, {});
    height.bind(&slot, {});
    height.setReferenceTexture(&albedo);
    ASSERT_EQ(slot.FilePath, bricks);
    slot.Brightness = 40.0;
    slot.IsInverted = true;
    QSignalSpy updates(&height, &Gui::MaterialsTextureView::sigUpdate);
    height.setReferenceTexture(nullptr);
    EXPECT_EQ(slot.FilePath, bricks);
    EXPECT_EQ(static_cast<int>(slot.SlotType), 4);
    EXPECT_DOUBLE_EQ(slot.Brightness, 100.0);
    EXPECT_FALSE(slot.IsInverted);
    EXPECT_FALSE(slot.IsEmbedded);
    EXPECT_DOUBLE_EQ(slot.Width, 1.0);
    EXPECT_DOUBLE_EQ(slot.Rotation, 0.0);
    EXPECT_EQ(updates.count(), 1);
    // Unlinked, the albedo's changes no longer reach the slot.
    albedoFile->clear();
    EXPECT_EQ(slot.FilePath, bricks);
    EXPECT_TRUE(albedoSlot.FilePath.empty());
}

// An empty package file of that name in the folder, as its path.
QString Package(fs::path const& folder, char const* name)
{
    fs::create_directories(folder);
    std::ofstream(folder / name) << "package";
    return QString::fromStdString((folder / name).string());
}

// A click on the batch button, then on the menu's one entry.
void ChooseBatchImport(Gui::MaterialsView& panel)
{
    QTest::mouseClick(panel.form()->batchButton, Qt::LeftButton);
    QMenu* menu = nullptr;
    ASSERT_TRUE(testsupport::ProcessUntil([&menu] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr && menu->isVisible();
    }));
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().front()->text(), "Batch import *.matpkg...");
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().front()).center());
}

TEST_F(MaterialsViewTest, ABatchImportAsksAboutEachNameTheListHolds)
{
    struct Case {
        char const* what;
        std::vector<char const*> files;
        std::vector<char const*> listed;
        std::deque<QString> answers;
        std::vector<std::string> imported;
        std::size_t boxes;
    };
    std::vector<Case> const cases = {
        {"keep both takes the first free number", {"Brick.old.matpkg"}, {"Brick"}, {"Keep both"}, {"Brick_0"}, 1},
        {"a taken number is passed over", {"Brick.old.matpkg"}, {"Brick", "Brick_0"}, {"Keep both"}, {"Brick_1"}, 1},
        {"replace keeps the name", {"pond.matpkg"}, {"pond"}, {"Replace"}, {"pond"}, 1},
        {"cancel drops that file and the rest",
         {"grass.matpkg", "pond.matpkg", "stone.matpkg"},
         {"pond"},
         {"Cancel"},
         {"grass"},
         1},
        {"names are told apart by case", {"Brick.matpkg"}, {"brick"}, {}, {"Brick"}, 0},
        {"files of one base name are both imported under it",
         {"tile.matpkg", "tile.a.matpkg"},
         {},
         {},
         {"tile", "tile"},
         0},
    };
    int index = 0;
    for (Case const& c : cases) {
        std::vector<MaterialEntry> entries;
        for (char const* name : c.listed) {
            entries.push_back(
                Entry(100 + static_cast<std::int64_t>(entries.size()), name, VistrelMaterialType::Generic));
        }
        panel->setList(entries);
        fs::path const files = folder / std::to_string(index++);
        DialogAnswers answers;
        for (char const* file : c.files) {
            answers.files << Package(files, file);
        }
        answers.buttons = c.answers;
        std::vector<std::string> imported;
        std::vector<std::string> packages;
        QMetaObject::Connection const connection =
            QObject::connect(panel.get(), &Gui::MaterialsView::onStartImport,
                             [&imported, &packages](std::string const& package, std::string const& name) {
                                 packages.push_back(package);
                                 imported.push_back(name);
                             });
        {
            std::shared_ptr<QTimer> const answering = Answer(answers);
            ChooseBatchImport(*panel);
        }
        QObject::disconnect(connection);
        EXPECT_EQ(answers.caption, "Import Material Package") << c.what;
        EXPECT_EQ(answers.filters, QStringList{"Material Package (*.matpkg)"}) << c.what;
        EXPECT_EQ(imported, c.imported) << c.what;
        ASSERT_EQ(answers.boxes.size(), c.boxes) << c.what;
        if (c.boxes == 1) {
            EXPECT_TRUE(answers.boxes.front().startsWith("Replace Existing Material?|A material named “"))
                << answers.boxes.front().toStdString();
            EXPECT_TRUE(answers.boxes.front().endsWith("” already exists. Do you want to replace it?")) << c.what;
        }
        for (std::size_t i = 0; i < packages.size(); ++i) {
            EXPECT_EQ(packages[i], answers.files.at(static_cast<int>(i)).toStdString()) << c.what;
        }
    }
}

TEST_F(MaterialsViewTest, ACancelledBatchImportImportsNothing)
{
    QSignalSpy imports(panel.get(), &Gui::MaterialsView::onStartImport);
    DialogAnswers answers;
    {
        std::shared_ptr<QTimer> const answering = Answer(answers);
        ChooseBatchImport(*panel);
    }
    EXPECT_EQ(answers.caption, "Import Material Package");
    EXPECT_EQ(imports.count(), 0);
}

TEST_F(MaterialsViewTest, TheTitleNamesTheMaterialTheUserChose)
{
    EXPECT_EQ(panel->windowTitle(), "Vistrel Material Editor");
    // A selection made by the view model keeps the title.
    selectAndBind(9);
    EXPECT_EQ(panel->windowTitle(), "Vistrel Material Editor");
    QListView* const list = panel->form()->materialsList;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
    EXPECT_EQ(panel->windowTitle(), "Vistrel Material Editor - brick");
    selectAndBind(7);
    EXPECT_EQ(panel->windowTitle(), "Vistrel Material Editor - brick");
}

TEST_F(MaterialsViewTest, EachTextureSlotOpensItsChooserWithItsFilter)
{
    selectAndBind(7);
    QString const images = "*.bmp *.jpg *.jpeg *.png *.tif *.tiff *.tga";
    QString const videos = "*.mp4 *.mpg *.m2v *.3gp *.avi *.mov *.mkv";
    QStringList const imagesOnly{"All Supported Files (" + images + ")", "Image Files (" + images + ")"};
    QStringList const imagesAndVideos{"All Supported Files (" + images + " " + videos + ")",
                                      "Image Files (" + images + ")", "Video Texture Files (" + videos + ")"};
    Ui_MaterialsView* const ui = panel->form();
    std::vector<std::pair<File*, QStringList>> const fields = {{ui->albedoTexture, imagesAndVideos},
                                                               {ui->bumpTexture, imagesOnly},
                                                               {ui->reflectionsTexture, imagesOnly},
                                                               {ui->transparencyTexture, imagesAndVideos}};
    for (auto const& [field, filters] : fields) {
        DialogAnswers answers;
        {
            std::shared_ptr<QTimer> const answering = Answer(answers);
            QTest::mouseClick(field->findChild<QPushButton*>("fileOpenButton"), Qt::LeftButton);
        }
        EXPECT_EQ(answers.caption, "Open") << field->objectName().toStdString();
        EXPECT_EQ(answers.filters, filters) << field->objectName().toStdString();
        EXPECT_TRUE(field->filePath().isEmpty()) << "cancelled, " << field->objectName().toStdString();
    }
}

// The main view shows each slot's file as a thumbnail beside its name, as the material uses it:
// the albedo in colour, the height and roughness maps grey, the transparency mask as the
// picture's alpha.
TEST_F(MaterialsViewTest, TheMainViewShowsEachTexturesThumbnailAsTheMaterialUsesIt)
{
    selectAndBind(7);
    QImage picture(64, 32, QImage::Format_ARGB32);
    picture.fill(QColor(255, 0, 0, 128));
    std::string const file = (folder / "halfred.png").string();
    ASSERT_TRUE(picture.save(QString::fromStdString(file)));
    Ui_MaterialsView* const ui = panel->form();
    enum Look { Colour, Grey, Alpha };
    std::vector<std::pair<File*, Look>> const fields = {{ui->albedoTexture, Colour},
                                                        {ui->bumpTexture, Grey},
                                                        {ui->reflectionsTexture, Grey},
                                                        {ui->transparencyTexture, Alpha}};
    for (auto const& [field, look] : fields) {
        SCOPED_TRACE(field->objectName().toStdString());
        Choose(field, file);
        auto* const thumbnail = field->findChild<QPushButton*>(QStringLiteral("fileImageButton"));
        ASSERT_TRUE(thumbnail->isVisible());
        QImage const shown = thumbnail->icon().pixmap(File::iconSize()).toImage();
        ASSERT_FALSE(shown.isNull());
        QColor const middle = shown.pixelColor(shown.width() / 2, shown.height() / 2);
        bool const grey = std::abs(middle.red() - middle.green()) < 4 && std::abs(middle.green() - middle.blue()) < 4;
        switch (look) {
        case Colour:
            EXPECT_GT(middle.red(), middle.green() + 100) << middle.name().toStdString();
            break;
        case Grey:
            EXPECT_TRUE(grey && middle.red() < 110) << middle.name().toStdString();
            break;
        case Alpha:
            EXPECT_TRUE(grey && std::abs(middle.red() - 128) < 8) << middle.name().toStdString();
            break;
        }
    }
}

TEST_F(MaterialsViewTest, AHeightImageThatIsANormalMapSelectsNormalMap)
{
    selectAndBind(7);
    QComboBox* const type = panel->form()->bumpType;
    File* const height = panel->form()->bumpTexture;
    auto const choose = [height](std::string const& file) { Choose(height, file); };
    // A picture of flat normals, and one of grey heights.
    choose(SaveImage(folder, "relief.png", QColor(128, 128, 128)));
    EXPECT_EQ(type->currentIndex(), 0);
    choose(SaveImage(folder, "normals.png", QColor(128, 128, 255)));
    EXPECT_EQ(type->currentIndex(), 1);
    EXPECT_EQ(data.bumpProperties.BumpMapType, RendererApi::BumpMapKind::Normal);
    EXPECT_TRUE(panel->form()->bumpIntensity->isEnabled());
    // A grey height picture chosen afterwards, shown grey by the field, is a bump map again.
    choose(SaveImage(folder, "relief2.png", QColor(128, 128, 128)));
    EXPECT_EQ(type->currentIndex(), 0);
    EXPECT_EQ(data.bumpProperties.BumpMapType, RendererApi::BumpMapKind::Bump);
    type->setCurrentIndex(1);
    Remove(height);
    EXPECT_EQ(type->currentIndex(), 0);
    EXPECT_FALSE(panel->form()->bumpAmount->isEnabled());
}

TEST(MaterialNames, KeepingBothTakesTheFirstFreeNumber)
{
    struct Case {
        std::set<std::string> taken;
        std::string expected;
    };
    std::vector<Case> const cases = {
        {{}, "wall_0"},
        {{"wall_0"}, "wall_1"},
        {{"wall_0", "wall_1", "wall_3"}, "wall_2"},
        {{"wall_00"}, "wall_0"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Gui::FreeMaterialName("wall", [&c](std::string const& name) { return c.taken.count(name) > 0; }),
                  c.expected);
    }
    // Every number taken: the search stops at the last one.
    int asked = 0;
    auto const everyName = [&asked](std::string const&) {
        ++asked;
        return true;
    };
    EXPECT_EQ(Gui::FreeMaterialName("wall", everyName, 3), "wall_3");
    EXPECT_EQ(asked, 4);
}

TEST(MaterialNames, AnImportedNameIsCutAtACharacterBoundary)
{
    EXPECT_EQ(Gui::SanitizeMaterialNameAsync("short"), "short");
    std::string const name = std::string(29989, 'a') + "\xc3\xa9" + "tail";
    EXPECT_EQ(Gui::SanitizeMaterialNameAsync(name), std::string(29989, 'a'));
}

} // namespace PanelsTests
