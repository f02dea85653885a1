/*
 * Turns the collection's events into calls on the sound renderer and records a change for each
 * addition, modification, removal and clearing. onEntityModified tells a move from a replacement
 * by whether both packages share one sound. The renderer is held by reference and must outlive the
 * observer.
 */
#include "sound/SoundSourceObserver.h"

#include "sound/SoundRenderer.h"

namespace vistrel::renderer::sound {

SoundSourceObserver::SoundSourceObserver(SoundRenderer& renderer)
    : world::ModificationInfo(world::ModificationInfo::SoundSources)
    , m_renderer(renderer)
{
}

void SoundSourceObserver::onStart()
{
    m_renderer.updateStart();
}

void SoundSourceObserver::onEntityAdded(world::EntityId id, const std::shared_ptr<SoundPackage>& package)
{
    m_renderer.addSoundPackage(id, package);
    registerChange(Operation::Added, id);
}

void SoundSourceObserver::onEntityModified(world::EntityId id, const std::shared_ptr<SoundPackage>& package)
{
    const auto stored = m_renderer.getSoundSource(id);
    // A moved copy must not go through the replacement below: removal would take the buffer from
    // the very sound the copy plays.
    if (stored && stored->sharesSoundWith(*package)) {
        // A move: the playing sound only changes its place, and keeps playing.
        stored->applyPosition();
        registerChange(Operation::Modified, id);
        return;
    }
    // Removal comes first because it silences the old sound even when someone still holds that
    // package. The new one has its own sound, so a buffer shared by both stays usable.
    m_renderer.removeSoundPackage(id);
    m_renderer.addSoundPackage(id, package);
    m_renderer.updateSoundPackage(id, package);
    m_renderer.updateStart(package);
    registerChange(Operation::Modified, id);
}

void SoundSourceObserver::onEntityRemoved(world::EntityId id)
{
    m_renderer.removeSoundPackage(id);
    registerChange(Operation::Removed, id);
}

void SoundSourceObserver::onFinished() {}

void SoundSourceObserver::onClearAll()
{
    m_renderer.removeAllSoundPackages();
    registerChange(Operation::ClearedAll);
}

} // namespace vistrel::renderer::sound
