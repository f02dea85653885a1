#pragma once

// The observer of the world's sound-source collection: at each buffer switch it adds, replaces
// and removes the packages of the sound renderer and records every change in the sound sources'
// change list. Called by the collection while the owner holds the renderer's lock.

#include "sound/SoundPackage.h"
#include "world/collections/CollectionObserver.h"
#include "world/entities/EntityId.h"
#include "world/entities/ModificationInfo.h"

namespace vistrel::renderer::sound {

class SoundRenderer;

class SoundSourceObserver : public world::CollectionObserver<world::EntityId, SoundPackage>,
                            public world::ModificationInfo {
public:
    explicit SoundSourceObserver(SoundRenderer& renderer);

    void onStart() override;
    void onEntityAdded(world::EntityId id, const std::shared_ptr<SoundPackage>& package) override;
    // The old package stops and loses its buffer; the new one plays from its start. A copy of
    // the stored package (a move) only places the playing sound anew.
    void onEntityModified(world::EntityId id, const std::shared_ptr<SoundPackage>& package) override;
    void onEntityRemoved(world::EntityId id) override;
    void onFinished() override;
    void onClearAll() override;

private:
    SoundRenderer& m_renderer;
};

} // namespace vistrel::renderer::sound
