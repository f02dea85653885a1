/*
 * Edits the visual settings and keeps a list of presets in step with the view model. Controls are
 * bound to the shared settings object; a change there reaches updatePreset, which serialises the
 * visual settings into the current preset. Selecting a row goes the other way:
 * onListSelectionChanged has the model apply that preset, then updateVisibility adjusts the
 * dependent controls. m_blockSelectionChangedSignalHack marks selections made by code,
 * m_applyingPreset marks values written by a preset, and the model's handler guard holds back its
 * echo; together they break the loops between these paths. bind has to run before presets can be
 * used.
 */
#include "windows/VisualSettingsView.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include <unistd.h>

#include "RegularFileRead.h"
#include "SafeFileWrite.h"
#include "Vistrel.h"
#include "gui/Dialogs.h"
#include "gui/File.h"
#include "gui/SearchBox.h"
#include "gui/StyleProperties.h"
#include "gui/StyleSheets.h"
#include "windows/Ui_VisualSettingsView.h"
#include "windows/ValueBindings.h"
#include "windows/VisualSettingsItem.h"
#include "services/Dependency.h"
#include "settings/Bind.h"
#include "settings/IHorizonTexturesProvider.h"
#include "settings/LegacySettingsImporter.h"
#include "settings/Settings.h"
#include "settings/SettingsResolutionConverter.h"
#include "settings/VisualSettingsJson.h"
#include "state/ViewportInformationProvider.h"
#include "text/StringFunctions.h"

