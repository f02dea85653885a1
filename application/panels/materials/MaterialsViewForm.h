#pragma once

// The widget tree of the materials editor panel: the list with its search field and batch
// button, and the editor of the selected material: type selector, blocks per kind of property
// (texture, reflections, height map, transparency, illumination, water, grass, carpet) and the
// texture tabs. Texts are translated in the context "MaterialsView". Built by the panel.

class QComboBox;
class QDialog;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace Vistrel {
class Color;
class Value;
} // namespace Vistrel

class Ui_MaterialsView {
public:
    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);

    QHBoxLayout* searchLayout = nullptr;
    QLineEdit* searchEdit = nullptr;
    QPushButton* batchButton = nullptr;
    QListView* materialsList = nullptr;
    QToolButton* openImportedTexturePath = nullptr;
    QWidget* editor = nullptr;
    QLabel* noSelection = nullptr;
    QComboBox* types = nullptr;

    QGroupBox* blockTexture = nullptr;
    Vistrel::Color* albedoColor = nullptr;
    Vistrel::Value* albedoImageFade = nullptr;
    Vistrel::Value* reflectionsRoughness = nullptr;
    Vistrel::Value* reflectionsMetallic = nullptr;
    Vistrel::Value* reflectionsSpecular = nullptr;
    QComboBox* bumpType = nullptr;
    Vistrel::Value* bumpAmount = nullptr;

    QGroupBox* blockTransparency = nullptr;
    QLabel* transparencyTitle = nullptr;
    QLabel* transparencyTitleCutout = nullptr;
    QComboBox* transparencyType = nullptr;
    Vistrel::Value* transparencyOpacity = nullptr;
    Vistrel::Value* transparencyIor = nullptr;

    QGroupBox* blockIllumination = nullptr;
    Vistrel::Color* illuminationColor = nullptr;
    Vistrel::Value* illuminationStrength = nullptr;

    QGroupBox* blockWater = nullptr;
    Vistrel::Color* waterColor = nullptr;
    Vistrel::Value* waterWaveHeight = nullptr;

    QGroupBox* blockGrass = nullptr;
    Vistrel::Value* grassHeight = nullptr;
    Vistrel::Value* grassHeightVariation = nullptr;

    QGroupBox* blockCarpet = nullptr;
    Vistrel::Value* carpetHeight = nullptr;
    Vistrel::Value* carpetHeightVariation = nullptr;

    QVBoxLayout* texturesLayout = nullptr;
    QStackedWidget* textures = nullptr;
};
