// MaterialsView: the editor of the selected material (controls, type rules, texture tabs).
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QImageReader>
#include <QPushButton>
#include <QLabel>
#include <QTabBar>
#include <QVBoxLayout>

#include "gui/Color.h"
#include "gui/Dialogs.h"
#include "gui/File.h"
#include "gui/PreviewLoader.h"
#include "gui/Value.h"
#include "materials/HasAlphaChannel.h"
#include "materials/MaterialSettings.h"
#include "materials/MaterialsTextureView.h"
#include "materials/MaterialsView.h"
#include "materials/MaterialsViewForm.h"

namespace Vistrel::Gui {

namespace {

enum TextureTab { AlbedoTab = 0, HeightTab, RoughnessTab, TransparencyTab };

// The file patterns of the texture slots' choosers.
constexpr char const* FilterImages = "*.bmp *.jpg *.jpeg *.png *.tif *.tiff *.tga";
constexpr char const* FilterVideos = "*.mp4 *.mpg *.m2v *.3gp *.avi *.mov *.mkv";

// The stored wind direction is the shown angle in degrees over 2 pi (as a float).
constexpr float WindAngleScale = 6.2831855f;

// The item of the height map's type box for a stored kind: bump for anything unknown.
int BumpTypeItem(RendererApi::BumpMapKind kind)
{
    switch (kind) {
    case RendererApi::BumpMapKind::Normal:
        return 1;
    case RendererApi::BumpMapKind::Displacement:
        return 2;
    default:
        return 0;
    }
}

} // namespace

void MaterialsView::setupEditor()
{
    for (auto const& [type, entry] : settings) {
        m_ui->types->addItem(QIcon(entry.icon), tr(entry.name.toUtf8().constData()), static_cast<int>(type));
    }

    setupTooltips();

    m_tabBar = new QTabBar(this);
    m_tabBar->setObjectName(QStringLiteral("textureTabs"));
    m_tabBar->setIconSize(File::iconSize());
    m_tabBar->setExpanding(false);
    m_tabBar->setDrawBase(false);
    m_tabBar->setElideMode(Qt::ElideRight);
    m_tabBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    File* const files[] = {m_ui->albedoTexture, m_ui->bumpTexture, m_ui->reflectionsTexture, m_ui->transparencyTexture};
    char const* const titles[] = {"Albedo", "Height", "Roughness", "Transparency"};
    MaterialsTextureView* albedo = nullptr;
    for (int tab = 0; tab < 4; ++tab) {
        QString const title = tr(titles[tab]);
        m_tabBar->addTab(title);
        m_tabBar->setTabToolTip(tab, title);
        auto* view = new MaterialsTextureView(files[tab], albedo, this);
        view->setObjectName(QStringLiteral("texture%1").arg(tab));
        albedo = albedo != nullptr ? albedo : view;
        m_textureViews.push_back(view);
        m_ui->tabsContent->layout()->addWidget(view);
        view->hide();
        connect(view, &MaterialsTextureView::sigUpdate, this,
                [this, tab, file = files[tab]] { m_tabBar->setTabIcon(tab, file->icon()); });
    }
    m_ui->tabsLayout->addWidget(m_tabBar);
    m_ui->tabsLayout->addStretch();
    m_ui->viewTabs->hide();
    connect(m_tabBar, &QTabBar::currentChanged, this, &MaterialsView::currentTabChanged);
    connect(m_ui->tabsBack, &QPushButton::clicked, this, &MaterialsView::onTabsBack);

    QString const images = QString::fromLatin1(FilterImages);
    QString const videos = QString::fromLatin1(FilterVideos);
    QString const imageFilter = tr("Image Files") + " (" + images + ")";
    QString const videoFilter = tr("Video Texture Files") + " (" + videos + ")";
    QString const imagesOnly = tr("All Supported Files") + " (" + images + ");;" + imageFilter;
    QString const imagesAndVideos =
        tr("All Supported Files") + " (" + images + " " + videos + ");;" + imageFilter + ";;" + videoFilter;
    for (File* file : files) {
        file->setFileDialogText(tr("Open"));
        file->setFilter(file->acceptsVideoFiles() ? imagesAndVideos : imagesOnly);
        file->setChosenFileCheck([this, file](QString const& path) { return acceptsTexture(*file, path); });
    }
    connect(m_ui->albedoTexture, &File::onFilePathChangedByUser, this,
            &MaterialsView::onAlbedoTexturePathChangedByUser);
    connect(m_ui->types, qOverload<int>(&QComboBox::currentIndexChanged), this, &MaterialsView::onUpdateType);
    connect(m_ui->albedoTexture, &File::onFilePathChanged, this, &MaterialsView::albedoTextureUpdate);
    connect(m_ui->albedoTexture, &File::onFileNamePressed, this, [this] { texturePressed(AlbedoTab); });
    connect(m_ui->bumpTexture, &File::onGreyScaleConversion, this, &MaterialsView::onGreyScaleConversion);
    connect(m_ui->bumpTexture, &File::onFilePathChanged, this, [this] { bumpTextureUpdate(true); });
    connect(m_ui->bumpTexture, &File::onLinkPressed, this, &MaterialsView::bumpTextureFromAlbedo);
    connect(m_ui->bumpTexture, &File::onFileNamePressed, this, [this] { texturePressed(HeightTab); });
    connect(m_ui->reflectionsTexture, &File::onFilePathChanged, this, [this] { reflectionsTextureUpdate(true); });
    connect(m_ui->reflectionsTexture, &File::onLinkPressed, this, &MaterialsView::reflectionsTextureFromAlbedo);
    connect(m_ui->reflectionsTexture, &File::onFileNamePressed, this, [this] { texturePressed(RoughnessTab); });
    connect(m_ui->transparencyTexture, &File::onFilePathChanged, this, &MaterialsView::transparencyTextureUpdate);
    connect(m_ui->transparencyTexture, &File::onFileNamePressed, this, [this] { texturePressed(TransparencyTab); });
    connect(m_ui->transparencyType, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { transparencyTypeUpdate(true); });
    connect(m_ui->bumpType, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        bumpTypeUpdate();
        updateCAD();
    });
    for (Color* color : {m_ui->albedoColor, m_ui->albedoTintColor, m_ui->illuminationColor, m_ui->transparencyTintColor,
                         m_ui->waterColor}) {
        connect(color, &Color::onDeactivate, this, &MaterialsView::updateCADForDeactivate);
    }
}

