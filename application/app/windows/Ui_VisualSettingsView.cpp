/*
 * Builds the whole widget tree of the visual settings dialog: a preset list that starts hidden, a
 * narrow toggle button, and a tab widget with five pages. setupUi() makes the frame and then calls
 * one method per part; the tab methods stack their controls through Column, a small helper that
 * creates, names, translates and lays out one control per call. The pointers to the controls are
 * kept in members for the code that uses the form. No signals are connected here, and apart from
 * the preset list nothing is hidden, so behaviour and visibility are up to that code.
 */
#include "windows/Ui_VisualSettingsView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "gui/Slider.h"
#include "gui/Value.h"
#include "gui/File.h"

namespace {

// Translations are looked up under the context "VisualSettingsView"; with another context the
// lookup would miss and Qt would return the source text. Column translates the texts it is given,
// so its callers pass the plain literal.
QString tr(char const* text)
{
    return QCoreApplication::translate("VisualSettingsView", text);
}

// One tab's column of controls.
class Column {
public:
    // Installs a new layout on the page, which must not have one yet. The property is there for
    // style sheet selectors, which Qt evaluates when it styles the widget; changed later, it would
    // need a restyle to show.
    explicit Column(QWidget* page)
        : m_layout(new QVBoxLayout(page))
        , m_parent(page)
    {
        page->setProperty("light", true);
    }
    // Wraps a layout that is already installed on its parent, as group() does. The "light"
    // property is not set here, so only whole pages carry it.
    Column(QWidget* parent, QVBoxLayout* layout)
        : m_layout(layout)
        , m_parent(parent)
    {
    }

    QLabel* heading(char const* text)
    {
        auto* label = new QLabel(tr(text), m_parent);
        // Keeps Qt from guessing the format: a translation with angle brackets in it is shown as
        // typed, not read as rich text.
        label->setTextFormat(Qt::PlainText);
        m_layout->addWidget(label);
        return label;
    }
    void line(char const* name)
    {
        auto* frame = new QFrame(m_parent);
        frame->setObjectName(QString::fromLatin1(name));
        frame->setFrameShape(QFrame::HLine);
        frame->setProperty("class", QStringLiteral("line"));
        m_layout->addWidget(frame);
    }
    // A number: range in the widget's unit, with its decimals.
    Vistrel::Value* value(char const* name, char const* text, char const* units, float minimum, float maximum,
                          int decimals = 0, bool logScale = false, char const* tip = nullptr)
    {
        auto* value = new Vistrel::Value(m_parent);
        value->setObjectName(QString::fromLatin1(name));
        value->setText(tr(text));
        // Units are not translated, and they are read as UTF-8 because of the degree sign: its two
        // bytes, C2 B0, would turn into two characters if read as Latin-1, as the object names
        // are.
        value->setUnits(QString::fromUtf8(units));
        // The number is cast without a check, so it has to be a value of TDecimals; the calls in
        // this form use 0 and 2.
        value->setDecimals(static_cast<Vistrel::Value::TDecimals>(decimals));
        // A logarithmic scale needs a minimum above zero. The rows that ask for one start at 0.1,
        // 1 or 100.
        value->setLogScale(logScale);
        value->setMinimum(minimum);
        value->setMaximum(maximum);
        if (tip != nullptr) {
            value->setToolTip(tr(tip));
        }
        m_layout->addWidget(value);
        return value;
    }
    QCheckBox* check(char const* name, char const* text, char const* tip = nullptr)
    {
        auto* box = new QCheckBox(tr(text), m_parent);
        box->setObjectName(QString::fromLatin1(name));
        if (tip != nullptr) {
            box->setToolTip(tr(tip));
        }
        m_layout->addWidget(box);
        return box;
    }
    // A labelled combo box in a row of its own, inside `row` when given.
    QComboBox* combo(char const* name, char const* text, std::initializer_list<char const*> items,
                     QWidget** row = nullptr, char const* rowName = nullptr)
    {
        // Label and box share a holder so that both can be hidden or disabled in one step. The
        // label's stretch of 1 takes the spare width and pushes the box to the right edge.
        auto* holder = new QWidget(m_parent);
        if (rowName != nullptr) {
            holder->setObjectName(QString::fromLatin1(rowName));
        }
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new QLabel(tr(text), holder), 1);
        auto* box = new QComboBox(holder);
        box->setObjectName(QString::fromLatin1(name));
        box->setMinimumSize(200, 26);
        // The entries are translated, so the current text depends on the language while the index
        // does not. Reordering a list changes what its indices mean to code that reads them.
        for (char const* item : items) {
            box->addItem(tr(item));
        }
        layout->addWidget(box);
        m_layout->addWidget(holder);
        // Lets the caller add more to the row or switch it as a whole, as the video quality and
        // projection rows need.
        if (row != nullptr) {
            *row = holder;
        }
        return box;
    }
    // A group of controls below (indented when `indent`).
    Column group(char const* name, bool indent = false)
    {
        // The new widget goes into this column, while the returned Column fills the inside of that
        // widget. Controls added to the returned one therefore disappear or grey out together with
        // the group.
        auto* widget = new QWidget(m_parent);
        widget->setObjectName(QString::fromLatin1(name));
        auto* layout = new QVBoxLayout(widget);
        layout->setContentsMargins(indent ? 31 : 0, 0, 0, 0);
        m_layout->addWidget(widget);
        // The next group() on the same column overwrites this, so callers copy last() into their
        // member straight after the call.
        m_last = widget;
        return Column(widget, layout);
    }
    // The latest group made by this very column, null before the first. A nested group is known
    // only to the column that made it: after lightView.group(), main.last() still gives the light
    // view widget.
    QWidget* last() const { return m_last; }
    QVBoxLayout* layout() const { return m_layout; }
    QWidget* parent() const { return m_parent; }
    // The stretch takes the free height below the controls and keeps them at the top. It has to
    // come last, since anything added later would land under the gap.
    void end() { m_layout->addStretch(1); }

private:
    // Plain pointers that own nothing: the widgets belong to their Qt parents, so a Column can be
    // copied or go out of scope once a tab is filled.
    QVBoxLayout* m_layout;
    QWidget* m_parent;
    QWidget* m_last = nullptr;
};

} // namespace

