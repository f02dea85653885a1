// Life cycle, sources, batches and the listener.

#include "sound/Auralization.h"

#include "sound/QuietAudioBackend.h"
#include "sound/SfmlSoundFileReaderMp3.h"
#include "sound/SoundError.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/math/Frustum.h"
#include "foundation/meshes/IndicatorGeometry.h"

#include <AL/alc.h>
#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Audio/SoundFileFactory.hpp>

#include <limits>
#include <optional>

namespace vistrel::renderer::sound {

namespace {

// The MP3 reader stays registered with SFML while any auralization lives.
std::mutex& readerRegistrationMutex()
{
    // A function-local static is built at first use and thread-safely, so the mutex is ready
    // however early an auralization is created.
    static std::mutex mutex;
    return mutex;
}
// Number of living auralizations holding the reader; read and changed under the mutex above.
int readerRegistrations = 0;

void registerMp3Reader()
{
    std::lock_guard lock(readerRegistrationMutex());
    // Only the step from 0 to 1 registers. With two auralizations the count goes 0, 1, 2 and the
    // second adds nothing. Unregistering first keeps the reader from being listed twice.
    if (readerRegistrations++ == 0) {
        sf::SoundFileFactory::unregisterReader<SfmlSoundFileReaderMp3>();
        sf::SoundFileFactory::registerReader<SfmlSoundFileReaderMp3>();
    }
}

void unregisterMp3Reader()
{
    std::lock_guard lock(readerRegistrationMutex());
    // Counterpart of the registration: going from 2 to 1 keeps the reader for the remaining
    // auralization, and going from 1 to 0 removes it.
    if (--readerRegistrations == 0) {
        sf::SoundFileFactory::unregisterReader<SfmlSoundFileReaderMp3>();
    }
}

} // namespace

// ---- Life cycle --------------------------------------------------------------------------------

Auralization::Auralization(CVarRegistry& registry, FilesystemBase& filesystem)
    : m_filesystem(filesystem)
    , m_registry(registry)
    , m_soundRenderer(registry)
    , m_soundSourceObserver(m_soundRenderer)
{
    initCVars();
    m_hasActiveSoundDevice.store(hasActiveSoundDevice());
    m_soundSources.setObserver(&m_soundSourceObserver);
    // The callback captures this object, so the renderer must not clear its packages once the
    // object is gone.
    m_soundRenderer.setClearedCallback([this] { reinsertSoundSources(); });
    registerMp3Reader();
}

Auralization::~Auralization()
{
    unregisterMp3Reader();
    if (m_soundRenderer.isRunning()) {
        m_soundRenderer.stop();
    }
    // Detached so that tearing down the collection no longer reaches the observer, which works on
    // the renderer.
    m_soundSources.setObserver(nullptr);
}

// Probes by opening the default device and closing it at once. The answer holds for that moment
// only, which is why initialize asks again.
bool Auralization::hasActiveSoundDevice()
{
    QuietAudioBackend();
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) {
        return false;
    }
    alcCloseDevice(device);
    return true;
}

// Starts or stops the renderer according to the device found now, and may be called repeatedly.
// The camera is kept as a plain pointer and must stay alive until uninitialize.
void Auralization::initialize(const Frustum* camera)
{
    std::lock_guard lock(m_lock);
    // With the setting off nothing happens at all: no start, no stop and no signal.
    if (!m_registry.s_auralization.value) {
        return;
    }
    if (hasActiveSoundDevice()) {
        // Set before the sources are rebuilt, because newSoundPackageFromParams reads this flag to
        // decide whether a package gets its SFML parameters.
        m_hasActiveSoundDevice.store(true);
        m_missingDeviceReported = false;
        // Packages made while no device was present lack those parameters, so they are rebuilt
        // from their stored descriptions.
        if (m_soundRenderer.isWorldSwitchBufferComplete()) {
            removeAndReinsertSoundSources();
        }
        // The camera is taken only on a start; a call while the renderer runs keeps the earlier
        // one.
        if (!m_soundRenderer.isRunning()) {
            m_camera = camera;
            m_soundRenderer.start();
        }
        m_soundRenderer.updateStart();
    } else {
        m_hasActiveSoundDevice.store(false);
        // One warning per loss: the flag is cleared when a device is found, so a later loss is
        // reported again.
        if (!m_missingDeviceReported) {
            PLOG_WARNING << "No audio device could be opened: sound sources stay silent";
            m_missingDeviceReported = true;
        }
        if (m_soundRenderer.isRunning()) {
            m_soundRenderer.stop();
        }
    }
    // Fires in the case without a device too, so it does not mean that sound can be heard, and it
    // fires with m_lock held.
    m_initializedSignal();
}

