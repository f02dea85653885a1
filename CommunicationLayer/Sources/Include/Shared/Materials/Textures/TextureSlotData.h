#pragma once

#include <cstdint>
#include <string>

namespace Vistrel::Materials::Textures {

// Which texture slot; signed 32-bit on the link. Both editors give the values their meaning.
enum class TextureSlotType : std::int32_t {};

// How a texture is placed; signed 32-bit on the link.
enum class TransformationStyle : std::int32_t {};

// One texture of a material as the material editor shows it; 69 + n bytes on the link, n the
// total length of its three texts.
struct TextureSlotData {
    TextureSlotType SlotType{};
    ::Vistrel::Materials::Textures::TransformationStyle TransformationStyle{};
    // Brightness in percent.
    double Brightness = 100.0;
    bool IsInverted = false;
    // Width, Height and Rotation apply.
    bool UseExplicitTransformation = false;
    std::string Title;
    std::string FilePath;
    std::string ThumbnailFilePath;
    // The image is stored inside the host model.
    bool IsEmbedded = false;
    double Width = 1.0;
    double Height = 1.0;
    double Rotation = 0.0;
    bool CanModifyBrightness = true;
    bool IsSelected = false;
};

} // namespace Vistrel::Materials::Textures
