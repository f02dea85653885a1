/*
 * Converts a path to XML text and back through a TinyXML tree. Writing links the nodes into a
 * document and prints it; reading checks the raw text, parses it, walks from the declaration to
 * the root and its list, and collects key frames in document order. Faults in that structure end
 * the reading before the caller's path is touched, whereas a bad optional value or setting only
 * falls back to missing or to a default. The new path is then built in one step, and its own
 * validity check decides the result.
 */
#include "capture/videopath/VideoPathFile.h"

#include "capture/videopath/VideoPath.h"

#include "foundation/Log.h"
#include "foundation/text/XmlTextCheck.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace vistrel::renderer::capture {

namespace {

// Widening a float to double exposes its rounding error, which the six digits of %g hide again:
// 0.1f is printed as 0.1, and 1234567 as 1.23457e+06. The buffer is far larger than such a text
// can get.
std::string number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

void setNumber(TiXmlElement& element, const char* name, float value)
{
    element.SetAttribute(name, number(static_cast<double>(value)));
}

// The caller owns the element until it releases it into LinkEndChild, which takes the ownership
// over.
std::unique_ptr<TiXmlElement> glmToXmlVector(const glm::vec3& vector, const char* name)
{
    auto element = std::make_unique<TiXmlElement>(name);
    setNumber(*element, "x", vector.x);
    setNumber(*element, "y", vector.y);
    setNumber(*element, "z", vector.z);
    return element;
}

// A missing attribute, one that is no number and one that is not finite look the same to the
// caller: each gives an empty optional, without a log line.
std::optional<float> optionalNumber(const TiXmlElement& element, const char* name)
{
    double value = 0.0;
    // A number that is none (nan, inf) counts as missing.
    if (element.QueryDoubleAttribute(name, &value) != TIXML_SUCCESS || !std::isfinite(value)) {
        return std::nullopt;
    }
    return static_cast<float>(value);
}

// TinyXML's own boolean query asserts on an empty value (and a failed assertion ends the
// process): an empty value is of the wrong type here.
int queryBool(const TiXmlElement& element, const char* name, bool* value)
{
    const char* text = element.Attribute(name);
    if (text != nullptr && *text == '\0') {
        return TIXML_WRONG_TYPE;
    }
    return element.QueryBoolAttribute(name, value);
}

} // namespace