// Meant to run once per dialog, which must not have a layout yet. The order counts: the list panel
// is added before the delimiter and so stands to its left, the tab widget exists before the tab
// methods add to it, and retranslateUi() comes after the labels it writes to.
void Ui_VisualSettingsView::setupUi(QDialog* dialog)
{
    // A name given by the caller is kept, so style sheets or lookups that rely on it go on
    // working.
    if (dialog->objectName().isEmpty()) {
        dialog->setObjectName(QStringLiteral("VisualSettingsView"));
    }
    // The width of 1 is not meant literally: the layout's minimum size overrides it, so the dialog
    // opens as narrow as its contents allow.
    dialog->resize(1, 746);
    dialog->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    auto* top = new QHBoxLayout(dialog);
    top->setSpacing(0);
    top->setContentsMargins(0, 0, 0, 0);
    // Hidden widgets do not count towards the minimum. Showing the list panel raises it and widens
    // the dialog; hiding the panel again lowers the minimum but does not shrink the window by
    // itself.
    top->setSizeConstraint(QLayout::SetMinimumSize);
    setupPresetList(dialog, top);
    delimiter = new QPushButton(dialog);
    delimiter->setObjectName(QStringLiteral("delimiter"));
    delimiter->setFlat(true);
    // The checked state picks the arrow: left while unchecked, as at the start, right while
    // checked. Code that shows or hides the list panel has to keep this state in step.
    delimiter->setCheckable(true);
    delimiter->setFixedWidth(10);
    delimiter->setStyleSheet(QStringLiteral(
        "QPushButton:flat { padding: 1px; image: url(:/Resources/icons/vsettings/chevron-left.svg); }\n"
        "QPushButton:flat:hover { image: url(:/Resources/icons/vsettings/chevron-left-active.svg); }\n"
        "QPushButton:flat:checked { image: url(:/Resources/icons/vsettings/chevron-right.svg); }\n"
        "QPushButton:flat:checked:hover { image: url(:/Resources/icons/vsettings/chevron-right-active.svg); }"));
    top->addWidget(delimiter, 1);

    auto* right = new QVBoxLayout();
    right->setContentsMargins(4, 2, 7, 4);
    title = new QLabel(dialog);
    title->setObjectName(QStringLiteral("title"));
    right->addWidget(title);
    tabWidget = new QTabWidget(dialog);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    tabWidget->setFixedWidth(550);
    tabWidget->setMaximumHeight(724);
    tabWidget->setFocusPolicy(Qt::ClickFocus);
    tabWidget->setProperty("light", true);
    right->addWidget(tabWidget);
    // Spare width is shared 500 to 1 with the delimiter, whose width is fixed anyway, so the tabs'
    // side gets it.
    top->addLayout(right, 500);
    // The calls fix the tab indices: Main 0, Image 1, Atmosphere 2, Sky 3 and Output 4. A tab put
    // in between shifts those after it.
    setupMainTab();
    setupImageTab();
    setupAtmosphereTab();
    setupSkyTab();
    setupOutputTab();
    retranslateUi(dialog);
    tabWidget->setCurrentIndex(0);
}

