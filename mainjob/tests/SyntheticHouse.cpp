#include "SyntheticHouse.h"

#include "PictureChecker.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace vistrel::mainjob::testing {

namespace {

struct Hit {
    double distance = 0;
    int axis = 0; // the face's axis: 0 x, 1 y, 2 z
};

std::optional<Hit> entry(Box const& box, Vec3 const& o, Vec3 const& d)
{
    double nearest = 0, farthest = std::numeric_limits<double>::infinity();
    int axis = -1;
    double const os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
    double const lo[3] = {box.low.x, box.low.y, box.low.z}, hi[3] = {box.high.x, box.high.y, box.high.z};
    for (int a = 0; a < 3; ++a) {
        if (std::abs(ds[a]) < 1e-12) {
            if (os[a] < lo[a] || os[a] > hi[a]) {
                return std::nullopt;
            }
            continue;
        }
        double t0 = (lo[a] - os[a]) / ds[a], t1 = (hi[a] - os[a]) / ds[a];
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        if (t0 > nearest) {
            nearest = t0;
            axis = a;
        }
        farthest = std::min(farthest, t1);
        if (nearest > farthest) {
            return std::nullopt;
        }
    }
    return Hit{nearest, std::max(axis, 0)};
}

Rgb scaled(Rgb c, double f)
{
    return Rgb{static_cast<std::uint8_t>(c.r * f), static_cast<std::uint8_t>(c.g * f),
               static_cast<std::uint8_t>(c.b * f)};
}

bool inPane(SampleHouseScene const& scene, Vec3 const& p)
{
    return std::any_of(scene.windows().begin(), scene.windows().end(), [&](Box const& pane) {
        return Box{pane.low - Vec3{0.01, 0.01, 0}, pane.high + Vec3{0.01, 0.01, 0}}.contains(p);
    });
}

// The room seen through a pane at p, its floor or its walls' inner side, through the glass's tint.
Rgb room(SampleHouseScene const& scene, Vec3 const& p)
{
    // The floor is of the doors' wood; the walls' inner side is white, in the room's dimmer light.
    Rgb const inside = scene.seenInside(p).floor ? scaled(scene.doorColour(), 0.8) : Rgb{150, 150, 150};
    Rgb const glass = SampleHouseScene::GlassColour;
    double const a = SampleHouseScene::GlassAlpha;
    auto const mix = [a](std::uint8_t room, std::uint8_t tint) {
        return static_cast<std::uint8_t>((1 - a) * room + a * tint);
    };
    return Rgb{mix(inside.r, glass.r), mix(inside.g, glass.g), mix(inside.b, glass.b)};
}

Rgb shade(SampleHouseScene const& scene, Vec3 const& o, Vec3 const& d, Painting const& painting)
{
    Rgb sky = painting.noSky ? Rgb{150, 150, 150} : Rgb{112, 160, 228};
    if (painting.dimSky) {
        sky = scaled(sky, 0.5);
    }
    // The band: the sky within a degree above the horizon.
    if (painting.skyBand && d.z >= 0 && d.z < 0.02 * std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z)) {
        sky = Rgb{20, 30, 45};
    }
    std::optional<Hit> wall, roof;
    if (!painting.noHouse) {
        wall = entry(scene.walls(), o, d);
        roof = entry(scene.roof(), o, d);
    }
    if (roof && (!wall || roof->distance <= wall->distance)) {
        return Rgb{90, 90, 96};
    }
    if (wall) {
        Vec3 const p = o + d * wall->distance;
        bool const edited = painting.afterEdit && !painting.doorStays;
        Box const door = scene.door(edited);
        if (wall->axis == 1 && p.y < 1 && p.x >= door.low.x && p.x <= door.high.x && p.z <= door.high.z) {
            return scaled(scene.doorColour(), 0.9);
        }
        if (!painting.noWindows && inPane(scene, p)) {
            return painting.opaqueGlass ? scaled(SampleHouseScene::GlassColour, 0.9) : room(scene, p);
        }
        Rgb const brick = scene.wallAppearance(painting.afterEdit && !painting.sameColour);
        return scaled(brick, wall->axis == 0 ? 0.95 : (painting.blackShade ? 0.02 : 0.75));
    }
    if (d.z >= 0) {
        return sky;
    }
    Vec3 const ground = o + d * (-o.z / d.z);
    if (painting.whiteLand && (std::abs(ground.x) > 2000 || std::abs(ground.y) > 2000)) {
        return Rgb{248, 246, 245};
    }
    bool shaded = false;
    if (!painting.noShadow && !painting.noHouse) {
        Vec3 const lifted{ground.x, ground.y, 0.1};
        Vec3 const toSun = scene.sun().direction();
        shaded = scene.walls().hit(lifted, toSun) || scene.roof().hit(lifted, toSun);
    }
    return scaled(Rgb{96, 140, 70}, shaded ? (painting.blackShade ? 0.05 : 0.45) : 1.0);
}

} // namespace

Picture paintSampleHouse(SampleHouseScene const& scene, int width, int height, Painting const& painting)
{
    Picture picture(width, height, PictureChecker::RendererClearColour);
    if (painting.nothing) {
        return picture;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Vec3 const d = scene.camera().rayThrough(x, y, width, height);
            picture.set(x, y, shade(scene, scene.camera().eye(), d, painting));
        }
    }
    return picture;
}

} // namespace vistrel::mainjob::testing
