#include "world/materials/MaterialDataManagerBase.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/progress/ProgressMapper.h"

#include <algorithm>

namespace vistrel::renderer::world {

MaterialDataManagerBase::MaterialDataManagerBase(FilesystemBase& filesystem, const CVarRegistry& cvars,
                                                 ISceneTextureManagement& sceneTextures,
                                                 IHeightmapProcessor& heightmaps)
    : m_filesystem(filesystem)
    , m_cvars(cvars)
    , m_sceneTextures(sceneTextures)
    , m_heightmaps(heightmaps)
{
    initializeDefaultMaterial();
    m_cvars.m_compressAlbedo.getChangedSignal().create_connection([this] { reloadAllMaterials(); }, obtainSlot());
}

MaterialDataManagerBase::~MaterialDataManagerBase() = default;

void MaterialDataManagerBase::initializeDefaultMaterial()
{
    m_defaultMaterial = std::make_shared<Material>(EntityId());
    MaterialParams params;
    params.doubleSided = true;
    m_defaultMaterial->setParams(params);
    if (m_cvars.m_errorMaterials.value) {
        m_defaultMaterial->setTextureParams(MaterialTextureParameter(TextureSlot::Albedo, ERROR_TEXTURE));
    }
    addMaterial(m_defaultMaterial);
}

void MaterialDataManagerBase::addMaterial(const MaterialPtr& material)
{
    m_dirty = true;
    material->checkAndCorrectParams();
    const auto it = m_entities.find(material->getMaterialId());
    if (it != m_entities.end() && it->second) {
        switchMaterialParameters(it->second->getIndex(), material);
        return;
    }
    material->setIndex(static_cast<std::int32_t>(m_materials.addToNextAvailableIndex(material)));
    addEntity(material->getMaterialId(), material);
}

void MaterialDataManagerBase::modifyMaterial(const EntityId& id, const MaterialPtr& material)
{
    m_dirty = true;
    material->checkAndCorrectParams();
    const auto it = m_entities.find(id);
    if (it != m_entities.end() && it->second) {
        switchMaterialParameters(it->second->getIndex(), material);
    }
}

void MaterialDataManagerBase::switchMaterialParameters(int index, const MaterialPtr& material)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_materials.items.size()
        || material->getMaterialId().isInvalid()) {
        return;
    }
    const MaterialPtr old = m_materials.items[static_cast<std::size_t>(index)];
    if (old && old->isInitialized()) {
        decrementMaterialTextureUsage(m_sceneTextures, old);
    }
    if (old) {
        material->transferMaxWorldSpaceAreaPerUv(old);
    }
    material->setIndex(index);
    material->setLoadedBefore();
    m_materials.items[static_cast<std::size_t>(index)] = material;
    m_entities[material->getMaterialId()] = material;
    m_dirty = true;
}

void MaterialDataManagerBase::removeMaterial(const EntityId& id)
{
    const auto it = m_entities.find(id);
    if (it == m_entities.end()) {
        return;
    }
    const MaterialPtr material = it->second;
    m_entities.erase(it);
    ++m_removed;
    if (material) {
        m_materials.removeObjectFromIndex(static_cast<std::size_t>(material->getIndex()));
        if (material->isInitialized()) {
            decrementMaterialTextureUsage(m_sceneTextures, material);
        }
    }
    m_dirty = true;
}

void MaterialDataManagerBase::clearAllMaterials()
{
    const std::vector<MaterialPtr> occupied = m_materials.items;
    for (const MaterialPtr& material : occupied) {
        if (material) {
            removeMaterial(material->getMaterialId());
        }
    }
    m_materials.clear();
    m_entities.clear();
    m_heightmaps.clearTextures();
    initializeDefaultMaterial();
    updateData(nullptr);
}

void MaterialDataManagerBase::loadMaterials(const std::vector<MaterialPtr>& materials)
{
    clearAllMaterials();
    for (const MaterialPtr& material : materials) {
        addMaterial(material);
    }
}

