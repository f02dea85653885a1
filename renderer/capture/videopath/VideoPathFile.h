#pragma once

// The text form of a video path, XML: a declaration, the root "VideoPath" (version 1, the
// explicit duration when there is one, easing and shaky camera as 0 or 1), and inside it
// "Keyframes" with one "Keyframe" per key frame (its order, its optional values, and its
// "Position" and "LookAt" vectors). Numbers are written with six significant digits. Text from
// outside is refused with a clear error, never trusted.

#include "capture/videopath/KeyFrame.h"

#include "api/public/VistrelResult.h"

#include <glm/vec3.hpp>

#include <string>

class TiXmlElement;

namespace vistrel::renderer::capture {

class VideoPath;

std::string getSerialized(const VideoPath& path);
// OK when read and valid for saving; GENERIC_ERROR when read but not valid (the path is replaced
// all the same); INVALID_PARAMETER when the text cannot be read (the path stays).
VistrelResult deserializeVideopath(const std::string& text, VideoPath& path);
// One "Keyframe" element.
KeyFrame deserializeKeyframe(const TiXmlElement& element);

namespace detail {

// (0, 0, 0) for a missing element or one without all three coordinates.
glm::vec3 toGlmVector(const TiXmlElement* element, const char* what);

} // namespace detail

} // namespace vistrel::renderer::capture