namespace Vistrel::Gui {

namespace {

// The shared settings object: the controls are bound to its fields, new presets are serialised
// from it, and a reset writes into it.
Dependency<Settings::Settings> settings;

QColor const HoverColor(0xF0, 0xF0, 0xF0);
QColor const SelectedColor(0xE8, 0xE8, 0xE8);
QColor const ActiveColor(0xFF, 0x78, 0x00);

// A preset file larger than this is no preset.
constexpr std::uint64_t MaximumPresetFileSize = 10 * 1024 * 1024;

// Ends with a null pointer instead of carrying a length. The order has to follow the entries of
// the image format box: entry 1 is captioned as JPEG in the constructor and is "jpg" here.
char const* const AtmosphereFileFormats[] = {"png", "jpg", "exr", "tga", nullptr};

// Pairs the name a texture provider reports with the caption shown for it. The captions are only
// marked for translation here; the constructor translates them under the same context,
// "VisualSettingsView", and the two contexts must stay equal or the lookup finds nothing.
struct HorizonName {
    char const* texture;
    char const* display;
};
HorizonName const HorizonNames[] = {{"desert", QT_TRANSLATE_NOOP("VisualSettingsView", "Desert")},
                                    {"forest", QT_TRANSLATE_NOOP("VisualSettingsView", "Forest")},
                                    {"mountains", QT_TRANSLATE_NOOP("VisualSettingsView", "Mountains")},
                                    {"site", QT_TRANSLATE_NOOP("VisualSettingsView", "Construction Site")},
                                    {"town", QT_TRANSLATE_NOOP("VisualSettingsView", "Town")},
                                    {"urban", QT_TRANSLATE_NOOP("VisualSettingsView", "Urban")},
                                    {"white", QT_TRANSLATE_NOOP("VisualSettingsView", "White Cubes")},
                                    {"whiteGround", QT_TRANSLATE_NOOP("VisualSettingsView", "White Ground")}};

// The first free name of `base`, `base` + separator + 1, 2, ...
template <class Taken>
std::string freeName(std::string const& first, std::string const& counted, Taken taken)
{
    // `first` is tried as it stands, then `counted` with a number. With "Sun Copy" and "Sun Copy "
    // and the first two names taken, the result goes "Sun Copy", "Sun Copy 1", "Sun Copy 2".
    // `counted` must bring its own separator.
    std::string name = first;
    for (int counter = 1; taken(name); ++counter) {
        name = counted + std::to_string(counter);
    }
    return name;
}

} // namespace

// Takes the list widget and a pointer to the panel's search text, so the panel's form must be set
// up before this is built. The pointer stays valid because the text is a member of the panel that
// owns this object.
VisualSettingsView::ListView::ListView(VisualSettingsView* view)
    : ListViewHelper(view->list(), HoverColor, SelectedColor, view->searchString(), Qt::white)
    , m_view(view)
{
}

// Builds the row widget and connects its signals to the panel before handing it to the helper. The
// row keeps the preset's id and name, through which the panel later finds the preset in the model.
void VisualSettingsView::ListView::addListItem(Vistrel::ViewManagement::VisualPreset const& preset)
{
    auto* item = new VisualSettingsItem(preset.id, preset.name, list());
    QObject::connect(item, &VisualSettingsItem::contextMenu, m_view, &VisualSettingsView::onItemContextMenu);
    QObject::connect(item, &VisualSettingsItem::rename, m_view, &VisualSettingsView::onItemRename);
    ListViewHelper::addListItem(QString::fromStdString(preset.name), item, true);
}

int VisualSettingsView::ListView::addListItems()
{
    // The list is built in the panel's constructor, before bind supplies a model, so a missing
    // model simply means no rows.
    if (m_view->vm() != nullptr) {
        for (auto const& preset : m_view->vm()->presets()) {
            addListItem(preset);
        }
    }
    return 0;
}

VisualSettingsView::VisualSettingsView(Settings::LegacySettingsImporter* importer,
                                       Settings::IHorizonTexturesProvider* horizonTextures, QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui_VisualSettingsView)
    , m_legacyImporter(importer)
{
    // An application-wide filter: eventFilter gets the events of other objects as well and picks
    // out those of createWidget.
    qApp->installEventFilter(this);
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    SetWindowLevel(this, WindowManager::Floating);
    ApplyStyles(this, ":/Resources/vistrel.css");
    // Creates the widgets that the rest of the constructor, list() and the ListView reach through
    // m_ui, so it has to come before them.
    m_ui->setupUi(this);
    FixWidgetSize(this, true);
    m_ui->tabWidget->setCurrentIndex(0);

    QString const images = QStringLiteral("*.bmp *.jpg *.jpeg *.png *.tif *.tiff *.tga");
    QString const hdr = QStringLiteral("*.hdr");
    m_ui->skySkyboxFile->setFilter(tr("All compatible skybox formats") + " (" + hdr + " " + images + ");;"
                                   + tr("HDR Cross format") + " (" + hdr + ");;" + tr("Image in Long/Lat format") + " ("
                                   + images + ")");
    // Describes entries 1 to 3 by their position in the box. mainModeUpdate relies on the same
    // positions, so reordering the entries means changing both places.
    m_ui->mainMode->setToolTip(
        QStringLiteral("<b>%1:</b> %2<br><b>%3:</b> %4<br><b>%5:</b> %6")
            .arg(m_ui->mainMode->itemText(1),
                 tr("Disables texture rendering. Makes your visualization look like its made out of paper."),
                 m_ui->mainMode->itemText(2),
                 tr("Makes the rendering look like polystyrol. The sunlight scatters through thin geometry."),
                 m_ui->mainMode->itemText(3), tr("Displays how much light is hitting each surface as a heatmap.")));
    m_ui->mainFOV->setUnits(QStringLiteral("\u00b0 (") + tr("Horizontal") + ")");
    // Kept as a member because updateAspectRatio appends it to the aspect ratio's own tooltip
    // later.
    m_resolutionToolTip =
        tr("Choose the image and video resolution in pixels. Maximum capture resolution is 8192x8192.");
    for (QWidget* widget : {static_cast<QWidget*>(m_ui->outputResolution), static_cast<QWidget*>(m_ui->outputWidth),
                            static_cast<QWidget*>(m_ui->outputHeight)}) {
        widget->setToolTip(m_resolutionToolTip);
    }
    // The loop below runs to the size of m_comboHoverFixes, not of this array, so a box added or
    // removed here needs the same change there. Each box gets a hover fix object of its own.
    QComboBox* const combos[] = {m_ui->mainMode,         m_ui->mainCameraProjection,    m_ui->skySource,
                                 m_ui->outputResolution, m_ui->outputImageFormat,       m_ui->outputVideoQuality,
                                 m_ui->outputVideoFPS,   m_ui->outputPanoramaResolution};
    for (std::size_t i = 0; i < m_comboHoverFixes.size(); ++i) {
        initComboBox(combos[i], m_comboHoverFixes[i], defaultComboBoxCurrentColor());
    }
    m_ui->outputImageFormat->setItemText(1, tr("JPEG Image") + " (*.jpg *.jpeg)");
    // The item data is what identifies an entry to the bound setting, while skySourceUpdate goes
    // by position: 0 is "[Clear]" and 1 is "[Skybox]". The separator takes up an index as well,
    // and the horizon textures follow it with their texture names as data.
    m_ui->skySource->setItemData(0, QStringLiteral("[Clear]"));
    m_ui->skySource->setItemData(1, QStringLiteral("[Skybox]"));
    m_ui->skySource->insertSeparator(m_ui->skySource->count());
    if (horizonTextures != nullptr) {
        for (auto const& texture : horizonTextures->GetAvailableTextures()) {
            auto const found = std::find_if(std::begin(HorizonNames), std::end(HorizonNames),
                                            [&](HorizonName const& name) { return texture.name == name.texture; });
            // A texture without an entry in HorizonNames has no caption to show and is left out of
            // the box with a warning. Offering a new texture therefore needs a new line in that
            // table.
            if (found == std::end(HorizonNames)) {
                qWarning() << "SkySource texture " << texture.name.c_str() << " has no translateable name. Ignored.";
                continue;
            }
            m_ui->skySource->addItem(QCoreApplication::translate("VisualSettingsView", found->display),
                                     QString::fromStdString(texture.name));
        }
    }

    // The search box takes the place of the form's plain edit field: it gets the same object name,
    // so style rules written for that name match it, and the same minimum size, and the original
    // field is hidden.
    m_searchBox = new SearchBox(QStringLiteral("closeButton"), ActiveColor, this);
    m_searchBox->setObjectName(m_ui->searchEdit->objectName());
    m_searchBox->setMinimumSize(m_ui->searchEdit->minimumSize());
    m_ui->searchLayout->insertWidget(0, m_searchBox);
    m_ui->searchEdit->hide();
    connect(m_searchBox, &SearchBox::textEdited, this, [this](QString const& text) {
        // The list helper was given a pointer to m_searchText, so the text has to be stored before
        // the update is asked for.
        m_searchText = text;
        m_listView->searchUpdate();
    });

    // Built before the connection below: a list view gets its selection model along with its
    // model, and connecting earlier would miss it.
    m_listView = std::make_shared<ListView>(this);
    connect(m_ui->presetsList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &VisualSettingsView::onListSelectionChanged);

    // The actions carry no row of their own. They work on m_contextItem, which onItemContextMenu
    // sets just before the menu opens.
    m_contextMenu = new QMenu(m_ui->presetsList);
    m_contextMenu->setObjectName(QStringLiteral("vsettingsMenu"));
    m_contextMenu->addAction(tr("Rename"), this, &VisualSettingsView::onItemRenameRequested);
    m_contextMenu->addAction(tr("Duplicate"), this, &VisualSettingsView::onItemDuplicate);
    m_contextMenu->addAction(tr("Save as file..."), this, &VisualSettingsView::onItemSave);
    m_contextMenu->addAction(tr("Reset to default"), this, &VisualSettingsView::onItemReset);
    m_contextMenu->addSeparator();
    m_deleteAction = m_contextMenu->addAction(tr("Delete"), this, &VisualSettingsView::onItemRemove);

    connect(m_ui->importButton, &QPushButton::clicked, this, &VisualSettingsView::onItemLoad);
    // Same widget as a row, but without id or name. It is created on the list so that its
    // uniqueness check covers the rows, then moves into createWidget through the layout. Its
    // rename signal here means "create a preset of this name", and leaveEditMode also arrives
    // after a cancel.
    m_createItem = new VisualSettingsItem(m_ui->presetsList);
    connect(m_createItem, &VisualSettingsItem::leaveEditMode, this, &VisualSettingsView::onCreatePresetFinished);
    connect(m_createItem, &VisualSettingsItem::rename, this, &VisualSettingsView::onCreatePresetDone);
    m_createItem->hide();
    m_ui->createWidget->layout()->addWidget(m_createItem);
    connect(m_ui->createPreset, &QPushButton::clicked, this, &VisualSettingsView::onCreatePreset);
    m_presetFileFilter = tr("Visual Settings Preset") + " (*.json)";
    connect(m_ui->delimiter, &QPushButton::clicked, this, &VisualSettingsView::onPanelShowHide);

    // currentIndexChanged can be overloaded, so the int form is named explicitly for all the boxes
    // below.
    auto const index = qOverload<int>(&QComboBox::currentIndexChanged);
    connect(m_ui->mainMode, index, this, &VisualSettingsView::mainModeUpdate);
    connect(m_ui->mainCameraProjection, index, this, &VisualSettingsView::mainCameraProjectionUpdate);
    connect(m_ui->skySource, index, this, &VisualSettingsView::skySourceUpdate);
    connect(m_ui->skySkyboxNormalize, &QCheckBox::toggled, this, &VisualSettingsView::skySkyboxNormalizeUpdate);
    connect(m_ui->outputResolution, index, this, &VisualSettingsView::outputResolutionUpdate);
    connect(m_ui->outputUseViewportAspect, &QCheckBox::toggled, this, &VisualSettingsView::outputResolutionUpdate);
    connect(m_ui->mainAutomaticScale, &QCheckBox::toggled, this, &VisualSettingsView::automaticScaleUpdate);
    connect(m_ui->mainAutoFocus, &QCheckBox::toggled, this, &VisualSettingsView::autoFocusUpdate);
    connect(m_ui->imageAutoContrast, &QCheckBox::toggled, this, &VisualSettingsView::autoContrastUpdate);
    connect(m_ui->outputExportDepth, &QCheckBox::toggled, this, &VisualSettingsView::outputExportDepthUpdate);
    connect(m_ui->mainDepth, &Value::valueChanged, this, &VisualSettingsView::mainDepthUpdate);
    // textChanged, unlike textEdited, is also raised by setText, so the ratio follows the sizes
    // that outputResolutionUpdate writes as well as typed ones.
    connect(m_ui->outputWidth, &QLineEdit::textChanged, this, &VisualSettingsView::updateAspectRatio);
    connect(m_ui->outputHeight, &QLineEdit::textChanged, this, &VisualSettingsView::updateAspectRatio);
    connect(m_ui->outputVideoQuality, index, this, &VisualSettingsView::outputVideoQualityUpdate);
    connect(m_ui->skySkyboxFile, &File::onFileNamePressed, m_ui->skySkyboxFile, &File::onOpenButtonPressed);
    connect(m_ui->skySkyboxFile, &File::onFilePathChanged, this, &VisualSettingsView::skySkyboxFileUpdate);
    connect(m_ui->mainScaleMinimum, &Value::valueChanged, this, &VisualSettingsView::mainScaleMinimumChanged);
    connect(m_ui->mainScaleMaximum, &Value::valueChanged, this, &VisualSettingsView::mainScaleMaximumChanged);
}

VisualSettingsView::~VisualSettingsView()
{
    // The model may outlive the panel, and it must not keep a handler that is gone.
    if (m_vm != nullptr) {
        m_vm->setPresetsHandler(nullptr);
    }
    delete m_ui;
}

QListView* VisualSettingsView::list() const
{
    return m_ui->presetsList;
}

QString* VisualSettingsView::searchString() const
{
    // The list helper wants a writable pointer while this getter is const, hence the cast. The
    // panel itself is not a const object, so writing through the pointer is allowed.
    return const_cast<QString*>(&m_searchText);
}

int VisualSettingsView::rowCount() const
{
    return m_listView->count();
}

VisualSettingsItem* VisualSettingsView::rowItem(int row) const
{
    return m_listView->getItem<VisualSettingsItem>(row);
}

VisualSettingsItem* VisualSettingsView::currentItem() const
{
    // Goes by the list's current index, which is null before a row has become current; callers
    // have to test the result.
    return ListViewHelper::getItem<VisualSettingsItem>(m_ui->presetsList->currentIndex());
}

int VisualSettingsView::rowOfName(std::string const& name) const
{
    // Exact, case-sensitive match; the first row wins and -1 means none. Rows without an item
    // widget are passed over.
    for (int row = 0; row < rowCount(); ++row) {
        if (VisualSettingsItem* item = rowItem(row); item != nullptr && item->name() == name) {
            return row;
        }
    }
    return -1;
}

int VisualSettingsView::rowOfId(std::string const& id) const
{
    // Ids stay the same when a preset is renamed, so code that follows the model's current preset
    // looks rows up here and not by name.
    for (int row = 0; row < rowCount(); ++row) {
        if (VisualSettingsItem* item = rowItem(row); item != nullptr && item->id() == id) {
            return row;
        }
    }
    return -1;
}

std::optional<Vistrel::ViewManagement::VisualPreset> VisualSettingsView::findPreset(std::string const& name) const
{
    // Hands out a copy, so a caller can change the name or id without touching the model until it
    // calls modifyPreset or addPreset. Empty when there is no model or no preset of that name.
    if (m_vm != nullptr) {
        for (auto const& preset : m_vm->presets()) {
            if (preset.name == name) {
                return preset;
            }
        }
    }
    return std::nullopt;
}

void VisualSettingsView::bind(ViewModel::ViewManagement* vm)
{
    // vm must not be null: the calls below, bindSettings among them, use it unchecked. The handler
    // and the bindings come first, then the rows, and the dependent controls last, once the
    // settings and the selection are in place.
    m_vm = vm;
    m_vm->setPresetsHandler(this);
    bindSettings();
    auto const presets = m_vm->presets();
    for (auto const& preset : presets) {
        addListPreset(preset);
    }
    // Without the flag this selection would run onListSelectionChanged and have the model apply a
    // preset that is already the current one.
    m_blockSelectionChangedSignalHack = true;
    selectCurrentPreset();
    m_blockSelectionChangedSignalHack = false;
    updateVisibility();
}

void VisualSettingsView::bindSettings()
{
    Settings::Settings& s = *settings;
    // One generic callback serves values of different types, because updatePreset ignores the
    // value and serialises the settings as a whole. A control left out of this list would change
    // neither the settings nor the preset.
    auto const changed = [this](auto const&) { updatePreset(); };
    Settings::bind(m_ui->imageAutoContrast, &s.AutoContrast, changed);
    Settings::bind(m_ui->imageAutoContrastHighlights, &s.TonemapHighlights, changed);
    Settings::bind(m_ui->imageAutoContrastShadows, &s.TonemapShadows, changed);
    Settings::bind(m_ui->imageSaturation, &s.Saturation, changed);
    Settings::bind(m_ui->imageColorTemperature, &s.ColorTemperature, changed);
    Settings::bind(m_ui->imageMotionBlur, &s.MotionBlur, changed);
    Settings::bind(m_ui->imageLensFlare, &s.LensflareIntensity, changed);
    Settings::bind(m_ui->imageBloom, &s.BloomIntensity, changed);
    Settings::bind(m_ui->imageVignette, &s.VignetteIntensity, changed);
    Settings::bind(m_ui->imageChromaticAberration, &s.ChromaticAberration, changed);
    Settings::bind(m_ui->mainAutoExposure, &s.AutoExposure, changed);
    Settings::bind(m_ui->mainOutlines, &s.OutlineThickness, changed);
    Settings::bind(m_ui->mainMode, &s.RenderingStyle, std::function<void(BasicTypes::RenderingStyle)>(changed));
    Settings::bind(m_ui->mainTransmission, &s.PolystyrolTransmission, changed);
    Settings::bind(m_ui->mainAutomaticScale, &s.LightViewAuto, changed);
    Settings::bind(m_ui->mainScaleMinimum, &s.LightViewMinimum, changed);
    Settings::bind(m_ui->mainScaleMaximum, &s.LightViewMaximum, changed);
    Settings::bind(m_ui->mainExposure, &s.ExposureBrightness, changed);
    Settings::bind(m_ui->mainDepth, &s.DofStrength, changed);
    Settings::bind(m_ui->mainAutoFocus, &s.DofAutoFocus, changed);
    Settings::bind(m_ui->mainFocalPoint, &s.DofFocalPoint, changed);
    Settings::bind(m_ui->mainFOV, &s.FieldOfView, changed);
    Settings::bind(m_ui->mainCameraProjection, &s.ProjectionMode,
                   std::function<void(BasicTypes::ProjectionModes)>(changed));
    Settings::bind(m_ui->mainQuality, &s.RenderQuality, std::function<void(BasicTypes::RenderQuality)>(changed));
    Settings::bind(m_ui->skySkyboxFile, &s.SkyboxFile, changed);
    Settings::bind(m_ui->skySkyboxBrightest, &s.SkyboxUseSunSpot, changed);
    Settings::bind(m_ui->skySkyboxNormalize, &s.SkyboxNormalize, changed);
    Settings::bind(m_ui->skySkyboxBrightness, &s.SkyboxNormalizeBrightness, changed);
    Settings::bind(m_ui->skySource, &s.RazovavOource, changed);
    Settings::bind(m_ui->skyRotation, &s.HorizonRotation, changed);
    Settings::bind(m_ui->skyWhiteBackgound, &s.WhiteBackground, changed);
    Settings::bind(m_ui->skyClearCloudsDensity, &s.CloudDensity, changed);
    Settings::bind(m_ui->skyClearCloudsVariety, &s.CloudVariety, changed);
    Settings::bind(m_ui->skyClearCloudsCirrusAmount, &s.CloudCirrusAmount, changed);
    Settings::bind(m_ui->skyClearCloudsContrails, &s.CloudContrails, changed);
    Settings::bind(m_ui->skyClearCloudsLatitude, &s.CloudX, changed);
    Settings::bind(m_ui->skyClearCloudsLongitude, &s.CloudY, changed);
    Settings::bind(m_ui->skyClearMoonSize, &s.MoonSize, changed);
    Settings::bind(m_ui->atmosphereAmbientBrightness, &s.AmbientAmount, changed);
    Settings::bind(m_ui->atmosphereFogIntensity, &s.GodraysDensity, changed);
    Settings::bind(m_ui->atmosphereFogHeight, &s.FogHeight, changed);
    Settings::bind(m_ui->atmosphereSunBrightness, &s.SunPower, changed);
    Settings::bind(m_ui->atmosphereNightSkyBrightness, &s.StarsMoonPower, changed);
    Settings::bind(m_ui->atmosphereShadowSharpness, &s.ShadowSharpness, changed);
    Settings::bind(m_ui->atmosphereArtificialLightBrightness, &s.LightBrightness, changed);
    Settings::bind(m_ui->atmosphereWindIntensity, &s.WindIntensity, changed);
    Settings::bind(m_ui->atmosphereWindDirectionAngle, &s.WindDirectionAngle, changed);
    Settings::bind(m_ui->outputResolution, &s.ScreenshotResolution,
                   std::function<void(BasicTypes::ScreenshotResolution)>(changed));
    Settings::bind(m_ui->outputWidth, &s.ScreenshotResolutionX, changed);
    Settings::bind(m_ui->outputHeight, &s.ScreenshotResolutionY, changed);
    // Without a provider the box stays unbound, so unchecking it at the end of this method leaves
    // the stored setting as it was.
    if (m_vm->viewportInformationProvider() != nullptr) {
        Settings::bind(m_ui->outputUseViewportAspect, &s.ScreenshotViewportAspectRatio, changed);
    }
    Settings::bind(m_ui->outputExportDepth, &s.ExportBackgroundMask, changed);
    Settings::bind(m_ui->outputDepth, &s.ScreenshotDepthRange, changed);
    Settings::bind(m_ui->outputImageAutomaticNaming, &s.ScreenshotAutoFileNameEnabled, changed);
    Settings::bind(m_ui->outputImageFolder, &s.ScreenshotAutoFolder, changed);
    Settings::bind(m_ui->outputImageFormat, AtmosphereFileFormats, &s.ScreenshotDefaultExtension, changed);
    Settings::bind(m_ui->outputVideoQuality, &s.RecordBitrateMode,
                   std::function<void(BasicTypes::BitrateMode)>(changed));
    Settings::bind(m_ui->outputVideoFPS, &s.FramesPerSecond, std::function<void(BasicTypes::FramesPerSecond)>(changed));
    Settings::bind(m_ui->outputPanoramaResolution, &s.PanoramaResolution,
                   std::function<void(BasicTypes::PanoramaResolution)>(changed));
    if (m_vm->viewportInformationProvider() == nullptr) {
        m_ui->outputUseViewportAspect->setChecked(false);
        m_ui->outputUseViewportAspect->setEnabled(false);
    }
}

void VisualSettingsView::updateVisibility()
{
    // Recomputes what is shown or enabled from the controls' present values. It runs after bind, a
    // preset switch and a reset. The skybox step can open a modal message, so callers should have
    // their own state in order before calling this.
    showPresetName();
    mainModeUpdate();
    mainCameraProjectionUpdate();
    skySourceUpdate();
    skySkyboxNormalizeUpdate();
    outputResolutionUpdate();
    automaticScaleUpdate();
    autoFocusUpdate();
    autoContrastUpdate();
    outputExportDepthUpdate();
    mainDepthUpdate();
    skySkyboxFileUpdate();
    outputVideoQualityUpdate();
}

void VisualSettingsView::showPresetName()
{
    // Falls back to a neutral caption when there is no model yet or no preset is current.
    m_ui->title->setText(m_vm != nullptr && m_vm->hasCurrentPreset()
                             ? QString::fromStdString(m_vm->currentPreset().name)
                             : tr("Custom Preset"));
}

void VisualSettingsView::selectCurrentPreset()
{
    // Callers raise m_blockSelectionChangedSignalHack around this, since it mirrors the model's
    // choice and must not send it back. If the current preset has no row, the selection stays as
    // it is.
    if (!m_vm->hasCurrentPreset()) {
        m_listView->clearSelection();
        return;
    }
    int const row = rowOfId(m_vm->currentPreset().id);
    if (row >= 0) {
        m_listView->select(row);
    }
}

void VisualSettingsView::updateDeleteAction()
{
    // The last remaining preset cannot be deleted from the menu, so the action needs at least two
    // rows.
    m_deleteAction->setEnabled(rowCount() > 1);
}

void VisualSettingsView::addListPreset(Vistrel::ViewManagement::VisualPreset const& preset)
{
    // Adds the row only. Callers that create a preset put it into the model themselves, with the
    // handler blocked, and then come here.
    m_listView->addListItem(preset);
    if (rowCount() > 1) {
        m_deleteAction->setEnabled(true);
    }
}

void VisualSettingsView::clearPresets()
{
    m_listView->clear();
}

void VisualSettingsView::setActivePreset(std::string const& id)
{
    qDebug() << "VisualSettingsView::setActivePreset() IN" << id.c_str();
    {
        // This blocks the signals of the list widget, but selectionChanged comes from its
        // selection model, a separate object. The flag is what keeps onListSelectionChanged from
        // applying the preset a second time.
        QSignalBlocker const blocker(m_ui->presetsList);
        m_blockSelectionChangedSignalHack = true;
        // An id without a row leaves the selection alone; the title is still refreshed below from
        // the model's current preset.
        int const row = rowOfId(id);
        if (row >= 0) {
            m_listView->select(row);
        }
        qDebug() << "presetId " << id.c_str() << "vm()->currentPreset().id"
                 << (m_vm->hasCurrentPreset() ? m_vm->currentPreset().id.c_str() : "");
    }
    m_blockSelectionChangedSignalHack = false;
    updateVisibility();
    qDebug() << "VisualSettingsView::setActivePreset() OUT" << id.c_str();
}

void VisualSettingsView::onListSelectionChanged()
{
    qDebug() << "onListSelectionChanged() m_blockSelectionChangedSignalHack = " << m_blockSelectionChangedSignalHack;
    // Done before the early returns, so the menu's delete action also follows selections made by
    // code.
    updateDeleteAction();
    if (m_blockSelectionChangedSignalHack || rowCount() == 0 || m_vm == nullptr) {
        return;
    }
    VisualSettingsItem* item = currentItem();
    if (item == nullptr) {
        return;
    }
    // syncPreset writes the preset's values into the settings one after another, and the bound
    // callbacks run in between. With the flag up, updatePreset ignores them and does not store a
    // half-applied mixture. The guard keeps the model from reporting the switch back to this
    // panel.
    m_applyingPreset = true;
    auto const guard = m_vm->blockPresetsHandler();
    m_vm->syncPreset(item->id());
    m_applyingPreset = false;
    updateVisibility();
}

void VisualSettingsView::updatePreset()
{
    // The view model applying a preset (from the host too) assigns it value by value: nothing
    // of that is a change to store.
    if (m_applyingPreset || m_vm == nullptr || !m_vm->hasCurrentPreset() || m_vm->applyingPreset()) {
        return;
    }
    // Works on a copy and replaces its data with the full set of visual settings, not just the
    // value that changed. If the text equals what is stored, nothing is sent, so a callback
    // without a real change causes no modification.
    Vistrel::ViewManagement::VisualPreset preset = m_vm->currentPreset();
    preset.data = Settings::visualSettingsToPreset(*settings);
    if (preset.data == m_vm->currentPreset().data) {
        return;
    }
    try {
        // The change came from this panel, so the model's report of it is held back.
        auto const guard = m_vm->blockPresetsHandler();
        m_vm->modifyPreset(preset);
    } catch (std::out_of_range const& error) {
        qWarning() << "VisualSettingsView::updatePreset():" << error.what();
    }
}

void VisualSettingsView::rebuildList()
{
    // Rows are added directly and not through addListPreset, so the delete action is brought up to
    // date once at the end.
    m_listView->clear();
    for (auto const& preset : m_vm->presets()) {
        m_listView->addListItem(preset);
    }
    m_blockSelectionChangedSignalHack = true;
    selectCurrentPreset();
    m_blockSelectionChangedSignalHack = false;
    updateDeleteAction();
}

void VisualSettingsView::onItemContextMenu(VisualSettingsItem* item, QPoint globalPos)
{
    m_contextItem = item;
    // popup returns at once, so the row is made current while the menu is already open. Through
    // the selection this also makes the clicked preset the active one, on which onItemReset
    // depends.
    m_contextMenu->popup(globalPos);
    int const row = rowOfName(item->name());
    if (row >= 0) {
        m_ui->presetsList->setCurrentIndex(m_listView->index(row));
    }
}

void VisualSettingsView::onItemRenameRequested()
{
    if (m_contextItem != nullptr) {
        m_contextItem->enterEditMode();
    }
}

void VisualSettingsView::onItemRename(std::string utf8name, std::string utf8newName)
{
    // The model still knows the preset by its old name, while the row's text has been changed
    // already by the item. Confirming an unchanged name arrives here too, with both names equal,
    // and ends without a modification.
    auto preset = findPreset(utf8name);
    if (!preset || preset->name == utf8newName) {
        return;
    }
    preset->name = utf8newName;
    try {
        auto const guard = m_vm->blockPresetsHandler();
        m_vm->modifyPreset(*preset);
    } catch (std::out_of_range const& error) {
        qWarning() << "VisualSettingsView::onItemRename():" << error.what();
        rebuildList();
    }
    showPresetName();
}

void VisualSettingsView::onItemDuplicate()
{
    if (m_contextItem == nullptr) {
        return;
    }
    // Looked up again by name, because the preset may have left the model while the menu was open.
    auto source = findPreset(m_contextItem->name());
    if (!source) {
        return;
    }
    Vistrel::ViewManagement::VisualPreset copy = *source;
    // Duplicating "Sun" gives "Sun Copy", then "Sun Copy 1" and "Sun Copy 2". Duplicating "Sun
    // Copy" starts a new series with "Sun Copy Copy".
    copy.name = freeName(source->name + " Copy", source->name + " Copy ",
                         [this](std::string const& name) { return findPreset(name).has_value(); });
    // The copy needs an id of its own: rows, selection and deletion tell presets apart by id.
    copy.id = CreateGuid();
    {
        auto const guard = m_vm->blockPresetsHandler();
        m_vm->addPreset(copy);
    }
    // The handler was blocked during addPreset, so the row is added by hand. The copy is not
    // selected; the active preset stays active.
    addListPreset(copy);
}

void VisualSettingsView::onItemSave()
{
    if (m_contextItem == nullptr) {
        return;
    }
    // Copied before the dialog opens, so changes to the model during the dialog do not alter what
    // is written.
    auto const preset = findPreset(m_contextItem->name());
    if (!preset) {
        return;
    }
    QString const path = QFileDialog::getSaveFileName(
        this, tr("Save As"), QString::fromStdString(preset->name) + ".json", m_presetFileFilter);
    if (path.isEmpty()) {
        return;
    }
    // The preset's own settings: the host may have made another preset active meanwhile.
    std::string data;
    try {
        // Reading the stored text and writing it out again gives the file the form the current
        // code produces. If the stored text cannot be read, the settings now in use are written
        // instead.
        data = Settings::visualSettingsToPreset(Settings::presetToVisualSettings(preset->data));
    } catch (std::exception const&) {
        data = Settings::visualSettingsToPreset(*settings);
    }
    // Replaced whole: a failed write (a full disk) keeps the earlier file of the name.
    std::string reason;
    if (!vistrel::filewriting::replaceFileContent(std::filesystem::path(path.toStdString()), data, reason)) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("File write error"),
                        QStringLiteral("Can't open requested file for writing") + "\n" + QString::fromStdString(reason),
                        QMessageBox::Ok);
        ExecModal(box);
    }
}