MaterialTextureRequest MaterialDataManagerBase::getMaterialTextureRequest(const MaterialPtr& material,
                                                                          TextureSlot slot) const
{
    const MaterialParams& p = material->getParams();
    const MaterialTextureParameter& parameter = material->getTextureParams(slot);
    const float area = material->getMaxWorldSpaceAreaPerUv(slot);
    switch (slot) {
    case TextureSlot::Albedo:
        return MaterialTextureRequest::GetMaterialTextureRequest(
            parameter, area, p.albedoColor, material->hasBeenLoadedBefore(),
            !material->getTexturePath(TextureSlot::Mask).empty(), m_sceneTextures.getAlbedoTextureCompressionSetting());
    case TextureSlot::Bump:
        return MaterialTextureRequest::GetBumpTextureRequest(parameter, area, p.bumpAmount, p.bumpMapType);
    case TextureSlot::Roughness:
    case TextureSlot::Mask:
        return MaterialTextureRequest::GetMaterialTextureRequest(parameter, area, p.albedoColor, false, false, 0);
    }
    return MaterialTextureRequest();
}

void MaterialDataManagerBase::decrementMaterialTextureUsage(ISceneTextureManagement& sceneTextures,
                                                            const MaterialPtr& material)
{
    const auto user = static_cast<std::size_t>(material->getIndex());
    for (std::uint32_t slot = 0; slot < TEXTURE_SLOT_COUNT; ++slot) {
        const auto textureSlot = static_cast<TextureSlot>(slot);
        const int remaining =
            sceneTextures.decrementTextureUsage(getMaterialTextureRequest(material, textureSlot), user);
        if (textureSlot == TextureSlot::Bump && remaining <= 0) {
            m_heightmaps.removeBumpTexture(material->getTextureId(TextureSlot::Bump));
        }
    }
}

void MaterialDataManagerBase::requestTextures(const MaterialPtr& material)
{
    for (std::uint32_t slot = 0; slot < TEXTURE_SLOT_COUNT; ++slot) {
        m_sceneTextures.requestTexture(getMaterialTextureRequest(material, static_cast<TextureSlot>(slot)),
                                       static_cast<std::size_t>(material->getIndex()));
    }
}

void MaterialDataManagerBase::resolveTextures(const MaterialPtr& material, std::size_t index)
{
    for (std::uint32_t slot = 0; slot < TEXTURE_SLOT_COUNT; ++slot) {
        const auto textureSlot = static_cast<TextureSlot>(slot);
        material->setTextureId(textureSlot,
                               m_sceneTextures.getMaterialTextureId(getMaterialTextureRequest(material, textureSlot)));
    }
    const MaterialTextureId albedo = material->getTextureId(TextureSlot::Albedo);
    if (albedo != INVALID_MATERIAL_TEXTURE_ID) {
        material->setContainsValidVideoTexture(m_sceneTextures.isValidVideoTexture(albedo));
    }
    const MaterialTextureId bump = material->getTextureId(TextureSlot::Bump);
    if (bump != INVALID_MATERIAL_TEXTURE_ID) {
        m_heightmaps.addBumpTexture(bump, material->getBumpType(), material->getBumpAmount());
    }
    m_textureTransformations[index] = material->getTextureTransformations();
    // checkAndCorrect maps every type outside the table to GENERIC before a material gets here.
    ++m_materialCountPerType[static_cast<std::size_t>(material->getParams().materialType) % MATERIAL_TYPE_COUNT];
    material->setInitialized(true);
}

void MaterialDataManagerBase::updateData(IProgressReport* report)
{
    ProgressMapper steps(report, 3);
    m_textureTransformations.resize(static_cast<std::size_t>(m_materials.highestUsedIndex + 2));
    if (m_dirty) {
        const auto end = static_cast<std::size_t>(m_materials.highestUsedIndex + 1);
        for (std::size_t index = 0; index < end; ++index) {
            const MaterialPtr& material = m_materials.items[index];
            if (material && !material->isInitialized()) {
                requestTextures(material);
            }
        }
        steps[0]->reportProgress(1.0f);
        m_dirty = false;
        m_sceneTextures.updateSceneTextures(steps[1]);
        m_materialCountPerType.fill(0);
        for (std::size_t index = 0; index < end; ++index) {
            if (const MaterialPtr& material = m_materials.items[index]) {
                resolveTextures(material, index);
            }
        }
    }
    if (report != nullptr) {
        report->reportProgress(1.0f);
    }
}

void MaterialDataManagerBase::reloadAllMaterials()
{
    PLOG_INFO << "Reloading all materials!";
    m_dirty = true;
    const auto end = static_cast<std::size_t>(m_materials.highestUsedIndex + 1);
    for (std::size_t index = 0; index < end; ++index) {
        const MaterialPtr& material = m_materials.items[index];
        if (material && material->isInitialized()) {
            decrementMaterialTextureUsage(m_sceneTextures, material);
            material->setInitialized(false);
        }
    }
}