// The preset list: search, import, create and the presets, hidden at start.
void Ui_VisualSettingsView::setupPresetList(QDialog* dialog, QHBoxLayout* top)
{
    listPanel = new QWidget(dialog);
    listPanel->setObjectName(QStringLiteral("listPanel"));
    auto* list = new QVBoxLayout(listPanel);
    list->setContentsMargins(4, 4, 4, 4);
    // Created without a parent; adding it to the panel's layout below hands over its ownership.
    searchLayout = new QHBoxLayout();
    searchEdit = new QLineEdit(listPanel);
    searchEdit->setObjectName(QStringLiteral("searchEdit"));
    searchEdit->setMinimumHeight(32);
    searchLayout->addWidget(searchEdit);
    vsettingsSearchButton = new QPushButton(listPanel);
    vsettingsSearchButton->setObjectName(QStringLiteral("vsettingsSearchButton"));
    vsettingsSearchButton->setFixedSize(32, 32);
    vsettingsSearchButton->setProperty("class", QStringLiteral("searchButton"));
    searchLayout->addWidget(vsettingsSearchButton);
    list->addLayout(searchLayout, 1);
    auto* titleRow = new QWidget(listPanel);
    titleRow->setObjectName(QStringLiteral("widget_2"));
    titleRow->setProperty("light", true);
    auto* titleLayout = new QHBoxLayout(titleRow);
    vsettingsPresetsLabel = new QLabel(titleRow);
    vsettingsPresetsLabel->setObjectName(QStringLiteral("vsettingsPresetsLabel"));
    titleLayout->addWidget(vsettingsPresetsLabel, 1);
    importButton = new QPushButton(titleRow);
    importButton->setObjectName(QStringLiteral("importButton"));
    importButton->setFixedSize(32, 32);
    importButton->setFlat(true);
    importButton->setCursor(Qt::PointingHandCursor);
    importButton->setProperty("light", true);
    importButton->setStyleSheet(
        QStringLiteral("QPushButton:flat { padding: 2px 4px 6px 4px; }\n"
                       "QPushButton:flat { image: url(:/Resources/icons/vsettings/import.svg); }\n"
                       "QPushButton:flat:hover { image: url(:/Resources/icons/vsettings/import-active.svg); }\n"
                       "QPushButton:flat:pressed { image: url(:/Resources/icons/vsettings/import-pressed.svg); }"));
    titleLayout->addWidget(importButton);
    list->addWidget(titleRow, 1);
    auto* listPart = new QWidget(listPanel);
    listPart->setObjectName(QStringLiteral("widget"));
    listPart->setProperty("light", true);
    auto* partLayout = new QVBoxLayout(listPart);
    createWidget = new QWidget(listPart);
    createWidget->setObjectName(QStringLiteral("createWidget"));
    // The same 236 pixels as the preset list below, so the two line up. Change them together.
    createWidget->setMaximumWidth(236);
    auto* createLayout = new QHBoxLayout(createWidget);
    vsettingsCreateIcon = new QLabel(createWidget);
    vsettingsCreateIcon->setObjectName(QStringLiteral("vsettingsCreateIcon"));
    // A dynamic property for style sheet selectors. Code that changes the state at run time has to
    // restyle the label for the new look to appear.
    vsettingsCreateIcon->setProperty("state", QStringLiteral("active"));
    createLayout->addWidget(vsettingsCreateIcon);
    createLabel = new QLabel(createWidget);
    createLabel->setObjectName(QStringLiteral("createLabel"));
    createLabel->setStyleSheet(QStringLiteral("margin-left: 6px; "));
    createLayout->addWidget(createLabel, 1);
    partLayout->addWidget(createWidget);
    presetsList = new QListView(listPart);
    presetsList->setObjectName(QStringLiteral("presetsList"));
    presetsList->setFixedWidth(236);
    presetsList->setFrameShape(QFrame::NoFrame);
    // With a fixed width and no horizontal scroll bar, the end of a long preset name cannot be
    // scrolled into view.
    presetsList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    partLayout->addWidget(presetsList, 1);
    createPreset = new QPushButton(listPart);
    createPreset->setObjectName(QStringLiteral("createPreset"));
    createPreset->setMinimumWidth(123);
    createPreset->setProperty("class", QStringLiteral("orange"));
    partLayout->addWidget(createPreset);
    // With stretches of 1, 1 and 100 for search, title and list, growing the dialog gives nearly
    // all the added height to the presets.
    list->addWidget(listPart, 100);
    // An explicit hide: showing the dialog later does not bring the panel up, it takes a call to
    // show it.
    listPanel->hide();
    top->addWidget(listPanel);
}

