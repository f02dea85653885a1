/*
 * Declares the controls of the visual settings window as public pointers, in the manner of a form
 * made by Qt's uic, so that the window's code can reach each one directly. setupUi has to run
 * before any field is used, since none has an initial value. The class has no destructor and frees
 * nothing: the widgets end with their Qt parents, and the pointers must not be used after that.
 */
#pragma once

// The form of the visual settings window: the preset list on the left (hidden at start), the
// button that shows and hides it, and five tabs of controls (Main, Image, Atmosphere, Sky,
// Output), each control named by its object name. Built by hand; texts are translated in the
// context "VisualSettingsView".

#include <QCoreApplication>

// Forward declarations are enough because the class holds only pointers; a source file that calls
// into a control includes that control's header itself.
class QCheckBox;
class QComboBox;
class QDialog;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTabWidget;
class QWidget;

namespace Vistrel {
class File;
class Slider;
class Value;
} // namespace Vistrel

// The class is no QObject, so tr() comes from the macro below as a static function. Lookups use
// the context named there and not the class name, so a change of that context loses the existing
// translations.
class Ui_VisualSettingsView {
    // The form's own texts, in the window's context (for lupdate too).
    Q_DECLARE_TR_FUNCTIONS(VisualSettingsView)

public:
    void setupUi(QDialog* dialog);
    // Kept apart from the building so that the texts can be set again, as after a language change,
    // on the same widgets.
    void retranslateUi(QDialog* dialog);

private:
    void setupPresetList(QDialog* dialog, QHBoxLayout* top);
    // The tab functions take no arguments, so what they need from the form has to be in the fields
    // before they are called; setupPresetList gets its dialog and layout handed in.
    void setupMainTab();
    void setupImageTab();
    void setupAtmosphereTab();
    void setupSkyTab();
    void setupOutputTab();

public:
    QWidget* listPanel;
    QHBoxLayout* searchLayout;
    QLineEdit* searchEdit;
    QPushButton* vsettingsSearchButton;
    QLabel* vsettingsPresetsLabel;
    QPushButton* importButton;
    QWidget* createWidget;
    QLabel* vsettingsCreateIcon;
    QLabel* createLabel;
    QListView* presetsList;
    QPushButton* createPreset;
    QPushButton* delimiter;
    QLabel* title;
    QTabWidget* tabWidget;

    // Main
    QComboBox* mainMode;
    Vistrel::Value* mainOutlines;
    Vistrel::Value* mainTransmission;
    QWidget* mainLightViewWidget;
    QCheckBox* mainAutomaticScale;
    QWidget* mainAutomaticScaleWidget;
    Vistrel::Value* mainScaleMinimum;
    Vistrel::Value* mainScaleMaximum;
    QWidget* mainCameraProjectionControlDummy;
    QComboBox* mainCameraProjectionDummy;
    QWidget* mainCameraProjectionControl;
    QComboBox* mainCameraProjection;
    QCheckBox* mainAutoExposure;
    Vistrel::Value* mainExposure;
    QWidget* mainCameraProjectionWidget;
    // Has the same type as mainFOV, as the other Dummy fields have with their partners, so the
    // compiler does not notice when one is used for the other.
    Vistrel::Value* mainFOVDummy;
    Vistrel::Value* mainFOV;
    Vistrel::Value* mainDepth;
    QCheckBox* mainAutoFocus;
    QWidget* mainFocalPointWidget;
    Vistrel::Value* mainFocalPoint;
    Vistrel::Slider* mainQuality;
    // Image
    QCheckBox* imageAutoContrast;
    QWidget* imageAutoContrastWidget;
    Vistrel::Value* imageAutoContrastHighlightsDummy;
    Vistrel::Value* imageAutoContrastHighlights;
    Vistrel::Value* imageAutoContrastShadowsDummy;
    Vistrel::Value* imageAutoContrastShadows;
    Vistrel::Value* imageSaturation;
    Vistrel::Value* imageColorTemperature;
    Vistrel::Value* imageMotionBlur;
    Vistrel::Value* imageLensFlare;
    Vistrel::Value* imageBloom;
    Vistrel::Value* imageVignette;
    Vistrel::Value* imageChromaticAberration;
    // Atmosphere
    Vistrel::Value* atmosphereFogIntensity;
    Vistrel::Value* atmosphereFogHeight;
    Vistrel::Value* atmosphereSunBrightness;
    Vistrel::Value* atmosphereNightSkyBrightness;
    Vistrel::Value* atmosphereShadowSharpness;
    Vistrel::Value* atmosphereArtificialLightBrightness;
    Vistrel::Value* atmosphereAmbientBrightness;
    Vistrel::Value* atmosphereWindIntensity;
    Vistrel::Value* atmosphereWindDirectionAngle;
    // Sky
    QCheckBox* skyWhiteBackgound;
    QComboBox* skySource;
    Vistrel::Value* skyRotation;
    QWidget* skyClearWidget;
    Vistrel::Value* skyClearMoonSize;
    Vistrel::Value* skyClearCloudsDensity;
    Vistrel::Value* skyClearCloudsVariety;
    Vistrel::Value* skyClearCloudsCirrusAmount;
    Vistrel::Value* skyClearCloudsContrails;
    Vistrel::Value* skyClearCloudsLongitude;
    Vistrel::Value* skyClearCloudsLatitude;
    QWidget* skySkyboxWidget;
    Vistrel::File* skySkyboxFile;
    QWidget* skySkyboxFileWidget;
    QCheckBox* skySkyboxBrightest;
    QCheckBox* skySkyboxNormalize;
    QWidget* skySkyboxBrightnessWidget;
    Vistrel::Value* skySkyboxBrightness;
    // Output
    QComboBox* outputResolution;
    QWidget* outputResolutionWidget;
    // Line edits give text, so width and height must be converted before use, and the text can be
    // empty or no number.
    QLineEdit* outputWidth;
    QLineEdit* outputHeight;
    QLabel* outputAspectRatio;
    QCheckBox* outputUseViewportAspect;
    QCheckBox* outputExportDepth;
    QWidget* outputDepthWidget;
    Vistrel::Value* outputDepth;
    QComboBox* outputImageFormat;
    Vistrel::File* outputImageFolder;
    QCheckBox* outputImageAutomaticNaming;
    QComboBox* outputVideoQuality;
    QLabel* outputVideoQualityWarning;
    QComboBox* outputVideoFPS;
    QComboBox* outputPanoramaResolution;
};
