/*
 * Turns a DrawType into its enumerator name for streams, one case per named value.
 */
#include "rhi/DrawType.h"

#include <ostream>

namespace vistrel::renderer::rhi {

std::ostream& operator<<(std::ostream& stream, DrawType type)
{
    // There is no default label, so a compiler that checks enum switches can point out a newly
    // added enumerator that has no case here.
    switch (type) {
    case DrawType::INVALID_DRAW_TYPE:
        return stream << "INVALID_DRAW_TYPE";
    case DrawType::OPAQUE_DRAW_STD:
        return stream << "OPAQUE_DRAW_STD";
    case DrawType::OPAQUE_DRAW_DOUBLESIDED:
        return stream << "OPAQUE_DRAW_DOUBLESIDED";
    case DrawType::OPAQUE_DRAW_DISPLACED:
        return stream << "OPAQUE_DRAW_DISPLACED";
    case DrawType::OPAQUE_DRAW_DISPLACED_DOUBLESIDED:
        return stream << "OPAQUE_DRAW_DISPLACED_DOUBLESIDED";
    case DrawType::TRANSPARENT_DRAW:
        return stream << "TRANSPARENT_DRAW";
    case DrawType::EMISSIVE_DRAW:
        return stream << "EMISSIVE_DRAW";
    case DrawType::EMISSIVE_DRAW_DISPLACED:
        return stream << "EMISSIVE_DRAW_DISPLACED";
    case DrawType::WATER_DRAW:
        return stream << "WATER_DRAW";
    case DrawType::GRASS_DRAW:
        return stream << "GRASS_DRAW";
    case DrawType::ANIM_VEGETATION_DRAW:
        return stream << "ANIM_VEGETATION_DRAW";
    }
    // Reached for a value without an enumerator, such as 10 cast to DrawType: the stream comes
    // back unchanged, so chained output continues.
    return stream;
}

} // namespace vistrel::renderer::rhi