// Main, in a scroll area: style, camera and quality.
void Ui_VisualSettingsView::setupMainTab()
{
    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page follows the width of the viewport and only scrolls vertically. Without this it
    // would keep its own size, and with the horizontal bar switched off a part of it could be out
    // of reach.
    scroll->setWidgetResizable(true);
    auto* mainPage = new QWidget();
    mainPage->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    scroll->setWidget(mainPage);
    Column main(mainPage);
    main.heading("Style");
    mainMode = main.combo("mainMode", "Mode", {"None", "White", "Polystyrol", "Light View"});
    mainMode->setProperty("class", QStringLiteral("line"));
    mainOutlines =
        main.value("mainOutlines", "Outlines", "%", 0, 100, 0, false, "Determines the thickness of the outlines.");
    mainTransmission = main.value("mainTransmission", "Transmission", "%", 0, 100, 0, false,
                                  "Determines how much light is transmitted through geometry.");
    // Two nested groups: the outer holds the checkbox and the inner one, so hiding it removes the
    // entire light view block, while the inner can be switched alone and leaves the checkbox
    // usable.
    Column lightView = main.group("mainLightViewWidget");
    mainLightViewWidget = main.last();
    mainAutomaticScale = lightView.check("mainAutomaticScale", "Automatic Scale");
    Column scale = lightView.group("mainAutomaticScaleWidget", true);
    mainAutomaticScaleWidget = lightView.last();
    // The logarithmic scale gives each power of ten the same travel. From 0.1 to 9999 lx that is
    // about five of them, so dim values can be set as finely as bright ones.
    mainScaleMinimum = scale.value("mainScaleMinimum", "Minimum", "lx", 0.1f, 9999.0f, 2, true,
                                   "The minimum Light View intensity (blue).");
    mainScaleMinimum->setDisabledValueIsZero(true);
    mainScaleMaximum = scale.value("mainScaleMaximum", "Maximum", "lx", 100.0f, 120000.0f, 2, true,
                                   "The maximum Light View intensity (red).");
    mainScaleMaximum->setDisabledValueIsZero(true);
    main.line("lineDelim");
    main.heading("Camera");
    QWidget* row = nullptr;
    char const* projectionTip =
        "Selects the projection mode (disabled for VR, Synchronized Views and the Video Editor, "
        "perspective projection only).";
    // A twin of the real projection row below, with the same label, entries and tip. Neither row
    // is hidden here, so the code using the form decides which of the two is seen.
    mainCameraProjectionDummy =
        main.combo("mainCameraProjectionDummy", "Projection", {"Perspective", "Two-Point", "Orthographic"}, &row,
                   "mainCameraProjectionControlDummy");
    // Copied at once, because the next combo() call writes its own holder into the same variable.
    mainCameraProjectionControlDummy = row;
    // Disabling the holder greys out the label together with the box, since Qt passes the disabled
    // state on to children.
    mainCameraProjectionControlDummy->setEnabled(false);
    // combo() takes no tip, so it is set here and has to be translated by hand; value() and
    // check() translate theirs themselves.
    mainCameraProjectionDummy->setToolTip(tr(projectionTip));
    mainCameraProjection =
        main.combo("mainCameraProjection", "Projection", {"Perspective", "Two-Point", "Orthographic"}, &row,
                   "mainCameraProjectionControl");
    mainCameraProjectionControl = row;
    mainCameraProjection->setToolTip(tr(projectionTip));
    mainAutoExposure = main.check("mainAutoExposure", "Auto Exposure", "Automatically sets the exposure brightness.");
    // This touches the look only: the property can be matched by a style sheet, but isChecked()
    // still returns the real state while the box is disabled.
    mainAutoExposure->setProperty("class", QStringLiteral("checkedWhenDisabled"));
    mainExposure = main.value("mainExposure", "Exposure", "%", 0, 100, 0, false,
                              "Sets the desired brightness. If Auto Exposure is enabled, this is the target image "
                              "brightness.");
    // Collects field of view, depth of field and focus, so that they can be switched together.
    // Exposure stays outside and is not affected.
    Column camera = main.group("mainCameraProjectionWidget");
    mainCameraProjectionWidget = main.last();
    char const* fovTip = "Adjusts the horizontal field of view. Can be used as a zoom function (disabled in VR and "
                         "orthographic projection).";
    // Same label, range and tip as mainFOV, which follows directly, so swapping the visible one of
    // the pair leaves the row in its place.
    mainFOVDummy = camera.value("mainFOVDummy", "Field of View", "", 10, 140, 0, false, fovTip);
    mainFOVDummy->setEnabled(false);
    mainFOVDummy->setDefaultValue(10);
    mainFOVDummy->setDisabledValueIsDefault(true);
    mainFOV = camera.value("mainFOV", "Field of View", "", 10, 140, 0, false, fovTip);
    mainDepth = camera.value("mainDepth", "Depth of Field", "%", 0, 100, 0, false,
                             "The amount of blurriness for objects located at the near and far side of the focal point "
                             "(disabled in VR and orthographic projection).");
    mainDepth->setValue(39);
    mainAutoFocus = camera.check("mainAutoFocus", "Auto Focus",
                                 "Automatically sets the focal point to the object at the center of the view (disabled "
                                 "in orthographic projection).");
    mainAutoFocus->setProperty("class", QStringLiteral("checkedWhenDisabled"));
    // Made by the camera column, so it follows the camera group when that is disabled, yet can
    // also be disabled alone, with the Auto Focus box above it still usable.
    Column focal = camera.group("mainFocalPointWidget", true);
    mainFocalPointWidget = camera.last();
    // On a logarithmic scale from 0.1 to 100 m the middle lies near 3.2 m, the square root of 0.1
    // times 100. A linear one would have about 50 m there and little travel for close objects.
    mainFocalPoint = focal.value("mainFocalPoint", "Focal Point", "m", 0.1f, 100.0f, 2, true,
                                 "The distance at which objects appear sharp (disabled in orthographic projection).");
    mainFocalPoint->setDisabledValueIsZero(true);
    main.line("line_2");
    // Column has no method for this kind of control, so name, texts and parent are set by hand and
    // it is added through layout(), before end() adds the stretch. The names run from the lowest
    // quality to the highest.
    mainQuality = new Vistrel::Slider(mainPage);
    mainQuality->setObjectName(QStringLiteral("mainQuality"));
    mainQuality->setText(tr("Rendering Quality"));
    mainQuality->setNames({tr("Draft"), tr("Medium"), tr("High"), tr("Ultra")});
    mainQuality->setToolTip(tr("Adjusts the complexity of light calculations and various other techniques. Results in "
                               "a higher quality image but may impact performance."));
    main.layout()->addWidget(mainQuality);
    main.end();
    // The scroll area is added, not the page inside it. The tab widget takes ownership of it,
    // which is why it could be created without a parent.
    tabWidget->addTab(scroll, tr("Main"));
}