void Auralization::uninitialize()
{
    std::lock_guard lock(m_lock);
    if (m_soundRenderer.isRunning()) {
        m_soundRenderer.stop();
    }
    // The camera may go with the render window; the next initialize gives one again.
    m_camera = nullptr;
    m_uninitializedSignal();
}

// ---- Sources -------------------------------------------------------------------------------------

std::shared_ptr<SoundPackage> Auralization::newSoundPackageFromParams(const SoundSourceParams& params) const
{
    // Errors from building the package are logged and passed on, so callers neither get a null
    // package nor need to log again.
    std::shared_ptr<SoundPackage> package;
    try {
        if (params.id.getShortId() == 0) {
            throw SoundError("SoundSource: Identifier ID must be a positive integer number.");
        }
        package = std::make_shared<SoundPackage>(params);
        if (m_hasActiveSoundDevice.load()) {
            package->initSFMLParams();
        }
    } catch (const std::exception& e) {
        PLOG_ERROR << e.what();
        throw;
    }
    package->copyAuralParams(params);
    return package;
}

// Reads the whole file and takes no lock, so callers decide whether the time it takes is spent
// under one.
std::shared_ptr<SoundPackage> Auralization::loadedPackage(const SoundSourceParams& params) const
{
    auto package = newSoundPackageFromParams(params);
    loadFromFile(*package, params.filepath);
    package->copyAuralParams(params);
    return package;
}

// Takes no lock itself. It only queues the addition, which reaches the renderer after a commit and
// a switch.
void Auralization::addSoundSourceNoLock(const std::shared_ptr<SoundPackage>& package, const SoundSourceParams& params)
{
    m_soundSources.addEntity(params.id, package);
}

void Auralization::addSoundSource(const SoundSourceParams& params)
{
    // Decoded before the lock: a long file must not hold up the render loop.
    auto package = loadedPackage(params);
    std::lock_guard lock(m_lock);
    addSoundSourceNoLock(package, params);
}

// Works in three stages: look up the applied source under the lock, build and decode without it,
// then queue the replacement under the lock. An unknown identifier is logged and ignored, not
// thrown.
void Auralization::updateSoundSource(const SoundSourceParams& params, bool fileValid)
{
    // Stays unset when the source has not been applied yet, which differs from an applied source
    // with an empty path; unset leads to decoding the file.
    std::optional<std::wstring> appliedPath;
    std::shared_ptr<sf::SoundBuffer> appliedBuffer;
    bool appliedValid = false;
    {
        std::lock_guard lock(m_lock);
        const auto applied = m_soundRenderer.getSoundSource(params.id);
        if (applied) {
            appliedPath = applied->getSoundSourceParams()->filepath;
            appliedBuffer = applied->getSoundBuffer();
            appliedValid = applied->isValid();
        } else if (!m_soundSources.existsInFutureWorld(params.id)) {
            PLOG_ERROR << "Unable to find SoundPackage " << params.id.getFullId() << ". Invalid identifier?";
            return;
        }
        // A source added but not yet switched takes the update after its addition.
    }
    auto package = newSoundPackageFromParams(params);
    package->setValid(package->isValid() || fileValid);
    // The path alone decides, so a file whose contents changed under the same path is not decoded
    // again. In this branch the applied validity replaces whatever fileValid said.
    if (appliedPath && params.filepath == *appliedPath) {
        // The same file: its decoded samples are shared, and so is whether it loaded.
        if (appliedBuffer && appliedBuffer->getSampleCount() > 0) {
            package->setSoundBuffer(appliedBuffer);
        }
        package->setValid(appliedValid);
    } else {
        loadFromFile(*package, params.filepath);
    }
    std::lock_guard lock(m_lock);
    m_soundSources.modifyEntity(params.id, package);
}

void Auralization::removeSoundSource(world::EntityId id)
{
    std::lock_guard lock(m_lock);
    m_soundSources.removeEntity(id);
}

void Auralization::removeAllSoundSources()
{
    std::lock_guard lock(m_lock);
    m_soundSources.clearCollection();
}

bool Auralization::existsSoundSourceInFuturWorld(world::EntityId id) const
{
    std::lock_guard lock(m_lock);
    return m_soundSources.existsInFutureWorld(id);
}

