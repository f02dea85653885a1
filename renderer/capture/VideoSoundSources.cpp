#include "capture/VideoSoundSources.h"

#include "foundation/Log.h"
#include "sound/Auralization.h"
#include "sound/SoundPackage.h"

#include <SFML/Audio/SoundBuffer.hpp>

namespace vistrel::renderer::capture {

std::optional<std::vector<VideoAudioSource>> getVideoSoundSources(sound::Auralization& auralization,
                                                                  unsigned sampleRate)
{
    if (!auralization.isActive()) {
        return std::nullopt;
    }
    std::vector<VideoAudioSource> sources;
    sound::SoundRenderer& renderer = auralization.getSoundRenderer();
    renderer.lock();
    for (const auto& [id, package] : auralization.getSoundSourceMap()) {
        if (!package || !package->isValid() || !package->getSoundBuffer()) {
            continue;
        }
        const sf::SoundBuffer& buffer = *package->getSoundBuffer();
        if (buffer.getSampleCount() == 0 || buffer.getChannelCount() == 0) {
            continue;
        }
        if (buffer.getSampleRate() != sampleRate) {
            PLOG_WARNING << "Video sound track: a sound of " << buffer.getSampleRate()
                         << " Hz is left out (the track has " << sampleRate << " Hz)";
            continue;
        }
        package->resetReadSamplesCount();
        std::shared_ptr<sound::SoundPackage> held = package;
        sources.push_back(VideoAudioSource{[held](uint64_t count) { return held->getNextSamples(count); },
                                           buffer.getChannelCount(), [held] { return held->getVolume(); }});
    }
    renderer.unlock();
    return sources;
}

} // namespace vistrel::renderer::capture
