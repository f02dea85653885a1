#pragma once

// The physical size of an image file's picture: pixels divided by the resolution the file states.
// PNG files are read here (size from the header, resolution from a "pHYs" chunk in dots per
// metre; without one a side counts as 1 m); the header of a JPEG, BMP, TIFF, TGA or GIF picture,
// read by FreeImage, gives its size and resolution (FreeImage's 72 dots per inch where the file
// states none). What cannot be read, or a side of no pixels or no resolution, counts as 1 m.

#include <utility>
#include <vector>

namespace Vistrel::IO::BitmapTools {

// Width and height in metres.
std::pair<double, double> GetPhysicalSizeInMeters(const std::vector<char>& imageBytes);
// The same scaled so that the longer side is 1 m; 1 by 1 for a square picture.
std::pair<double, double> GetPhysicalSizeInMetersScaledToOneMeter(const std::vector<char>& imageBytes);

} // namespace Vistrel::IO::BitmapTools