// Turns a file into a preset with a fresh id and a free name, without adding it anywhere. Failures
// leave as exceptions derived from std::exception, which importPresetFile turns into a message.
Vistrel::ViewManagement::VisualPreset VisualSettingsView::readPresetFile(QString const& path) const
{
    Settings::VisualSettings read;
    if (path.endsWith(Settings::LegacySettingsImporter::LegacySettingsFileExtension)) {
        qDebug() << "Import XML";
        if (m_legacyImporter == nullptr) {
            throw std::runtime_error("Wrong XML file format");
        }
        read = m_legacyImporter->Import(path.toStdString());
    } else {
        // Only a regular file within the bound is read: a FIFO or a device is refused unread.
        std::string text;
        std::string reason;
        if (!vistrel::filewriting::readRegularFile(std::filesystem::path(path.toStdString()), MaximumPresetFileSize,
                                                   text, reason)) {
            throw std::runtime_error("Can't read the requested file as a preset: " + reason);
        }
        qDebug() << "Import JSON:" << QString::fromStdString(text);
        read = Settings::presetToVisualSettings(text);
    }
    Vistrel::ViewManagement::VisualPreset preset;
    // baseName ends at the first dot, so "sun.set.json" gives "sun". If that name is taken, the
    // preset becomes "sun 1", then "sun 2".
    std::string const base = QFileInfo(path).baseName().toStdString();
    preset.name = freeName(base, base + " ", [this](std::string const& name) { return findPreset(name).has_value(); });
    preset.id = CreateGuid();
    // Both formats end up as the same preset text, because the values read are serialised again
    // instead of keeping the file's own content.
    preset.data = Settings::visualSettingsToPreset(read);
    return preset;
}

