#pragma once

// The asset reference stored on a component definition placed from the asset catalogue: the
// dictionary "Vistrel.Asset" with the asset's id ("Id") and its source ("Source", "REMOTE" or
// "LOCAL"). The geometry parser exports such a definition as the asset instead of its geometry.
// Main thread only.

#include "geometry/IAssetAttributeReader.h"

#include "Include/Shared/Assets/AssetDefinition.h"
#include "Include/Shared/Assets/AssetSourceType.h"
#include "io/Guid.h"

namespace Vistrel {
class ILogger;
}

namespace Vistrel::Sketchup::Plugin::Export {

struct AssetAttributes {
    XSystem::Guid Id = XSystem::Guid::Empty;
    Assets::AssetSourceType Source = Assets::AssetSourceType::Remote;
};

class AssetAttributeSerializer final : public IAssetAttributeReader {
public:
    static constexpr const char* DictionaryName = "Vistrel.Asset";
    static constexpr const char* IdKey = "Id";
    static constexpr const char* SourceKey = "Source";

    // The logger takes the warning for a stored source this build does not know.
    explicit AssetAttributeSerializer(ILogger& logger)
        : m_logger(logger)
    {
    }

    // The empty guid when the definition is no asset. A source other than "REMOTE" or "LOCAL"
    // throws std::runtime_error "Unrecognized AssetSourceType: \"<text>\"".
    static AssetAttributes Read(const SketchupApi::IComponentDefinition& definition);
    static void WriteTo(SketchupApi::IComponentDefinition& definition, const Assets::AssetDefinition& asset,
                        const Assets::AssetSourceType& source);

    // For the parsers: an unknown stored source is logged as a warning and read as remote, so
    // that one damaged attribute does not stop the export of the whole model.
    AssetReference ReadFrom(SketchupApi::IComponentDefinition& definition) override;

private:
    // With unknownSource, an unknown source text is put there (and remote read) instead of thrown.
    static AssetAttributes read(const SketchupApi::IComponentDefinition& definition, std::string* unknownSource);

    ILogger& m_logger;
};

} // namespace Vistrel::Sketchup::Plugin::Export
