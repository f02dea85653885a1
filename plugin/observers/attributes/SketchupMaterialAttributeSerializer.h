#pragma once

// The renderer's parameters of a host material, stored in the host model as XML text: the
// dictionary "Vistrel.Material" of the material with the key "MaterialData". Writes format
// version 4 and upgrades text of versions 0 to 3 while reading (the stored text changes only
// when the record is written again). Main thread only.

#include "materials/ISketchupMaterialAttributeReader.h"
#include "materials/SketchupMaterial.h"

#include <functional>
#include <memory>
#include <string>

namespace pugi {
class xml_node;
}
namespace Vistrel {
class ILogger;
}

namespace Vistrel::Sketchup::Plugin::Export {

class SketchupMaterialAttributeSerializer final : public ISketchupMaterialAttributeReader {
public:
    static constexpr const char* DictionaryName = "Vistrel.Material";
    static constexpr const char* DataKey = "MaterialData";
    static constexpr const char* ClassName = "SketchupMaterial";
    static constexpr const char* VersionAttributeName = "Version";
    static constexpr int Version = 4;

    explicit SketchupMaterialAttributeSerializer(ILogger& logger);

    // None without the dictionary (silently), without the key (a warning) or for text that
    // cannot be read (an error line holding the text).
    std::unique_ptr<SketchupMaterial> ReadFrom(SketchupApi::IMaterial& material) override;
    // Errors (a value outside its enumeration, host errors) reach the caller.
    void WriteTo(const std::shared_ptr<SketchupMaterial>& record,
                 const std::shared_ptr<SketchupApi::IMaterial>& material) const;
    static std::string Serialize(const std::shared_ptr<SketchupMaterial>& record);
    std::shared_ptr<SketchupMaterial> Deserialize(const std::string& text) const;
    static std::shared_ptr<SketchupMaterial> DeserializeXml(const pugi::xml_node& root);

    // The upgrade steps 1 to 4, each changing the tree under the root in place.
    static void ConvertGlossyToRoughness(pugi::xml_node& root);
    static void ConvertGrassParameters(pugi::xml_node& root);
    static void SetOverrideWindSettingsDefault(pugi::xml_node& root);
    static void ConvertBumpMapKind(pugi::xml_node& root);

private:
    ILogger& m_logger;
    std::function<void(pugi::xml_node&)> m_upgrades[Version + 1];
};

} // namespace Vistrel::Sketchup::Plugin::Export
