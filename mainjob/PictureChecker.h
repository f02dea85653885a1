#pragma once

// Checks the main job's two pictures of the sample house, taken before and after its edit: the
// house's walls show their material where the camera must see them, the sky shows above the
// horizon (blue, not the renderer's clear colour), the ground the house shades from the sun is
// darker than the sunny ground, and after the edit the front door shows at its new place and the
// walls' colour has moved toward their new colour (the walls show the brick texture, which the host
// colourises with the new colour, so the new colour shows with the texture's pattern). In both
// pictures the windows show the room behind their glass: each pane the camera sees differs from
// the wall around it, and through a pane that shows both the room's floor differs from its walls. The picture before the
// edit also looks like daylight: under 1 % of it is near black (the faces turned from the sun are lit by the
// sky), the sky is at least 0.8 times as bright as the sunny ground, and where the renderer shows
// its sky (above the horizon and beyond the ground's far edge) there is no dark band (brightness
// may fall from the horizon towards the zenith, but no row is far darker than the sky above it).
// Every failed check gives one message naming what is missing and what the picture shows there
// instead.

#include "Picture.h"
#include "SampleHouseScene.h"

#include <string>
#include <vector>

namespace vistrel::mainjob {

class PictureChecker {
public:
    // What the renderer's frame shows where it drew nothing.
    static constexpr Rgb RendererClearColour{26, 26, 31};
    // The least share of the way from the brick's chromaticity toward the recoloured brick's
    // that the walls' mean colour must move with the edit.
    static constexpr double MinimumColourShift = 0.3;
    // A pixel is near black when all its channels lie below this; at most this share of a
    // picture may be.
    static constexpr int NearBlackLevel = 16;
    static constexpr double MaximumNearBlackShare = 0.01;
    // The sky's mean brightness at least this share of the sunny ground's.
    static constexpr double MinimumSkyToGround = 0.8;
    // A row of sky darker than this share of the brightest sky above it is a band.
    static constexpr double BandDepth = 0.75;
    // The land below the horizon may stand this much above the sky's brightest row: just under the
    // horizon it fades into the haze, the sky's own light there.
    static constexpr double LandOverSky = 1.05;
    // A window's pane differs from the wall around it by at least this distance of their mean
    // colours (RGB), and, through a pane that shows both, the room's floor from its walls' inner
    // side by at least this; an opaque pane shows one even colour.
    static constexpr double MinimumPaneContrast = 30;
    static constexpr double MinimumRoomContrast = 20;

    PictureChecker(SampleHouseScene scene, Rgb clearColour = RendererClearColour);

    // The failures of both pictures; empty when both pass.
    std::vector<std::string> check(Picture const& before, Picture const& after) const;
    // The checks of one picture alone (house, sky, shadow), its messages starting with `name`.
    std::vector<std::string> checkScene(Picture const& picture, bool afterEdit, std::string const& name) const;

private:
    void checkDrawn(Picture const& picture, std::string const& name, std::vector<std::string>& failures) const;
    void checkWalls(Picture const& picture, SampleSets const& sets, bool afterEdit, std::string const& name,
                    std::vector<std::string>& failures) const;
    void checkSky(Picture const& picture, SampleSets const& sets, std::string const& name,
                  std::vector<std::string>& failures) const;
    void checkShadow(Picture const& picture, SampleSets const& sets, std::string const& name,
                     std::vector<std::string>& failures) const;
    void checkWindows(Picture const& picture, SampleSets const& sets, std::string const& name,
                      std::vector<std::string>& failures) const;
    void checkNearBlack(Picture const& picture, std::string const& name, std::vector<std::string>& failures) const;
    void checkDaylightSky(Picture const& picture, SampleSets const& sets, std::string const& name,
                          std::vector<std::string>& failures) const;
    void checkRecoloured(Picture const& before, Picture const& after, std::vector<std::string>& failures) const;
    void checkDoorMoved(Picture const& before, Picture const& after, std::vector<std::string>& failures) const;

    SampleHouseScene m_scene;
    Rgb m_clear;
};

} // namespace vistrel::mainjob
