#pragma once

// The sun glare's definition file: an XML document whose root's child elements are the ghosts, in
// document order, each with its colour ("colorR", "colorG", "colorB"), place on the axis from the
// sun through the middle of the screen ("positionOnAxis"), size ("scale"), how far from the middle
// of the screen it stays visible ("visibilityDuration"), its flare and occluder images ("flareTex",
// "occluderTex": n names the image "n.png" of the lens flare folder) and its occluder's size and
// place ("occluderScale", "occluderPositionOnAxis").
//
// Reading starts at the root's first child node: when that is not an element (a comment), no
// ghost is read. An attribute a ghost leaves out repeats the value the previous ghost had; both
// image numbers share one value, so a missing "occluderTex" reuses the ghost's "flareTex". The
// first ghost's missing values are the defaults below. Other elements and attributes are ignored.

#include <glm/vec3.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel::renderer::rl::post {

struct SunGlareGhostDefinition {
    glm::vec3 color{1.0f};
    float positionOnAxis = 0.0f;
    float scale = 0.1f;
    float visibilityDuration = 1.0f;
    int flareTexture = 0;
    float occluderScale = 1.0f;
    float occluderPositionOnAxis = 0.0f;
    int occluderTexture = 0;

    bool operator==(const SunGlareGhostDefinition&) const = default;
};

class SunGlareDefinition {
public:
    // The ghosts of the document `text`; nothing with `error` set when it is not well-formed XML.
    // A document without a root element gives no ghosts and no error.
    static std::optional<std::vector<SunGlareGhostDefinition>> Parse(std::string_view text, std::string* error);
    // The image of a ghost texture number, relative to the texture folder.
    static std::string TextureFile(int number);
};

} // namespace vistrel::renderer::rl::post
