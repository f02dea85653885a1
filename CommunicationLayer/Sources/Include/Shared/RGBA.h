#pragma once

namespace Vistrel {

// A colour of four 8-bit channels, on the link the four bytes r, g, b, a.
struct RGBA {
    unsigned char r = 0;
    unsigned char g = 0;
    unsigned char b = 0;
    unsigned char a = 0;
};

} // namespace Vistrel
