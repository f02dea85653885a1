#pragma once

// The world's sound sources and their playing: sources are entities of an update collection
// named "SoundSource" whose applied state lives in the sound renderer. It checks and loads the
// sound files (MP3 through our reader, the rest through SFML), probes the default audio device,
// starts and stops the sound thread, places the listener at the camera, answers which sources
// exist after the next switch, copies the sound files when the world is saved, and carries the
// three sound console commands (AuralizationConsoleCommands.cpp; files: AuralizationFiles.cpp).
//
// Threads and locks: the render thread (render window, world switch, console), the thread that
// saves and the interface's caller threads. Every operation that changes sources, the renderer
// or the listener holds `m_lock`; order: the world's lock, `m_lock`, then the collection's or
// the renderer's locks. The signals fire under `m_lock`: their slots must not call back into
// locked operations (`getSoundSourcePositions` is safe). Files are decoded before `m_lock` is
// taken, so a long file does not hold up the render loop.

#include "sound/SoundPackage.h"
#include "sound/SoundRenderer.h"
#include "sound/SoundSourceObserver.h"
#include "sound/SoundSourceParams.h"
#include "sound/SoundSourcePosAndValidityData.h"

#include "foundation/signals/Signal.h"
#include "foundation/signals/SignalContainer.h"
#include "world/collections/UpdateCollection.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class FilesystemBase;
class Frustum;

namespace vistrel::renderer::rl::meshes {
class IndicatorGeometry;
}

namespace vistrel::renderer {
class CVarBase;
class CVarRegistry;
} // namespace vistrel::renderer

namespace vistrel::renderer::sound {

class Auralization : private SignalContainer {
public:
    using PositionsSignal = lsignal::signal<void(const std::vector<SoundSourcePosAndValidityData>&)>;

    Auralization(CVarRegistry& registry, FilesystemBase& filesystem);
    virtual ~Auralization();
    Auralization(const Auralization&) = delete;
    Auralization& operator=(const Auralization&) = delete;

    // ---- Life cycle (render thread) ----------------------------------------------------------
    // With s_auralization set: probes the device; with one, rebuilds the applied sources (after
    // the first world switch), starts the thread with `camera` as the listener and plays every
    // source; without one stops the thread (reported once). Fires the initialized signal.
    virtual void initialize(const Frustum* camera);
    virtual void uninitialize();
    // The sound thread runs.
    bool isActive() const noexcept { return m_soundRenderer.isRunning(); }
    // Opens the default audio device and closes it again.
    static bool hasActiveSoundDevice();

    // ---- Sources -------------------------------------------------------------------------------
    // Plays after the next finishUpdate and switchBuffer. Throws SoundError for short id 0.
    virtual void addSoundSource(const SoundSourceParams& params);
    // Replaces a source after the next switch: an applied one, or one added but not switched yet
    // (logged and ignored for any other id).
    virtual void updateSoundSource(const SoundSourceParams& params, bool fileValid);
    virtual void removeSoundSource(world::EntityId id);
    virtual void removeAllSoundSources();
    bool existsSoundSourceInFuturWorld(world::EntityId id) const;
    // Moves an applied source; it keeps sounding.
    void updateSoundPackagePosition(const glm::vec3& position, const std::shared_ptr<SoundPackage>& package,
                                    world::EntityId id);

    // ---- Batches and switch ------------------------------------------------------------------
    void finishUpdate();
    void switchBuffer();

    // ---- Listener and state for others -------------------------------------------------------
    void updateListenerPosition();
    void setWorldSwitchBufferComplete(bool complete);
    std::vector<SoundSourcePosAndValidityData> getSoundSourcePositions() const;
    const SoundRenderer::SoundSourceMap& getSoundSourceMap() const noexcept
    {
        return m_soundRenderer.getSoundSourceMap();
    }
    SoundRenderer& getSoundRenderer() noexcept { return m_soundRenderer; }
    SoundSourceObserver& getSoundSourceObserver() noexcept { return m_soundSourceObserver; }
    const SoundSourceObserver& getSoundSourceObserver() const noexcept { return m_soundSourceObserver; }
    PositionsSignal& getSoundSourcesUpdatedSignal() noexcept { return m_updatedSignal; }
    lsignal::signal<void()>& getInitializedSignal() noexcept { return m_initializedSignal; }
    lsignal::signal<void()>& getUninitializedSignal() noexcept { return m_uninitializedSignal; }
    // While s_debug is set, a red sphere at every source whose file loaded.
    void drawDebugGeom(rl::meshes::IndicatorGeometry& geometry);

    // ---- Files -------------------------------------------------------------------------------
    // The applied sources with their files copied into the target's sound folder, each record
    // naming its copy; sources whose file is missing or cannot be copied are left out (logged).
    std::vector<std::shared_ptr<SoundSourceParams>> getSoundSourceParamVectorAndCopySoundFiles(FilesystemBase& target);

private:
    struct LoadedFile;

    void initCVars();
    void onSpawnSound(const CVarBase& variable);
    void onRemoveSound(const CVarBase& variable);
    void onTranslation(const CVarBase& variable);

    // Resolves the path in the sound folders; false (logged) when no such file exists.
    bool isFileNameOK(const std::wstring& path, std::string& utf8Path) const;
    // Decodes the file into the package (no lock needed: the package is not shared yet).
    void loadFromFile(SoundPackage& package, const std::wstring& path) const;
    static void handleSoundSourceFileError(const std::string& text);
    std::shared_ptr<SoundPackage> newSoundPackageFromParams(const SoundSourceParams& params) const;
    std::shared_ptr<SoundPackage> loadedPackage(const SoundSourceParams& params) const;
    void addSoundSourceNoLock(const std::shared_ptr<SoundPackage>& package, const SoundSourceParams& params);
    void applySwitchBuffer();
    void removeAndReinsertSoundSources();
    void reinsertSoundSources();

    const Frustum* m_camera = nullptr;
    FilesystemBase& m_filesystem;
    CVarRegistry& m_registry;
    mutable std::recursive_mutex m_lock;
    SoundRenderer m_soundRenderer;
    std::vector<SoundSourceParams> m_pendingReinsert;
    UpdateCollection<world::EntityId, SoundPackage> m_soundSources{"SoundSource"};
    SoundSourceObserver m_soundSourceObserver;
    PositionsSignal m_updatedSignal;
    lsignal::signal<void()> m_uninitializedSignal;
    lsignal::signal<void()> m_initializedSignal;
    std::atomic<bool> m_hasActiveSoundDevice{false};
    bool m_missingDeviceReported = false;
};

} // namespace vistrel::renderer::sound
