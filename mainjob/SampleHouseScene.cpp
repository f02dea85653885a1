#include "SampleHouseScene.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace vistrel::mainjob {

namespace {

// The sample model, in inches.
constexpr double Width = 400, Depth = 300, Height = 250, Ridge = 380, Overhang = 20;
// The roof's edge along the side walls: the roof rests on the walls' tops and reaches Overhang
// beyond them all round.
constexpr double Eaves = Height - Overhang * (Ridge - Height) / (Width / 2);
constexpr double DoorWidth = 90, DoorHeight = 210, DoorX = 150, DoorMove = 120;
// The windows: openings from the sill to the head, each filled by a pane of glass in its wall's
// plane; the floor of the room lies this high.
constexpr double Sill = 80, Head = 170, FloorHeight = 1;
// Points of a pane keep this far from its edges, and points of the room seen through it this far
// from the seam between the floor and the walls; the wall around a pane lies between these
// distances from its edges.
constexpr double PaneMargin = 8, SeamMargin = 12, AroundNear = 10, AroundFar = 25;
constexpr double GroundLow[2] = {-1000, -1000}, GroundHigh[2] = {1400, 1300};
// 20 June 2020, 17:00 in Vienna (15:00 UTC).
constexpr std::int64_t SunTime = 1592665200;
constexpr double Latitude = 48.2, Longitude = 16.37;

// Ground samples keep this far from the house, from the ground's edge and from the picture's edge
// (a fraction of its size), so that small differences of camera or sun do not move them across.
constexpr double HouseMargin = 40, EdgeMargin = 60, PictureMargin = 0.03;

bool insidePicture(ScreenPoint const& p, int width, int height, double margin)
{
    return p.x >= margin * width && p.y >= margin * height && p.x < (1 - margin) * width && p.y < (1 - margin) * height;
}

// A pane lies in a wall's plane across x (the front and back walls) or across y (the side walls).
bool acrossX(Box const& pane)
{
    return pane.low.y == pane.high.y;
}

// The unit vector out of the house from a pane's wall.
Vec3 outward(Box const& pane)
{
    if (acrossX(pane)) {
        return {0, pane.low.y == 0 ? -1.0 : 1.0, 0};
    }
    return {pane.low.x == 0 ? -1.0 : 1.0, 0, 0};
}

// The point of a pane's plane at `along` (x or y, as the pane runs) and height z.
Vec3 onPlane(Box const& pane, double along, double z)
{
    return acrossX(pane) ? Vec3{along, pane.low.y, z} : Vec3{pane.low.x, along, z};
}

double alongLow(Box const& pane)
{
    return acrossX(pane) ? pane.low.x : pane.low.y;
}

double alongHigh(Box const& pane)
{
    return acrossX(pane) ? pane.high.x : pane.high.y;
}

} // namespace

SampleHouseScene SampleHouseScene::sample()
{
    return SampleHouseScene();
}

SampleHouseScene::SampleHouseScene()
    : m_camera({-500, -900, 420}, {Width / 2, Depth / 2, 120}, {0, 0, 1}, 35.0)
    , m_sun(SunPosition::at(SunTime, Latitude, Longitude))
    , m_walls{{0, 0, 0}, {Width, Depth, Height}}
    , m_roof{{-Overhang, -Overhang, Eaves}, {Width + Overhang, Depth + Overhang, Ridge}}
    , m_windows{Box{{30, 0, Sill}, {120, 0, Head}}, // the front wall's, left of both door places
                Box{{Width, 80, Sill}, {Width, 150, Head}}, Box{{Width, 200, Sill}, {Width, 270, Head}}, // east
                Box{{0, 170, Sill}, {0, 250, Head}}, Box{{0, 50, Sill}, {0, 130, Head}}} // west
    , m_brick{178, 84, 58}
    , m_editedBrick{70, 90, 140}
    , m_wood{133, 94, 56}
{
}

Rgb SampleHouseScene::wallAppearance(bool afterEdit) const noexcept
{
    return afterEdit ? wallColour(true) : BrickTextureMean;
}

Box SampleHouseScene::door(bool afterEdit) const
{
    double const x = DoorX + (afterEdit ? DoorMove : 0.0);
    return Box{{x, -0.5, 0}, {x + DoorWidth, -0.5, DoorHeight}};
}

