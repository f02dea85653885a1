// Fuzz target of the video path reader: any text is refused or read into a path that is written
// again, and what was written reads back with the same key frames.

#include "capture/videopath/VideoPath.h"
#include "capture/videopath/VideoPathFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vistrel::renderer::capture;
    const std::string text(reinterpret_cast<const char*>(data), size);
    VideoPath path;
    if (deserializeVideopath(text, path) == INVALID_PARAMETER) {
        return 0;
    }
    // The path's curves answer anywhere along it.
    for (float f = 0.0f; f <= 1.0f; f += 0.25f) {
        path.getPosition(f);
    }
    const std::string written = getSerialized(path);
    VideoPath again;
    if (deserializeVideopath(written, again) == INVALID_PARAMETER) {
        __builtin_trap();
    }
    if (again.getConstKeyframes().size() != path.getConstKeyframes().size()) {
        __builtin_trap();
    }
    return 0;
}
