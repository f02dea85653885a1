#pragma once

// The sound sources that play, keyed by entity id, and the thread that sets every source's
// volume from its distance to the listener, pass after pass. The audio device's listener follows
// the camera's place and orientation (so sources are heard from their side); the volume itself
// comes from our own distance law alone. Until the world has been switched once, every pass
// mutes.
//
// Threads and locks: the sound thread holds `mutex` for each pass and touches nothing else. Its
// owner (the auralization) changes the map, `currentlyUpdated` or the parameters of stored
// packages only between `lock()` and `unlock()`, or while the thread does not run. `lock()` sets
// the lock flag before taking the mutex, so the thread holds off from its next pass. Between
// passes the thread waits, up to a few milliseconds, for the listener to move. Lock order: the
// owner's lock, then `mutex`, then the listener's.

#include "sound/SoundPackage.h"
#include "sound/SoundSourceParams.h"
#include "world/entities/EntityId.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::sound {

class SoundRenderer {
public:
    using SoundSourceMap = std::unordered_map<world::EntityId, std::shared_ptr<SoundPackage>>;

    explicit SoundRenderer(CVarRegistry& registry);
    ~SoundRenderer();
    SoundRenderer(const SoundRenderer&) = delete;
    SoundRenderer& operator=(const SoundRenderer&) = delete;

    // Starts the thread unless it runs.
    void start();
    // Joins the thread and stops every package.
    void stop();
    bool isRunning() const noexcept { return running.load(); }
    void lock();
    void unlock();

    // Any thread; wakes the sound thread for a pass.
    void setSoundListenerPosition(const glm::vec3& position);
    // The camera's unit view and up vectors (any thread).
    void setSoundListenerOrientation(const glm::vec3& view, const glm::vec3& up);
    glm::vec3 getSoundListenerPosition();
    void setWorldSwitchBufferComplete(bool complete) noexcept { worldSwitchBufferComplete.store(complete); }
    bool isWorldSwitchBufferComplete() const noexcept { return worldSwitchBufferComplete.load(); }
    void setClearedCallback(std::function<void()> callback);

    // ---- Changes of the map (under lock() or while the thread does not run) -----------------
    void addSoundPackage(world::EntityId id, const std::shared_ptr<SoundPackage>& package);
    void updateSoundPackage(world::EntityId id, const std::shared_ptr<SoundPackage>& package);
    void removeSoundPackage(world::EntityId id);
    void removeAllSoundPackages();
    // Stops and detaches every sound, empties the maps, then calls the cleared callback.
    void clearSoundPackages();
    // While running: starts the package, or every package without one.
    void updateStart(const std::shared_ptr<SoundPackage>& package = nullptr);

    // ---- Reading ----------------------------------------------------------------------------
    const SoundSourceMap& getSoundSourceMap() const noexcept { return soundSourceMap; }
    std::shared_ptr<SoundPackage> getSoundSource(world::EntityId id) const;
    std::vector<SoundSourceParams> getParamsOfAllSoundSources() const;
    std::vector<std::shared_ptr<SoundSourceParams>> getSoundSourceParamVector() const;
    bool notCurrentlyUpdated(world::EntityId id) const;
    // The number of volume passes run so far (tests).
    std::uint64_t getPassCount() const noexcept { return passCount.load(); }

private:
    void run();
    // One volume over every stored package; no allocation.
    void applyCamToListenerPosition();
    static void stopAndClearSoundSource(SoundPackage& package);
    void clearSoundCache();

    std::mutex mutex;
    std::atomic<bool> worldSwitchBufferComplete{false};
    bool clearedCallbackSet = false;
    std::atomic<bool> running{false};
    std::atomic<bool> locked{true};
    std::thread thread;
    SoundSourceMap soundSourceMap;
    std::function<void()> clearedCallback;
    std::unordered_map<world::EntityId, bool> currentlyUpdated;
    std::atomic<std::uint64_t> passCount{0};

    // The listener and the wake-up of the waiting thread.
    struct Listener {
        glm::vec3 position{0.0f};
        glm::vec3 view{0.0f, 0.0f, -1.0f};
        glm::vec3 up{0.0f, 1.0f, 0.0f};
    };
    std::mutex listenerMutex;
    std::condition_variable wake;
    bool wakeRequested = false;
    Listener listener;
};

} // namespace vistrel::renderer::sound