void MaterialsView::setupTooltips()
{
    auto const type = [this](int item) { return m_ui->types->itemText(item); };
    m_ui->typeWidget->setToolTip(
        QStringLiteral("<b>%1:</b> %2<br><b>%3:</b> %4<br><b>%5:</b> %6<br><b>%7:</b> %8<br><b>%9:</b> %10<br>"
                       "<b>%11:</b> %12<br><b>%13:</b> %14")
            .arg(type(0))
            .arg(tr("General purpose material."))
            .arg(type(5))
            .arg(tr("Carpet fibres with the color of the surface") + QStringLiteral("."))
            .arg(type(4))
            .arg(tr("Adds a glossy clear top coat layer to the material, which can be used to simulate car paint."))
            .arg(type(3))
            .arg(tr("Simulates materials like leaves/curtains where the direct light scatters through a single "
                    "surface."))
            .arg(type(1))
            .arg(tr("Grass blades with the color of the surface."))
            .arg(type(6))
            .arg(tr("Surface emits light based on material parameters."))
            .arg(type(2))
            .arg(tr("Transparent water surface.")));
    m_ui->albedoColorWidget->setToolTip(
        QStringLiteral("<p>%1</p><b>%2:</b> 60<br><b>%3:</b> 136<br><b>%4:</b> 168<br><b>%5:</b> 195<br><b>%6:</b> 244")
            .arg(m_ui->albedoColorWidget->toolTip())
            .arg(tr("Coal"))
            .arg(tr("Green grass"))
            .arg(tr("Desert sand"))
            .arg(tr("New concrete"))
            .arg(tr("Fresh snow")));
    QComboBox const* const bump = m_ui->bumpType;
    m_ui->bumpTypeWidget->setToolTip(QStringLiteral("<b>%1/%2:</b> %3<br><b>%4:</b> %5")
                                         .arg(bump->itemText(0))
                                         .arg(bump->itemText(1))
                                         .arg(tr("Defines pertubations of the surface normals."))
                                         .arg(bump->itemText(2))
                                         .arg(tr("Allows rendering of complex surface reliefs via parallax-based "
                                                 "depth impressions, but cannot be used with transmittant "
                                                 "transparency.")));
    QComboBox const* const transparency = m_ui->transparencyType;
    m_ui->transparencyTypeWidget->setToolTip(
        QStringLiteral("<b>%1:</b> %2<br><b>%3:</b> %4")
            .arg(transparency->itemText(0))
            .arg(tr("Applies a mask to an opaque surface. Apply to achieve a black/white image-based silhouette."))
            .arg(transparency->itemText(1))
            .arg(tr("Allows full control over light transmittance parameters for (semi)-transparent materials.")));
    m_ui->illumination->setToolTip(QStringLiteral("%1\n\n<b>%2:</b> 200 %5\n<b>%3:</b> 2.000 %5\n<b>%4:</b> 10.000 %5")
                                       .arg(m_ui->illuminationColorWidget->toolTip())
                                       .arg(tr("LCD monitor"))
                                       .arg(tr("Cloudy sky"))
                                       .arg(tr("Fluorescent lamp"))
                                       .arg(m_ui->illumination->units()));
}

