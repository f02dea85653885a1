#include "materials/MaterialsViewForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMargins>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/Color.h"
#include "gui/File.h"
#include "gui/Value.h"

namespace {

Vistrel::Value* AddValue(QVBoxLayout* block, QWidget* parent, char const* name)
{
    auto* value = new Vistrel::Value(parent);
    value->setObjectName(QString::fromLatin1(name));
    block->addWidget(value);
    return value;
}

// A percentage with one decimal over the widget's own range, 0 to 100.
Vistrel::Value* AddPercent(QVBoxLayout* block, QWidget* parent, char const* name)
{
    Vistrel::Value* value = AddValue(block, parent, name);
    value->setDecimals(Vistrel::Value::Decimals1);
    return value;
}

QLabel* AddTitle(QVBoxLayout* block, QWidget* parent, char const* name)
{
    auto* title = new QLabel(parent);
    title->setObjectName(QString::fromLatin1(name));
    title->setTextFormat(Qt::PlainText);
    block->addWidget(title);
    return title;
}

// A separator of the style sheet's class "line".
QFrame* AddLine(QVBoxLayout* block, QWidget* parent, char const* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setProperty("class", QStringLiteral("line"));
    block->addWidget(line);
    return line;
}

// A row of a text, a control and an empty label after it.
QWidget* AddRow(QVBoxLayout* block, QWidget* parent, char const* name, char const* textName, QWidget* control,
                QLabel** text = nullptr)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QString::fromLatin1(name));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(row);
    label->setObjectName(QString::fromLatin1(textName));
    layout->addWidget(label);
    control->setParent(row);
    control->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    layout->addWidget(control);
    layout->addWidget(new QLabel(row));
    block->addWidget(row);
    if (text != nullptr) {
        *text = label;
    }
    return row;
}

Vistrel::Color* MakeColor(char const* name)
{
    auto* color = new Vistrel::Color(nullptr);
    color->setObjectName(QString::fromLatin1(name));
    color->setMinimumSize(180, 28);
    return color;
}

QComboBox* MakeCombo(char const* name, int items)
{
    auto* combo = new QComboBox(nullptr);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setMinimumSize(180, 26);
    for (int item = 0; item < items; ++item) {
        combo->addItem(QString());
    }
    return combo;
}

// A texture file field with the form's stretches (31, 60, 17).
Vistrel::File* AddFile(QVBoxLayout* block, QWidget* parent, char const* name)
{
    auto* file = new Vistrel::File(parent);
    file->setObjectName(QString::fromLatin1(name));
    file->setStretchLeft(31);
    file->setStretchRight(17);
    block->addWidget(file);
    return file;
}

QWidget* AddBlock(QVBoxLayout* column, QWidget* parent, char const* name, QVBoxLayout*& layout)
{
    auto* block = new QWidget(parent);
    block->setObjectName(QString::fromLatin1(name));
    layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(block, 1);
    return block;
}

// The object, named.
template <class T>
T* Named(T* object, char const* name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// A box layout of that name, spacing and margins, on the widget when one is given.
template <class Box>
Box* MakeBox(char const* name, int spacing, QMargins const& margins, QWidget* on = nullptr)
{
    auto* box = on != nullptr ? new Box(on) : new Box();
    box->setObjectName(QString::fromLatin1(name));
    box->setSpacing(spacing);
    box->setContentsMargins(margins);
    return box;
}

} // namespace