// Changes the position twice: in the given package, under the renderer's lock, so that its loop
// never sees a half-written vector, and in a copy queued as a modification for the next switch.
void Auralization::updateSoundPackagePosition(const glm::vec3& position, const std::shared_ptr<SoundPackage>& package,
                                              world::EntityId id)
{
    std::lock_guard lock(m_lock);
    // The renderer's lock is taken after m_lock, as in switchBuffer; the reverse order elsewhere
    // could deadlock.
    m_soundRenderer.lock();
    package->getSoundSourceParams()->setPosition(position);
    m_soundRenderer.unlock();
    m_soundSources.modifyEntity(id, std::make_shared<SoundPackage>(*package));
}

// ---- Batches and switch ----------------------------------------------------------------------

void Auralization::finishUpdate()
{
    // Closes a batch. Changes queued after this commit wait for the next one, even if a switch
    // happens in between.
    m_soundSources.commit();
}

void Auralization::applySwitchBuffer()
{
    // The limit must be set before applying, or changes of a batch still being filled would go
    // live half done.
    m_soundSources.setApplyLimitToCommitted();
    m_soundSources.applyChanges();
    PLOG_INFO << "Auralization ApplySwitchBuffer() complete!";
}

void Auralization::switchBuffer()
{
    std::lock_guard lock(m_lock);
    m_soundRenderer.lock();
    // The renderer is locked by hand, so an exception has to release it here, or its loop would
    // stay blocked.
    try {
        applySwitchBuffer();
    } catch (...) {
        m_soundRenderer.unlock();
        throw;
    }
    m_soundRenderer.unlock();
    // Sent after the renderer is released but under m_lock, so listeners get the positions as they
    // stand after the switch.
    m_updatedSignal(getSoundSourcePositions());
}

void Auralization::removeAndReinsertSoundSources()
{
    // Collected before the clear below, which removes the packages these descriptions come from.
    m_pendingReinsert = m_soundRenderer.getParamsOfAllSoundSources();
    m_soundSources.discardPendingChanges(std::vector<world::EntityId>());
    const bool running = m_soundRenderer.isRunning();
    // The renderer's lock is needed only while its loop runs and may be using the packages.
    if (running) {
        m_soundRenderer.lock();
    }
    m_soundRenderer.clearSoundPackages();
    if (running) {
        m_soundRenderer.unlock();
    }
}

// Second half of the rebuild, run as the renderer's cleared callback. It decodes each remembered
// source again, then commits and applies at once, so the sources return without waiting for an
// outside switch.
void Auralization::reinsertSoundSources()
{
    // A clear that was not started by removeAndReinsertSoundSources leaves nothing remembered, and
    // so adds nothing.
    if (m_pendingReinsert.empty()) {
        return;
    }
    for (const SoundSourceParams& params : m_pendingReinsert) {
        addSoundSourceNoLock(loadedPackage(params), params);
    }
    m_pendingReinsert.clear();
    finishUpdate();
    applySwitchBuffer();
}

// ---- Listener and state for others ---------------------------------------------------------

void Auralization::updateListenerPosition()
{
    std::lock_guard lock(m_lock);
    // After uninitialize there is no camera, and the listener stays where it last was.
    if (m_camera == nullptr) {
        return;
    }
    if (m_soundRenderer.isWorldSwitchBufferComplete()) {
        m_soundRenderer.setSoundListenerOrientation(m_camera->getView(), m_camera->getUp());
        m_soundRenderer.setSoundListenerPosition(m_camera->getPosition());
    } else {
        // Nothing is near before the first world switch.
        const float far = std::numeric_limits<float>::max();
        m_soundRenderer.setSoundListenerPosition(glm::vec3(far));
    }
}

// Besides the listener's placement, this decides whether initialize rebuilds the sources.
void Auralization::setWorldSwitchBufferComplete(bool complete)
{
    m_soundRenderer.setWorldSwitchBufferComplete(complete);
}

// Walks the renderer's map without locking; switchBuffer and drawDebugGeom call it with m_lock
// held, and other callers need the same.
std::vector<SoundSourcePosAndValidityData> Auralization::getSoundSourcePositions() const
{
    std::vector<SoundSourcePosAndValidityData> positions;
    for (const auto& [id, package] : m_soundRenderer.getSoundSourceMap()) {
        positions.push_back({package->getSoundSourceParams()->position, package->isValid()});
    }
    return positions;
}

void Auralization::drawDebugGeom(rl::meshes::IndicatorGeometry& geometry)
{
    std::lock_guard lock(m_lock);
    if (!m_registry.s_debug.value) {
        return;
    }
    for (const SoundSourcePosAndValidityData& source : getSoundSourcePositions()) {
        // Sources whose sound is not valid get no sphere, so a missing marker points to a file
        // that did not load.
        if (source.valid) {
            geometry.addSphere(source.position, Color(1.0f, 0.0f, 0.0f), 0.25f);
        }
    }
}

} // namespace vistrel::renderer::sound
