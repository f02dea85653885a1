#pragma once

// Outlines read from the path mini-language: figures of straight lines and circular arcs
// ("M x,y", "L", "H", "V", "A rx,ry angle large sweep x,y", "Z", and their relative lower-case
// forms; numbers apart by spaces or commas). Arcs are kept as short straight pieces.

#include "rl/gui/kit/BaseComponent.h"
#include "rl/gui/kit/TypeClass.h"
#include "rl/gui/kit/Types.h"

#include <string>
#include <string_view>
#include <vector>

namespace Noesis {

class StreamGeometry final : public BaseComponent {
    NS_DECLARE_REFLECTION(StreamGeometry)
public:
    struct Figure {
        std::vector<Point> points;
        bool closed = false;
    };

    // The geometry of the text; null with `error` set for text that does not read. An empty
    // text gives an empty geometry.
    static Ptr<StreamGeometry> Parse(std::string_view text, std::string* error = nullptr);
    const std::vector<Figure>& GetFigures() const noexcept { return m_figures; }

private:
    std::vector<Figure> m_figures;
};

} // namespace Noesis
