#pragma once

namespace vistrel::renderer {

// Which kind of bump image a file holds; UNDEFINED asks for detection from the name and pixels.
enum class BumpMapType : int { UNDEFINED = 0, HEIGHT_MAP = 1, NORMAL_MAP = 2, DISPLACEMENT_MAP = 3 };

} // namespace vistrel::renderer
