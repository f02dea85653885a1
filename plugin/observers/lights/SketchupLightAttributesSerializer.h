#pragma once

// The one stored form of lights in host models: the dictionary "Vistrel.Light" of a component
// definition with the key "LightData", an XML text naming the light's kind in "xsi:type". Reads
// and writes the plug-in's light records and gives the parsers the exported light. Immutable
// after construction; main thread only.

#include "lights/LightSerializer.h"

#include "geometry/ILightAttributeReader.h"

#include <iostream>
#include <map>
#include <memory>
#include <string>

namespace Vistrel::Sketchup::SketchupApi {
class IComponentDefinition;
}

namespace Vistrel::Sketchup::Plugin::Export {

class SketchupLightAttributesSerializer final : public ILightAttributeReader {
public:
    static constexpr const char* DictionaryName = "Vistrel.Light";
    static constexpr const char* DataKey = "LightData";

    // Texts that name no light are reported on the stream, the process's standard output unless
    // told otherwise.
    explicit SketchupLightAttributesSerializer(std::ostream& report = std::cout);

    // None without the dictionary or the key; none, after a report on standard output, for a
    // text that names no light. Locks the scale handles of the definition's instances.
    std::shared_ptr<SketchupLight> ReadFrom(const SketchupApi::IComponentDefinition& definition) const;
    void WriteTo(SketchupApi::IComponentDefinition& definition, const std::shared_ptr<SketchupLight>& light) const;
    std::string Serialize(std::shared_ptr<SketchupLight> light) const;
    std::shared_ptr<SketchupLight> Deserialize(const std::string& xml) const;
    // Sets the definition's no-scale mask to all seven handles when it is not already.
    void SanitizeSketchupLightDefinition(const SketchupApi::IComponentDefinition& definition) const;

    std::shared_ptr<ExportedLight> ReadExportedLight(SketchupApi::IComponentDefinition& definition) override;

private:
    const LightSerializer& serializerFor(const SketchupLight& light) const;

    std::ostream& m_report;
    std::map<std::string, std::unique_ptr<LightSerializer>> m_serializers;
};

} // namespace Vistrel::Sketchup::Plugin::Export