void VisualSettingsView::importPresetFile(QString const& path)
{
    // Asked of the name, not by opening it: opening a FIFO would wait for a writer.
    std::error_code error;
    // A file that is missing or not readable gets its own message here; one that opens but makes
    // no preset is reported further down as a wrong format.
    if (!std::filesystem::is_regular_file(std::filesystem::path(path.toStdString()), error)
        || ::access(path.toStdString().c_str(), R_OK) != 0) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("File read error"),
                        QStringLiteral("Can't open requested file for reading"), QMessageBox::Ok);
        ExecModal(box);
        return;
    }
    Vistrel::ViewManagement::VisualPreset preset;
    try {
        // createPreset is reached only when this succeeds, so a failed import leaves the model and
        // the list unchanged.
        preset = readPresetFile(path);
    } catch (std::exception const& error) {
        qWarning() << "Can't import: Preset parser exception: " << error.what();
        QMessageBox box(QMessageBox::Warning, QStringLiteral("File read error"),
                        QStringLiteral("Wrong format of requested file"), QMessageBox::Ok);
        ExecModal(box);
        return;
    }
    createPreset(preset);
}

void VisualSettingsView::onItemLoad()
{
    QString const path =
        QFileDialog::getOpenFileName(this, tr("Open"), QString(),
                                     tr("All Supported Formats") + " (*.json *.xml);;" + m_presetFileFilter + ";;"
                                         + tr("Legacy Settings") + " (*.xml)");
    if (!path.isEmpty()) {
        importPresetFile(path);
    }
}