void Ui_MaterialsView::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty()) {
        dialog->setObjectName(QStringLiteral("MaterialsView"));
    }
    dialog->resize(692, 809);
    auto* top = MakeBox<QVBoxLayout>("verticalLayout_9", 0, QMargins(0, 0, 0, 0), dialog);
    auto* columns = MakeBox<QHBoxLayout>("horizontalLayout", 4, QMargins(4, 4, 4, 4));
    top->addLayout(columns);
    // The line above the bottom bar is a plain sunken one.
    QFrame* const line = AddLine(top, dialog, "line_3");
    line->setFrameShadow(QFrame::Sunken);
    line->setProperty("class", QVariant());
    auto* bottom = MakeBox<QHBoxLayout>("horizontalLayout_2", 4, QMargins(4, 4, 4, 4));
    top->addLayout(bottom);

    // Left column: the search row, then the list under its title and batch button.
    auto* left = Named(new QVBoxLayout(), "verticalLayout");
    left->setSpacing(4);
    searchLayout = Named(new QHBoxLayout(), "searchLayout");
    searchLayout->setSpacing(0);
    searchEdit = Named(new QLineEdit(dialog), "searchEdit");
    searchEdit->setMinimumSize(0, 32);
    searchLayout->addWidget(searchEdit);
    materialsSearchButton = Named(new QPushButton(dialog), "materialsSearchButton");
    materialsSearchButton->setFixedSize(32, 32);
    materialsSearchButton->setProperty("class", QStringLiteral("searchButton"));
    searchLayout->addWidget(materialsSearchButton);
    left->addLayout(searchLayout);
    auto* listBox = Named(new QWidget(dialog), "widget");
    listBox->setProperty("light", true);
    auto* listColumn = MakeBox<QVBoxLayout>("verticalLayout_15", 4, QMargins(4, 0, 4, 4), listBox);
    auto* titleRow = Named(new QHBoxLayout(), "horizontalLayout_10");
    auto* title = Named(new QLabel(listBox), "label");
    title->setTextFormat(Qt::PlainText);
    titleRow->addWidget(title);
    batchButton = Named(new QPushButton(listBox), "batchButton");
    batchButton->setMinimumSize(32, 32);
    batchButton->setMaximumHeight(32);
    batchButton->setCursor(Qt::PointingHandCursor);
    batchButton->setFlat(true);
    batchButton->setProperty("light", true);
    titleRow->addWidget(batchButton);
    listColumn->addLayout(titleRow);
    materialsList = Named(new QListView(listBox), "materialsList");
    materialsList->setMinimumSize(232, 0);
    materialsList->setMaximumSize(232, 16777215);
    materialsList->setFrameShape(QFrame::NoFrame);
    materialsList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listColumn->addWidget(materialsList);
    left->addWidget(listBox);
    columns->addLayout(left, 10);

    // Right column: the hint, the texture tabs and the main view; the panel shows one of them.
    auto* content = Named(new QVBoxLayout(), "contentLayout");
    columns->addLayout(content, 90);
    viewUnselected = Named(new QWidget(dialog), "viewUnselected");
    viewUnselected->setMinimumSize(0, 10);
    auto* hint = Named(new QVBoxLayout(viewUnselected), "verticalLayout_3");
    auto* picture = Named(new QLabel(viewUnselected), "label_14");
    picture->setAlignment(Qt::AlignCenter);
    hint->addWidget(picture);
    noSelection = Named(new QLabel(viewUnselected), "label_12");
    noSelection->setAlignment(Qt::AlignCenter);
    hint->addWidget(noSelection);
    hint->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    content->addWidget(viewUnselected);
    setupTabsView(content, dialog);
    viewMain = Named(new QWidget(dialog), "viewMain");
    content->addWidget(viewMain);
    auto* mainColumn = MakeBox<QVBoxLayout>("verticalLayout_13", 4, QMargins(0, 0, 0, 0), viewMain);
    typeWidget = Named(new QWidget(viewMain), "typeWidget");
    typeWidget->setProperty("light", true);
    auto* typeRow = Named(new QHBoxLayout(typeWidget), "horizontalLayout_7");
    typeRow->setContentsMargins(6, 8, 23, 6);
    auto* typeText = Named(new QLabel(typeWidget), "label_2");
    typeText->setTextFormat(Qt::PlainText);
    typeRow->addWidget(typeText);
    types = Named(new QComboBox(typeWidget), "types");
    types->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    types->setMinimumSize(180, 34);
    typeRow->addWidget(types);
    auto* typeRest = Named(new QLabel(typeWidget), "label_3");
    typeRest->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    typeRow->addWidget(typeRest);
    typeRow->setStretch(0, 9);
    typeRow->setStretch(1, 1);
    typeRow->setStretch(2, 10);
    mainColumn->addWidget(typeWidget);

    auto* scroll = Named(new QScrollArea(viewMain), "scrollArea");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setLineWidth(0);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll->setProperty("light", true);
    auto* blocks = Named(new QWidget(), "scrollAreaContents");
    blocks->setGeometry(0, 0, 421, 905);
    blocks->setProperty("light", true);
    auto* column = Named(new QVBoxLayout(blocks), "verticalLayout_4");
    column->setContentsMargins(4, 4, 4, 23);
    scrollAreaContents = blocks;

    QVBoxLayout* block = nullptr;
    blockIllumination = AddBlock(column, blocks, "blockIllumination", block);
    blockIllumination->setProperty("light", true);
    AddTitle(block, blockIllumination, "label_4");
    illumination = AddValue(block, blockIllumination, "illumination");
    illumination->setLogScale(true);
    illumination->setMinimum(1);
    illumination->setMaximum(100000);
    illuminationColor = MakeColor("illuminationColor");
    illuminationColorWidget =
        AddRow(block, blockIllumination, "illuminationColorWidget", "label_10", illuminationColor);
    AddLine(block, blockIllumination, "line_5");

    blockCarpet = AddBlock(column, blocks, "blockCarpet", block);
    AddTitle(block, blockCarpet, "label_13");
    carpetHeight = AddPercent(block, blockCarpet, "carpetHeight");
    carpetHeightVariation = AddPercent(block, blockCarpet, "carpetHeightVariation");
    AddLine(block, blockCarpet, "line");

    blockGrass = AddBlock(column, blocks, "blockGrass", block);
    AddTitle(block, blockGrass, "label_15");
    grassHeight = AddPercent(block, blockGrass, "grassHeight");
    grassHeightVariation = AddPercent(block, blockGrass, "grassHeightVariation");
    AddLine(block, blockGrass, "line_4");
    setupTextureBlock(column);
    setupTransparencyBlock(column);
    setupWaterBlock(column);
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    column->setStretch(column->count() - 1, 100);
    scroll->setWidget(blocks);
    mainColumn->addWidget(scroll);

    // Bottom bar: the imported textures' folder.
    openImportedTexturePath = Named(new QPushButton(dialog), "openImportedTexturePath");
    openImportedTexturePath->setMinimumSize(32, 32);
    openImportedTexturePath->setMaximumHeight(32);
    openImportedTexturePath->setProperty("class", QStringLiteral("flatButton"));
    bottom->addWidget(openImportedTexturePath);
    bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    retranslateUi(dialog);
}

