#pragma once

// The physical size of an image file's picture: pixels divided by the resolution the file states.
// PNG files are read (size from the header, resolution from a "pHYs" chunk in dots per metre);
// anything else, a damaged file or a missing resolution counts as 1 by 1 m (per side).

#include <utility>
#include <vector>

namespace Vistrel::IO::BitmapTools {

// Width and height in metres.
std::pair<double, double> GetPhysicalSizeInMeters(const std::vector<char>& imageBytes);
// The same scaled so that the longer side is 1 m; 1 by 1 for a square picture.
std::pair<double, double> GetPhysicalSizeInMetersScaledToOneMeter(const std::vector<char>& imageBytes);

} // namespace Vistrel::IO::BitmapTools
