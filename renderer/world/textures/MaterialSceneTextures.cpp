#include "world/textures/MaterialSceneTextures.h"

#include "cvars/CVarRegistry.h"
#include "textures/scene/SceneTextureManagementBase.h"

#include <algorithm>

namespace vistrel::renderer::world {

MaterialSceneTextures::MaterialSceneTextures(Source source, const CVarRegistry& registry)
    : m_source(std::move(source))
    , m_registry(registry)
{
}

SceneTextureRequest MaterialSceneTextures::ToSceneTextureRequest(const MaterialTextureRequest& request)
{
    SceneTextureRequest scene;
    scene.file = request.file;
    switch (request.slot) {
    case TextureSlot::Albedo:
        scene.slot = SceneTextureSlot::Albedo;
        break;
    case TextureSlot::Bump:
        scene.slot = SceneTextureSlot::Normal;
        scene.bumpMapType = static_cast<renderer::BumpMapType>(request.bumpMapType);
        scene.bumpAmount = request.bumpAmount;
        break;
    case TextureSlot::Roughness:
        scene.slot = SceneTextureSlot::Roughness;
        break;
    case TextureSlot::Mask:
        scene.slot = SceneTextureSlot::Mask;
        break;
    }
    scene.source = request.source;
    scene.isInverted = request.isInverted;
    scene.brightness = static_cast<int>(request.getBrightnessChangeInPercents());
    scene.compress = request.slot == TextureSlot::Albedo && request.albedoCompression != 0;
    scene.ycocg = request.slot == TextureSlot::Albedo && request.albedoCompression == 2;
    scene.category = static_cast<int>(request.density);
    return scene;
}

void MaterialSceneTextures::requestTexture(const MaterialTextureRequest& request, std::size_t user)
{
    if (m_registry.m_forceNoTextures.value) {
        return;
    }
    if (SceneTextureManagementBase* scene = m_source()) {
        scene->requestTexture(ToSceneTextureRequest(request), user);
    }
}

int MaterialSceneTextures::decrementTextureUsage(const MaterialTextureRequest& request, std::size_t user)
{
    SceneTextureManagementBase* scene = m_source();
    return scene ? scene->decrementTextureUsage(ToSceneTextureRequest(request), user) : -1;
}

MaterialTextureId MaterialSceneTextures::getMaterialTextureId(const MaterialTextureRequest& request) const
{
    const SceneTextureManagementBase* scene = m_source();
    if (!scene || request.file.empty()) {
        return INVALID_MATERIAL_TEXTURE_ID;
    }
    const auto id = scene->getTextureId(ToSceneTextureRequest(request));
    return id == SceneTextureManagementBase::INVALID_TEXTURE_ID ? INVALID_MATERIAL_TEXTURE_ID : id;
}

bool MaterialSceneTextures::isValidVideoTexture(MaterialTextureId id) const
{
    const SceneTextureManagementBase* scene = m_source();
    return scene && id <= 0xFFFFFFFEull
           && scene->isVideoTexture(static_cast<SceneTextureManagementBase::TextureId>(id));
}

AlbedoTextureCompression MaterialSceneTextures::getAlbedoTextureCompressionSetting() const
{
    return static_cast<AlbedoTextureCompression>(m_registry.m_compressAlbedo.value);
}

void MaterialSceneTextures::updateSceneTextures(IProgressReport* progress)
{
    if (SceneTextureManagementBase* scene = m_source()) {
        scene->setMaxAsyncTextureLoads(static_cast<unsigned>(m_registry.r_maxAsyncTexturesLoadingSimultaneously.value));
        scene->setMinFramesBetweenHandleUpdates(
            static_cast<unsigned>(std::max(0, m_registry.r_minFramesBetweenBindlessTextureHandleUpdate.value)));
        scene->setTexelBudgetSettings({m_registry.r_textureBaseResolutionExponent.value,
                                       m_registry.r_textureDownscaleThreshold.value,
                                       static_cast<unsigned>(m_registry.r_sceneTextureMaxSize.value),
                                       glm::uvec2(m_registry.mac_textureResolution.value),
                                       static_cast<unsigned>(m_registry.r_textureArrayOverallocation.value)});
        scene->setGpuNormalMapGeneration(m_registry.r_gpuNormalMapGen.value);
        scene->setAlbedoCompression(m_registry.m_compressAlbedo.value);
        scene->setMaxSynchronousLoads(
            static_cast<unsigned>(std::max(0, m_registry.r_maxSynchronousTextureRequests.value)));
        scene->updateSceneTextures();
    }
    if (progress != nullptr) {
        progress->reportProgress(1.0f);
    }
}

} // namespace vistrel::renderer::world
