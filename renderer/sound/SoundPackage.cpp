/*
 * Wraps one SFML sound together with its parameters and its decoded file. loadFromFile checks and
 * decodes a file and hands the buffer to setSoundBuffer; until a buffer is attached, start, pause
 * and stop leave the play state alone. A position is written to the parameters first and reaches
 * SFML through applyPosition, which start and pause run, while volume reaches it through
 * estimateVolume or mute. getNextSamples reads the same buffer with its own cursor, independent of
 * the play position.
 */
#include "sound/SoundPackage.h"

#include "foundation/Log.h"
#include "foundation/filesystem/FileUtils.h"
#include "foundation/text/StringUtils.h"

#include <SFML/Audio/InputSoundFile.hpp>
#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace vistrel::renderer::sound {

namespace {

std::string pathText(const SoundSourceParams& params)
{
    return util::WidestringToString(params.filepath);
}

} // namespace

SoundPackage::SoundPackage(world::EntityId id, const std::wstring& filepath, const glm::vec3& position)
    : SoundPackage(std::make_shared<SoundSourceParams>(id, filepath, position))
{
}

SoundPackage::SoundPackage(const SoundSourceParams& params)
    : SoundPackage(std::make_shared<SoundSourceParams>(params))
{
}

SoundPackage::SoundPackage(std::shared_ptr<SoundSourceParams> sharedParams)
    : sound(std::make_shared<sf::Sound>())
    , soundBuffer(std::make_shared<sf::SoundBuffer>())
    , params(std::move(sharedParams))
{
    applyPosition();
}

SoundPackage::SoundPackage(const SoundPackage& other) = default;

SoundPackage::~SoundPackage()
{
    // A copy (a move's) leaves the sound it shares playing.
    if (sound.use_count() == 1) {
        stop();
    }
}

void SoundPackage::initSFMLParams()
{
    sound->setMinDistance(1.0f);
    // The volume follows the distance by our own law alone (estimateVolume); the device's
    // distance model would attenuate a second time.
    sound->setAttenuation(0.0f);
    sound->setVolume(0.0f);
    sound->setRelativeToListener(false);
    sound->setLoop(true);
}

void SoundPackage::start()
{
    // Placing comes before the early return, so a sound that already plays still moves to a
    // changed position. The return also lets it play on: SFML's play() would restart a playing
    // sound from its beginning.
    applyPosition();
    if (sound->getBuffer() == nullptr || sound->getStatus() == sf::SoundSource::Playing) {
        return;
    }
    sound->play();
    PLOG_DEBUG << "SoundSource " << pathText(*params) << " started playing.";
}

void SoundPackage::pause()
{
    applyPosition();
    if (sound->getBuffer() == nullptr || sound->getStatus() != sf::SoundSource::Playing) {
        return;
    }
    sound->pause();
    PLOG_DEBUG << "SoundSource " << pathText(*params) << " paused.";
}

void SoundPackage::stop()
{
    if (sound->getBuffer() == nullptr || sound->getStatus() == sf::SoundSource::Stopped) {
        return;
    }
    // SFML rewinds on stop, so the next start begins at the first sample, while after a pause it
    // resumes.
    sound->stop();
    PLOG_DEBUG << "SoundSource " << pathText(*params) << " stopped playing.";
}

void SoundPackage::applyPosition()
{
    const glm::vec3& p = params->position;
    sound->setPosition(p.x, p.y, p.z);
}

// With distances 1 and 20 and volume 90, a listener 10.5 away gives a ratio of 9.5 / 19 = 0.5 and
// a volume of 45; at 1 or nearer the volume is 90.
void SoundPackage::estimateVolume(const glm::vec3& listener) noexcept
{
    const SoundSourceParams& p = *params;
    const glm::vec3 offset = listener - p.position;
    const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
    float volume = 0.0f;
    // Equal distances make a step instead of a slope: with both at 5, a listener at 6 hears
    // nothing, while one at 5 or nearer gets ratio 0 and the full volume.
    if (!(p.maxDist == p.minDist && distance > p.maxDist)) {
        const float clamped = std::max(p.minDist, std::min(distance, p.maxDist));
        const float ratio = (clamped - p.minDist) * p.getDenomReciprocal();
        volume = static_cast<float>(static_cast<double>(p.maxVolume) * (1.0 - static_cast<double>(ratio)));
    }
    sound->setVolume(volume);
}

void SoundPackage::mute() noexcept
{
    sound->setVolume(0.0f);
}

float SoundPackage::getVolume() const
{
    return sound->getVolume();
}

void SoundPackage::setData(const SoundPackage& other)
{
    const SoundSourceParams& from = *other.params;
    params->setPosition(from.position);
    params->setMinDist(from.minDist);
    params->setMaxDist(from.maxDist);
    params->setMaxVolume(from.maxVolume);
    valid = other.valid;
}

void SoundPackage::copyAuralParams(const SoundSourceParams& from)
{
    params->setMinDist(from.minDist);
    params->setMaxDist(from.maxDist);
    params->setMaxVolume(from.maxVolume);
}

bool SoundPackage::loadFromFile(const std::string& path)
{
    // The count a header declares is what the buffer allocates: a wave header of a few bytes may
    // declare gigabytes.
    {
        sf::InputSoundFile probe;
        if (!probe.openFromFile(path)) {
            return false;
        }
        const std::uint64_t declared = probe.getSampleCount();
        char head[4] = {};
        const bool wave = std::ifstream(path, std::ios::binary).read(head, 4) && std::memcmp(head, "RIFF", 4) == 0;
        // A PCM wave sample takes at least one byte, so a count above the file size cannot be
        // real. Compressed formats may pack several samples into a byte, so they face the fixed
        // bound alone.
        if (declared > MaxSamples || (wave && declared > util::filesystem::GetFileSize(path))) {
            PLOG_WARNING << "Sound file " << path << " declares " << declared << " samples, more than "
                         << (declared > MaxSamples ? "the " + std::to_string(MaxSamples) + " a sound may have"
                                                   : std::string("the file holds"));
            return false;
        }
    }
    // A fresh buffer leaves the one in use untouched, both for packages that share it and when
    // loading fails.
    auto buffer = std::make_shared<sf::SoundBuffer>();
    if (!buffer->loadFromFile(path)) {
        return false;
    }
    if (buffer->getSampleCount() == 0) {
        PLOG_WARNING << "Trying to load sound file with no samples: " << path;
        return false;
    }
    setSoundBuffer(std::move(buffer));
    return true;
}

// sf::Sound keeps a bare pointer to its buffer, so the shared pointer held here keeps the samples
// alive while they play. The buffer must not be null.
void SoundPackage::setSoundBuffer(std::shared_ptr<sf::SoundBuffer> buffer)
{
    soundBuffer = std::move(buffer);
    sound->setBuffer(*soundBuffer);
}

std::vector<std::int16_t> SoundPackage::getNextSamples(std::uint64_t count)
{
    std::vector<std::int16_t> out(count, 0);
    const std::uint64_t total = soundBuffer ? soundBuffer->getSampleCount() : 0;
    if (total == 0) {
        return out;
    }
    const std::int16_t* samples = soundBuffer->getSamples();
    // A request longer than the buffer wraps round as often as it needs.
    for (std::uint64_t i = 0; i < count; ++i) {
        // With 400 samples, the cursor at 300 and a count of 250, this reads 300 to 399, then 0 to
        // 149, and the cursor ends at 550 % 400 = 150.
        out[i] = samples[(readSamplesCount + i) % total];
    }
    readSamplesCount = (readSamplesCount + count) % total;
    return out;
}

} // namespace vistrel::renderer::sound
