#pragma once

// The widget tree of the materials editor panel: the list with its search field and batch
// button, and the editor of the selected material: type selector, the six property blocks
// (self-illumination, carpet, grass, texture with albedo, height map and reflections,
// transparency, water) and the texture tabs. Controls shown in percent hold 0 to 100.
// Texts are translated in the context "MaterialsView". Built by the panel.

class QCheckBox;
class QComboBox;
class QDialog;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTabBar;
class QVBoxLayout;
class QWidget;

namespace Vistrel {
class Color;
class File;
class Value;
} // namespace Vistrel

class Ui_MaterialsView {
public:
    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);

private:
    void setupTabsView(QVBoxLayout* views, QWidget* dialog);
    void setupTextureBlock(QVBoxLayout* column);
    void setupTransparencyBlock(QVBoxLayout* column);
    void setupWaterBlock(QVBoxLayout* column);

public:
    QHBoxLayout* searchLayout = nullptr;
    QLineEdit* searchEdit = nullptr;
    QPushButton* materialsSearchButton = nullptr;
    QPushButton* batchButton = nullptr;
    QListView* materialsList = nullptr;
    QPushButton* openImportedTexturePath = nullptr;
    // The right-hand column shows one of three views: the hint while no material is selected
    // (its text is noSelection), the main view (type and the blocks in a scroll area), or the
    // texture tabs (back button, the panel's tab bar, one slot editor per tab in tabsContent).
    QWidget* viewUnselected = nullptr;
    QLabel* noSelection = nullptr;
    QWidget* viewMain = nullptr;
    QWidget* scrollAreaContents = nullptr;
    QWidget* viewTabs = nullptr;
    QHBoxLayout* tabsLayout = nullptr;
    QPushButton* tabsBack = nullptr;
    QWidget* tabsContent = nullptr;
    QWidget* typeWidget = nullptr;
    QComboBox* types = nullptr;

    QWidget* blockIllumination = nullptr;
    Vistrel::Value* illumination = nullptr;
    QWidget* illuminationColorWidget = nullptr;
    Vistrel::Color* illuminationColor = nullptr;

    QWidget* blockCarpet = nullptr;
    Vistrel::Value* carpetHeight = nullptr;
    Vistrel::Value* carpetHeightVariation = nullptr;

    QWidget* blockGrass = nullptr;
    Vistrel::Value* grassHeight = nullptr;
    Vistrel::Value* grassHeightVariation = nullptr;

    QWidget* blockTexture = nullptr;
    QWidget* albedoColorWidget = nullptr;
    QLabel* albedoColorText = nullptr;
    Vistrel::Color* albedoColor = nullptr;
    QWidget* widget_4 = nullptr;
    QLabel* albedoTintColorText = nullptr;
    Vistrel::Color* albedoTintColor = nullptr;
    Vistrel::File* albedoTexture = nullptr;
    Vistrel::Value* albedoImageFade = nullptr;
    QWidget* bumpTypeWidget = nullptr;
    QComboBox* bumpType = nullptr;
    Vistrel::File* bumpTexture = nullptr;
    Vistrel::Value* bumpAmount = nullptr;
    Vistrel::Value* bumpIntensity = nullptr;
    Vistrel::File* reflectionsTexture = nullptr;
    Vistrel::Value* reflectionsRoughness = nullptr;
    Vistrel::Value* reflectionsMetallic = nullptr;
    Vistrel::Value* reflectionsSpecular = nullptr;

    QWidget* blockTransparency = nullptr;
    QLabel* transparencyTitle = nullptr;
    QLabel* transparencyTitleCutout = nullptr;
    QWidget* transparencyTypeWidget = nullptr;
    QComboBox* transparencyType = nullptr;
    Vistrel::File* transparencyTexture = nullptr;
    QWidget* blockTransmittance = nullptr;
    QCheckBox* transparencyFrostedGlass = nullptr;
    Vistrel::Value* transparencyOpacity = nullptr;
    Vistrel::Value* transparencyRefractiveIndex = nullptr;
    QWidget* widget_2 = nullptr;
    Vistrel::Color* transparencyTintColor = nullptr;

    QWidget* blockWater = nullptr;
    QWidget* widget_3 = nullptr;
    Vistrel::Color* waterColor = nullptr;
    QCheckBox* windOverride = nullptr;
    Vistrel::Value* windIntensity = nullptr;
    Vistrel::Value* windDirectionAngle = nullptr;
    Vistrel::Value* waveHeight = nullptr;
    Vistrel::Value* waveScale = nullptr;
    Vistrel::Value* detailCausticsIntensity = nullptr;
};
