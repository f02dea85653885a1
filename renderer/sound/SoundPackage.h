#pragma once

// A playable sound source: its parameters, the SFML sound and the whole decoded file it plays,
// whether the file loaded, and the cursor the video sound track reads samples with. Copies share
// the sound, the buffer and the parameters and copy the cursor and the flag.
//
// Threads: the sound thread sets volumes of the packages the sound renderer holds, under the
// renderer's lock; every other change to such a package happens under that lock too. A package
// not yet handed to the renderer belongs to the thread that builds it. A loaded buffer is never
// changed. The sound's play state is SFML's; a package without buffer never plays.

#include "sound/SoundSourceParams.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace sf {
class Sound;
class SoundBuffer;
} // namespace sf

namespace vistrel::renderer::sound {

class SoundPackage {
public:
    SoundPackage(world::EntityId id, const std::wstring& filepath, const glm::vec3& position);
    explicit SoundPackage(const SoundSourceParams& params);
    explicit SoundPackage(std::shared_ptr<SoundSourceParams> params);
    SoundPackage(const SoundPackage& other);
    SoundPackage& operator=(const SoundPackage&) = delete;
    // The last package of a sound stops it.
    ~SoundPackage();

    // Looping, absolute placement, silent until the first volume pass. Only with an audio device.
    void initSFMLParams();
    // Places the sound, then plays it unless it has no buffer or plays already.
    void start();
    // Places the sound, then pauses it unless it has no buffer or does not play.
    void pause();
    // Stops it unless it has no buffer or is stopped. Does not place it.
    void stop();
    void applyPosition();
    // The volume for a listener at `listener` by the linear law between the two distances; no
    // allocation.
    void estimateVolume(const glm::vec3& listener) noexcept;
    void mute() noexcept;
    // Takes the other's position, distances and volume through the limiting setters and its
    // validity; the sound moves at the next start or pause.
    void setData(const SoundPackage& other);
    // Takes the distances and the volume through the limiting setters.
    void copyAuralParams(const SoundSourceParams& params);
    // The samples a file may declare: more (or, for a RIFF wave file, more than its bytes could
    // hold) is refused before anything is allocated for them.
    static constexpr std::uint64_t MaxSamples = std::uint64_t(1) << 28;
    // Loads the whole file (UTF-8 path) into a fresh buffer and attaches it. False when SFML
    // cannot read it, it declares more samples than the bound or it holds no samples (logged).
    bool loadFromFile(const std::string& path);
    void setSoundBuffer(std::shared_ptr<sf::SoundBuffer> buffer);
    const std::shared_ptr<sf::SoundBuffer>& getSoundBuffer() const noexcept { return soundBuffer; }
    sf::Sound& getSoundSource() const noexcept { return *sound; }
    const std::shared_ptr<SoundSourceParams>& getSoundSourceParams() const noexcept { return params; }
    bool isValid() const noexcept { return valid; }
    void setValid(bool value) noexcept { valid = value; }
    // True for a copy of the same package (one sound shared).
    bool sharesSoundWith(const SoundPackage& other) const noexcept { return sound == other.sound; }
    // The volume the last volume pass gave the sound (0 to 100).
    float getVolume() const;

    // The next `count` samples of the buffer (all channels interleaved), wrapping round at its
    // end as the looping sound does; the cursor moves on. Zeros without samples.
    std::vector<std::int16_t> getNextSamples(std::uint64_t count);
    void resetReadSamplesCount() noexcept { readSamplesCount = 0; }
    std::uint64_t getReadSamplesCount() const noexcept { return readSamplesCount; }

private:
    std::shared_ptr<sf::Sound> sound;
    std::shared_ptr<sf::SoundBuffer> soundBuffer;
    std::shared_ptr<SoundSourceParams> params;
    std::uint64_t readSamplesCount = 0;
    bool valid = true;
};

} // namespace vistrel::renderer::sound
