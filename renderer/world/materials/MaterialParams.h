#pragma once

// The value set of one material as the renderer uses it: flags, colours, scalar surface values,
// the material type with its water and grass values, and the bump handling. A plain value; the
// material table corrects it once when the material enters (`checkAndCorrect`).

#include "foundation/math/Color.h"
#include "world/materials/GrassParams.h"
#include "world/materials/MaterialTypes.h"
#include "world/materials/WaterParams.h"

#include <cstdint>

struct ApiMaterialParams;

namespace vistrel::renderer::world {

struct MaterialParams {
    static constexpr float TRANSPARENCY_THRESHOLD = 0.95f;
    static constexpr float EMISSIVE_THRESHOLD = 0.01f;
    static constexpr float MAX_INDEX_OF_REFRACTION = 2.5f;
    static constexpr float MAX_EMISSIVE_CHANNEL = 50000.0f;

    MaterialParams() = default;
    // The interface's record, field by field (colours as given, the billboard type 0); nothing
    // is corrected here.
    explicit MaterialParams(const ApiMaterialParams& params);

    bool doubleSided = false;
    float opacity = 1.0f;
    Color albedoColor{1.0f, 1.0f, 1.0f, 1.0f};
    float imageFade = 1.0f;
    // Red, green, blue; alpha carries the emissive strength until correction folds it in.
    Color emissiveColor{0.0f, 0.0f, 0.0f, 0.0f};
    Color tintColor{1.0f, 1.0f, 1.0f, 1.0f};
    float roughness = 0.3f;
    float bumpAmount = 1.0f;
    float metallic = 0.0f;
    float specular = 0.5f;
    float indexOfRefraction = 1.0002772f;
    BillboardTypeFlags billboardType;
    MaterialType materialType = MaterialType::GENERIC;
    // The second half of the 64-bit type field of the world file; carried, not read.
    std::uint32_t materialTypeReserved = 0;
    BumpMapType bumpMapType = BumpMapType::UNDEFINED;
    WaterParams waterParams;
    GrassParams grassParams;
    bool isSolidGlass = false;

    bool isTransparent() const noexcept { return opacity < TRANSPARENCY_THRESHOLD; }
    bool isEmissive() const noexcept;
    bool isUvAtlasBillboard() const noexcept { return billboardType.isAnySet(BillboardTypeFlagBits::UvAtlasBillboard); }
    MaterialType getMaterialType() const noexcept { return materialType; }
    // The type code of the GPU record: 255 solid glass, else GRASS 1, WATER 0, FOLIAGE 3,
    // CLEARCOAT 2, anything else 0.
    std::uint8_t getMaterialTypeCompressed() const noexcept;
    float getDisplacementAmountNormalized() const noexcept;
    // Brings every value into the range the renderer relies on (see the source for the steps).
    void checkAndCorrect() noexcept;

    bool operator==(const MaterialParams& other) const noexcept = default;
};

} // namespace vistrel::renderer::world