// Unlike Main, this page goes into the tab widget directly, without a scroll area, so its rows
// have to fit the tab's limited height.
void Ui_VisualSettingsView::setupImageTab()
{
    auto* imagePage = new QWidget();
    imagePage->setObjectName(QStringLiteral("tabImage"));
    Column image(imagePage);
    image.heading("Corrections");
    imageAutoContrast =
        image.check("imageAutoContrast", "Auto Contrast",
                    "Enables automatic adjustment of the image histogram for an optimal contrast range.");
    // Indented below its checkbox, and a widget of its own, so the four sliders can be switched
    // without touching the checkbox.
    Column contrast = image.group("imageAutoContrastWidget", true);
    imageAutoContrastWidget = image.last();
    char const* highlightsTip =
        "Scales the visibility of bright image regions to partially increase or decrease the image contrast.";
    char const* shadowsTip =
        "Scales the visibility of dark image regions to partially increase or decrease the image contrast.";
    // Each dummy stands right before its real control and shares its range and tip, so showing one
    // instead of the other does not move the rows. Unlike mainFOVDummy, these are not disabled
    // here.
    imageAutoContrastHighlightsDummy =
        contrast.value("imageAutoContrastHighlightsDummy", "Highlights", "%", -100, 100, 0, false, highlightsTip);
    imageAutoContrastHighlights =
        contrast.value("imageAutoContrastHighlights", "Highlights", "%", -100, 100, 0, false, highlightsTip);
    imageAutoContrastShadowsDummy =
        contrast.value("imageAutoContrastShadowsDummy", "Shadows", "%", -100, 100, 0, false, shadowsTip);
    imageAutoContrastShadows =
        contrast.value("imageAutoContrastShadows", "Shadows", "%", -100, 100, 0, false, shadowsTip);
    imageAutoContrastShadows->setHasDefaultValue(true);
    imageSaturation = image.value("imageSaturation", "Saturation", "%", 0, 200, 0, false,
                                  "Allows to control the intensity of colors in the image.");
    imageColorTemperature = image.value("imageColorTemperature", "Color Temperature", "K", 1500, 15000, 0, false,
                                        "Sets the Color temperature in Kelvin.");
    image.line("line_4");
    image.heading("Effects");
    // The notes about VR in the tips of these effects are text only: the controls are left
    // enabled, and switching them off in VR is up to the code using the form.
    imageMotionBlur = image.value("imageMotionBlur", "Motion Blur", "%", 0, 100, 0, false,
                                  "Simulates blur caused by the length of time the camera shutter is open, multiplied "
                                  "by motion (disabled in VR).");
    imageLensFlare =
        image.value("imageLensFlare", "Lens Flare", "%", 0, 100, 0, false,
                    "Determines the intensity and number of light reflections on the lens (disabled in VR).");
    imageBloom = image.value("imageBloom", "Bloom", "%", 0, 100, 0, false,
                             "Determines the amount of outshining for bright objects and lights (disabled in VR).");
    imageVignette = image.value("imageVignette", "Vignette", "%", 0, 100, 0, false,
                                "Simulates a keyhole effect filter. This results in a darkening towards the image "
                                "corners.");
    imageChromaticAberration = image.value("imageChromaticAberration", "Chromatic Aberration", "%", 0, 100, 0, false,
                                           "Simulates a color shift caused by optical dispersion. Slightly decreases "
                                           "image sharpness.");
    image.end();
    tabWidget->addTab(imagePage, tr("Image"));
}