// The texture tabs view: the back button (the panel adds its tab bar after it) and the content
// that holds the slot editors; hidden until a texture is opened.
void Ui_MaterialsView::setupTabsView(QVBoxLayout* views, QWidget* dialog)
{
    viewTabs = new QWidget(dialog);
    viewTabs->setObjectName(QStringLiteral("viewTabs"));
    auto* column = new QVBoxLayout(viewTabs);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    tabsLayout = new QHBoxLayout();
    tabsLayout->setSpacing(0);
    tabsLayout->setContentsMargins(0, 0, 0, 0);
    tabsBack = new QPushButton(viewTabs);
    tabsBack->setObjectName(QStringLiteral("tabsBack"));
    tabsBack->setCursor(Qt::PointingHandCursor);
    tabsLayout->addWidget(tabsBack);
    column->addLayout(tabsLayout);
    tabsContent = new QWidget(viewTabs);
    tabsContent->setObjectName(QStringLiteral("tabsContent"));
    tabsContent->setProperty("light", true);
    auto* content = new QVBoxLayout(tabsContent);
    content->setContentsMargins(0, 0, 0, 0);
    column->addWidget(tabsContent);
    views->addWidget(viewTabs);
}

// The texture block: albedo colour, tint and image fade, the height map and the reflections.
void Ui_MaterialsView::setupTextureBlock(QVBoxLayout* column)
{
    QVBoxLayout* block = nullptr;
    blockTexture = AddBlock(column, scrollAreaContents, "blockTexture", block);
    blockTexture->setProperty("light", true);
    block->setSpacing(8);
    AddTitle(block, blockTexture, "label_9");
    albedoTexture = AddFile(block, blockTexture, "albedoTexture");
    albedoColor = MakeColor("albedoColor");
    albedoColorWidget =
        AddRow(block, blockTexture, "albedoColorWidget", "albedoColorText", albedoColor, &albedoColorText);
    albedoTintColor = MakeColor("albedoTintColor");
    widget_4 = AddRow(block, blockTexture, "widget_4", "albedoTintColorText", albedoTintColor, &albedoTintColorText);
    albedoImageFade = AddPercent(block, blockTexture, "albedoImageFade");
    AddLine(block, blockTexture, "line_7");
    AddTitle(block, blockTexture, "label_17");
    bumpType = MakeCombo("bumpType", 3);
    bumpTypeWidget = AddRow(block, blockTexture, "bumpTypeWidget", "bumpTypeText", bumpType);
    bumpTexture = AddFile(block, blockTexture, "bumpTexture");
    bumpTexture->setGrayscale(true);
    bumpTexture->setBumpMap(true);
    bumpTexture->setAcceptsVideoFiles(false);
    bumpAmount = AddValue(block, blockTexture, "bumpAmount");
    bumpAmount->setDecimals(Vistrel::Value::Decimals2);
    bumpAmount->setDefaultValue(0);
    bumpAmount->setMinimum(-10);
    bumpAmount->setMaximum(10);
    bumpAmount->setDisabledValueIsDefault(true);
    bumpIntensity = AddValue(block, blockTexture, "bumpIntensity");
    bumpIntensity->setMinimum(0);
    bumpIntensity->setMaximum(200);
    bumpIntensity->setDefaultValue(100);
    bumpIntensity->setDecimals(Vistrel::Value::Decimals1);
    AddLine(block, blockTexture, "line_6");
    AddTitle(block, blockTexture, "label_20");
    reflectionsTexture = AddFile(block, blockTexture, "reflectionsTexture");
    reflectionsTexture->setGrayscale(true);
    reflectionsTexture->setAcceptsVideoFiles(false);
    reflectionsRoughness = AddValue(block, blockTexture, "reflectionsRoughness");
    reflectionsRoughness->setDefaultValue(90);
    reflectionsRoughness->setDecimals(Vistrel::Value::Decimals1);
    reflectionsMetallic = AddValue(block, blockTexture, "reflectionsMetallic");
    reflectionsMetallic->setDefaultValue(0);
    reflectionsMetallic->setDisabledValueIsDefault(true);
    reflectionsMetallic->setDecimals(Vistrel::Value::Decimals1);
    reflectionsSpecular = AddValue(block, blockTexture, "reflectionsSpecular");
    reflectionsSpecular->setDefaultValue(50);
    reflectionsSpecular->setDisabledValueIsDefault(true);
    reflectionsSpecular->setDecimals(Vistrel::Value::Decimals1);
}

