#pragma once

// Paints small pictures of the sample house as a renderer would show it, by casting one ray per
// pixel into a scene of blocks: brick walls with the front door and glass windows (the room's
// floor and walls behind them), the roof, the ground in sun and in the house's shadow, and the sky. Each fault leaves out or changes one thing, so that the
// checker's tests can show that each is found.

#include "Picture.h"
#include "SampleHouseScene.h"

namespace vistrel::mainjob::testing {

struct Painting {
    bool afterEdit = false;
    bool nothing = false; // only the clear colour
    bool noHouse = false; // the walls and roof are not drawn
    bool noSky = false; // grey above the horizon
    bool noShadow = false; // the ground is lit everywhere
    bool doorStays = false; // after the edit the door is still at its old place
    bool sameColour = false; // after the edit the walls keep their old colour
    bool blackShade = false; // the faces turned from the sun and the house's shadow are black
    bool dimSky = false; // the sky at half its brightness
    bool skyBand = false; // a dark band just above the horizon
    bool whiteLand = false; // a white ground beyond the model's ground, up to the horizon
    bool opaqueGlass = false; // the panes are one pale glass colour: no room behind them
    bool noWindows = false; // the walls are brick where their windows are
};

Picture paintSampleHouse(SampleHouseScene const& scene, int width, int height, Painting const& painting);

} // namespace vistrel::mainjob::testing