void MaterialsView::currentTabChanged()
{
    int const current = m_tabBar->currentIndex();
    for (int tab = 0; tab < static_cast<int>(m_textureViews.size()); ++tab) {
        m_textureViews[static_cast<std::size_t>(tab)]->setVisible(tab == current);
    }
}

void MaterialsView::onTabsBack()
{
    m_ui->viewMain->show();
    m_ui->viewTabs->hide();
}

void MaterialsView::texturePressed(int tab)
{
    m_ui->viewMain->hide();
    m_ui->viewTabs->show();
    m_tabBar->hide();
    m_tabBar->show();
    m_tabBar->setCurrentIndex(tab);
    currentTabChanged();
}

bool MaterialsView::setupTexture(File* file, int tab)
{
    bool const empty = file->isEmpty();
    m_tabBar->setTabVisible(tab, !empty);
    updateTexturesLinks();
    if (empty) {
        {
            QSignalBlocker const block(file);
            file->setFilePath(QString());
        }
        if (Materials::Textures::TextureSlotData* slot = m_textureViews[static_cast<std::size_t>(tab)]->model()) {
            Materials::Textures::TextureSlotData const defaults;
            slot->Brightness = defaults.Brightness;
            slot->IsInverted = defaults.IsInverted;
            slot->Width = defaults.Width;
            slot->Height = defaults.Height;
            slot->Rotation = defaults.Rotation;
        }
        return true;
    }
    m_tabBar->setTabIcon(tab, file->icon());
    return false;
}

bool MaterialsView::acceptsTexture(File const& file, QString const& path)
{
    // A file no image reader can decode (a text file named .png, say) would reach the renderer as
    // a missing texture without a word: it is refused, and the slot keeps what it had.
    bool const video = file.acceptsVideoFiles() && isVideoFile(QFileInfo(path).suffix());
    if (video || QImageReader(path).canRead()) {
        return true;
    }
    ShowError(tr("The file \"{0}\" cannot be used as a texture: it is not an image that can be read.")
                  .replace(QStringLiteral("{0}"), path)
                  .toStdString());
    return false;
}

void MaterialsView::bind(Materials::MaterialData* data)
{
    m_data = data;
    if (m_data == nullptr) {
        hideData();
        return;
    }
    showData();
    bindEditor();
    updateType();
    albedoImageFadeUpdate();
    albedoTextureUpdate();
    // The links are not carried by the link to the plug-in: a slot with the albedo's file (also
    // an empty one) uses the albedo.
    Materials::MaterialData const& record = *m_data;
    if (record.bumpProperties.BumpTexture.FilePath == record.albedoProperties.DiffuseTexture.FilePath) {
        bumpTextureFromAlbedo();
    } else {
        bumpTextureUpdate(false);
    }
    if (record.reflectiveProperties.RoughnessTexture.FilePath == record.albedoProperties.DiffuseTexture.FilePath) {
        reflectionsTextureFromAlbedo();
    } else {
        reflectionsTextureUpdate(false);
    }
    transparencyTextureUpdate();
    windOverrideUpdate();
    transparencyTypeUpdate(false);
    bumpTypeUpdate();
}