// A flat page without groups: each control can only be shown, hidden or disabled by itself.
void Ui_VisualSettingsView::setupAtmosphereTab()
{
    auto* atmospherePage = new QWidget();
    atmospherePage->setObjectName(QStringLiteral("tabAtmosphere"));
    Column air(atmospherePage);
    air.heading("Fog");
    atmosphereFogIntensity =
        air.value("atmosphereFogIntensity", "Intensity", "%", 0, 100, 0, false,
                  "Controls the visibility of fog and therefore the sun rays scattering through it "
                  "(disabled in VR).");
    atmosphereFogHeight =
        air.value("atmosphereFogHeight", "Height", "m", 1, 300, 0, false, "The height at which the fog dissipates.");
    air.line("line_5");
    air.heading("Illumination");
    // Percentages go beyond 100 for some rows here: 500 for the sun, 300 for the night sky and 200
    // for artificial light. Code that divides by 100 gets a factor of up to 5 for the sun and must
    // not assume 1 as the upper limit.
    atmosphereSunBrightness =
        air.value("atmosphereSunBrightness", "Sun Brightness", "%", 0, 500, 0, false,
                  "This value regulates the brightness of the sun and affects the contrast of the "
                  "sun shadows.");
    atmosphereNightSkyBrightness =
        air.value("atmosphereNightSkyBrightness", "Night Sky Brightness", "%", 0, 300, 0, false,
                  "Adjusts the moon and star brightness to increase their visibility and the "
                  "amount of light in night scenes.");
    atmosphereShadowSharpness = air.value("atmosphereShadowSharpness", "Shadow Sharpness", "%", 0, 100, 0, false,
                                          "Controls the sharpness of the shadows caused by both sun and moon.");
    atmosphereArtificialLightBrightness =
        air.value("atmosphereArtificialLightBrightness", "Artificial Light Brightness", "%", 0, 200, 0, false,
                  "Changes brightness of all the artificial light sources. Brightness of the sun and emissive objects "
                  "is not influenced.");
    atmosphereAmbientBrightness =
        air.value("atmosphereAmbientBrightness", "Ambient Brightness", "%", 0, 100, 0, false,
                  "Can be useful for brightening indoor lighting at daylight. Compensates for "
                  "multi-bounce lighting by adding atmospheric brightness instead.");
    air.line("line_6");
    air.heading("Wind");
    atmosphereWindIntensity = air.value("atmosphereWindIntensity", "Intensity", "%", 0, 100, 0, false,
                                        "Project-wide wind intensity affecting the water, vegetation and clouds.");
    atmosphereWindDirectionAngle = air.value("atmosphereWindDirectionAngle", "Direction Angle", "°", 0, 100, 0, false,
                                             "Direction from where the wind originates.");
    air.end();
    tabWidget->addTab(atmospherePage, tr("Atmosphere"));
}

void Ui_VisualSettingsView::setupSkyTab()
{
    auto* skyPage = new QWidget();
    skyPage->setObjectName(QStringLiteral("tabSky"));
    Column sky(skyPage);
    skyWhiteBackgound = sky.check("skyWhiteBackgound", "White Background",
                                  "Displays a white background without changing the scene's lighting or reflections.");
    sky.heading("Horizon");
    skySource = sky.combo("skySource", "Source", {"Clear", "Skybox"});
    // Only two entries are added here, but the open list may show up to 20 rows before it scrolls,
    // where Qt's default is 10.
    skySource->setMaxVisibleItems(20);
    skySource->setToolTip(tr("The preset to be used for the horizon plate (if any) or a custom skybox."));
    skyRotation = sky.value("skyRotation", "Rotation", "°", 0, 360, 0, false,
                            "Specifies the rotation of the horizon background.");
    // One group for each of the two sources: this one for the clear sky, skySkyboxWidget for a
    // skybox. Both are built and left unhidden, so code that reacts to skySource has to show the
    // matching one.
    Column clear = sky.group("skyClearWidget");
    skyClearWidget = sky.last();
    // Starts at 100, the real size, so the moon can be enlarged up to ten times but not made
    // smaller.
    skyClearMoonSize = clear.value("skyClearMoonSize", "Moon Size", "%", 100, 1000, 0, false,
                                   "The size of the moon in the sky. 100% equals the real moon size.");
    clear.line("line_7");
    clear.heading("Clouds");
    skyClearCloudsDensity =
        clear.value("skyClearCloudsDensity", "Density", "%", 0, 100, 0, false, "A higher value means more clouds.");
    skyClearCloudsVariety = clear.value("skyClearCloudsVariety", "Variety", "%", 0, 100, 0, false,
                                        "Controls the cloud variety in space and shape.");
    skyClearCloudsCirrusAmount = clear.value("skyClearCloudsCirrusAmount", "Cirrus Amount", "%", 0, 100, 0, false,
                                             "Controls the amount of high-altitude cirrus clouds.");
    // A plain number from 0 to 30 without a unit, unlike the percentages around it.
    skyClearCloudsContrails = clear.value("skyClearCloudsContrails", "Contrails", "", 0, 30, 0, false,
                                          "Controls the amount of airplane contrails visible in the sky.");
    // This row and the next are offsets in metres, 0 to 10000, not geographic degrees as their
    // labels might suggest.
    skyClearCloudsLongitude =
        clear.value("skyClearCloudsLongitude", "Longitude", "m", 0, 10000, 0, false, "The longitude cloud offset.");
    skyClearCloudsLatitude =
        clear.value("skyClearCloudsLatitude", "Latitude", "m", 0, 10000, 0, false, "The latitude cloud offset.");
    Column skybox = sky.group("skySkyboxWidget");
    skySkyboxWidget = sky.last();
    // Placed by hand in the outer skybox group; its parent is the widget just read from last(), so
    // this cannot move above that line.
    skySkyboxFile = new Vistrel::File(skySkyboxWidget);
    skySkyboxFile->setObjectName(QStringLiteral("skySkyboxFile"));
    skySkyboxFile->setText(tr("Load Skybox from File"));
    skySkyboxFile->setFileDialogText(tr("Load Skybox from File"));
    skySkyboxFile->setCompactStyle(true);
    skybox.layout()->addWidget(skySkyboxFile);
    // The file picker stays outside this group, so the options that depend on a file can be hidden
    // or disabled while a file can still be chosen.
    Column skyboxFile = skybox.group("skySkyboxFileWidget");
    skySkyboxFileWidget = skybox.last();
    skySkyboxBrightest = skyboxFile.check(
        "skySkyboxBrightest", "Brightest Point as Sun Direction",
        "When active, the sun position is fixed to the brightest point on the skybox. This should align the sun light "
        "source in Vistrel with the sun direction in your skybox.");
    skySkyboxBrightest->setProperty("class", QStringLiteral("uncheckedWhenDisabled"));
    // The label speaks of "the value set below", so the brightness group has to stay directly
    // after this checkbox.
    skySkyboxNormalize =
        skyboxFile.check("skySkyboxNormalize", "Normalize the average brightness to the value set below.",
                         "Normalize the average brightness to the value set below.");
    skySkyboxNormalize->setProperty("class", QStringLiteral("uncheckedWhenDisabled"));
    Column brightness = skyboxFile.group("skySkyboxBrightnessWidget", true);
    skySkyboxBrightnessWidget = skyboxFile.last();
    // The range spans more than six powers of ten. On a linear scale everything up to 2500 lux
    // would be squeezed into the first hundredth of the travel, hence the logarithmic one.
    skySkyboxBrightness = brightness.value("skySkyboxBrightness", "Brightness", "Lux", 0.1f, 250000.0f, 2, true,
                                           "The average brightness value of the skybox.");
    skySkyboxBrightness->setDisabledValueIsDefault(true);
    // Only the outermost column gets the stretch; the groups inside take the height their controls
    // need.
    sky.end();
    tabWidget->addTab(skyPage, tr("Sky"));
}

