#include "PictureChecker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

namespace vistrel::mainjob {

namespace {

// A colour's hue in degrees and its saturation (HSV), from 8-bit RGB.
struct Hue {
    double degrees = 0;
    double saturation = 0;
};

Hue hueOf(Rgb c)
{
    int const high = std::max({c.r, c.g, c.b});
    int const low = std::min({c.r, c.g, c.b});
    Hue hue;
    if (high == 0 || high == low) {
        return hue;
    }
    double const span = high - low;
    hue.saturation = span / high;
    if (high == c.r) {
        hue.degrees = 60.0 * ((c.g - c.b) / span);
    } else if (high == c.g) {
        hue.degrees = 60.0 * (2.0 + (c.b - c.r) / span);
    } else {
        hue.degrees = 60.0 * (4.0 + (c.r - c.g) / span);
    }
    if (hue.degrees < 0) {
        hue.degrees += 360.0;
    }
    return hue;
}

// A colour's chromaticity: its channels' shares of their sum (grey for black).
struct Chromaticity {
    double r = 1.0 / 3, g = 1.0 / 3, b = 1.0 / 3;
};

Chromaticity chromaticity(Rgb c)
{
    double const sum = c.r + c.g + c.b;
    if (sum <= 0) {
        return {};
    }
    return {c.r / sum, c.g / sum, c.b / sum};
}

// How far `from` moved to `to`, as a share of the way from `start` toward `goal` (projected on
// that direction).
double shareMoved(Chromaticity from, Chromaticity to, Chromaticity start, Chromaticity goal)
{
    double const dr = goal.r - start.r, dg = goal.g - start.g, db = goal.b - start.b;
    double const length = dr * dr + dg * dg + db * db;
    if (length <= 0) {
        return 0;
    }
    return ((to.r - from.r) * dr + (to.g - from.g) * dg + (to.b - from.b) * db) / length;
}

// A lit or shaded surface of the material keeps roughly its hue: the pixel is coloured (not grey)
// and its hue lies near the material's.
bool showsMaterial(Rgb pixel, Rgb material, double tolerance = 35.0)
{
    Hue const p = hueOf(pixel);
    Hue const m = hueOf(material);
    double difference = std::abs(p.degrees - m.degrees);
    difference = std::min(difference, 360.0 - difference);
    return p.saturation >= 0.12 && difference <= tolerance;
}

double brightness(Rgb c)
{
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

bool near(Rgb a, Rgb b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

Rgb pixelAt(Picture const& picture, ScreenPoint const& p)
{
    int const x = std::clamp(static_cast<int>(p.x), 0, picture.width() - 1);
    int const y = std::clamp(static_cast<int>(p.y), 0, picture.height() - 1);
    return picture.at(x, y);
}

Rgb meanOf(Picture const& picture, std::vector<ScreenPoint> const& points)
{
    double r = 0, g = 0, b = 0;
    for (ScreenPoint const& p : points) {
        Rgb const c = pixelAt(picture, p);
        r += c.r;
        g += c.g;
        b += c.b;
    }
    double const n = std::max<std::size_t>(points.size(), 1);
    return Rgb{static_cast<std::uint8_t>(r / n + 0.5), static_cast<std::uint8_t>(g / n + 0.5),
               static_cast<std::uint8_t>(b / n + 0.5)};
}

std::size_t countWhere(Picture const& picture, std::vector<ScreenPoint> const& points, auto&& test)
{
    return static_cast<std::size_t>(
        std::count_if(points.begin(), points.end(), [&](ScreenPoint const& p) { return test(pixelAt(picture, p)); }));
}

std::string text(Rgb c)
{
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

std::string number(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
}

double distance(Rgb a, Rgb b)
{
    double const dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return std::sqrt(dr * dr + dg * dg + db * db);
}

} // namespace

PictureChecker::PictureChecker(SampleHouseScene scene, Rgb clearColour)
    : m_scene(std::move(scene))
    , m_clear(clearColour)
{
}

std::vector<std::string> PictureChecker::check(Picture const& before, Picture const& after) const
{
    std::vector<std::string> failures = checkScene(before, false, "before the edit");
    std::vector<std::string> const later = checkScene(after, true, "after the edit");
    failures.insert(failures.end(), later.begin(), later.end());
    if (before.empty() || after.empty()) {
        return failures;
    }
    // The colour change is judged only on walls that show in both pictures.
    auto const houseMissing = [](std::vector<std::string> const& lines) {
        return std::any_of(lines.begin(), lines.end(), [](std::string const& line) {
            return line.find("the house is missing") != std::string::npos;
        });
    };
    if (!houseMissing(failures)) {
        checkRecoloured(before, after, failures);
    }
    checkDoorMoved(before, after, failures);
    return failures;
}

std::vector<std::string> PictureChecker::checkScene(Picture const& picture, bool afterEdit,
                                                    std::string const& name) const
{
    std::vector<std::string> failures;
    if (picture.empty()) {
        failures.push_back(name + ": there is no picture");
        return failures;
    }
    SampleSets const sets = m_scene.samples(picture.width(), picture.height());
    checkDrawn(picture, name, failures);
    std::size_t const beforeWalls = failures.size();
    checkWalls(picture, sets, afterEdit, name, failures);
    bool const wallsShow = failures.size() == beforeWalls;
    checkSky(picture, sets, name, failures);
    checkShadow(picture, sets, name, failures);
    // The windows are judged only in walls that show.
    if (wallsShow) {
        checkWindows(picture, sets, name, failures);
    }
    // Daylight is judged on the house as modelled: after the edit its walls take a colour that
    // makes a material of a few percent reflectance, black in any daylight picture.
    if (!afterEdit) {
        checkNearBlack(picture, name, failures);
        checkDaylightSky(picture, sets, name, failures);
    }
    return failures;
}

void PictureChecker::checkDrawn(Picture const& picture, std::string const& name,
                                std::vector<std::string>& failures) const
{
    std::map<std::uint32_t, std::size_t> counts;
    for (Rgb const& c : picture.pixels()) {
        ++counts[(std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b];
    }
    auto const most = std::max_element(counts.begin(), counts.end(),
                                       [](auto const& a, auto const& b) { return a.second < b.second; });
    double const share = static_cast<double>(most->second) / picture.pixels().size();
    if (share >= 0.98) {
        Rgb const c{std::uint8_t(most->first >> 16), std::uint8_t(most->first >> 8), std::uint8_t(most->first)};
        failures.push_back(name + ": the picture is one colour " + text(c) + " in " + number(share * 100)
                           + "% of its pixels" + (near(c, m_clear, 2) ? ", the renderer's clear colour" : "")
                           + ": nothing of the scene was drawn");
    }
}

void PictureChecker::checkWalls(Picture const& picture, SampleSets const& sets, bool afterEdit, std::string const& name,
                                std::vector<std::string>& failures) const
{
    if (sets.wall.empty()) {
        failures.push_back(name + ": the camera sees none of the house's walls");
        return;
    }
    // Before the edit the walls show the brick; after it the brick or its new colour (whether
    // the colour changed is checked on the pair).
    Rgb const brick = m_scene.wallAppearance(false);
    Rgb const edited = m_scene.wallAppearance(true);
    auto const isWall = [&](Rgb c) {
        return !near(c, m_clear, 6) && (showsMaterial(c, brick) || (afterEdit && showsMaterial(c, edited)));
    };
    std::size_t const shown = countWhere(picture, sets.wall, isWall);
    if (shown * 2 < sets.wall.size()) {
        failures.push_back(
            name + ": the house is missing: " + std::to_string(shown) + " of " + std::to_string(sets.wall.size())
            + " points of its walls show the wall material " + text(afterEdit ? edited : brick)
            + ", expected at least half; inside the house's region (x " + number(sets.houseLow.x) + "-"
            + number(sets.houseHigh.x) + ", y " + number(sets.houseLow.y) + "-" + number(sets.houseHigh.y)
            + ") the walls' mean colour is " + text(meanOf(picture, sets.wall)));
    }
}

void PictureChecker::checkRecoloured(Picture const& before, Picture const& after,
                                     std::vector<std::string>& failures) const
{
    // The walls show the brick texture, after the edit colourised with the new colour: their
    // chromaticity must move a good part of the way from the texture's toward the new colour's.
    Rgb const was = meanOf(before, m_scene.samples(before.width(), before.height()).wall);
    Rgb const is = meanOf(after, m_scene.samples(after.width(), after.height()).wall);
    double const moved = shareMoved(chromaticity(was), chromaticity(is), chromaticity(m_scene.wallAppearance(false)),
                                    chromaticity(m_scene.wallAppearance(true)));
    if (!(moved >= MinimumColourShift)) {
        failures.push_back(
            "after the edit: the wall material's colour did not change: the walls' mean colour went from " + text(was)
            + " to " + text(is) + ", " + number(moved * 100)
            + "% of the way from the brick's hue toward its new colour " + text(m_scene.wallColour(true))
            + " on the brick, expected at least " + number(MinimumColourShift * 100) + "%");
    }
}

void PictureChecker::checkSky(Picture const& picture, SampleSets const& sets, std::string const& name,
                              std::vector<std::string>& failures) const
{
    auto const blue = [&](Rgb c) { return c.b > c.r && c.b + 8 >= c.g && c.b >= 60 && !near(c, m_clear, 6); };
    std::size_t const shown = countWhere(picture, sets.sky, blue);
    if (sets.sky.empty() || shown * 10 < sets.sky.size() * 8) {
        Rgb const mean = meanOf(picture, sets.sky);
        failures.push_back(name + ": the sky is missing: " + std::to_string(shown) + " of "
                           + std::to_string(sets.sky.size()) + " points above the horizon (row "
                           + number(sets.horizonRow) + ") are sky blue, expected 80%; their mean colour is "
                           + text(mean) + (near(mean, m_clear, 6) ? ", the renderer's clear colour" : ""));
    }
}

void PictureChecker::checkShadow(Picture const& picture, SampleSets const& sets, std::string const& name,
                                 std::vector<std::string>& failures) const
{
    constexpr std::size_t Enough = 8;
    if (sets.shadowedGround.size() < Enough || sets.sunnyGround.size() < Enough) {
        failures.push_back(name + ": the camera sees too little ground in the house's shadow ("
                           + std::to_string(sets.shadowedGround.size()) + " points) or in the sun ("
                           + std::to_string(sets.sunnyGround.size()) + " points) to check the shadow");
        return;
    }
    Rgb const shaded = meanOf(picture, sets.shadowedGround);
    Rgb const sunny = meanOf(picture, sets.sunnyGround);
    if (!(brightness(shaded) < 0.8 * brightness(sunny))) {
        failures.push_back(name + ": the house's shadow is missing: the ground on the side away from the sun (azimuth "
                           + number(m_scene.sun().azimuth()) + "°, elevation " + number(m_scene.sun().elevation())
                           + "°) has the mean colour " + text(shaded) + ", brightness " + number(brightness(shaded))
                           + ", not darker than 80% of the sunny ground's " + text(sunny) + ", brightness "
                           + number(brightness(sunny)));
    }
}

void PictureChecker::checkWindows(Picture const& picture, SampleSets const& sets, std::string const& name,
                                  std::vector<std::string>& failures) const
{
    if (sets.windows.empty()) {
        failures.push_back(name + ": the camera sees none of the house's windows");
        return;
    }
    auto const place = [](Box const& pane) {
        return "x " + number(pane.low.x) + "-" + number(pane.high.x) + ", y " + number(pane.low.y) + "-"
               + number(pane.high.y) + ", z " + number(pane.low.z) + "-" + number(pane.high.z);
    };
    constexpr std::size_t Enough = 4;
    // Each pane against the wall around it; one message names the first pane that looks like it.
    std::size_t walledUp = 0;
    std::string first;
    for (WindowSamples const& window : sets.windows) {
        if (window.pane.size() < Enough || window.around.size() < Enough) {
            continue;
        }
        Rgb const pane = meanOf(picture, window.pane);
        Rgb const around = meanOf(picture, window.around);
        if (!(distance(pane, around) >= MinimumPaneContrast) && walledUp++ == 0) {
            first = "the pane at " + place(window.glass) + " shows " + text(pane) + ", like the wall around it "
                    + text(around);
        }
    }
    if (walledUp > 0) {
        failures.push_back(name + ": the windows are walled up: " + std::to_string(walledUp) + " of "
                           + std::to_string(sets.windows.size()) + " look like the wall around them; " + first
                           + ", expected them to differ by at least " + number(MinimumPaneContrast));
        return;
    }
    // Through a pane that shows both, the room's floor against its walls' inner side.
    std::size_t intoRoom = 0;
    for (WindowSamples const& window : sets.windows) {
        if (window.floor.size() < Enough || window.room.size() < Enough) {
            continue;
        }
        ++intoRoom;
        Rgb const floor = meanOf(picture, window.floor);
        Rgb const walls = meanOf(picture, window.room);
        if (!(distance(floor, walls) >= MinimumRoomContrast)) {
            failures.push_back(name + ": the room does not show through the glass: through the pane at "
                               + place(window.glass) + " its floor shows " + text(floor) + " and its walls "
                               + text(walls) + ", expected them to differ by at least " + number(MinimumRoomContrast)
                               + ": the pane is opaque");
            return;
        }
    }
    if (intoRoom == 0) {
        failures.push_back(name + ": the camera sees the room's floor and walls through none of the "
                           + std::to_string(sets.windows.size()) + " windows it sees");
    }
}

void PictureChecker::checkNearBlack(Picture const& picture, std::string const& name,
                                    std::vector<std::string>& failures) const
{
    std::size_t const dark =
        static_cast<std::size_t>(std::count_if(picture.pixels().begin(), picture.pixels().end(), [](Rgb c) {
            return std::max({c.r, c.g, c.b}) < NearBlackLevel;
        }));
    double const share =
        static_cast<double>(dark) / static_cast<double>(std::max<std::size_t>(picture.pixels().size(), 1));
    if (share >= MaximumNearBlackShare) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.1f", share * 100);
        failures.push_back(name + ": faces are black: " + buffer
                           + "% of the picture is near black (every channel below " + std::to_string(NearBlackLevel)
                           + "), expected under " + number(MaximumNearBlackShare * 100)
                           + "%: the faces turned from the sun lack the sky's light");
    }
}

void PictureChecker::checkDaylightSky(Picture const& picture, SampleSets const& sets, std::string const& name,
                                      std::vector<std::string>& failures) const
{
    if (sets.sky.empty() || sets.sunnyGround.empty()) {
        return;
    }
    double const sky = brightness(meanOf(picture, sets.sky));
    double const ground = brightness(meanOf(picture, sets.sunnyGround));
    if (!(sky >= MinimumSkyToGround * ground)) {
        failures.push_back(name + ": the sky is darker than daylight: its mean brightness is " + number(sky)
                           + ", the sunny ground's " + number(ground) + ", expected at least "
                           + number(MinimumSkyToGround * 100) + "% of it");
        // The rows below are weighed against that sky.
        return;
    }
    // The rows where the renderer shows its sky, from the lowest upwards, each the mean of its
    // points: above the horizon its sky, below it the land beyond the ground.
    std::map<int, std::pair<double, int>, std::greater<>> rows;
    for (ScreenPoint const& p : sets.background) {
        auto& [sum, count] = rows[static_cast<int>(p.y)];
        sum += brightness(pixelAt(picture, p));
        ++count;
    }
    std::vector<std::pair<int, double>> means, land;
    for (auto const& [row, entry] : rows) {
        if (entry.second >= 3) {
            (row < sets.horizonRow ? means : land).emplace_back(row, entry.first / entry.second);
        }
    }
    // A daylight sky is brightest at the horizon: a row far darker than the sky above it is a band.
    double above = 0;
    for (std::size_t i = means.size(); i-- > 0;) {
        if (means[i].second < BandDepth * above) {
            failures.push_back(name + ": the sky has a dark band between the horizon and the zenith: row "
                               + std::to_string(means[i].first) + " has the brightness " + number(means[i].second)
                               + ", the sky above it up to " + number(above));
            return;
        }
        above = std::max(above, means[i].second);
    }
    // Land seen through the air is never brighter than the sky over it: a brighter row below the
    // horizon is a band of something else (a white ground where the land should go on).
    for (auto const& [row, mean] : land) {
        if (mean > LandOverSky * above) {
            failures.push_back(name + ": the land beyond the ground is brighter than the sky over it: row "
                               + std::to_string(row) + " has the brightness " + number(mean) + ", the sky up to "
                               + number(above));
            return;
        }
    }
}

void PictureChecker::checkDoorMoved(Picture const& before, Picture const& after,
                                    std::vector<std::string>& failures) const
{
    SampleSets const was = m_scene.samples(before.width(), before.height());
    SampleSets const is = m_scene.samples(after.width(), after.height());
    // Judged on the door's two places alone (the walls around them may lie in shade, and they
    // change colour with the edit): before the edit they differ; after it the new place looks
    // more like the door did than like itself before, and the old place less like the door than
    // the new place does.
    Rgb const door = meanOf(before, was.doorBefore);
    Rgb const newBefore = meanOf(before, was.doorAfter);
    Rgb const newAfter = meanOf(after, is.doorAfter);
    Rgb const oldAfter = meanOf(after, is.doorBefore);
    bool const stoodOut = distance(door, newBefore) >= 10.0;
    bool const arrived = distance(newAfter, door) < distance(newAfter, newBefore);
    bool const left = distance(oldAfter, door) > distance(newAfter, door);
    if (!stoodOut || !arrived || !left || is.doorAfter.empty() || is.doorBefore.empty()) {
        failures.push_back("the door did not move: before the edit its place shows " + text(door)
                           + " and the place it moves to " + text(newBefore) + "; after it its new place shows "
                           + text(newAfter) + " and its old place " + text(oldAfter)
                           + ", expected the door's colour to move from the old place to the new one");
    }
}

} // namespace vistrel::mainjob