void MaterialsView::bindEditor()
{
    Materials::MaterialData& data = *m_data;
    auto const changed = [this](auto) { updateCAD(); };
    auto const update = [this] { updateCAD(); };
    m_textureViews[AlbedoTab]->bind(&data.albedoProperties.DiffuseTexture, [this] {
        albedoTextureUpdate();
        updateCAD();
    });
    m_binder.bind(m_ui->albedoColor, &data.albedoProperties.DiffuseColor, [this](RGBA color) {
        if (m_current >= 0) {
            m_entries[static_cast<std::size_t>(m_current)].color = color;
        }
        updateCAD();
        emit onEntryColorUpdated(color);
    });
    m_binder.bind(m_ui->albedoTintColor, &data.albedoProperties.TintColor, changed);
    m_binder.bind(
        m_ui->albedoImageFade, &data.albedoProperties.ImageFade,
        [this](double) {
            albedoImageFadeUpdate();
            updateCAD();
        },
        100.0);
    m_binder.bind(m_ui->illuminationColor, &data.illuminationProperties.EmissiveColor, changed);
    m_binder.bind(m_ui->illumination, &data.illuminationProperties.EmissiveStrength, changed, 1.0);
    m_textureViews[TransparencyTab]->bind(&data.transparencyProperties.MaskTexture, [this] {
        transparencyTextureUpdate();
        updateCAD();
    });
    m_binder.bind(m_ui->transparencyOpacity, &data.transparencyProperties.Opacity, changed, 100.0);
    // With the signals on: a changed item runs its handler.
    m_ui->transparencyType->setCurrentIndex(data.transparencyProperties.HasTransparency ? 1 : 0);
    m_binder.bind(m_ui->transparencyRefractiveIndex, &data.transparencyProperties.IndexOfRefraction, changed, 1.0);
    m_binder.bind(m_ui->transparencyFrostedGlass, &data.transparencyProperties.IsSolidGlass, changed);
    m_binder.bind(m_ui->transparencyTintColor, &data.transparencyProperties.TintColor, changed);
    m_ui->bumpType->setCurrentIndex(BumpTypeItem(data.bumpProperties.BumpMapType));
    m_textureViews[HeightTab]->bind(&data.bumpProperties.BumpTexture, update);
    if (data.bumpProperties.UseAlbedo) {
        m_textureViews[HeightTab]->setReferenceTexture(m_textureViews[AlbedoTab]);
    }
    m_binder.bind(m_ui->bumpAmount, &data.bumpProperties.BumpAmount, changed, 1.0);
    m_binder.bind(m_ui->bumpIntensity, &data.bumpProperties.NormalMapIntensity, changed, 100.0);
    m_textureViews[RoughnessTab]->bind(&data.reflectiveProperties.RoughnessTexture, update);
    if (data.reflectiveProperties.UseAlbedo) {
        m_textureViews[RoughnessTab]->setReferenceTexture(m_textureViews[AlbedoTab]);
    }
    m_binder.bind(
        m_ui->reflectionsMetallic, &data.reflectiveProperties.Metallic,
        [this](double) {
            reflectionsMetallicAndSpecularUpdate();
            updateCAD();
        },
        100.0);
    m_binder.bind(m_ui->reflectionsRoughness, &data.reflectiveProperties.Roughness, changed, 100.0);
    m_binder.bind(m_ui->reflectionsSpecular, &data.reflectiveProperties.Specular, changed, 100.0);
    m_binder.bind(m_ui->detailCausticsIntensity, &data.waterProperties.CausticsIntensity, changed, 100.0f);
    m_binder.bind(m_ui->windOverride, &data.waterProperties.OverrideWindSettings, [this](bool) {
        windOverrideUpdate();
        updateCAD();
    });
    m_binder.bind(m_ui->waterColor, &data.waterProperties.WaterColor, changed);
    m_binder.bind(m_ui->waveHeight, &data.waterProperties.WaveHeight, changed, 100.0f);
    m_binder.bind(m_ui->waveScale, &data.waterProperties.WaveScale, changed, 100.0f);
    m_binder.bind(m_ui->windDirectionAngle, &data.waterProperties.WindDirectionAngle, changed, WindAngleScale);
    m_binder.bind(m_ui->windIntensity, &data.waterProperties.WindIntensity, changed, 100.0f);
    m_binder.bind(m_ui->grassHeight, &data.grassProperties.Height, changed, 100.0);
    m_binder.bind(m_ui->grassHeightVariation, &data.grassProperties.HeightVariation, changed, 100.0);
    m_binder.bind(m_ui->carpetHeight, &data.carpetProperties.Height, changed, 100.0);
    m_binder.bind(m_ui->carpetHeightVariation, &data.carpetProperties.HeightVariation, changed, 100.0);
}