namespace detail {

// All or nothing: an element with x = 1 and y = 2 but no z gives (0, 0, 0), not (1, 2, 0). A
// missing element is passed over silently, a damaged one leaves a debug message.
glm::vec3 toGlmVector(const TiXmlElement* element, const char* what)
{
    if (element == nullptr) {
        return glm::vec3(0.0f);
    }
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    if (element->QueryDoubleAttribute("x", &x) != TIXML_SUCCESS
        || element->QueryDoubleAttribute("y", &y) != TIXML_SUCCESS
        || element->QueryDoubleAttribute("z", &z) != TIXML_SUCCESS || !std::isfinite(x) || !std::isfinite(y)
        || !std::isfinite(z)) {
        PLOG_DEBUG << "Failed to read " << what << " from the serialized KeyFrame.";
        return glm::vec3(0.0f);
    }
    return glm::vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

} // namespace detail

std::string getSerialized(const VideoPath& path)
{
    TiXmlDocument document;
    // Nodes made with new belong to their parent once linked, so the document frees the whole tree
    // when it goes out of scope and nothing here is deleted by hand. The declaration goes first
    // because the reader insists on finding it there.
    document.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    auto* root = new TiXmlElement("VideoPath");
    root->SetAttribute("version", 1);
    // Left out when the duration is not explicit, since the reader takes a missing attribute as
    // exactly that.
    if (const std::optional<float> duration = path.getExplicitDuration()) {
        setNumber(*root, "durationSeconds", *duration);
    }
    root->SetAttribute("easingInOut", path.getEasingInOut() == math::Easing::InOut ? 1 : 0);
    root->SetAttribute("shakyCam", path.getShakyCam() == CameraMode::Shaky ? 1 : 0);
    document.LinkEndChild(root);
    auto* keyframes = new TiXmlElement("Keyframes");
    const std::vector<KeyFrame>& list = path.getConstKeyframes();
    // The reader refuses a list without this attribute, even an empty one.
    keyframes->SetAttribute("count", static_cast<int>(list.size()));
    root->LinkEndChild(keyframes);
    for (size_t i = 0; i < list.size(); ++i) {
        const KeyFrame& keyframe = list[i];
        auto* element = new TiXmlElement("Keyframe");
        element->SetAttribute("order", static_cast<int>(i));
        // Optional values are written only when set, so their absence survives a round trip
        // instead of turning into a zero.
        if (keyframe.hour) {
            setNumber(*element, "hour", *keyframe.hour);
        }
        if (keyframe.fieldOfView) {
            setNumber(*element, "fieldOfViewRad", *keyframe.fieldOfView);
        }
        if (keyframe.focalPoint) {
            setNumber(*element, "focalPoint", *keyframe.focalPoint);
        }
        if (keyframe.timestamp) {
            setNumber(*element, "timestampSeconds", *keyframe.timestamp);
        }
        // Position has to precede LookAt: deserializeKeyframe searches for LookAt only among the
        // siblings that follow Position.
        element->LinkEndChild(glmToXmlVector(keyframe.position, "Position").release());
        element->LinkEndChild(glmToXmlVector(keyframe.lookAt, "LookAt").release());
        keyframes->LinkEndChild(element);
    }
    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.Str();
}

// Has no way to fail: unreadable optional values stay empty and unreadable vectors become zero.
// Whether the key frames make a usable path is judged later, when the VideoPath is built from
// them.
KeyFrame deserializeKeyframe(const TiXmlElement& element)
{
    KeyFrame keyframe;
    keyframe.hour = optionalNumber(element, "hour");
    keyframe.fieldOfView = optionalNumber(element, "fieldOfViewRad");
    keyframe.focalPoint = optionalNumber(element, "focalPoint");
    keyframe.timestamp = optionalNumber(element, "timestampSeconds");
    const TiXmlElement* position = element.FirstChildElement("Position");
    keyframe.position = detail::toGlmVector(position, "Position");
    // The view follows the position; without a position there is none to follow.
    const TiXmlElement* lookAt = position ? position->NextSiblingElement("LookAt") : nullptr;
    keyframe.lookAt = normalizeLookAt(detail::toGlmVector(lookAt, "LookAt"));
    return keyframe;
}

VistrelResult deserializeVideopath(const std::string& text, VideoPath& path)
{
    // Text TinyXML cannot read safely (a truncated UTF-8 sequence, nesting that would exhaust the
    // stack) is refused before it parses anything.
    if (const std::optional<std::string> refused = util::xml::refusedXmlText(text)) {
        PLOG_ERROR << "Failed to read video path XML document.";
        PLOG_ERROR << "The video path text is refused: " << *refused << ".";
        return INVALID_PARAMETER;
    }
    TiXmlDocument document;
    document.Parse(text.c_str());
    if (document.Error()) {
        PLOG_ERROR << "Failed to read video path XML document.";
        return INVALID_PARAMETER;
    }
    const TiXmlNode* first = document.FirstChild();
    // The declaration must be the very first node, so text that starts with the root element or
    // with a comment is refused.
    if (first == nullptr || first->ToDeclaration() == nullptr) {
        PLOG_ERROR << "Failed to read video path XML document declaration.";
        return INVALID_PARAMETER;
    }
    // The root is taken by its place and not by its name, and its version has to be readable but
    // is not compared with any number.
    const TiXmlElement* root = first->NextSiblingElement();
    unsigned version = 0;
    if (root == nullptr || root->QueryUnsignedAttribute("version", &version) != TIXML_SUCCESS) {
        PLOG_ERROR << "Failed to read video path version.";
        return INVALID_PARAMETER;
    }
    std::optional<float> duration;
    double seconds = 0.0;
    // A negative or non-finite duration is treated like a missing one and does not make the text
    // unreadable; 0 is kept as an explicit duration.
    if (root->QueryDoubleAttribute("durationSeconds", &seconds) == TIXML_SUCCESS && seconds >= 0.0
        && std::isfinite(seconds)) {
        duration = static_cast<float>(seconds);
    }
    bool shaky = false;
    if (queryBool(*root, "shakyCam", &shaky) != TIXML_SUCCESS) {
        PLOG_WARNING << "Failed to read video path shakyCam.";
        shaky = false;
    }
    bool easing = false;
    // The second name is asked for only when the first gives no boolean. If both fail the easing
    // is None, which differs from the InOut that a default-constructed path has.
    if (queryBool(*root, "easingInOut", &easing) != TIXML_SUCCESS
        && queryBool(*root, "smoothStartStop", &easing) != TIXML_SUCCESS) {
        PLOG_WARNING << "Failed to read video path easingInOut / smoothStartStop.";
        easing = false;
    }
    const TiXmlElement* list = root->FirstChildElement();
    unsigned count = 0;
    // The count must be readable, but the loop below runs over the elements that are really there.
    if (list == nullptr || list->QueryUnsignedAttribute("count", &count) != TIXML_SUCCESS) {
        PLOG_ERROR << "Failed to read video path keyframes count.";
        return INVALID_PARAMETER;
    }
    std::vector<KeyFrame> keyframes;
    for (const TiXmlElement* element = list->FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement()) {
        unsigned order = 0;
        // Only the presence of a readable order matters, since the key frames keep their document
        // order. The first element without one ends the loop, and those before it are still used:
        // if the third of five lacks it, two remain.
        if (element->QueryUnsignedAttribute("order", &order) != TIXML_SUCCESS) {
            PLOG_ERROR << "Failed to read keyframe order attribute!";
            break;
        }
        keyframes.push_back(deserializeKeyframe(*element));
    }
    // The first write to the caller's path. The constructor rebuilds the derived data, so the
    // validity asked for below is that of the new key frames. The interpolation function is not
    // part of the text and starts at the class default.
    path = VideoPath(std::move(keyframes), duration, easing ? math::Easing::InOut : math::Easing::None,
                     shaky ? CameraMode::Shaky : CameraMode::Steady);
    return path.isValidForSaving() ? OK : GENERIC_ERROR;
}

} // namespace vistrel::renderer::capture
