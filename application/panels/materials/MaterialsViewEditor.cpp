// MaterialsView: the editor of the selected material (controls, type rules, texture tabs).
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "gui/Color.h"
#include "gui/Value.h"
#include "materials/MaterialSettings.h"
#include "materials/MaterialsTextureView.h"
#include "materials/MaterialsView.h"
#include "materials/MaterialsViewForm.h"

namespace Vistrel::Gui {

namespace {

enum TextureTab { AlbedoTab = 0, HeightTab, RoughnessTab, TransparencyTab };

} // namespace

void MaterialsView::setupEditor()
{
    for (auto const& [type, entry] : settings) {
        m_ui->types->addItem(typeIcon(type, RGBA{200, 200, 200, 255}), tr(entry.name.toUtf8().constData()),
                             static_cast<int>(type));
    }
    m_ui->bumpType->addItem(tr("Bump Map"));
    m_ui->bumpType->addItem(tr("Normal Map"));
    m_ui->transparencyType->addItem(tr("Transmittance"));
    m_ui->transparencyType->addItem(tr("Cutout"));

    m_tabBar = new QTabBar(m_ui->editor);
    m_tabBar->setObjectName(QStringLiteral("textureTabs"));
    for (char const* title : {"Albedo", "Height", "Roughness", "Transparency"}) {
        m_tabBar->addTab(tr(title));
    }
    m_ui->texturesLayout->insertWidget(0, m_tabBar);
    MaterialsTextureView* albedo = nullptr;
    for (int tab = 0; tab < 4; ++tab) {
        auto* view = new MaterialsTextureView(albedo, m_ui->textures);
        view->setObjectName(QStringLiteral("texture%1").arg(tab));
        albedo = albedo != nullptr ? albedo : view;
        m_textureViews.push_back(view);
        m_ui->textures->addWidget(view);
    }
    connect(m_tabBar, &QTabBar::currentChanged, this, &MaterialsView::currentTabChanged);
    connect(m_ui->types, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        auto const type = static_cast<Materials::VistrelMaterialType>(m_ui->types->itemData(index).toInt());
        if (m_current >= 0) {
            m_entries[static_cast<std::size_t>(m_current)].type = type;
        }
        updateType();
        emit onEntryTypeUpdated(type);
    });
    for (Color* color : {m_ui->albedoColor, m_ui->illuminationColor, m_ui->waterColor}) {
        connect(color, &Color::onDeactivate, this, &MaterialsView::updateCADForDeactivate);
    }
}

void MaterialsView::currentTabChanged()
{
    m_ui->textures->setCurrentIndex(m_tabBar->currentIndex());
}

void MaterialsView::bind(Materials::MaterialData* data)
{
    m_data = data;
    if (m_data == nullptr) {
        hideData();
        return;
    }
    bindEditor();
    updateType();
    showData();
}

void MaterialsView::bindEditor()
{
    Materials::MaterialData& data = *m_data;
    auto const changed = [this](auto) { updateCAD(); };
    m_binder.bind(m_ui->albedoColor, &data.albedoProperties.DiffuseColor, [this](RGBA color) {
        if (m_current >= 0) {
            m_entries[static_cast<std::size_t>(m_current)].color = color;
        }
        emit onEntryColorUpdated(color);
        updateCAD();
    });
    m_binder.bind(m_ui->albedoImageFade, &data.albedoProperties.ImageFade, changed, 100.0);
    m_binder.bind(m_ui->reflectionsRoughness, &data.reflectiveProperties.Roughness, changed, 100.0);
    m_binder.bind(m_ui->reflectionsMetallic, &data.reflectiveProperties.Metallic, changed, 100.0);
    m_binder.bind(m_ui->reflectionsSpecular, &data.reflectiveProperties.Specular, changed, 100.0);
    m_binder.bind(m_ui->bumpAmount, &data.bumpProperties.BumpAmount, changed, 100.0);
    m_binder.bind(m_ui->transparencyOpacity, &data.transparencyProperties.Opacity, changed, 100.0);
    m_binder.bind(m_ui->transparencyIor, &data.transparencyProperties.IndexOfRefraction, changed, 1.0);
    m_binder.bind(m_ui->illuminationColor, &data.illuminationProperties.EmissiveColor, changed);
    m_binder.bind(m_ui->illuminationStrength, &data.illuminationProperties.EmissiveStrength, changed, 1.0);
    m_binder.bind(m_ui->waterColor, &data.waterProperties.WaterColor, changed);
    m_binder.bind(m_ui->waterWaveHeight, &data.waterProperties.WaveHeight, changed, 100.0f);
    m_binder.bind(m_ui->grassHeight, &data.grassProperties.Height, changed, 1.0);
    m_binder.bind(m_ui->grassHeightVariation, &data.grassProperties.HeightVariation, changed, 100.0);
    m_binder.bind(m_ui->carpetHeight, &data.carpetProperties.Height, changed, 1.0);
    m_binder.bind(m_ui->carpetHeightVariation, &data.carpetProperties.HeightVariation, changed, 100.0);
    {
        QSignalBlocker const block(m_ui->transparencyType);
        m_ui->transparencyType->setCurrentIndex(data.transparencyProperties.HasTransparency ? 0 : 1);
    }
    auto const update = [this] { updateCAD(); };
    m_textureViews[AlbedoTab]->bind(&data.albedoProperties.DiffuseTexture, update);
    m_textureViews[HeightTab]->bind(&data.bumpProperties.BumpTexture, update);
    m_textureViews[RoughnessTab]->bind(&data.reflectiveProperties.RoughnessTexture, update);
    m_textureViews[TransparencyTab]->bind(&data.transparencyProperties.MaskTexture, update);
}

void MaterialsView::updateType()
{
    Materials::VistrelMaterialType const type =
        m_current >= 0 ? m_entries[static_cast<std::size_t>(m_current)].type : Materials::VistrelMaterialType::Generic;
    auto const found = settings.find(type);
    std::uint32_t const flags = found != settings.end() ? found->second.flags : 0;
    {
        QSignalBlocker const block(m_ui->types);
        m_ui->types->setCurrentIndex(m_ui->types->findData(static_cast<int>(type)));
    }
    bool const cutout = (flags & MaterialSettings::CutoutOnly) != 0;
    m_ui->reflectionsMetallic->setEnabled((flags & MaterialSettings::DisableMetallic) == 0);
    m_ui->blockTexture->setVisible((flags & MaterialSettings::ShowTexture) != 0);
    m_ui->blockTransparency->setVisible(cutout || (flags & MaterialSettings::ShowTransparency) != 0);
    m_ui->transparencyTitle->setVisible(!cutout);
    m_ui->transparencyTitleCutout->setVisible(cutout);
    m_ui->transparencyType->setVisible(!cutout);
    if (cutout) {
        QSignalBlocker const block(m_ui->transparencyType);
        m_ui->transparencyType->setCurrentIndex(1);
    }
    m_ui->blockCarpet->setVisible((flags & MaterialSettings::ShowCarpet) != 0);
    m_ui->blockGrass->setVisible((flags & MaterialSettings::ShowGrass) != 0);
    m_ui->blockIllumination->setVisible((flags & MaterialSettings::ShowIllumination) != 0);
    m_ui->blockWater->setVisible((flags & MaterialSettings::ShowWater) != 0);
    bool const textures = (flags & (MaterialSettings::ShowTexture | MaterialSettings::ShowTransparency)) != 0;
    m_tabBar->setVisible(textures);
    m_ui->textures->setVisible(textures);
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
