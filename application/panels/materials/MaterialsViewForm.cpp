#include "materials/MaterialsViewForm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/Color.h"
#include "gui/Value.h"

namespace {

Vistrel::Value* AddValue(QFormLayout* form, QWidget* parent, char const* name, char const* label, float minimum,
                         float maximum, char const* units)
{
    auto* value = new Vistrel::Value(parent);
    value->setObjectName(QString::fromLatin1(name));
    value->setDecimals(Vistrel::Value::Decimals1);
    value->setMinimum(minimum);
    value->setMaximum(maximum);
    value->setUnits(QString::fromLatin1(units));
    form->addRow(QCoreApplication::translate("MaterialsView", label), value);
    return value;
}

Vistrel::Color* AddColor(QFormLayout* form, QWidget* parent, char const* name, char const* label)
{
    auto* color = new Vistrel::Color(parent);
    color->setObjectName(QString::fromLatin1(name));
    form->addRow(QCoreApplication::translate("MaterialsView", label), color);
    return color;
}

QGroupBox* AddBlock(QVBoxLayout* column, QWidget* parent, char const* name, QFormLayout*& form)
{
    auto* block = new QGroupBox(parent);
    block->setObjectName(QString::fromLatin1(name));
    form = new QFormLayout(block);
    column->addWidget(block);
    return block;
}

} // namespace