std::uint32_t MaterialsView::typeFlags() const
{
    Materials::VistrelMaterialType const type =
        m_current >= 0 ? m_entries[static_cast<std::size_t>(m_current)].type : Materials::VistrelMaterialType::Generic;
    auto const found = settings.find(type);
    return found != settings.end() ? found->second.flags : 0;
}

bool MaterialsView::albedoHasFile() const
{
    return !m_ui->albedoTexture->isEmpty();
}

bool MaterialsView::albedoIsVideo() const
{
    return m_ui->albedoTexture->isVideoFile();
}

void MaterialsView::onUpdateType()
{
    auto const type = static_cast<Materials::VistrelMaterialType>(m_ui->types->currentData().toInt());
    if (m_current >= 0 && m_entries[static_cast<std::size_t>(m_current)].type != type) {
        m_entries[static_cast<std::size_t>(m_current)].type = type;
        emit onEntryTypeUpdated(type);
    }
    if (type == Materials::VistrelMaterialType::ClearCoat) {
        m_ui->reflectionsMetallic->setValue(100);
    }
    updateType();
    updateCAD();
}

void MaterialsView::updateType()
{
    Materials::VistrelMaterialType const type =
        m_current >= 0 ? m_entries[static_cast<std::size_t>(m_current)].type : Materials::VistrelMaterialType::Generic;
    {
        QSignalBlocker const block(m_ui->types);
        m_ui->types->setCurrentIndex(m_ui->types->findData(static_cast<int>(type)));
    }
    std::uint32_t const flags = typeFlags();
    m_ui->blockTexture->setVisible((flags & MaterialSettings::ShowTexture) != 0);
    m_ui->blockTransparency->setVisible((flags & (MaterialSettings::ShowTransparency | MaterialSettings::CutoutOnly))
                                        != 0);
    setupTransparencyMode();
    bumpTypeUpdate();
    m_ui->blockCarpet->setVisible((flags & MaterialSettings::ShowCarpet) != 0);
    m_ui->blockGrass->setVisible((flags & MaterialSettings::ShowGrass) != 0);
    m_ui->blockIllumination->setVisible((flags & MaterialSettings::ShowIllumination) != 0);
    m_ui->blockWater->setVisible((flags & MaterialSettings::ShowWater) != 0);
    bool const textures = (flags & (MaterialSettings::ShowTexture | MaterialSettings::ShowTransparency)) != 0;
    m_tabBar->setVisible(textures);
    transparencyTypeUpdate(false);
}

void MaterialsView::setupTransparencyMode()
{
    bool const cutout = albedoIsVideo() || (typeFlags() & MaterialSettings::CutoutOnly) != 0;
    m_ui->transparencyTitle->setVisible(!cutout);
    m_ui->transparencyTitleCutout->setVisible(cutout);
    if (cutout) {
        m_ui->transparencyType->setCurrentIndex(0);
    }
    m_ui->transparencyTypeWidget->setVisible(!cutout);
}

void MaterialsView::transparencyTypeUpdate(bool notify)
{
    bool const transmittance = m_ui->transparencyType->currentIndex() == 1;
    m_ui->reflectionsMetallic->setEnabled((typeFlags() & MaterialSettings::DisableMetallic) == 0 && !transmittance);
    updateTintColorState();
    reflectionsMetallicAndSpecularUpdate();
    if (m_data == nullptr) {
        return;
    }
    transparencyPropertiesHasTransparencyUpdate();
    if (transmittance) {
        QSignalBlocker const block(m_ui->transparencyOpacity);
        m_data->transparencyProperties.Opacity = static_cast<double>(m_ui->transparencyOpacity->value()) / 100.0;
    }
    if (notify) {
        updateCAD();
    }
}

