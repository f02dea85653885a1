#pragma once

// The look of the rendering and of exports: one complete visual preset. Members are named by
// their keys in the preset files; their order is the order of the preset file, of assignment
// and of comparison. Assigning a VisualSettings applies it member by member, so the target's
// listeners fire for exactly the members whose values change, in member order.

#include <string>

#include "BasicTypes.h"
#include "SingleValueObject.h"

namespace Vistrel::Settings {

class VisualSettings {
public:
    VisualSettings();
    VisualSettings(VisualSettings const&) = default;
    VisualSettings& operator=(VisualSettings const& other);
    VisualSettings& operator=(VisualSettings&& other) { return *this = static_cast<VisualSettings const&>(other); }

    // Every setting's current value equal; defaults and FieldOfViewOrientation are not compared.
    bool operator==(VisualSettings const& other) const;

    SingleValueObject<bool> AutoContrast{false};
    SingleValueObject<float> TonemapHighlights{0.0f};
    SingleValueObject<float> TonemapShadows{0.0f};
    SingleValueObject<float> Saturation{100.0f};
    SingleValueObject<float> ColorTemperature{6600.0f};
    SingleValueObject<float> MotionBlur{50.0f};
    SingleValueObject<float> LensflareIntensity{50.0f};
    SingleValueObject<float> BloomIntensity{15.0f};
    SingleValueObject<float> VignetteIntensity{30.0f};
    SingleValueObject<float> ChromaticAberration{25.0f};
    SingleValueObject<bool> AutoExposure{true};
    SingleValueObject<float> OutlineThickness{0.0f};
    SingleValueObject<BasicTypes::RenderingStyle> RenderingStyle{BasicTypes::RenderingStyle::None};
    SingleValueObject<float> PolystyrolTransmission{50.0f};
    SingleValueObject<bool> LightViewAuto{true};
    SingleValueObject<float> LightViewMinimum{500.0f};
    SingleValueObject<float> LightViewMaximum{90000.0f};
    SingleValueObject<float> ExposureBrightness{50.0f};
    SingleValueObject<float> DofStrength{0.0f};
    SingleValueObject<bool> DofAutoFocus{true};
    SingleValueObject<float> DofFocalPoint{2.0f};
    SingleValueObject<float> FieldOfView{90.0f};
    // Not a setting: no event, not stored in any file, not compared; copied with the record.
    ViewManagement::FieldOfViewOrientation FieldOfViewOrientation = ViewManagement::FieldOfViewOrientation::Horizontal;
    SingleValueObject<BasicTypes::ProjectionModes> ProjectionMode{BasicTypes::ProjectionModes::Perspective};
    SingleValueObject<BasicTypes::RenderQuality> RenderQuality{BasicTypes::RenderQuality::High};
    SingleValueObject<std::string> SkyboxFile{std::string()};
    SingleValueObject<bool> SkyboxUseSunSpot{false};
    SingleValueObject<bool> SkyboxNormalize{true};
    SingleValueObject<float> SkyboxNormalizeBrightness{2000.0f};
    // "[Clear]", "[Skybox]" or the name of a horizon texture.
    SingleValueObject<std::string> RazovavOource;
    SingleValueObject<float> HorizonRotation{0.0f};
    SingleValueObject<bool> WhiteBackground{false};
    SingleValueObject<float> CloudDensity{50.0f};
    SingleValueObject<float> CloudVariety{50.0f};
    SingleValueObject<float> CloudCirrusAmount{50.0f};
    SingleValueObject<int> CloudContrails{2};
    SingleValueObject<float> CloudX{5000.0f};
    SingleValueObject<float> CloudY{5000.0f};
    SingleValueObject<float> MoonSize{100.0f};
    SingleValueObject<float> AmbientAmount{50.0f};
    // The fog's intensity in %, the one fog setting under three names: the key "GodraysDensity"
    // of the preset files, the Atmosphere tab's `atmosphereFogIntensity`, the renderer's r_fog.
    SingleValueObject<float> GodraysDensity{10.0f};
    SingleValueObject<float> FogHeight{70.0f};
    SingleValueObject<float> SunPower{80.0f};
    SingleValueObject<float> StarsMoonPower{100.0f};
    SingleValueObject<float> ShadowSharpness{50.0f};
    SingleValueObject<float> LightBrightness{100.0f};
    SingleValueObject<float> WindIntensity{25.0f};
    SingleValueObject<float> WindDirectionAngle{0.0f};
    SingleValueObject<BasicTypes::ScreenshotResolution> ScreenshotResolution{BasicTypes::ScreenshotResolution::FullHD};
    SingleValueObject<unsigned int> ScreenshotResolutionX{1920u};
    SingleValueObject<unsigned int> ScreenshotResolutionY{1080u};
    SingleValueObject<bool> ScreenshotViewportAspectRatio{false};
    SingleValueObject<bool> ExportBackgroundMask{false};
    SingleValueObject<float> ScreenshotDepthRange{20.0f};
    SingleValueObject<bool> ScreenshotAutoFileNameEnabled{false};
    SingleValueObject<std::string> ScreenshotAutoFolder{std::string()};
    SingleValueObject<std::string> ScreenshotDefaultExtension{std::string("png")};
    SingleValueObject<BasicTypes::BitrateMode> RecordBitrateMode{BasicTypes::BitrateMode::Maximum};
    SingleValueObject<BasicTypes::FramesPerSecond> FramesPerSecond{BasicTypes::FramesPerSecond::Fps30};
    SingleValueObject<BasicTypes::PanoramaResolution> PanoramaResolution{BasicTypes::PanoramaResolution::Normal};
};

} // namespace Vistrel::Settings