SampleHouseScene::Inside SampleHouseScene::seenInside(Vec3 const& point) const
{
    Vec3 const d = (point - m_camera.eye()) * (1.0 / (point - m_camera.eye()).length());
    auto const toWall = [](double from, double direction, double far) {
        if (direction > 1e-9) {
            return (far - from) / direction;
        }
        return direction < -1e-9 ? -from / direction : std::numeric_limits<double>::infinity();
    };
    double const wall = std::min(toWall(point.x, d.x, Width), toWall(point.y, d.y, Depth));
    double const floor = d.z < 0 ? (FloorHeight - point.z) / d.z : std::numeric_limits<double>::infinity();
    if (floor < wall) {
        Vec3 const q = point + d * floor;
        return {true, std::min({q.x, Width - q.x, q.y, Depth - q.y})};
    }
    return {false, (point + d * wall).z - FloorHeight};
}

bool SampleHouseScene::inWindow(Vec3 const& point, double margin) const
{
    return std::any_of(m_windows.begin(), m_windows.end(), [&](Box const& pane) {
        Box const near{pane.low - Vec3{margin, margin, margin}, pane.high + Vec3{margin, margin, margin}};
        return near.contains(point);
    });
}

// True when nothing of the house stands between the point and the camera.
bool SampleHouseScene::seen(Vec3 const& point) const
{
    Vec3 const toEye = m_camera.eye() - point;
    double const distance = toEye.length();
    Vec3 const direction = toEye * (1.0 / distance);
    return !m_walls.hit(point, direction, distance) && !m_roof.hit(point, direction, distance);
}

SampleSets SampleHouseScene::samples(int width, int height) const
{
    SampleSets sets;
    sets.horizonRow = m_camera.horizonRow(width, height);
    sets.houseLow = {1e9, 1e9};
    sets.houseHigh = {-1e9, -1e9};
    for (Box const& box : {m_walls, m_roof}) {
        for (int corner = 0; corner < 8; ++corner) {
            Vec3 const p{corner & 1 ? box.high.x : box.low.x, corner & 2 ? box.high.y : box.low.y,
                         corner & 4 ? box.high.z : box.low.z};
            if (auto const s = m_camera.project(p, width, height)) {
                sets.houseLow = {std::min(sets.houseLow.x, s->x), std::min(sets.houseLow.y, s->y)};
                sets.houseHigh = {std::max(sets.houseHigh.x, s->x), std::max(sets.houseHigh.y, s->y)};
            }
        }
    }
    addWallSamples(sets, width, height);
    addWindowSamples(sets, width, height);
    addGroundSamples(sets, width, height);
    addSkySamples(sets, width, height);
    return sets;
}

void SampleHouseScene::addWallSamples(SampleSets& sets, int width, int height) const
{
    auto keep = [&](std::vector<ScreenPoint>& into, Vec3 const& point) {
        if (!seen(point)) {
            return;
        }
        if (auto const s = m_camera.project(point, width, height); s && insidePicture(*s, width, height, 0.0)) {
            into.push_back(*s);
        }
    };
    // The west wall (no door) and the front wall left of both door places, a little outside their
    // faces so that the wall's own block does not hide them, away from the windows.
    auto const keepWall = [&](Vec3 const& point, Vec3 const& onWall) {
        if (!inWindow(onWall, 5)) {
            keep(sets.wall, point);
        }
    };
    for (double z = 20; z <= Height - 25; z += 15) {
        for (double y = 20; y <= Depth - 20; y += 20) {
            keepWall({-1, y, z}, {0, y, z});
        }
        for (double x = 20; x <= DoorX - 20; x += 15) {
            keepWall({x, -1, z}, {x, 0, z});
        }
    }
    for (bool after : {false, true}) {
        Box const panel = door(after);
        for (double z = 15; z <= DoorHeight - 15; z += 15) {
            for (double x = panel.low.x + 15; x <= panel.high.x - 15; x += 10) {
                keep(after ? sets.doorAfter : sets.doorBefore, {x, -1, z});
            }
        }
    }
}