void VisualSettingsView::onItemReset()
{
    if (m_contextItem == nullptr || !findPreset(m_contextItem->name())) {
        return;
    }
    qDebug() << "VisualSettingsView::onItemReset() Start";
    // The cast limits the assignment to the VisualSettings part of the object; the rest of
    // Settings keeps its values. The defaults go into the live settings, not into m_contextItem's
    // preset: that is the active one because opening the menu selected it.
    static_cast<Settings::VisualSettings&>(*settings) = Settings::VisualSettings();
    updateVisibility();
    qDebug() << "VisualSettingsView::onItemReset() Finish";
}

void VisualSettingsView::onItemRemove()
{
    if (m_contextItem == nullptr || rowOfName(m_contextItem->name()) < 0) {
        return;
    }
    // Copied first, because removing the row also ends the item that holds the id.
    std::string const id = m_contextItem->id();
    try {
        auto const guard = m_vm->blockPresetsHandler();
        m_vm->deletePreset(id);
    } catch (std::out_of_range const& error) {
        qWarning() << "VisualSettingsView::onItemRemove():" << error.what();
    }
    // The item goes away with its row below, so the pointer is dropped before it can dangle.
    m_contextItem = nullptr;
    deletePreset(id);
    // Without an active preset later edits would be stored nowhere: another one becomes active.
    if (!m_vm->hasCurrentPreset() && rowCount() > 0) {
        // select(0) raises no selectionChanged if row 0 is selected already, and then no preset
        // would be applied. Clearing first makes it a real change that reaches
        // onListSelectionChanged.
        m_ui->presetsList->clearSelection();
        m_listView->select(0);
    }
}

