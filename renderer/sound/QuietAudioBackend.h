#pragma once

// Linux's sound stack speaks for itself on a machine without a sound card: ALSA prints a dozen
// configuration errors and OpenAL Soft one more to the terminal each time a device is opened. The
// renderer reports a missing device once in its own log, so both are silenced before the first
// device is opened (ALSA's error handler through the library OpenAL loads, OpenAL Soft's log
// level unless the user set one). Any thread; the first call does the work.

namespace vistrel::renderer::sound {

void QuietAudioBackend() noexcept;

} // namespace vistrel::renderer::sound