// The transparency block: its type and the transmittance controls.
void Ui_MaterialsView::setupTransparencyBlock(QVBoxLayout* column)
{
    QVBoxLayout* block = nullptr;
    blockTransparency = AddBlock(column, scrollAreaContents, "blockTransparency", block);
    AddLine(block, blockTransparency, "line_2");
    transparencyTitle = AddTitle(block, blockTransparency, "transparencyTitle");
    transparencyTitleCutout = AddTitle(block, blockTransparency, "transparencyTitleCutout");
    transparencyType = MakeCombo("transparencyType", 2);
    transparencyTypeWidget = AddRow(block, blockTransparency, "transparencyTypeWidget", "label_21", transparencyType);
    transparencyTexture = AddFile(block, blockTransparency, "transparencyTexture");
    transparencyTexture->setAlphaChannel(true);
    blockTransmittance = new QWidget(blockTransparency);
    blockTransmittance->setObjectName(QStringLiteral("blockTransmittance"));
    auto* transmittance = new QVBoxLayout(blockTransmittance);
    transmittance->setContentsMargins(0, 10, 0, 0);
    transparencyFrostedGlass = new QCheckBox(blockTransmittance);
    transparencyFrostedGlass->setObjectName(QStringLiteral("transparencyFrostedGlass"));
    transmittance->addWidget(transparencyFrostedGlass);
    transparencyOpacity = AddValue(transmittance, blockTransmittance, "transparencyOpacity");
    transparencyOpacity->setDefaultValue(50);
    transparencyOpacity->setDecimals(Vistrel::Value::Decimals1);
    transparencyRefractiveIndex = AddValue(transmittance, blockTransmittance, "transparencyRefractiveIndex");
    transparencyRefractiveIndex->setDecimals(Vistrel::Value::Decimals2);
    transparencyRefractiveIndex->setDefaultValue(1);
    transparencyRefractiveIndex->setMinimum(1);
    transparencyRefractiveIndex->setMaximum(2.5f);
    transparencyTintColor = MakeColor("transparencyTintColor");
    widget_2 = AddRow(transmittance, blockTransmittance, "widget_2", "label_18", transparencyTintColor);
    block->addWidget(blockTransmittance);
}