void Ui_VisualSettingsView::setupOutputTab()
{
    QWidget* row = nullptr;
    auto* outputPage = new QWidget();
    outputPage->setObjectName(QStringLiteral("tabOutput"));
    Column output(outputPage);
    output.heading("General");
    outputResolution =
        output.combo("outputResolution", "Resolution", {"Window", "1024", "HD", "Full HD", "Ultra HD", "Custom"});
    // Replaces the 200 by 26 minimum that combo() sets; the entries here are short. The file
    // format box below goes the other way, to 265, for its long names.
    outputResolution->setMinimumSize(140, 26);
    // A row built by hand, because Column only stacks downwards: width, times sign, height and
    // aspect ratio side by side. As one widget it can be shown or hidden as a whole.
    outputResolutionWidget = new QWidget(outputPage);
    outputResolutionWidget->setObjectName(QStringLiteral("outputResolutionWidget"));
    auto* size = new QHBoxLayout(outputResolutionWidget);
    size->setContentsMargins(0, 0, 0, 0);
    outputWidth = new QLineEdit(outputResolutionWidget);
    outputWidth->setObjectName(QStringLiteral("outputWidth"));
    outputWidth->setFixedWidth(46);
    outputWidth->setProperty("class", QStringLiteral("output"));
    size->addWidget(outputWidth);
    // The multiplication sign is written as an escape, so it does not depend on the encoding of
    // the source, and it is not translated.
    auto* times = new QLabel(QStringLiteral("\u00d7"), outputResolutionWidget);
    times->setProperty("class", QStringLiteral("normalFont"));
    size->addWidget(times);
    outputHeight = new QLineEdit(outputResolutionWidget);
    outputHeight->setObjectName(QStringLiteral("outputHeight"));
    outputHeight->setFixedWidth(46);
    outputHeight->setProperty("class", QStringLiteral("output"));
    size->addWidget(outputHeight);
    outputAspectRatio = new QLabel(outputResolutionWidget);
    outputAspectRatio->setObjectName(QStringLiteral("outputAspectRatio"));
    outputAspectRatio->setEnabled(false);
    // The stretch lets the ratio label take the rest of the row and keeps the two fixed-width
    // fields together on the left.
    size->addWidget(outputAspectRatio, 1);
    output.layout()->addWidget(outputResolutionWidget);
    outputUseViewportAspect = output.check("outputUseViewportAspect", "Use Viewport Aspect Ratio",
                                           "Applies the viewport aspect ratio to render exports.");
    output.line("vsettingsThinTopLine");
    output.heading("Image");
    outputExportDepth =
        output.check("outputExportDepth", "Export Object-ID, Material-ID, Depth Channel and Alpha Channel",
                     "Exports separate images for easy composition. The background (sky) in the rendered "
                     "layers is always black.");
    Column depth = output.group("outputDepthWidget", true);
    outputDepthWidget = output.last();
    // From 1 to 10000 m on a logarithmic scale the middle is 100 m, so ranges for interiors and
    // for whole landscapes can both be set with some precision.
    outputDepth = depth.value("outputDepth", "Depth Range", "m", 1.0f, 10000.0f, 2, true,
                              "The maximum distance from the camera that is encoded as black in the depth image.");
    outputDepth->setDisabledValueIsDefault(true);
    outputImageFormat = output.combo(
        "outputImageFormat", "File Format",
        {"Portable Network Graphics (*.png)", "JPEG Image (*.jpg)", "OpenEXR (*.exr)", "Targa File (*.tga)"});
    outputImageFormat->setMinimumSize(265, 26);
    outputImageFolder = new Vistrel::File(outputPage);
    outputImageFolder->setObjectName(QStringLiteral("outputImageFolder"));
    outputImageFolder->setText(tr("Default Folder"));
    outputImageFolder->setFileDialogText(tr("Select output directory"));
    outputImageFolder->setCompactStyle(true);
    outputImageFolder->setToolTip(tr("Rendered images will be saved to this folder by default. If you do not choose a "
                                     "folder, they will be saved to your Pictures folder."));
    output.layout()->addWidget(outputImageFolder);
    outputImageAutomaticNaming = output.check("outputImageAutomaticNaming", "Automatic Naming",
                                              "When enabled, the default folder is used when rendering images; file "
                                              "name includes a timestamp.");
    output.line("line_9");
    output.heading("Video");
    // The holder is asked for because the warning icon is appended to it below. It gets no object
    // name, as no rowName is passed.
    outputVideoQuality = output.combo("outputVideoQuality", "Compression Quality",
                                      {"Email", "Web", "BluRay", "Maximum", "Lossless"}, &row);
    outputVideoQuality->setToolTip(tr("A higher compression quality increases the file size but reduces compression "
                                      "artifacts in the video. The export time is unaffected by this setting."));
    outputVideoQualityWarning = new QLabel(row);
    outputVideoQualityWarning->setObjectName(QStringLiteral("outputVideoQualityWarning"));
    // The label has no text, only an image from its style sheet, which gives it no width of its
    // own; without a fixed width the icon could collapse.
    outputVideoQualityWarning->setFixedWidth(20);
    outputVideoQualityWarning->setCursor(Qt::WhatsThisCursor);
    outputVideoQualityWarning->setStyleSheet(
        QStringLiteral("QLabel { image: url(:/Resources/icons/vsettings/warning.svg); }"));
    // The tip is about the Lossless entry alone, the last one at index 4. The icon is not hidden
    // here for the other entries.
    outputVideoQualityWarning->setToolTip(
        tr("The \u201cLossless\u201d option will export your video as a series of images. To export a video file, "
           "please select \u201cMaximum\u201d or lower."));
    // The holder's layout is horizontal, so the icon ends up to the right of the box.
    row->layout()->addWidget(outputVideoQualityWarning);
    // The entries are texts, so the rate has to be read from the text or mapped from the index, 0
    // to 3 for 25 to 120. At 120 a video has 4.8 times as many frames to render as at 25.
    outputVideoFPS = output.combo("outputVideoFPS", "Frames per Second", {"25", "30", "60", "120"});
    outputVideoFPS->setToolTip(
        tr("Frames per Second. Takes proportionally longer to render, higher values yield a smoother video."));
    output.line("line_10");
    output.heading("Panorama");
    outputPanoramaResolution = output.combo("outputPanoramaResolution", "Resolution", {"Low", "Normal", "High"});
    // Each step doubles both sides and so takes four times the pixels: 8, 32 and 128 million. The
    // sizes are written into this text, so it has to change along with the sizes rendered.
    outputPanoramaResolution->setToolTip(tr("The panorama resolution: Low: 2000x4000 px; Normal: 4000x8000 px; High: "
                                            "8000x16000 px;"));
    output.end();
    tabWidget->addTab(outputPage, tr("Output"));
}

// Sets only the texts listed here; tabs and controls get theirs once, while they are built. It
// needs the labels from setupUi() and setupPresetList() to exist.
void Ui_VisualSettingsView::retranslateUi(QDialog* dialog)
{
    dialog->setWindowTitle(tr("Visual Settings"));
    vsettingsPresetsLabel->setText(tr("Presets"));
    importButton->setToolTip(tr("Import"));
    createLabel->setText(tr("Create Preset"));
    createPreset->setText(tr("Create Preset"));
    // The starting text. Calling this method again, say after a language change, puts it back over
    // any other title shown by then.
    title->setText(tr("Custom Preset"));
}
