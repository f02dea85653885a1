#pragma once

// The repairs that reading applies to texts of older versions of the material format: checks
// and actions on the parsed JSON value before it is read, and on the record after. Both lists are
// built once when the plug-in is loaded and only read afterwards.

#include "ExchangeableMaterial.h"

#include <nlohmann/json_fwd.hpp>

#include <vector>

namespace Vistrel::FileFormats::ExchangeableMaterials {

struct PreDeserealizationTask {
    bool (*SanitizationRequired)(const nlohmann::json& value);
    void (*Sanitize)(nlohmann::json& value);
};

struct PostDeserealizationTask {
    bool (*SanitizationRequired)(const ExchangeableMaterial& material);
    void (*Sanitize)(ExchangeableMaterial& material);
};

// Misspelt "GrassParamters" / "WaterParamters" keys of older texts.
bool ParametersNaming_SanitizationRequired(const nlohmann::json& value);
void ParametersNaming_Sanitize(nlohmann::json& value);
// A bump texture with the bump map kind left undefined is a normal map.
bool BumpMapType_SanitizationRequired(const nlohmann::json& value);
void BumpMapType_Sanitize(nlohmann::json& value);
// Texts without a version are version 0.
bool Version_SanitizationRequired(const nlohmann::json& value);
void Version_Sanitize(nlohmann::json& value);
// Records of version 0 or less; their texture transformations are kept as they are.
bool ExplicitTextureTransformation_SanitizationRequired(const ExchangeableMaterial& material);
void ExplicitTextureTransformation_Sanitize(ExchangeableMaterial& material);

extern const std::vector<PreDeserealizationTask> PreDeserialization_SanitizationActions;
extern const std::vector<PostDeserealizationTask> PostDeserialization_SanitizationActions;

} // namespace Vistrel::FileFormats::ExchangeableMaterials