void SampleHouseScene::addWindowSamples(SampleSets& sets, int width, int height) const
{
    // A point of a wall's plane as the camera sees it, a little outside the wall.
    auto const screen = [&](Box const& pane, Vec3 const& onWall) -> std::optional<ScreenPoint> {
        Vec3 const point = onWall + outward(pane);
        if (!seen(point)) {
            return std::nullopt;
        }
        auto const s = m_camera.project(point, width, height);
        return s && insidePicture(*s, width, height, 0.0) ? s : std::nullopt;
    };
    for (Box const& pane : m_windows) {
        WindowSamples window{pane, {}, {}, {}, {}};
        for (double z = Sill + PaneMargin; z <= Head - PaneMargin; z += 6) {
            for (double a = alongLow(pane) + PaneMargin; a <= alongHigh(pane) - PaneMargin; a += 6) {
                Vec3 const onPane = onPlane(pane, a, z);
                auto const s = screen(pane, onPane);
                if (!s) {
                    continue;
                }
                window.pane.push_back(*s);
                if (Inside const inside = seenInside(onPane); inside.fromSeam >= SeamMargin) {
                    (inside.floor ? window.floor : window.room).push_back(*s);
                }
            }
        }
        // The wall around the pane, away from the other windows and both door places.
        double const wallLength = acrossX(pane) ? Width : Depth;
        for (double z = Sill - AroundFar; z <= Head + AroundFar; z += 5) {
            for (double a = alongLow(pane) - AroundFar; a <= alongHigh(pane) + AroundFar; a += 5) {
                Vec3 const onWall = onPlane(pane, a, z);
                bool const onDoor = acrossX(pane) && pane.low.y == 0 && a > DoorX - 5
                                    && a < DoorX + DoorMove + DoorWidth + 5 && z < DoorHeight + 5;
                if (a < 5 || a > wallLength - 5 || inWindow(onWall, AroundNear) || onDoor) {
                    continue;
                }
                if (auto const s = screen(pane, onWall)) {
                    window.around.push_back(*s);
                }
            }
        }
        if (!window.pane.empty()) {
            sets.windows.push_back(std::move(window));
        }
    }
}

void SampleHouseScene::addGroundSamples(SampleSets& sets, int width, int height) const
{
    // The sun as the renderer may place it differs a little from ours: a point counts as shaded
    // (or sunny) only when it is for every nearby sun.
    std::array<SunPosition, 5> const suns{m_sun, m_sun.turned(-6, 0), m_sun.turned(6, 0), m_sun.turned(0, -6),
                                          m_sun.turned(0, 6)};
    Box const core{{m_walls.low.x + 10, m_walls.low.y + 10, 0},
                   {m_walls.high.x - 10, m_walls.high.y - 10, Height - 10}};
    Box const hull{{-Overhang - 30, -Overhang - 30, 0}, {Width + Overhang + 30, Depth + Overhang + 30, Ridge + 20}};
    Box const near{{-Overhang - HouseMargin, -Overhang - HouseMargin, -1},
                   {Width + Overhang + HouseMargin, Depth + Overhang + HouseMargin, 1}};
    for (double y = GroundLow[1] + EdgeMargin; y <= GroundHigh[1] - EdgeMargin; y += 20) {
        for (double x = GroundLow[0] + EdgeMargin; x <= GroundHigh[0] - EdgeMargin; x += 20) {
            Vec3 const point{x, y, 0.5};
            if (near.contains({x, y, 0}) || !seen(point)) {
                continue;
            }
            auto const s = m_camera.project(point, width, height);
            if (!s || !insidePicture(*s, width, height, PictureMargin)) {
                continue;
            }
            bool const shaded = std::all_of(suns.begin(), suns.end(),
                                            [&](SunPosition const& sun) { return core.hit(point, sun.direction()); });
            bool const sunny = std::none_of(suns.begin(), suns.end(),
                                            [&](SunPosition const& sun) { return hull.hit(point, sun.direction()); });
            if (shaded) {
                sets.shadowedGround.push_back(*s);
            } else if (sunny) {
                sets.sunnyGround.push_back(*s);
            }
        }
    }
}

void SampleHouseScene::addSkySamples(SampleSets& sets, int width, int height) const
{
    double const lowest = sets.horizonRow - 0.04 * height;
    double const step = std::max(1.0, height / 100.0);
    for (double y = 0.02 * height; y < 0.98 * height; y += step) {
        for (double x = 0.02 * width; x < 0.98 * width; x += width / 40.0) {
            bool const besideHouse = x < sets.houseLow.x - 0.02 * width || x > sets.houseHigh.x + 0.02 * width
                                     || y < sets.houseLow.y - 0.02 * height;
            if (!besideHouse) {
                continue;
            }
            if (y < lowest) {
                sets.sky.push_back({x, y});
            }
            // Rays that pass the ground (with a margin around it) show the renderer's sky.
            Vec3 const d = m_camera.rayThrough(x, y, width, height);
            if (d.z < 0) {
                Vec3 const hit = m_camera.eye() + d * (-m_camera.eye().z / d.z);
                bool const onGround = hit.x > GroundLow[0] - EdgeMargin && hit.x < GroundHigh[0] + EdgeMargin
                                      && hit.y > GroundLow[1] - EdgeMargin && hit.y < GroundHigh[1] + EdgeMargin;
                if (onGround) {
                    continue;
                }
            }
            sets.background.push_back({x, y});
        }
    }
}

} // namespace vistrel::mainjob