void VisualSettingsView::deletePreset(std::string const& id)
{
    // Removes the row and leaves the model alone. onItemRemove deletes from the model first and
    // then comes here, as its handler was blocked meanwhile.
    int const row = rowOfId(id);
    if (row < 0) {
        qCritical() << "VisualSettingsView::deletePreset(): id not found: " << id.c_str();
        return;
    }
    m_listView->remove(row);
    if (rowCount() <= 1) {
        m_deleteAction->setEnabled(false);
    }
}

void VisualSettingsView::onCreatePreset()
{
    // The item still carries the name of the last preset created with it; an empty one makes the
    // edit start blank.
    m_createItem->setName(std::string());
    m_ui->createLabel->hide();
    m_createItem->show();
    applyProperty(m_ui->vsettingsCreateIcon, "state", QStringLiteral("inactive"));
    m_ui->createPreset->setEnabled(false);
    // Comes after show(), since the editor can take the focus only once it is visible. The button
    // stays disabled until onCreatePresetFinished.
    m_createItem->enterEditMode();
}

// The old name is of no use for a new preset. This runs before onCreatePresetFinished, because the
// item emits rename before leaveEditMode; after a cancelled edit it does not run at all.
void VisualSettingsView::onCreatePresetDone(std::string, std::string utf8name)
{
    Vistrel::ViewManagement::VisualPreset preset;
    preset.id = CreateGuid();
    preset.name = utf8name;
    // A new preset keeps what the person sees now: it starts from the current settings.
    preset.data = Settings::visualSettingsToPreset(*settings);
    createPreset(preset);
}

void VisualSettingsView::onCreatePresetFinished()
{
    // Puts the create area back to its resting state, after a confirmed name as well as after a
    // cancel.
    m_createItem->hide();
    m_ui->createLabel->show();
    applyProperty(m_ui->vsettingsCreateIcon, "state", QStringLiteral("active"));
    m_ui->createPreset->setEnabled(true);
}

void VisualSettingsView::createPreset(Vistrel::ViewManagement::VisualPreset const& preset)
{
    {
        // The guard's block ends before the row is selected, so it covers the adding alone.
        auto const guard = m_vm->blockPresetsHandler();
        m_vm->addPreset(preset);
    }
    addListPreset(preset);
    int const row = rowOfName(preset.name);
    if (row >= 0) {
        // Selected without the blocking flag on purpose of effect: onListSelectionChanged then has
        // the model make the new preset current.
        m_listView->select(row);
        m_ui->presetsList->scrollTo(m_listView->index(row));
    }
    // Takes the focus away from the name editor. The item has left edit mode by then, so the lost
    // focus is not taken for a cancel.
    m_ui->presetsList->setFocus();
}

void VisualSettingsView::onPanelShowHide()
{
    m_ui->listPanel->setVisible(!m_ui->listPanel->isVisible());
    // Lets the layout take in the changed panel before the size is set. A width of 1 is below the
    // minimum, so the window ends up as narrow as its contents allow.
    QCoreApplication::processEvents();
    resize(1, height());
    // Showing the panel widens the window to the right, possibly past the edge of the screen.
    keepOnScreen();
}

