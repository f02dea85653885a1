#pragma once

// The sample house of the main job as the checker sees it: the camera of its scene, its sun, the
// shapes that hide and shade, its materials, and where in a picture of a given size each thing
// must show. The numbers are those of the sample model script (plugin/host/samples/SampleHouse.rb);
// both change together.

#include "Box.h"
#include "Picture.h"
#include "PinholeCamera.h"
#include "SunPosition.h"

#include <vector>

namespace vistrel::mainjob {

// Where to look at one window the camera sees.
struct WindowSamples {
    Box glass; // the pane, in its wall's plane
    std::vector<ScreenPoint> pane; // points of the pane, away from its edges
    std::vector<ScreenPoint> around; // the wall around the pane
    // The pane's points through which the camera sees the room's floor, and those through which
    // it sees the inner side of the room's walls, each away from the seam between them.
    std::vector<ScreenPoint> floor, room;
};

// Where to look in one picture; every point is inside the picture.
struct SampleSets {
    std::vector<ScreenPoint> wall; // visible wall points away from both door places and the windows
    std::vector<WindowSamples> windows; // the windows the camera sees
    std::vector<ScreenPoint> doorBefore; // the front door's place before the edit
    std::vector<ScreenPoint> doorAfter; // and after it
    std::vector<ScreenPoint> sky; // above the horizon, beside the house
    // Where the renderer shows its sky, beside the house: above the horizon, and below it beyond
    // the far edge of the ground (the sky's own ground).
    std::vector<ScreenPoint> background;
    std::vector<ScreenPoint> shadowedGround; // ground the house shades from the sun, seen by the camera
    std::vector<ScreenPoint> sunnyGround; // ground the sun reaches, seen by the camera
    ScreenPoint houseLow, houseHigh; // the house's screen rectangle
    double horizonRow = 0;
};

class SampleHouseScene {
public:
    static SampleHouseScene sample();

    PinholeCamera const& camera() const noexcept { return m_camera; }
    SunPosition const& sun() const noexcept { return m_sun; }
    // The walls (a solid block) and a hull around the roof with its overhang.
    Box const& walls() const noexcept { return m_walls; }
    Box const& roof() const noexcept { return m_roof; }
    // The front door's panel (on the front wall's outside) before and after the edit.
    Box door(bool afterEdit) const;
    // The glass panes, each filling an opening of a wall from the sill to the head.
    std::vector<Box> const& windows() const noexcept { return m_windows; }
    // What the camera sees through a pane at `point`: the room's floor (true) or the inner side
    // of a wall, and how far from the seam between them (inches, along the surface it sees).
    struct Inside {
        bool floor = false;
        double fromSeam = 0;
    };
    Inside seenInside(Vec3 const& point) const;
    static constexpr Rgb GlassColour{170, 200, 220};
    static constexpr double GlassAlpha = 0.3;
    Rgb wallColour(bool afterEdit) const noexcept { return afterEdit ? m_editedBrick : m_brick; }
    // The mean colour of the brick texture, and the walls' mean colour as drawn: the texture's
    // (before the edit), then the texture colourised by the host with the new colour, whose mean
    // is that colour (after it).
    static constexpr Rgb BrickTextureMean{180, 107, 83};
    Rgb wallAppearance(bool afterEdit) const noexcept;
    Rgb doorColour() const noexcept { return m_wood; }

    SampleSets samples(int width, int height) const;

private:
    SampleHouseScene();
    bool seen(Vec3 const& point) const;
    bool inWindow(Vec3 const& point, double margin) const;
    void addWallSamples(SampleSets& sets, int width, int height) const;
    void addWindowSamples(SampleSets& sets, int width, int height) const;
    void addGroundSamples(SampleSets& sets, int width, int height) const;
    void addSkySamples(SampleSets& sets, int width, int height) const;

    PinholeCamera m_camera;
    SunPosition m_sun;
    Box m_walls, m_roof;
    std::vector<Box> m_windows;
    Rgb m_brick, m_editedBrick, m_wood;
};

} // namespace vistrel::mainjob
