#include "control/environment/HorizonPlate.h"

#include "cvars/CVarRegistry.h"
#include "rhi/SamplerSpecification.h"
#include "rhi/Texture2D.h"
#include "world/textures/TextureDataManager.h"

#include <algorithm>

namespace vistrel::renderer::world {

HorizonPlate::HorizonPlate(const CVarRegistry& registry, TextureDataManager& textureDataManager)
    : m_registry(registry)
    , m_textureDataManager(textureDataManager)
{
    // Switching the plate off keeps its texture; switching it on reads the file again.
    registry.r_horizonPlate.valueChangedSignal.create_connection(
        [this](bool, bool on) {
            if (on) {
                loadGraphic(m_registry.r_horizonPlateTexture.value);
            }
        },
        obtainSlot());
    registry.r_horizonPlateTexture.valueChangedSignal.create_connection(
        [this](const std::string&, const std::string& path) { loadGraphic(path); }, obtainSlot());
    loadGraphic(registry.r_horizonPlateTexture.value);
}

void HorizonPlate::loadGraphic(std::string path)
{
    if (path.empty()) {
        m_plateTexture.reset();
        return;
    }
    std::replace(path.begin(), path.end(), '\\', '/');
    const rhi::SamplerSpecification sampler(rhi::TextureFilter::LINEAR_MIPMAP_LINEAR, rhi::TextureFilter::LINEAR,
                                            rhi::TextureWrapMode::REPEAT, rhi::TextureWrapMode::CLAMP_TO_EDGE,
                                            rhi::TextureWrapMode::REPEAT);
    std::shared_ptr<rhi::Texture2D> texture =
        m_textureDataManager.getTextureFromFile(path, sampler, LoadTextureFlagBits::Mipmaps, false);
    if (!texture || !texture->checkValidity() || texture == m_textureDataManager.getErrorTexture()) {
        texture.reset();
    }
    m_plateTexture = std::move(texture);
}

bool HorizonPlate::isPlateLoaded() const
{
    return m_plateTexture != nullptr && m_registry.r_horizonPlate.value;
}

float HorizonPlate::getRotation() const
{
    return m_registry.r_horizonPlateRotation.value;
}

} // namespace vistrel::renderer::world
