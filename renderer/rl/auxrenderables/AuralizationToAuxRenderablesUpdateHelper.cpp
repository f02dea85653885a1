/*
 * Shows a billboard at each sound source, with one picture for valid sources and another for
 * failed ones. Each reset replaces the whole set, while a change of the console variable only
 * switches the visibility of the existing billboards. The billboards are held both here and by the
 * renderables' manager, so they are taken out of the manager before the local list is cleared.
 */
#include "rl/auxrenderables/AuralizationToAuxRenderablesUpdateHelper.h"

#include "rl/auxrenderables/AuxRenderablesManager.h"
#include "rl/auxrenderables/BillboardAuxRenderable.h"
#include "rl/auxrenderables/IconPicture.h"

#include "cvars/CVarRegistry.h"
#include "rhi/Texture2D.h"
#include "textures/TextureLoader.h"
#include "world/textures/TextureDataManager.h"

namespace vistrel::renderer::rl::auxrenderables {

AuralizationToAuxRenderablesUpdateHelper::AuralizationToAuxRenderablesUpdateHelper(
    rhi::GPUResourceAllocatorPtr allocator, CVarRegistry& registry, AuxRenderablesManager& renderables,
    world::TextureDataManager& textures)
    : m_registry(registry)
    , m_textures(textures)
    , m_allocator(std::move(allocator))
    , m_auxRenderables(renderables)
{
}

void AuralizationToAuxRenderablesUpdateHelper::initialize()
{
    loadTextures();
    m_registry.s_renderSoundSources.getTriggeredSignal().create_connection(
        [this](const CVarBase&) { updateAuxRenderablesVisibility(soundSourcesVisible()); }, obtainSlot());
}

void AuralizationToAuxRenderablesUpdateHelper::loadTextures()
{
    soundSourceTexture = loadIconPicture(m_textures, SoundSourcePicture);
    soundSourceFailTexture = loadIconPicture(m_textures, FailedSoundSourcePicture);
}

void AuralizationToAuxRenderablesUpdateHelper::reset(const std::vector<sound::SoundSourcePosAndValidityData>& positions)
{
    // Loads only when neither picture is there, for example after uninitialize.
    if (!soundSourceTexture && !soundSourceFailTexture) {
        loadTextures();
    }
    // Done separately because updateAuxRenderables returns early without the main picture, and the
    // existing billboards would then keep an outdated visibility.
    updateAuxRenderablesVisibility(soundSourcesVisible());
    updateAuxRenderables(positions);
}

void AuralizationToAuxRenderablesUpdateHelper::updateAuxRenderables(
    const std::vector<sound::SoundSourcePosAndValidityData>& positions)
{
    if (!soundSourceTexture) {
        return;
    }
    // Old billboards are not matched to new positions; all go and are built again. An empty list
    // of positions therefore just clears the display.
    for (const auto& renderable : renderables) {
        m_auxRenderables.removeRenderableInstance(renderable, true);
    }
    renderables.clear();
    const bool visible = soundSourcesVisible();
    for (const sound::SoundSourcePosAndValidityData& source : positions) {
        std::shared_ptr<BillboardAuxRenderable> billboard = AuxRenderablesManager::Instantiate<BillboardAuxRenderable>(
            source.valid ? soundSourceTexture : soundSourceFailTexture, 1.0f, glm::vec3(0.0f));
        // Set on creation, since the visibility update in reset ran before these billboards
        // existed.
        billboard->setVisible(visible);
        billboard->setXForm(XForm(glm::mat3(1.0f), source.position));
        m_auxRenderables.add(billboard);
        renderables.push_back(std::move(billboard));
    }
}

void AuralizationToAuxRenderablesUpdateHelper::updateAuxRenderablesVisibility(bool visible)
{
    for (const auto& renderable : renderables) {
        renderable->setVisible(visible);
    }
}

bool AuralizationToAuxRenderablesUpdateHelper::soundSourcesVisible() const
{
    return m_registry.s_auralization.value && m_registry.s_renderSoundSources.value;
}

void AuralizationToAuxRenderablesUpdateHelper::uninitialize()
{
    // The renderables' manager must still be alive here. Dropping the pictures afterwards makes
    // the next reset load them again.
    for (const auto& renderable : renderables) {
        m_auxRenderables.removeRenderableInstance(renderable, true);
    }
    renderables.clear();
    soundSourceTexture.reset();
    soundSourceFailTexture.reset();
}

} // namespace vistrel::renderer::rl::auxrenderables