void VisualSettingsView::keepOnScreen()
{
    QScreen const* screen = this->screen();
    if (screen == nullptr) {
        return;
    }
    QRect const area = screen->availableGeometry();
    QRect const frame = frameGeometry();
    // QRect::right() is the last pixel inside, hence the + 1. On an area from 0 to 1919, a 400
    // wide frame at 1700 is limited to 1520 and moves 180 to the left. The outer max wins for a
    // window larger than the area, so its left and top edges stay visible.
    int const x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    int const y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    if (x != frame.left() || y != frame.top()) {
        move(pos() + QPoint(x - frame.left(), y - frame.top()));
    }
}

bool VisualSettingsView::eventFilter(QObject* watched, QEvent* event)
{
    // Returns false on all paths: events are watched here, not consumed, and the widgets still get
    // them.
    if (watched != m_ui->createWidget) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            onCreatePreset();
        }
        break;
    case QEvent::Enter:
        // While a name is being typed the icon stays "inactive"; entering or leaving with the
        // mouse must not overwrite that.
        if (!m_createItem->isEditMode()) {
            applyProperty(m_ui->vsettingsCreateIcon, "state", QStringLiteral("hover"));
        }
        break;
    case QEvent::Leave:
        if (!m_createItem->isEditMode()) {
            applyProperty(m_ui->vsettingsCreateIcon, "state", QStringLiteral("active"));
        }
        break;
    default:
        break;
    }
    return false;
}

void VisualSettingsView::keyPressEvent(QKeyEvent* event)
{
    // QDialog would press its default button on Return, so the key ends here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        return;
    }
    QDialog::keyPressEvent(event);
}

void VisualSettingsView::closeEvent(QCloseEvent* event)
{
    m_searchBox->reset();
    QDialog::closeEvent(event);
}

void VisualSettingsView::showEvent(QShowEvent* event)
{
    RefreshStylesheet(this);
    QDialog::showEvent(event);
}

// ---- Control logic ------------------------------------------------------------------------------

void VisualSettingsView::mainModeUpdate()
{
    // Without the focus, later key presses no longer change the mode by accident. Entry 2 brings
    // the transmission control, entry 3 the light scale, and in mode 3 both exposure controls are
    // disabled.
    m_ui->mainMode->clearFocus();
    int const mode = m_ui->mainMode->currentIndex();
    m_ui->mainTransmission->setVisible(mode == 2);
    m_ui->mainLightViewWidget->setVisible(mode == 3);
    m_ui->mainExposure->setEnabled(mode != 3);
    m_ui->mainAutoExposure->setEnabled(mode != 3);
}

void VisualSettingsView::mainCameraProjectionUpdate()
{
    // Entry 2 is the orthographic projection. showCameraParamsByCameraProjection reaches the same
    // rules with the type of the model's camera instead of this box.
    mainCameraProjectionUpdateByType(m_ui->mainCameraProjection->currentIndex() == 2);
}

void VisualSettingsView::mainCameraProjectionUpdateByType(bool orthographic)
{
    m_ui->mainCameraProjectionWidget->setVisible(!orthographic);
    m_ui->atmosphereFogHeight->setEnabled(!orthographic);
    m_ui->atmosphereFogIntensity->setEnabled(!orthographic);
}

void VisualSettingsView::enableProjectionControl(bool enable)
{
    qDebug() << "VisualSettingsView::enableProjectionControl(" << enable << ")";
    m_ui->mainCameraProjectionControlDummy->setVisible(!enable);
    m_ui->mainFOVDummy->setVisible(!enable);
    m_ui->mainCameraProjectionControl->setVisible(enable);
    m_ui->mainFOV->setVisible(enable);
    if (enable) {
        mainCameraProjectionUpdate();
    }
}

void VisualSettingsView::showCameraParamsByCameraProjection()
{
    if (m_vm == nullptr) {
        return;
    }
    auto const camera = m_vm->currentCameraProjection();
    int const type = static_cast<int>(camera.type);
    // The enum value serves directly as the index, so the entries of this box must keep the order
    // of the enum.
    m_ui->mainCameraProjectionDummy->setCurrentIndex(type);
    if (type != 2) {
        // The model keeps the angle in radians and the control shows degrees: 1.5708 becomes about
        // 90. An orthographic camera, type 2, has no field of view and leaves the control as it
        // was.
        m_ui->mainFOVDummy->setDefaultValue(static_cast<float>(camera.FieldOfView.Angle * 180.0 / M_PI));
        bool const vertical =
            camera.FieldOfView.Orientation != Vistrel::ViewManagement::FieldOfViewOrientation::Horizontal;
        m_ui->mainFOVDummy->setUnits(QStringLiteral("\u00b0 (") + (vertical ? tr("Vertical") : tr("Horizontal")) + ")");
    }
    mainCameraProjectionUpdateByType(type == 2);
}

void VisualSettingsView::mainDepthUpdate()
{
    // At a strength of 0 there is no depth of field to focus, so auto focus is disabled. The focal
    // point depends on the strength too, which is why autoFocusUpdate follows.
    m_ui->mainAutoFocus->setEnabled(m_ui->mainDepth->value() != 0.0f);
    autoFocusUpdate();
}

void VisualSettingsView::autoFocusUpdate()
{
    m_ui->mainFocalPointWidget->setEnabled(m_ui->mainDepth->value() != 0.0f && !m_ui->mainAutoFocus->isChecked());
}

void VisualSettingsView::automaticScaleUpdate()
{
    m_ui->mainAutomaticScaleWidget->setEnabled(!m_ui->mainAutomaticScale->isChecked());
}

void VisualSettingsView::mainScaleMinimumChanged()
{
    float const minimum = m_ui->mainScaleMinimum->value();
    // Keeps the two ends at least 10 apart by pushing the other one. With a maximum of 55, raising
    // the minimum to 50 moves the maximum to 60. A call back into mainScaleMaximumChanged then
    // finds 60 not below 50 + 10 and stops.
    if (minimum > m_ui->mainScaleMaximum->value() - 10.0f) {
        m_ui->mainScaleMaximum->setValue(minimum + 10.0f);
    }
}

void VisualSettingsView::mainScaleMaximumChanged()
{
    float const maximum = m_ui->mainScaleMaximum->value();
    // The mirror case: with a minimum of 35, lowering the maximum to 40 moves the minimum to 30,
    // and the gap of exactly 10 ends the exchange.
    if (maximum < m_ui->mainScaleMinimum->value() + 10.0f) {
        m_ui->mainScaleMinimum->setValue(maximum - 10.0f);
    }
}

void VisualSettingsView::autoContrastUpdate()
{
    bool const on = m_ui->imageAutoContrast->isChecked();
    m_ui->imageAutoContrastHighlightsDummy->setValue(0.0f);
    m_ui->imageAutoContrastShadowsDummy->setValue(0.0f);
    m_ui->imageAutoContrastHighlightsDummy->setVisible(on);
    m_ui->imageAutoContrastShadowsDummy->setVisible(on);
    m_ui->imageAutoContrastHighlights->setVisible(!on);
    m_ui->imageAutoContrastShadows->setVisible(!on);
    m_ui->imageAutoContrastWidget->setEnabled(!on);
}

