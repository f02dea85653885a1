#pragma once

// The scene's sound sources as a video's sound track mixes them: while spatial sound plays, each
// source with samples is read from its start at the track's sample rate. A source recorded at
// another rate is left out of the track (logged). Render thread; the sound thread's map is read
// under its lock.

#include "capture/IVideoEncoder.h"

#include <optional>
#include <vector>

namespace vistrel::renderer::sound {
class Auralization;
}

namespace vistrel::renderer::capture {

// None while spatial sound does not play: the video then has no sound track.
std::optional<std::vector<VideoAudioSource>> getVideoSoundSources(sound::Auralization& auralization,
                                                                  unsigned sampleRate);

} // namespace vistrel::renderer::capture
