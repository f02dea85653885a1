/*
 * Turns the sounds of a scene into pull-style sources for a video's sound track.
 * getVideoSoundSources() walks the source map under the sound renderer's lock and wraps each
 * usable package in callbacks that deliver samples and the current volume. A package already at
 * the track's rate is read directly; another goes through resample() once, and loopingSource()
 * then replays the converted copy. The callbacks run after the lock is released, so they own or
 * share what they read.
 */
#include "capture/VideoSoundSources.h"

#include "foundation/Log.h"
#include "rhi/videotextures/FFmpegFunctions.h"
#include "rhi/videotextures/FFmpegHelper.h"
#include "sound/Auralization.h"
#include "sound/SoundPackage.h"

#include <SFML/Audio/SoundBuffer.hpp>

#include <limits>
#include <memory>

namespace vistrel::renderer::capture {

namespace detail {

std::vector<int16_t> resample(const int16_t* samples, size_t sampleCount, unsigned channels, unsigned fromRate,
                              unsigned toRate)
{
    // A frame is one sample per channel: 96000 stereo samples are 48000 frames. Zero channels is
    // caught here, before the division, and then rejected as zero frames.
    const size_t frames = channels == 0 ? 0 : sampleCount / channels;
    if (samples == nullptr || frames == 0 || (channels != 1 && channels != 2) || fromRate == 0 || toRate == 0
        || frames > size_t(std::numeric_limits<int>::max()) / 2) {
        PLOG_ERROR << "VideoEncoder: Error in SoundBuffer conversion, invalid soundbuffer source!";
        return {};
    }
    if (!rhi::video::FFmpegDLLHelper::WasInitializedSuccessfully()) {
        PLOG_ERROR << "Video sound track: a sound of " << fromRate << " Hz cannot be resampled without FFmpeg";
        return {};
    }
    SwrContext* resampler = vt_swr_alloc();
    if (resampler == nullptr) {
        PLOG_ERROR << "VideoEncoder: Error allocating resampling context for SoundBuffer conversion!";
        return {};
    }
    // The options have to be in place before vt_swr_init(), which builds the converter from them.
    // Channels, layout and sample format are the same on both sides, so just the rate changes.
    vt_av_opt_set_int(resampler, "in_channel_count", channels, 0);
    vt_av_opt_set_int(resampler, "in_channel_layout", channels == 2 ? AV_CH_LAYOUT_STEREO : AV_CH_FRONT_CENTER, 0);
    vt_av_opt_set_int(resampler, "in_sample_rate", fromRate, 0);
    vt_av_opt_set_int(resampler, "in_sample_fmt", AV_SAMPLE_FMT_S16, 0);
    vt_av_opt_set_int(resampler, "out_channel_count", channels, 0);
    vt_av_opt_set_int(resampler, "out_channel_layout", channels == 2 ? AV_CH_LAYOUT_STEREO : AV_CH_FRONT_CENTER, 0);
    vt_av_opt_set_int(resampler, "out_sample_rate", toRate, 0);
    vt_av_opt_set_int(resampler, "out_sample_fmt", AV_SAMPLE_FMT_S16, 0);
    std::vector<int16_t> out;
    // Room for every converted frame and what the resampler holds back until it is flushed.
    const uint64_t room = (uint64_t(frames) * toRate + fromRate - 1) / fromRate + 256;
    if (vt_swr_init(resampler) < 0) {
        PLOG_ERROR << "Failed to initialize the resampling context";
    } else if (room > uint64_t(std::numeric_limits<int>::max()) / 2) {
        PLOG_ERROR << "Could not allocate destination samples";
    } else {
        // The room counts frames, rounded up, plus 256 spare. 1000 frames from 44100 to 48000 Hz
        // make 1088.4, so 1089 + 256 = 1345 frames, times the channels for the vector's size.
        out.resize(size_t(room) * channels);
        const uint8_t* source[1] = {reinterpret_cast<const uint8_t*>(samples)};
        uint8_t* destination[1] = {reinterpret_cast<uint8_t*>(out.data())};
        const int converted = vt_swr_convert(resampler, destination, int(room), source, int(frames));
        int flushed = 0;
        if (converted >= 0) {
            // Null input asks the resampler for the samples it still holds. They go right behind
            // the converted ones, so the offset is frames times channels. A failed flush counts as
            // 0 and keeps what was converted.
            uint8_t* rest[1] = {reinterpret_cast<uint8_t*>(out.data() + size_t(converted) * channels)};
            flushed = std::max(0, vt_swr_convert(resampler, rest, int(room) - converted, nullptr, 0));
        } else {
            PLOG_ERROR << "Error while converting";
        }
        // Trims the spare room, so the looped sound has no silent gap at its end; a failed
        // conversion leaves the result empty.
        out.resize(converted < 0 ? 0 : size_t(converted + flushed) * channels);
    }
    // Reached on success and on the failures after allocation alike, so the context is released in
    // one place.
    vt_swr_free(&resampler);
    return out;
}

VideoAudioSource loopingSource(std::vector<int16_t> samples, unsigned channels, std::function<float()> volume)
{
    // Samples and position sit behind shared pointers because a std::function can be copied:
    // copies of the source then advance one common position instead of restarting.
    const auto shared = std::make_shared<const std::vector<int16_t>>(std::move(samples));
    const auto position = std::make_shared<size_t>(0);
    return VideoAudioSource{[shared, position](uint64_t count) {
                                std::vector<int16_t> out(count, 0);
                                if (shared->empty()) {
                                    return out;
                                }
                                for (int16_t& sample : out) {
                                    // The count is in single samples, not frames. With 3 samples
                                    // stored, a request for 5 yields samples 0, 1, 2, 0, 1 and the
                                    // next request begins at 2.
                                    sample = (*shared)[*position];
                                    *position = (*position + 1) % shared->size();
                                }
                                return out;
                            },
                            channels, std::move(volume)};
}

} // namespace detail

std::optional<std::vector<VideoAudioSource>> getVideoSoundSources(sound::Auralization& auralization,
                                                                  unsigned sampleRate)
{
    if (!auralization.isActive()) {
        return std::nullopt;
    }
    std::vector<VideoAudioSource> sources;
    sound::SoundRenderer& renderer = auralization.getSoundRenderer();
    // Held until the unlock after the loop, resampling included. The loop skips entries with
    // continue and never returns; an early return added here would have to unlock first.
    renderer.lock();
    for (const auto& [id, package] : auralization.getSoundSourceMap()) {
        if (!package || !package->isValid() || !package->getSoundBuffer()) {
            continue;
        }
        const sf::SoundBuffer& buffer = *package->getSoundBuffer();
        if (buffer.getSampleCount() == 0 || buffer.getChannelCount() == 0) {
            continue;
        }
        package->resetReadSamplesCount();
        // The callbacks capture this shared pointer, which keeps the package alive even if the
        // scene drops it from the map while the video records.
        std::shared_ptr<sound::SoundPackage> held = package;
        if (buffer.getSampleRate() != sampleRate) {
            std::vector<int16_t> resampled =
                detail::resample(buffer.getSamples(), size_t(buffer.getSampleCount()), buffer.getChannelCount(),
                                 buffer.getSampleRate(), sampleRate);
            if (!resampled.empty()) {
                // The samples come from the copy, but the volume is still asked of the package, so
                // changes during the recording are heard.
                sources.push_back(detail::loopingSource(std::move(resampled), buffer.getChannelCount(),
                                                        [held] { return held->getVolume(); }));
            }
            continue;
        }
        sources.push_back(VideoAudioSource{[held](uint64_t count) { return held->getNextSamples(count); },
                                           buffer.getChannelCount(), [held] { return held->getVolume(); }});
    }
    renderer.unlock();
    // May be an empty list when sound is active but no source was usable, which differs from the
    // nullopt returned for inactive sound.
    return sources;
}

} // namespace vistrel::renderer::capture