void VisualSettingsView::skySourceUpdate()
{
    m_ui->skySource->clearFocus();
    int const source = m_ui->skySource->currentIndex();
    // The sky controls also stay visible for the horizon textures, whose positions lie above 1;
    // entry 1, the skybox, swaps them for its own. The visibility must be set before
    // skySkyboxFileUpdate, which tests it.
    m_ui->skyClearWidget->setVisible(source != 1);
    m_ui->skySkyboxWidget->setVisible(source == 1);
    skySkyboxFileUpdate();
}

void VisualSettingsView::skySkyboxNormalizeUpdate()
{
    m_ui->skySkyboxBrightnessWidget->setEnabled(m_ui->skySkyboxNormalize->isChecked());
}

void VisualSettingsView::skySkyboxFileUpdate()
{
    File* field = m_ui->skySkyboxFile;
    // isVisible is false while the window or the tab around the widget is hidden, so a preset
    // applied then brings up no message box.
    if (m_ui->skySkyboxWidget->isVisible() && !field->isEmpty()) {
        QString const path = field->filePath();
        if (QFileInfo::exists(path)) {
            if (!Vistrel_ValidateSkyboxFile(path.toStdWString().c_str())) {
                // Cleared before the box opens: its event loop can let another update in, which
                // then finds no file to check.
                field->clear();
                QMessageBox box(this);
                ApplyStyles(&box, ":/Resources/classic.css");
                box.setWindowTitle(tr("Loading skybox from file"));
                box.setText(tr("Vistrel was unable to load this file.\nMake sure you use an image file with the "
                               "aspect ratio either 4:3, 3:4 or 2:1."));
                box.setTextInteractionFlags(Qt::NoTextInteraction);
                box.setStandardButtons(QMessageBox::Yes | QMessageBox::Close);
                box.button(QMessageBox::Yes)->setText(tr("Go to knowledge base"));
                box.button(QMessageBox::Yes)->setToolTip(QString());
                // Hidden but kept, because it is the box's escape button. With Yes as the sole
                // button, closing the box would count as Yes and open the web page.
                box.button(QMessageBox::Close)->hide();
                if (ExecModal(box) == QMessageBox::Yes) {
                    QUrl url(QStringLiteral("https://vistrel.example/knowledgebase/skybox-as-a-background/"));
                    url.setQuery(QStringLiteral("utm_source=product&utm_medium=skybox"));
                    QDesktopServices::openUrl(url);
                }
            }
        } else if (std::find(m_reportedMissingSkyboxes.begin(), m_reportedMissingSkyboxes.end(), path)
                   == m_reportedMissingSkyboxes.end()) {
            // Once per path: this runs on every preset switch.
            m_reportedMissingSkyboxes.push_back(path);
            // The path is recorded already, so an update that arrives while this box is open does
            // not open a second one.
            QMessageBox box(QMessageBox::Critical, QObject::tr("Error"),
                            tr("Vistrel was unable to load skybox file {0}.\nPerhaps the installation's resources are "
                               "missing.")
                                .replace(QStringLiteral("{0}"), path),
                            QMessageBox::Ok);
            ExecModal(box);
        }
    }
    int const source = m_ui->skySource->currentIndex();
    // Read after the checks above, since they may have emptied the field. Rotation has no use for
    // entry 0, needs a file for the skybox at entry 1, and is available for the horizon textures.
    m_ui->skyRotation->setEnabled(source == 0 ? false : source == 1 ? !field->isEmpty() : true);
    m_ui->skySkyboxFileWidget->setEnabled(!field->isEmpty());
}

void VisualSettingsView::outputResolutionUpdate()
{
    int const kind = m_ui->outputResolution->currentIndex();
    // Entry 0 takes the window's own size and hides the size fields; entry 5 opens them for
    // typing. The height is locked when it follows from the viewport's aspect ratio.
    bool const custom = kind == 5;
    bool const window = kind == 0;
    bool const useViewport = custom && m_ui->outputUseViewportAspect->isChecked();
    m_ui->outputUseViewportAspect->setVisible(custom);
    m_ui->outputResolutionWidget->setVisible(!window);
    m_ui->outputWidth->setEnabled(custom);
    m_ui->outputHeight->setEnabled(custom && !useViewport);
    if (window) {
        return;
    }
    // Stays at -1 unless the custom size is to follow the viewport and a provider can tell its
    // ratio.
    double ratio = -1.0;
    if (useViewport && m_vm != nullptr && m_vm->viewportInformationProvider() != nullptr) {
        ratio = m_vm->viewportInformationProvider()->AspectRatio();
    }
    auto const [width, height] = Settings::Converter::SettingsResolutionConverter::ConvertResolution(
        kind, settings->ScreenshotResolutionX.get(), settings->ScreenshotResolutionY.get(), ratio);
    // Setting the texts raises textChanged, which brings the aspect ratio up to date through
    // updateAspectRatio.
    m_ui->outputWidth->setText(QString::number(width));
    m_ui->outputHeight->setText(QString::number(height));
}

void VisualSettingsView::updateOutputResolution()
{
    outputResolutionUpdate();
}

void VisualSettingsView::updateAspectRatio()
{
    bool widthRead = false;
    bool heightRead = false;
    unsigned const width = m_ui->outputWidth->text().toUInt(&widthRead);
    unsigned const height = widthRead ? m_ui->outputHeight->text().toUInt(&heightRead) : 0;
    // 1920 by 1080 gives 1.78. While a field is empty, not a number or above 8192, or the height
    // is 0, the last good ratio stays on display and nothing is divided by zero.
    if (widthRead && heightRead && height != 0 && width <= 8192 && height <= 8192) {
        m_aspectRatio = static_cast<float>(width) / static_cast<float>(height);
    }
    // The placeholder is replaced as literal text, so a translation has to contain "{0:F2}"
    // unchanged or the number will not appear.
    QString const text =
        tr("Aspect Ratio: {0:F2}").replace(QStringLiteral("{0:F2}"), QString::number(m_aspectRatio, 'f', 2));
    m_ui->outputAspectRatio->setText(text);
    m_ui->outputAspectRatio->setToolTip(text + ". " + m_resolutionToolTip);
}

void VisualSettingsView::outputExportDepthUpdate()
{
    m_ui->outputDepthWidget->setEnabled(m_ui->outputExportDepth->isChecked());
}

void VisualSettingsView::outputVideoQualityUpdate()
{
    // The warning belongs to entry 4 of the quality box by position, so reordering the entries has
    // to be matched here.
    m_ui->outputVideoQualityWarning->setVisible(m_ui->outputVideoQuality->currentIndex() == 4);
}

} // namespace Vistrel::Gui

#include "moc_VisualSettingsView.cpp"