void Ui_MaterialsView::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty()) {
        dialog->setObjectName(QStringLiteral("MaterialsView"));
    }
    dialog->resize(692, 809);
    auto* main = new QHBoxLayout(dialog);
    auto* splitter = new QSplitter(Qt::Horizontal, dialog);
    main->addWidget(splitter);

    auto* listPane = new QWidget(splitter);
    auto* listColumn = new QVBoxLayout(listPane);
    listColumn->setContentsMargins(0, 0, 0, 0);
    searchLayout = new QHBoxLayout();
    searchEdit = new QLineEdit(listPane);
    searchEdit->setObjectName(QStringLiteral("searchEdit"));
    searchLayout->addWidget(searchEdit);
    batchButton = new QPushButton(listPane);
    batchButton->setObjectName(QStringLiteral("batchButton"));
    searchLayout->addWidget(batchButton);
    listColumn->addLayout(searchLayout);
    materialsList = new QListView(listPane);
    materialsList->setObjectName(QStringLiteral("materialsList"));
    materialsList->setMinimumWidth(224);
    listColumn->addWidget(materialsList, 1);
    openImportedTexturePath = new QToolButton(listPane);
    openImportedTexturePath->setObjectName(QStringLiteral("openImportedTexturePath"));
    listColumn->addWidget(openImportedTexturePath);
    splitter->addWidget(listPane);

    auto* scroll = new QScrollArea(splitter);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* right = new QWidget(scroll);
    auto* rightColumn = new QVBoxLayout(right);
    noSelection = new QLabel(right);
    noSelection->setObjectName(QStringLiteral("noSelection"));
    noSelection->setAlignment(Qt::AlignCenter);
    rightColumn->addWidget(noSelection);
    editor = new QWidget(right);
    editor->setObjectName(QStringLiteral("editor"));
    auto* column = new QVBoxLayout(editor);
    column->setContentsMargins(0, 0, 0, 0);
    types = new QComboBox(editor);
    types->setObjectName(QStringLiteral("types"));
    column->addWidget(types);

    QFormLayout* form = nullptr;
    blockTexture = AddBlock(column, editor, "blockTexture", form);
    albedoColor = AddColor(form, blockTexture, "albedoColor", "Color");
    albedoImageFade = AddValue(form, blockTexture, "albedoImageFade", "Image Fade", 0, 100, "%");
    reflectionsRoughness = AddValue(form, blockTexture, "reflectionsRoughness", "Roughness", 0, 100, "%");
    reflectionsMetallic = AddValue(form, blockTexture, "reflectionsMetallic", "Metallic", 0, 100, "%");
    reflectionsSpecular = AddValue(form, blockTexture, "reflectionsSpecular", "Specular", 0, 100, "%");
    bumpType = new QComboBox(blockTexture);
    bumpType->setObjectName(QStringLiteral("bumpType"));
    form->addRow(QCoreApplication::translate("MaterialsView", "Height Map"), bumpType);
    bumpAmount = AddValue(form, blockTexture, "bumpAmount", "Amount", 0, 100, "%");

    blockTransparency = AddBlock(column, editor, "blockTransparency", form);
    transparencyTitle = new QLabel(blockTransparency);
    transparencyTitle->setObjectName(QStringLiteral("transparencyTitle"));
    transparencyTitleCutout = new QLabel(blockTransparency);
    transparencyTitleCutout->setObjectName(QStringLiteral("transparencyTitleCutout"));
    form->addRow(transparencyTitle);
    form->addRow(transparencyTitleCutout);
    transparencyType = new QComboBox(blockTransparency);
    transparencyType->setObjectName(QStringLiteral("transparencyType"));
    form->addRow(transparencyType);
    transparencyOpacity = AddValue(form, blockTransparency, "transparencyOpacity", "Opacity", 0, 100, "%");
    transparencyIor = AddValue(form, blockTransparency, "transparencyIor", "Index of Refraction", 1, 3, "");

    blockIllumination = AddBlock(column, editor, "blockIllumination", form);
    illuminationColor = AddColor(form, blockIllumination, "illuminationColor", "Color");
    illuminationStrength = AddValue(form, blockIllumination, "illuminationStrength", "Strength", 0, 10000, "");

    blockWater = AddBlock(column, editor, "blockWater", form);
    waterColor = AddColor(form, blockWater, "waterColor", "Color");
    waterWaveHeight = AddValue(form, blockWater, "waterWaveHeight", "Wave Height", 0, 100, "%");

    blockGrass = AddBlock(column, editor, "blockGrass", form);
    grassHeight = AddValue(form, blockGrass, "grassHeight", "Height", 0, 10, "m");
    grassHeightVariation = AddValue(form, blockGrass, "grassHeightVariation", "Height Variation", 0, 100, "%");

    blockCarpet = AddBlock(column, editor, "blockCarpet", form);
    carpetHeight = AddValue(form, blockCarpet, "carpetHeight", "Height", 0, 1, "m");
    carpetHeightVariation = AddValue(form, blockCarpet, "carpetHeightVariation", "Height Variation", 0, 100, "%");

    texturesLayout = new QVBoxLayout();
    textures = new QStackedWidget(editor);
    textures->setObjectName(QStringLiteral("textures"));
    texturesLayout->addWidget(textures);
    column->addLayout(texturesLayout);
    column->addStretch();
    rightColumn->addWidget(editor);
    scroll->setWidget(right);
    splitter->addWidget(scroll);
    splitter->setStretchFactor(1, 2);
    retranslateUi(dialog);
}

void Ui_MaterialsView::retranslateUi(QDialog* dialog)
{
    auto const text = [](char const* source) { return QCoreApplication::translate("MaterialsView", source); };
    dialog->setWindowTitle(text("Materials"));
    searchEdit->setPlaceholderText(text("Search"));
    batchButton->setText(text("Batch"));
    openImportedTexturePath->setText(text("Imported Texture Path..."));
    noSelection->setText(text("Select a material to edit it."));
    blockTexture->setTitle(text("Texture"));
    blockTransparency->setTitle(text("Transparency"));
    transparencyTitle->setText(text("Transparency"));
    transparencyTitleCutout->setText(text("Cutout Transparency"));
    blockIllumination->setTitle(text("Self-Illumination"));
    blockWater->setTitle(text("Water"));
    blockGrass->setTitle(text("Grass"));
    blockCarpet->setTitle(text("Carpet"));
}