void MaterialsView::transparencyPropertiesHasTransparencyUpdate()
{
    if (m_data != nullptr) {
        // Transmittance is never stored together with a displacement map.
        m_data->transparencyProperties.HasTransparency =
            m_ui->transparencyType->currentIndex() == 1 && m_ui->bumpType->currentIndex() != 2;
    }
}

void MaterialsView::updateTintColorState()
{
    bool const transmittance = m_ui->transparencyType->currentIndex() == 1;
    m_ui->blockTransmittance->setVisible(transmittance);
    bool const tint = albedoHasFile() && !transmittance;
    m_ui->albedoTintColor->setEnabled(tint);
    m_ui->albedoTintColorText->setEnabled(tint);
    QString const title = transmittance ? tr("Transmittance") : tr("Cutout");
    m_tabBar->setTabText(TransparencyTab, title);
    m_tabBar->setTabToolTip(TransparencyTab, title);
}

void MaterialsView::bumpTypeUpdate()
{
    int const item = m_ui->bumpType->currentIndex();
    m_ui->bumpAmount->setVisible(item != 1);
    if ((typeFlags() & (MaterialSettings::ShowTransparency | MaterialSettings::CutoutOnly)) != 0) {
        bool const displacement = item == 2;
        m_ui->blockTransparency->setVisible(!displacement);
        m_tabBar->setTabVisible(TransparencyTab, !displacement);
        if (m_data != nullptr) {
            // A mask removed by a displacement map comes back from the mask's editor.
            m_data->transparencyProperties.MaskTexture.FilePath =
                displacement ? std::string() : m_ui->transparencyTexture->filePath().toUtf8().toStdString();
        }
    }
    m_ui->bumpIntensity->setVisible(item == 1);
    if (m_data == nullptr) {
        return;
    }
    transparencyPropertiesHasTransparencyUpdate();
    using RendererApi::BumpMapKind;
    Materials::BumpMaterialData& bump = m_data->bumpProperties;
    QString title;
    if (item == 1) {
        bump.BumpMapType = BumpMapKind::Normal;
        title = tr("Normal");
    } else if (item == 2) {
        bump.BumpMapType = BumpMapKind::Displacement;
        title = tr("Displacement");
    } else {
        bump.BumpMapType = BumpMapKind::Bump;
        title = tr("Bump");
    }
    m_tabBar->setTabText(HeightTab, title);
    m_tabBar->setTabToolTip(HeightTab, title);
}

void MaterialsView::albedoTextureUpdate()
{
    bool const empty = setupTexture(m_ui->albedoTexture, AlbedoTab);
    if (m_data != nullptr) {
        Materials::MaterialData& data = *m_data;
        if (empty || albedoIsVideo()) {
            // A linked slot loses the albedo's file and its link; an empty one stays linked, so
            // that it takes the next albedo image.
            if (data.bumpProperties.UseAlbedo && !data.bumpProperties.BumpTexture.FilePath.empty()) {
                data.bumpProperties.BumpTexture.FilePath.clear();
                bumpTextureUpdate(true);
            }
            if (data.reflectiveProperties.UseAlbedo && !data.reflectiveProperties.RoughnessTexture.FilePath.empty()) {
                data.reflectiveProperties.RoughnessTexture.FilePath.clear();
                reflectionsTextureUpdate(true);
            }
        } else {
            if (data.bumpProperties.UseAlbedo) {
                bumpTextureFromAlbedo();
            }
            if (data.reflectiveProperties.UseAlbedo) {
                reflectionsTextureFromAlbedo();
            }
        }
    }
    updateTintColorState();
    albedoImageFadeUpdate();
    setupTransparencyMode();
}

void MaterialsView::bumpTextureFromAlbedo()
{
    if (m_data == nullptr) {
        return;
    }
    linkToAlbedo(m_data->bumpProperties.UseAlbedo, m_textureViews[HeightTab], true);
    bumpTextureUpdate(false);
}

void MaterialsView::reflectionsTextureFromAlbedo()
{
    if (m_data == nullptr) {
        return;
    }
    linkToAlbedo(m_data->reflectiveProperties.UseAlbedo, m_textureViews[RoughnessTab], true);
    reflectionsTextureUpdate(false);
}

