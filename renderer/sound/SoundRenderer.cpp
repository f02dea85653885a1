/*
 * Runs a thread that repeats volume passes over the stored packages, and edits the two maps those
 * passes walk. The listener setters record values under listenerMutex, and the next pass hands
 * them to SFML's listener and to each package's volume. A package takes part in a pass while its
 * id stands in currentlyUpdated with false, so both maps have to change together. The locked flag
 * starts out true, so passes begin after the first unlock.
 */
#include "sound/SoundRenderer.h"

#include <SFML/Audio/Listener.hpp>
#include <SFML/Audio/Sound.hpp>

#include <chrono>

namespace vistrel::renderer::sound {

namespace {
// The longest wait between two passes when the listener does not move.
constexpr std::chrono::milliseconds PassInterval(10);
} // namespace

SoundRenderer::SoundRenderer(CVarRegistry& /*registry*/) {}

SoundRenderer::~SoundRenderer()
{
    stop();
    clearSoundCache();
}

void SoundRenderer::start()
{
    std::lock_guard guard(mutex);
    if (running.load()) {
        return;
    }
    if (thread.joinable()) {
        thread.join();
    }
    // The flag goes up before the thread exists; otherwise run could read false and end at once.
    running.store(true);
    thread = std::thread([this] { run(); });
}

// Not to be called between lock and unlock: the thread may be waiting for the mutex, and the join
// would then not return. The running flag drops before the wake-up, so the woken thread finds it
// false and leaves its loop.
void SoundRenderer::stop()
{
    running.store(false);
    {
        std::lock_guard guard(listenerMutex);
        wakeRequested = true;
    }
    wake.notify_all();
    if (thread.joinable()) {
        thread.join();
    }
    for (auto& [id, package] : soundSourceMap) {
        if (package) {
            package->stop();
        }
    }
    std::lock_guard guard(mutex);
}

void SoundRenderer::lock()
{
    locked.store(true);
    mutex.lock();
}

// The wake-up gives new or changed packages their volume at once instead of after the rest of the
// waiting interval. The flag is a plain bool, not a count, so lock and unlock do not nest.
void SoundRenderer::unlock()
{
    locked.store(false);
    mutex.unlock();
    {
        std::lock_guard guard(listenerMutex);
        wakeRequested = true;
    }
    wake.notify_all();
}

void SoundRenderer::setSoundListenerPosition(const glm::vec3& position)
{
    {
        std::lock_guard guard(listenerMutex);
        listener.position = position;
        wakeRequested = true;
    }
    wake.notify_all();
}

glm::vec3 SoundRenderer::getSoundListenerPosition()
{
    std::lock_guard guard(listenerMutex);
    return listener.position;
}

// Does not wake the thread; the next pass picks the orientation up.
void SoundRenderer::setSoundListenerOrientation(const glm::vec3& view, const glm::vec3& up)
{
    std::lock_guard guard(listenerMutex);
    listener.view = view;
    listener.up = up;
}

void SoundRenderer::setClearedCallback(std::function<void()> callback)
{
    clearedCallback = std::move(callback);
    clearedCallbackSet = static_cast<bool>(clearedCallback);
}

void SoundRenderer::run()
{
    while (running.load()) {
        // The flag is tested without the mutex and is a courtesy to the owner: std::mutex is not
        // fair, and a looping thread could otherwise take it again ahead of a waiting owner.
        if (!locked.load()) {
            std::lock_guard guard(mutex);
            applyCamToListenerPosition();
        }
        std::unique_lock wait(listenerMutex);
        // A request made during the pass leaves wakeRequested set, so the wait returns at once and
        // the new listener is not missed.
        wake.wait_for(wait, PassInterval, [this] { return wakeRequested || !running.load(); });
        wakeRequested = false;
    }
}

void SoundRenderer::applyCamToListenerPosition()
{
    // Working on a copy keeps listenerMutex held briefly, so threads that move the listener do not
    // wait for a whole pass.
    Listener now;
    {
        std::lock_guard guard(listenerMutex);
        now = listener;
    }
    const bool switched = worldSwitchBufferComplete.load();
    if (switched) {
        sf::Listener::setPosition(now.position.x, now.position.y, now.position.z);
        sf::Listener::setDirection(now.view.x, now.view.y, now.view.z);
        sf::Listener::setUpVector(now.up.x, now.up.y, now.up.z);
    }
    for (auto& [id, package] : soundSourceMap) {
        if (!package) {
            continue;
        }
        const auto updating = currentlyUpdated.find(id);
        if (updating == currentlyUpdated.end() || updating->second) {
            continue;
        }
        if (switched) {
            package->estimateVolume(now.position);
        } else {
            package->mute();
        }
    }
    passCount.fetch_add(1);
}

void SoundRenderer::addSoundPackage(world::EntityId id, const std::shared_ptr<SoundPackage>& package)
{
    package->getSoundSourceParams()->setID(id);
    soundSourceMap[id] = package;
    currentlyUpdated[id] = false;
    package->start();
}

// The map entry stays; the stored package takes over the data while the flag marks it as being
// updated. When the stored package is the one passed in, as the observer does it, this runs its
// own values through the limiting setters.
void SoundRenderer::updateSoundPackage(world::EntityId id, const std::shared_ptr<SoundPackage>& package)
{
    currentlyUpdated[id] = true;
    package->pause();
    const auto stored = soundSourceMap.find(id);
    if (stored != soundSourceMap.end() && stored->second) {
        stored->second->setData(*package);
    }
    currentlyUpdated[id] = false;
    package->start();
}

// Acts on the sf::Sound, which copies of the package share, so they fall silent too. The package's
// own pointer to the buffer stays, and another package can still use those samples.
void SoundRenderer::stopAndClearSoundSource(SoundPackage& package)
{
    package.getSoundSource().stop();
    package.getSoundSource().resetBuffer();
}

void SoundRenderer::removeSoundPackage(world::EntityId id)
{
    const auto it = soundSourceMap.find(id);
    if (it == soundSourceMap.end()) {
        return;
    }
    if (it->second) {
        stopAndClearSoundSource(*it->second);
    }
    soundSourceMap.erase(it);
    currentlyUpdated.erase(id);
}

void SoundRenderer::removeAllSoundPackages()
{
    // Each removal erases its entry, so the loop takes a new begin() instead of advancing an
    // iterator that is no longer valid. The cleared callback is not called here.
    while (!soundSourceMap.empty()) {
        removeSoundPackage(soundSourceMap.begin()->first);
    }
}

void SoundRenderer::clearSoundPackages()
{
    for (auto& [id, package] : soundSourceMap) {
        if (package) {
            stopAndClearSoundSource(*package);
        }
    }
    currentlyUpdated.clear();
    soundSourceMap.clear();
    if (clearedCallbackSet) {
        clearedCallback();
    }
}

void SoundRenderer::updateStart(const std::shared_ptr<SoundPackage>& package)
{
    if (!running.load()) {
        return;
    }
    if (package) {
        package->start();
        return;
    }
    for (auto& [id, stored] : soundSourceMap) {
        if (stored) {
            stored->start();
        }
    }
}

std::shared_ptr<SoundPackage> SoundRenderer::getSoundSource(world::EntityId id) const
{
    const auto it = soundSourceMap.find(id);
    return it == soundSourceMap.end() ? nullptr : it->second;
}

std::vector<SoundSourceParams> SoundRenderer::getParamsOfAllSoundSources() const
{
    std::vector<SoundSourceParams> all;
    all.reserve(soundSourceMap.size());
    for (const auto& [id, package] : soundSourceMap) {
        const SoundSourceParams& p = *package->getSoundSourceParams();
        // The id comes from the map key and the values pass through the limiting setters, whereas
        // getSoundSourceParamVector copies the parameters as they stand.
        SoundSourceParams copy(id, p.filepath, p.position);
        copy.setMinDist(p.minDist);
        copy.setMaxDist(p.maxDist);
        copy.setMaxVolume(p.maxVolume);
        all.push_back(std::move(copy));
    }
    return all;
}

std::vector<std::shared_ptr<SoundSourceParams>> SoundRenderer::getSoundSourceParamVector() const
{
    std::vector<std::shared_ptr<SoundSourceParams>> all;
    all.reserve(soundSourceMap.size());
    for (const auto& [id, package] : soundSourceMap) {
        all.push_back(std::make_shared<SoundSourceParams>(*package->getSoundSourceParams()));
    }
    return all;
}

bool SoundRenderer::notCurrentlyUpdated(world::EntityId id) const
{
    const auto it = currentlyUpdated.find(id);
    // An id without an entry counts as not being updated here, although a volume pass skips it.
    return it == currentlyUpdated.end() || !it->second;
}

void SoundRenderer::clearSoundCache()
{
    for (auto& [id, package] : soundSourceMap) {
        if (package && !currentlyUpdated[id]) {
            package->getSoundSource().resetBuffer();
        }
    }
}

} // namespace vistrel::renderer::sound
