#include "rl/gui/kit/StreamGeometry.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace Noesis {

const TypeClass* StreamGeometry::StaticGetClassType()
{
    static const TypeClass* type =
        TypeBuilder<StreamGeometry>("StreamGeometry", BaseComponent::StaticGetClassType()).Build();
    return type;
}

namespace {

struct Cursor {
    std::string_view text;
    size_t at = 0;

    void skip()
    {
        while (at < text.size() && (std::isspace(static_cast<unsigned char>(text[at])) || text[at] == ',')) {
            ++at;
        }
    }
    bool number(float& value)
    {
        skip();
        const char* begin = text.data() + at;
        const auto result = std::from_chars(begin, text.data() + text.size(), value);
        if (result.ec != std::errc() || !std::isfinite(value)) {
            return false;
        }
        at += size_t(result.ptr - begin);
        return true;
    }
};

// Pieces of the circular arc from a to b (radius r, SVG flags), without a.
void appendArc(std::vector<Point>& points, const Point& a, const Point& b, float r, bool large, bool sweep)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float chord = std::sqrt(dx * dx + dy * dy);
    if (r <= 0.0f || chord <= 0.0f) {
        points.push_back(b);
        return;
    }
    r = std::max(r, chord * 0.5f);
    const float h = std::sqrt(std::max(0.0f, r * r - chord * chord * 0.25f));
    // The centre lies on the chord's normal, on the side that the flags choose.
    const float side = (large == sweep) ? -1.0f : 1.0f;
    const Point centre(a.x + dx * 0.5f - side * h * dy / chord, a.y + dy * 0.5f + side * h * dx / chord);
    float start = std::atan2(a.y - centre.y, a.x - centre.x);
    float end = std::atan2(b.y - centre.y, b.x - centre.x);
    constexpr float Pi = 3.14159265f;
    if (sweep && end < start) {
        end += 2.0f * Pi;
    } else if (!sweep && end > start) {
        end -= 2.0f * Pi;
    }
    constexpr int Pieces = 8;
    for (int i = 1; i < Pieces; ++i) {
        const float angle = start + (end - start) * float(i) / float(Pieces);
        points.emplace_back(centre.x + r * std::cos(angle), centre.y + r * std::sin(angle));
    }
    points.push_back(b);
}

} // namespace

Ptr<StreamGeometry> StreamGeometry::Parse(std::string_view text, std::string* error)
{
    Ptr<StreamGeometry> geometry = MakePtr<StreamGeometry>();
    Cursor cursor{text};
    Point current;
    Point start;
    char command = 0;
    const auto bad = [&](const std::string& why) {
        if (error != nullptr) {
            *error = why + " at " + std::to_string(cursor.at);
        }
        return Ptr<StreamGeometry>();
    };
    for (cursor.skip(); cursor.at < text.size(); cursor.skip()) {
        const char c = text[cursor.at];
        if (std::isalpha(static_cast<unsigned char>(c))) {
            command = c;
            ++cursor.at;
        } else if (command == 0) {
            return bad("A path starts with a command");
        }
        const bool relative = std::islower(static_cast<unsigned char>(command)) != 0;
        const Point origin = relative ? current : Point();
        auto& figures = geometry->m_figures;
        switch (std::toupper(static_cast<unsigned char>(command))) {
        case 'M': {
            Point p;
            if (!cursor.number(p.x) || !cursor.number(p.y)) {
                return bad("M needs x,y");
            }
            current = Point(origin.x + p.x, origin.y + p.y);
            start = current;
            figures.push_back(Figure{{current}, false});
            // Further pairs after a move are lines.
            command = relative ? 'l' : 'L';
            break;
        }
        case 'L':
        case 'H':
        case 'V':
        case 'A': {
            if (figures.empty()) {
                return bad("A path starts with M");
            }
            const char kind = char(std::toupper(static_cast<unsigned char>(command)));
            Point p = current;
            float rx = 0.0f;
            float ry = 0.0f;
            float angle = 0.0f;
            float large = 0.0f;
            float sweep = 0.0f;
            if (kind == 'A'
                && (!cursor.number(rx) || !cursor.number(ry) || !cursor.number(angle) || !cursor.number(large)
                    || !cursor.number(sweep))) {
                return bad("A needs rx,ry angle large sweep x,y");
            }
            if (kind == 'H') {
                if (!cursor.number(p.x)) {
                    return bad("H needs x");
                }
                p.x += origin.x;
            } else if (kind == 'V') {
                if (!cursor.number(p.y)) {
                    return bad("V needs y");
                }
                p.y += origin.y;
            } else {
                if (!cursor.number(p.x) || !cursor.number(p.y)) {
                    return bad(std::string(1, kind) + " needs x,y");
                }
                p = Point(origin.x + p.x, origin.y + p.y);
            }
            if (kind == 'A') {
                appendArc(figures.back().points, current, p, std::max(std::abs(rx), std::abs(ry)), large != 0.0f,
                          sweep != 0.0f);
            } else {
                figures.back().points.push_back(p);
            }
            current = p;
            break;
        }
        case 'Z':
            if (!figures.empty()) {
                figures.back().closed = true;
            }
            current = start;
            command = 0;
            break;
        default:
            return bad(std::string("Unknown path command '") + command + "'");
        }
    }
    return geometry;
}

} // namespace Noesis