void MaterialsView::linkToAlbedo(bool& useAlbedo, MaterialsTextureView* view, bool link)
{
    useAlbedo = link;
    view->setReferenceTexture(link ? m_textureViews[AlbedoTab] : nullptr);
}

void MaterialsView::bumpTextureUpdate(bool resetRef)
{
    if (resetRef && m_data != nullptr) {
        linkToAlbedo(m_data->bumpProperties.UseAlbedo, m_textureViews[HeightTab], false);
    }
    bool const empty = setupTexture(m_ui->bumpTexture, HeightTab);
    m_ui->bumpIntensity->setEnabled(!empty);
    m_ui->bumpAmount->setEnabled(!empty);
    // With the signals on: a changed item runs its handler and is reported.
    if (empty) {
        m_ui->bumpType->setCurrentIndex(0);
    } else if (m_ui->bumpTexture->isNormalMap()) {
        m_ui->bumpType->setCurrentIndex(1);
    }
}

void MaterialsView::reflectionsTextureUpdate(bool resetRef)
{
    if (resetRef && m_data != nullptr) {
        linkToAlbedo(m_data->reflectiveProperties.UseAlbedo, m_textureViews[RoughnessTab], false);
    }
    bool const empty = setupTexture(m_ui->reflectionsTexture, RoughnessTab);
    // A roughness texture replaces the roughness value.
    m_ui->reflectionsRoughness->setEnabled(empty);
}

void MaterialsView::updateTexturesLinks()
{
    bool const linkable = albedoHasFile() && !albedoIsVideo();
    for (File* file : {m_ui->bumpTexture, m_ui->reflectionsTexture}) {
        if (file->isEmpty()) {
            file->setLinkEnabled(linkable);
        }
    }
}

void MaterialsView::onGreyScaleConversion()
{
    if (m_ui->bumpType->currentIndex() == 1) {
        m_ui->bumpType->setCurrentIndex(0);
    }
}

void MaterialsView::onAlbedoTexturePathChangedByUser()
{
    QString const path = m_ui->albedoTexture->filePath();
    if (path.isEmpty() || !HasAlphaChannel(path)) {
        return;
    }
    if (AskConfirmation(tr("The selected image contains an alpha channel. Do you want to use it?"))) {
        // The albedo image also serves as the transparency mask.
        m_ui->transparencyTexture->setFilePath(path);
    }
}

void MaterialsView::transparencyTextureUpdate()
{
    setupTexture(m_ui->transparencyTexture, TransparencyTab);
    bool const empty = m_ui->transparencyTexture->isEmpty();
    m_ui->transparencyFrostedGlass->setEnabled(empty);
    if (m_data == nullptr) {
        return;
    }
    // With a mask the box shows unchecked while the stored flag keeps its value.
    bool const solid = m_data->transparencyProperties.IsSolidGlass;
    m_ui->transparencyFrostedGlass->setChecked(empty && solid);
    m_data->transparencyProperties.IsSolidGlass = solid;
}

void MaterialsView::albedoImageFadeUpdate()
{
    bool const file = albedoHasFile();
    m_ui->albedoImageFade->setEnabled(file);
    bool const colour = !file || m_ui->albedoImageFade->value() <= 99.9f;
    m_ui->albedoColor->setEnabled(colour);
    m_ui->albedoColorText->setEnabled(colour);
}

void MaterialsView::reflectionsMetallicAndSpecularUpdate()
{
    m_ui->reflectionsSpecular->setEnabled(!m_ui->reflectionsMetallic->isEnabled()
                                          || m_ui->reflectionsMetallic->value() <= 99.9f);
}

void MaterialsView::windOverrideUpdate()
{
    bool const on = m_ui->windOverride->isChecked();
    m_ui->windIntensity->setEnabled(on);
    m_ui->windDirectionAngle->setEnabled(on);
}

void MaterialsView::updateCAD()
{
    if (m_data != nullptr) {
        emit onModelUpdated();
    }
}

void MaterialsView::updateCADForDeactivate()
{
    if (m_current >= 0) {
        emit onSave(m_entries[static_cast<std::size_t>(m_current)].id);
    }
}

} // namespace Vistrel::Gui
