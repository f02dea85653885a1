/*
 * Stores a light as XML text on a component definition and reads it back through a map of
 * serializers, one for each kind of light, filled in the constructor. Writing picks the serializer
 * by the object's dynamic type, reading by the xsi:type attribute in the text, so both sides
 * depend on the same kind names. Reading also sets the definition's scale mask when it differs.
 * Text that cannot be read is reported to the stream and gives null.
 */
#include "lights/SketchupLightAttributesSerializer.h"

#include "lights/SketchupDiskLight.h"
#include "lights/SketchupIesLight.h"
#include "lights/SketchupLinearLight.h"
#include "lights/SketchupPointLight.h"
#include "lights/SketchupRectangularLight.h"
#include "lights/SketchupSpotLight.h"
#include "lights/TypedLightSerializer.h"

#include "api/IAttributeDictionary.h"
#include "api/IBehavior.h"
#include "api/IComponentDefinition.h"
#include "io/Base64.h"

#include <stdexcept>

namespace Vistrel::Sketchup::Plugin::Export {

namespace {

// 127 has the seven lowest bits set, one for each handle in the mask.
constexpr SketchupApi::ScaleMask AllScaleHandles = 127;

using LightNumberText::Read;
using LightNumberText::ToString;

// The name serves both as the map key and as an argument to the serializer, so it is not moved.
// emplace keeps the first entry if a name is added twice.
template <class Kind>
void add(std::map<std::string, std::unique_ptr<LightSerializer>>& serializers, const std::string& name,
         typename TypedLightSerializer<Kind>::Writer writer, typename TypedLightSerializer<Kind>::Reader reader)
{
    serializers.emplace(name, std::make_unique<TypedLightSerializer<Kind>>(name, std::move(writer), std::move(reader)));
}

std::string parseErrorText(const pugi::xml_parse_result& result)
{
    return std::string("Parsing error: \"") + result.description() + "\" (offset: " + std::to_string(result.offset)
           + ")";
}

} // namespace

// Streams cannot be copied, so the report stream has to outlive this object.
SketchupLightAttributesSerializer::SketchupLightAttributesSerializer(std::ostream& report)
    : m_report(report)
{
    using Add = std::function<void(const char*, const std::string&)>;
    using Text = std::function<std::string(const char*)>;
    // Each kind gives a writer and a reader that must use the same element names.
    // LightNumberText::Read leaves the value alone for blank text, so a light stored without a
    // radius keeps its default.
    add<SketchupDiskLight>(
        m_serializers, "SketchupDiskLight",
        [](const SketchupDiskLight& light, const Add& put) {
            put("LightSourceRadius", ToString(light.LightSourceRadius));
        },
        [](const Text& text, SketchupDiskLight& light) { Read(text("LightSourceRadius"), light.LightSourceRadius); });
    add<SketchupIesLight>(
        m_serializers, "SketchupIesLight",
        [](const SketchupIesLight& light, const Add& put) {
            put("OriginalIesFile", light.OriginalIesFile);
            // The profile is raw bytes, which XML text cannot hold in general, so it is stored as
            // Base64 and decoded on reading.
            put("IesData", Base64::encode(light.IesData));
        },
        [](const Text& text, SketchupIesLight& light) {
            light.OriginalIesFile = text("OriginalIesFile");
            light.IesData = Base64::decode(text("IesData"));
        });
    add<SketchupLinearLight>(
        m_serializers, "SketchupLinearLight",
        [](const SketchupLinearLight& light, const Add& put) { put("Length", ToString(light.Length)); },
        [](const Text& text, SketchupLinearLight& light) { Read(text("Length"), light.Length); });
    add<SketchupPointLight>(
        m_serializers, "SketchupPointLight",
        [](const SketchupPointLight& light, const Add& put) {
            put("LightSourceRadius", ToString(light.LightSourceRadius));
        },
        [](const Text& text, SketchupPointLight& light) { Read(text("LightSourceRadius"), light.LightSourceRadius); });
    add<SketchupRectangularLight>(
        m_serializers, "SketchupRectangularLight",
        [](const SketchupRectangularLight& light, const Add& put) {
            put("Width", ToString(light.Width));
            put("Length", ToString(light.Length));
        },
        [](const Text& text, SketchupRectangularLight& light) {
            Read(text("Width"), light.Width);
            Read(text("Length"), light.Length);
        });
    add<SketchupSpotLight>(
        m_serializers, "SketchupSpotLight",
        [](const SketchupSpotLight& light, const Add& put) { put("BeamAngle", ToString(light.BeamAngle)); },
        [](const Text& text, SketchupSpotLight& light) { Read(text("BeamAngle"), light.BeamAngle); });
    // The plain light is a valid kind too. It has no fields beyond the base, so both functions are
    // empty, but the entry is needed because serializerFor falls back to this name.
    add<SketchupLight>(
        m_serializers, "SketchupLight", [](const SketchupLight&, const Add&) {}, [](const Text&, SketchupLight&) {});
}

// A kind without a branch here is stored as a plain SketchupLight and loses its own fields. A
// class derived from one of the listed kinds would have to be tested before it, since dynamic_cast
// also accepts derived objects.
const LightSerializer& SketchupLightAttributesSerializer::serializerFor(const SketchupLight& light) const
{
    const char* name = "SketchupLight";
    if (dynamic_cast<const SketchupDiskLight*>(&light)) {
        name = "SketchupDiskLight";
    } else if (dynamic_cast<const SketchupIesLight*>(&light)) {
        name = "SketchupIesLight";
    } else if (dynamic_cast<const SketchupLinearLight*>(&light)) {
        name = "SketchupLinearLight";
    } else if (dynamic_cast<const SketchupPointLight*>(&light)) {
        name = "SketchupPointLight";
    } else if (dynamic_cast<const SketchupRectangularLight*>(&light)) {
        name = "SketchupRectangularLight";
    } else if (dynamic_cast<const SketchupSpotLight*>(&light)) {
        name = "SketchupSpotLight";
    }
    // at throws std::out_of_range if a name chosen above was not added in the constructor.
    return *m_serializers.at(name);
}

std::string SketchupLightAttributesSerializer::Serialize(std::shared_ptr<SketchupLight> light) const
{
    // The light is dereferenced to find its kind, so it must not be null.
    return serializerFor(*light).Serialize(light);
}

std::shared_ptr<SketchupLight> SketchupLightAttributesSerializer::Deserialize(const std::string& xml) const
{
    try {
        pugi::xml_document document;
        const pugi::xml_parse_result parsed = document.load_string(xml.c_str());
        if (!parsed) {
            throw std::runtime_error(parseErrorText(parsed));
        }
        // The root element has this name for every kind; the kind itself is in xsi:type. Without
        // the root or the attribute no serializer is found, and the text is reported like any
        // other unreadable one.
        const pugi::xml_node root = document.child("SketchupLight");
        const std::string kind = root.attribute("xsi:type").value();
        const auto found = m_serializers.find(kind);
        if (found == m_serializers.end()) {
            throw std::runtime_error("Missing serializer for type \"" + kind + "\"");
        }
        return found->second->Deserialize(root);
    } catch (const std::exception& error) {
        // The full text goes into the report, so the damaged attribute can be examined later. The
        // caller gets null, the same result as for a definition without a light.
        m_report << "Deserialize error: " << error.what() << "\n>>>\n" << xml << "\n<<<\n" << std::endl;
        return nullptr;
    }
}

void SketchupLightAttributesSerializer::WriteTo(SketchupApi::IComponentDefinition& definition,
                                                const std::shared_ptr<SketchupLight>& light) const
{
    // Serialized first, so a failure leaves the definition's stored text as it was.
    const std::string xml = Serialize(light);
    definition.AttributeDictionary(DictionaryName, true)->SetKey(DataKey, xml);
}

std::shared_ptr<SketchupLight>
SketchupLightAttributesSerializer::ReadFrom(const SketchupApi::IComponentDefinition& definition) const
{
    const auto dictionary = definition.AttributeDictionary(DictionaryName);
    if (!dictionary) {
        return nullptr;
    }
    const auto xml = dictionary->Key(DataKey);
    if (!xml) {
        return nullptr;
    }
    // Runs only once light data has been found, so other definitions keep their scale handles. It
    // comes before parsing, so a definition whose text turns out unreadable gets the mask as well.
    SanitizeSketchupLightDefinition(definition);
    return Deserialize(*xml);
}

void SketchupLightAttributesSerializer::SanitizeSketchupLightDefinition(
    const SketchupApi::IComponentDefinition& definition) const
{
    const auto behavior = definition.Behavior();
    // The mask is compared first, so reading a light again does not write to the host when nothing
    // has to change.
    if (behavior && behavior->NoScaleMask() != AllScaleHandles) {
        behavior->SetNoScaleMask(AllScaleHandles);
    }
}

std::shared_ptr<ExportedLight>
SketchupLightAttributesSerializer::ReadExportedLight(SketchupApi::IComponentDefinition& definition)
{
    const auto light = ReadFrom(definition);
    // The conversion is virtual, so a disk light comes back as an ExportedDiskLight with its
    // radius in metres.
    return light ? light->ConvertToExportedLight() : nullptr;
}

} // namespace Vistrel::Sketchup::Plugin::Export
