/*
 * Turns the XML text into a list of ghosts. Parse carries one set of working values through the
 * elements in document order; the two read helpers overwrite a value only when its attribute can
 * be read, and each ghost is a snapshot of the set after its own attributes were applied.
 */
#include "rl/post/SunGlareDefinition.h"

#include <tinyxml.h>

namespace vistrel::renderer::rl::post {
namespace {

// The working values shared by all ghosts: what a ghost leaves out, the previous one gave.
struct WorkingValues {
    // These starting values repeat the defaults of SunGlareGhostDefinition and have to change with
    // them: Parse overwrites every field of a definition, so these are the ones that take effect.
    double colorR = 1.0;
    double colorG = 1.0;
    double colorB = 1.0;
    double positionOnAxis = 0.0;
    double scale = 0.1;
    double visibilityDuration = 1.0;
    double occluderScale = 1.0;
    double occluderPositionOnAxis = 0.0;
    int texture = 0;
};

// An attribute that is present but not a number also leaves the value as it was.
void readNumber(const TiXmlElement& element, const char* name, double& value)
{
    double read = 0.0;
    if (element.QueryDoubleAttribute(name, &read) == TIXML_SUCCESS) {
        value = read;
    }
}

void readTexture(const TiXmlElement& element, const char* name, int& value)
{
    int read = 0;
    if (element.QueryIntAttribute(name, &read) == TIXML_SUCCESS) {
        value = read;
    }
}

} // namespace

std::optional<std::vector<SunGlareGhostDefinition>> SunGlareDefinition::Parse(std::string_view text, std::string* error)
{
    TiXmlDocument document;
    // TinyXML steps over a UTF-8 character by the length its first byte announces (up to four
    // bytes), also over the end of the text: the zero bytes after it catch such a step.
    std::string copy(text);
    copy.append(4, '\0');
    // The parser takes a zero-terminated string, so text with a zero byte inside is read only up
    // to that byte.
    document.Parse(copy.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error()) {
        if (error) {
            *error = document.ErrorDesc() ? document.ErrorDesc() : "parse error";
        }
        return std::nullopt;
    }
    std::vector<SunGlareGhostDefinition> ghosts;
    const TiXmlElement* root = document.RootElement();
    // An empty list, unlike the empty optional above, means that the document was well formed.
    if (!root || !root->FirstChild()) {
        return ghosts;
    }
    // Declared outside the loop so that values carry over: after a ghost with scale 0.3, one
    // without a scale also gets 0.3.
    WorkingValues values;
    // Element names are not checked, so every sibling element counts as a ghost; comments between
    // later ghosts are stepped over.
    for (const TiXmlElement* ghost = root->FirstChild()->ToElement(); ghost; ghost = ghost->NextSiblingElement()) {
        readNumber(*ghost, "colorR", values.colorR);
        readNumber(*ghost, "colorG", values.colorG);
        readNumber(*ghost, "colorB", values.colorB);
        readNumber(*ghost, "positionOnAxis", values.positionOnAxis);
        readNumber(*ghost, "scale", values.scale);
        readNumber(*ghost, "visibilityDuration", values.visibilityDuration);
        readNumber(*ghost, "occluderScale", values.occluderScale);
        readNumber(*ghost, "occluderPositionOnAxis", values.occluderPositionOnAxis);
        SunGlareGhostDefinition definition;
        // The flare has to be read before the occluder, as both go through one value. After a
        // ghost with images 3 and 5, a ghost that names neither gets 5 for both.
        readTexture(*ghost, "flareTex", values.texture);
        definition.flareTexture = values.texture;
        readTexture(*ghost, "occluderTex", values.texture);
        definition.occluderTexture = values.texture;
        definition.color = glm::vec3(float(values.colorR), float(values.colorG), float(values.colorB));
        definition.positionOnAxis = float(values.positionOnAxis);
        definition.scale = float(values.scale);
        definition.visibilityDuration = float(values.visibilityDuration);
        definition.occluderScale = float(values.occluderScale);
        definition.occluderPositionOnAxis = float(values.occluderPositionOnAxis);
        ghosts.push_back(definition);
    }
    return ghosts;
}

// The number 3 gives "Vistrel/Common/Lensflare/3.png"; whether the image exists is not checked
// here.
std::string SunGlareDefinition::TextureFile(int number)
{
    return "Vistrel/Common/Lensflare/" + std::to_string(number) + ".png";
}

} // namespace vistrel::renderer::rl::post
