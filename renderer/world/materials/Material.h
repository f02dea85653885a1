#pragma once

// One material of the world: its key, its slot in the material table, its parameters, its four
// texture slots with the texture ids texture management assigned, and what the table fills in
// (largest world-space area per UV unit, video texture flag). Shared by pointer; a material handed
// to the world is never changed in place by callers: a change arrives as a new object with the
// same id. Only the material table writes the table state, on the render thread.

#include "rhi/DrawType.h"
#include "world/entities/EntityId.h"
#include "world/materials/MaterialParams.h"
#include "world/materials/MaterialTextureParameter.h"
#include "world/materials/TexturesTransformationStruct.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <glm/mat3x3.hpp>

namespace vistrel::renderer::world {

class Material;
using MaterialPtr = std::shared_ptr<Material>;

class Material {
public:
    Material();
    explicit Material(const EntityId& id);
    // Copies id, the parameters as given and texture slots; the table state starts afresh.
    explicit Material(const MaterialPtr& other);

    const EntityId& getMaterialId() const noexcept { return m_materialId; }
    void setMaterialId(const EntityId& id) noexcept { m_materialId = id; }
    std::int32_t getIndex() const noexcept { return m_index; }
    void setIndex(std::int32_t index) noexcept { m_index = index; }

    // The parameters in use: as given until the material table corrects them.
    const MaterialParams& getParams() const noexcept { return m_params; }
    // The parameters as they were given, before any correction: what a world file stores.
    const MaterialParams& getGivenParams() const noexcept { return m_givenParams; }
    void setParams(const MaterialParams& params)
    {
        m_params = params;
        m_givenParams = params;
    }
    void checkAndCorrectParams() noexcept { m_params.checkAndCorrect(); }
    float getBumpAmount() const noexcept { return m_params.bumpAmount; }
    void setBumpAmount(float amount) noexcept { m_params.bumpAmount = m_givenParams.bumpAmount = amount; }
    BumpMapType getBumpType() const noexcept { return m_params.bumpMapType; }

    const std::array<MaterialTextureParameter, TEXTURE_SLOT_COUNT>& getTextureParams() const noexcept
    {
        return m_textureParams;
    }
    const MaterialTextureParameter& getTextureParams(TextureSlot slot) const { return m_textureParams[index(slot)]; }
    // Stores the parameter in the slot it names itself.
    void setTextureParams(const MaterialTextureParameter& parameter)
    {
        m_textureParams[index(parameter.slot)] = parameter;
    }
    const std::filesystem::path& getTexturePath(TextureSlot slot) const { return m_textureParams[index(slot)].file; }
    MaterialTextureId getTextureId(TextureSlot slot) const { return m_textureIds[index(slot)]; }
    void setTextureId(TextureSlot slot, MaterialTextureId id) { m_textureIds[index(slot)] = id; }

    void setInitialized(bool value) noexcept { m_initialized = value; }
    bool isInitialized() const noexcept { return m_initialized; }
    void setLoadedBefore() noexcept { m_loadedBefore = true; }
    bool hasBeenLoadedBefore() const noexcept { return m_loadedBefore; }
    void setContainsValidVideoTexture(bool value) noexcept { m_containsValidVideoTexture = value; }
    bool containsValidVideoTexture() const noexcept { return m_containsValidVideoTexture; }

    rhi::DrawType getDrawType() const noexcept;

    void updateMaxWorldSpaceAreaPerUv(float area, BillboardTypeFlags flags) noexcept;
    void transferMaxWorldSpaceAreaPerUv(const MaterialPtr& from) noexcept;
    float getMaxWorldSpaceAreaPerUv() const noexcept { return m_maxWorldSpaceAreaPerUv; }
    // The area per unit of the slot's own UV area.
    float getMaxWorldSpaceAreaPerUv(TextureSlot slot) const;

    bool sameOrNoUvTransformationUsed() const;
    glm::mat3 getFirstUsedTextureTransformation() const;
    TexturesTransformationStruct getTextureTransformations() const;

    // Internal id from the low 32 bits of the name's CityHash64 (version 1.0).
    static EntityId GenerateMaterialId(const std::string& name) noexcept;
    // The texture-density class 0..10 of an area per UV unit.
    static std::uint8_t QuantizeWorldSpaceAreaPerUv(float area) noexcept;
    static glm::mat3 GetBillboardUvAtlasTransformation(float angle) noexcept;

private:
    static std::size_t index(TextureSlot slot) noexcept { return static_cast<std::size_t>(slot); }
    bool isSlotUsed(std::size_t slot) const noexcept { return m_textureIds[slot] != INVALID_MATERIAL_TEXTURE_ID; }

    EntityId m_materialId;
    std::int32_t m_index = -1;
    bool m_initialized = false;
    bool m_loadedBefore = false;
    MaterialParams m_params;
    MaterialParams m_givenParams;
    std::array<MaterialTextureParameter, TEXTURE_SLOT_COUNT> m_textureParams;
    std::array<MaterialTextureId, TEXTURE_SLOT_COUNT> m_textureIds;
    float m_maxWorldSpaceAreaPerUv = 0.0f;
    bool m_containsValidVideoTexture = false;
};

} // namespace vistrel::renderer::world
