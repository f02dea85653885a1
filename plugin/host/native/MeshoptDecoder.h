#pragma once

// A buffer view of EXT_meshopt_compression decoded with meshoptimizer (Debian's
// libmeshoptimizer-dev): `count` elements of `stride` bytes from the compressed bytes, by the
// view's mode ("ATTRIBUTES", "TRIANGLES", "INDICES") and filter ("NONE", "OCTAHEDRAL",
// "QUATERNION", "EXPONENTIAL"). Plain C++, no Ruby.

#include <cstddef>
#include <string>

namespace Vistrel::Host {

// True with the decoded bytes in `out`; false with the reason in `error` (an unknown mode or
// filter, a stride the mode does not take, data that does not decode). Never throws.
bool DecodeMeshopt(const std::string& compressed, std::size_t count, std::size_t stride, const std::string& mode,
                   const std::string& filter, std::string& out, std::string& error) noexcept;

} // namespace Vistrel::Host
