#pragma once

// The scene's sound sources as a video's sound track mixes them: while spatial sound plays, each
// source with samples is read from its start at the track's sample rate, over and over. A source
// recorded at another rate is read from a copy resampled to the track's rate (through FFmpeg's
// resampler; the scene's own sound is left as it plays); one that cannot be resampled is left out
// (logged). Render thread; the sound thread's map is read under its lock.

#include "capture/IVideoEncoder.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace vistrel::renderer::sound {
class Auralization;
}

namespace vistrel::renderer::capture {

// None while spatial sound does not play: the video then has no sound track.
std::optional<std::vector<VideoAudioSource>> getVideoSoundSources(sound::Auralization& auralization,
                                                                  unsigned sampleRate);

namespace detail {
// Interleaved 16-bit samples of `channels` channels (1 or 2) at `fromRate` as the same channels
// at `toRate`; empty (logged) for samples that cannot be resampled or without FFmpeg.
std::vector<int16_t> resample(const int16_t* samples, size_t sampleCount, unsigned channels, unsigned fromRate,
                              unsigned toRate);
// A source that plays `samples` (interleaved, `channels` channels) over and over from their start.
VideoAudioSource loopingSource(std::vector<int16_t> samples, unsigned channels, std::function<float()> volume);
} // namespace detail

} // namespace vistrel::renderer::capture