void MaterialDataManagerBase::updateMaterialMaxWorldSpaceAreaPerUv(const EntityId& id, float area,
                                                                   BillboardTypeFlags flags)
{
    getMaterial(id)->updateMaxWorldSpaceAreaPerUv(area, flags);
}

MaterialPtr MaterialDataManagerBase::getMaterial(const EntityId& id) const
{
    const auto it = m_entities.find(id);
    return it != m_entities.end() && it->second ? it->second : m_defaultMaterial;
}

MaterialPtr MaterialDataManagerBase::getMaterial(std::size_t index) const
{
    if (index >= m_materials.items.size()) {
        PLOG_DEBUG << "Invalid material index: " << index;
        return nullptr;
    }
    return m_materials.items[index];
}

int MaterialDataManagerBase::getMaterialIndex(const EntityId& id) const
{
    const auto it = m_entities.find(id);
    return it != m_entities.end() && it->second ? it->second->getIndex() : getDefaultMaterialIndex();
}

int MaterialDataManagerBase::getDefaultMaterialIndex() const
{
    if (!m_defaultMaterial) {
        PLOG_ERROR << "No default material initialized!";
        return -1;
    }
    return m_defaultMaterial->getIndex();
}

std::uint64_t MaterialDataManagerBase::getNumberOfMaterials(MaterialType type) const
{
    const auto index = static_cast<std::size_t>(type);
    return index < m_materialCountPerType.size() ? m_materialCountPerType[index] : 0;
}

rhi::DrawType MaterialDataManagerBase::getMaterialDrawType(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_materials.items.size()
        || !m_materials.items[static_cast<std::size_t>(index)]) {
        return rhi::DrawType::INVALID_DRAW_TYPE;
    }
    return m_materials.items[static_cast<std::size_t>(index)]->getDrawType();
}

rhi::DrawType MaterialDataManagerBase::getMaterialDrawType(const EntityId& id) const
{
    return getMaterial(id)->getDrawType();
}

rhi::ShadowDrawType MaterialDataManagerBase::getMaterialShadowDrawType(rhi::DrawType drawType, int index,
                                                                       bool forceMasked) const
{
    using rhi::DrawType;
    using rhi::ShadowDrawType;
    if (index < 0 || static_cast<std::size_t>(index) >= m_materials.items.size()) {
        return ShadowDrawType::NONE;
    }
    switch (drawType) {
    case DrawType::EMISSIVE_DRAW:
    case DrawType::EMISSIVE_DRAW_DISPLACED:
        return ShadowDrawType::EMISSIVE;
    case DrawType::ANIM_VEGETATION_DRAW:
        return ShadowDrawType::ANIM_VEGETATION;
    case DrawType::OPAQUE_DRAW_STD:
    case DrawType::OPAQUE_DRAW_DOUBLESIDED:
    case DrawType::OPAQUE_DRAW_DISPLACED:
    case DrawType::OPAQUE_DRAW_DISPLACED_DOUBLESIDED:
    case DrawType::GRASS_DRAW:
        break;
    default:
        return ShadowDrawType::NONE;
    }
    if (forceMasked) {
        return ShadowDrawType::MASKED;
    }
    const MaterialPtr& material = m_materials.items[static_cast<std::size_t>(index)];
    // An empty slot has no mask texture.
    return material && !material->getTexturePath(TextureSlot::Mask).empty() ? ShadowDrawType::MASKED
                                                                            : ShadowDrawType::OPAQUE;
}

bool MaterialDataManagerBase::namesAnyMaskTexture() const
{
    return std::any_of(m_materials.items.begin(), m_materials.items.end(), [](const MaterialPtr& material) {
        return material && !material->getTexturePath(TextureSlot::Mask).empty();
    });
}

BillboardTypeFlags MaterialDataManagerBase::getBillboardMaterialType(const EntityId& id) const
{
    const auto it = m_entities.find(id);
    if (it == m_entities.end() || !it->second) {
        return BillboardTypeFlags();
    }
    return BillboardTypeFlags(it->second->getParams().billboardType.getValue() & 3u);
}

} // namespace vistrel::renderer::world