// The water block: colour, wind, waves and caustics.
void Ui_MaterialsView::setupWaterBlock(QVBoxLayout* column)
{
    QVBoxLayout* block = nullptr;
    blockWater = AddBlock(column, scrollAreaContents, "blockWater", block);
    AddTitle(block, blockWater, "label_16");
    waterColor = MakeColor("waterColor");
    widget_3 = AddRow(block, blockWater, "widget_3", "label_5", waterColor);
    AddTitle(block, blockWater, "label_23");
    windOverride = new QCheckBox(blockWater);
    windOverride->setObjectName(QStringLiteral("windOverride"));
    block->addWidget(windOverride);
    windIntensity = AddPercent(block, blockWater, "windIntensity");
    windDirectionAngle = AddValue(block, blockWater, "windDirectionAngle");
    windDirectionAngle->setMaximum(360);
    AddTitle(block, blockWater, "label_24");
    waveHeight = AddPercent(block, blockWater, "waveHeight");
    waveScale = AddPercent(block, blockWater, "waveScale");
    AddTitle(block, blockWater, "label_25");
    detailCausticsIntensity = AddPercent(block, blockWater, "detailCausticsIntensity");
}

void Ui_MaterialsView::retranslateUi(QDialog* dialog)
{
    auto const text = [](char const* source) { return QCoreApplication::translate("MaterialsView", source); };
    dialog->setWindowTitle(text("Vistrel Material Editor"));
    searchEdit->setPlaceholderText(text("Search"));
    batchButton->setText(text("Batch"));
    openImportedTexturePath->setText(text("Imported Texture Path..."));
    noSelection->setText(text("Select a material to edit it."));
    auto const label = [dialog, &text](char const* name, char const* source) {
        if (auto* found = dialog->findChild<QLabel*>(QString::fromLatin1(name))) {
            found->setText(text(source));
        }
    };
    label("label", "Materials");
    auto const value = [&text](Vistrel::Value* control, char const* source, char const* units, char const* tip) {
        control->setText(text(source));
        control->setUnits(QString::fromUtf8(units));
        control->setToolTip(tip[0] != 0 ? text(tip) : QString());
    };
    label("label_2", "Type");
    label("label_4", "Self-Illumination");
    value(illumination, "Luminance", "cd/m\u00b2", "");
    illuminationColorWidget->setToolTip(text("The color of the emitted light. Try to select a color similair to "
                                             "the material's albedo color."));
    label("label_10", "Color");
    label("label_13", "Carpet Settings");
    value(carpetHeight, "Height", "%",
          "Controls the maximum height of the carpet fibers, the density increases with the height.");
    value(carpetHeightVariation, "Height Variation", "%",
          "Controls the variation of the carpet fibres regarding height and size.");
    label("label_15", "Grass Settings");
    value(grassHeight, "Height", "%",
          "Controls the maximum height of the grass blades, the density increases with the height.");
    value(grassHeightVariation, "Height Variation", "%",
          "Controls the variation of the grass blades regarding height and size.");
    label("label_9", "Albedo");
    albedoTexture->setText(text("Texture"));
    albedoTexture->setToolTip(text("Allows for image-based albedo color values."));
    bumpTexture->setText(text("Texture"));
    bumpTexture->setLinkText(text("Use Albedo"));
    reflectionsTexture->setText(text("Texture"));
    reflectionsTexture->setLinkText(text("Use Albedo"));
    reflectionsTexture->setToolTip(
        text("Allows specifying roughness values across the surface by providing a grayscale texture where high "
             "values (white) indicate a high roughness."));
    transparencyTexture->setText(text("Texture"));
    transparencyTexture->setToolTip(text("Sets how opaque each part of the surface is, from the texture."));
    albedoColorWidget->setToolTip(
        text("According to physically based rendering, the albedo is a measure of the diffuse reflectance and can "
             "be interpreted as the object's color. Reference average sRGB (brightness) values are:"));
    albedoColorText->setText(text("Color"));
    widget_4->setToolTip(text("The tint color works as a per-channel multiplier for the albedo texture."));
    albedoTintColorText->setText(text("Tint Color"));
    value(albedoImageFade, "Image Fade", "%", "Allows blending between the albdeo texture and color.");
    label("label_17", "Height Map");
    label("bumpTypeText", "Type");
    bumpType->setItemText(0, text("Bump map"));
    bumpType->setItemText(1, text("Normal map"));
    bumpType->setItemText(2, text("Displacement map"));
    value(bumpAmount, "Amount", "",
          "Controls texture-based modifications of the surface orientation, giving the illusion of height "
          "variation.");
    value(bumpIntensity, "Intensity", "%", "");
    label("label_20", "Reflections");
    value(reflectionsRoughness, "Roughness", "%",
          "Defines the amount of microscopic surface structure that affects the sharpness of reflections.");
    value(reflectionsMetallic, "Metallic", "%",
          "Controls the material's Fresnel properties. At 100% the material is metallic, at 0% it is "
          "non-metallic. All other values do not occur in reality.");
    value(reflectionsSpecular, "Specular", "%",
          "Controls the Fresnel intensity at 0\u00b0 incident angle for non-metals. Most real surfaces have a "
          "value around 50%. Ceramic is at 70%, the lowest values for opaque liquids (milk) and Teflon are at "
          "30%.");
    transparencyTitle->setText(text("Transparency"));
    transparencyTitleCutout->setText(text("Cutout-Transparency"));
    label("label_21", "Type");
    transparencyType->setItemText(0, text("Cutout"));
    transparencyType->setItemText(1, text("Transmittance"));
    transparencyFrostedGlass->setText(text("Frosted Glass"));
    transparencyFrostedGlass->setToolTip(text("Blurs the background based on the material roughness."));
    value(transparencyOpacity, "Opacity", "%",
          "Controls the amount of light that is absorbed when traveling through the material. Reflections are "
          "not affected. Window glass should be roughly 9%.");
    value(transparencyRefractiveIndex, "Refractive Index", "",
          "Defines how much a light ray is being bent towards the surface normal when entering the material.");
    widget_2->setToolTip(text("Filters the light behind the glass, but does not affect the shadow color."));
    label("label_18", "Tint Color");
    transparencyTintColor->setToolTip(
        text("Filters the light behind the glass, but does not affect the shadow color."));
    label("label_16", "Water");
    widget_3->setToolTip(text("Describes dirt particles or water turbidity, white translates as clear water."));
    label("label_5", "Water Color");
    label("label_23", "Wind Settings");
    windOverride->setText(text("Override Global Wind Settings"));
    windOverride->setToolTip(text("Overrides the global wind settings, located in 'Visual Settings'."));
    value(windIntensity, "Intensity", "%", "Defines the speed of the water movement.");
    value(windDirectionAngle, "Direction Angle", "\u00b0", "Defines the direction on the horizontal plane.");
    label("label_24", "Wave Settings");
    value(waveHeight, "Height", "%", "The height of the waves.");
    value(waveScale, "Scale", "%", "The scale/tiling of the waves.");
    label("label_25", "Detail Settings");
    value(detailCausticsIntensity, "Caustics Intensity", "%",
          "Defines the  brightness of the sun light's caustics on the ground surface.");
}
