#include "ExchangeableMaterialSanitization.h"

#include <nlohmann/json.hpp>

#include <cstdint>

#include "Utilities/JsonFiles.h"

namespace Vistrel::FileFormats::ExchangeableMaterials {

namespace {

void renameKey(nlohmann::json& value, const char* from, const char* to)
{
    const auto found = value.find(from);
    if (found == value.end()) {
        return;
    }
    nlohmann::json moved = *found;
    value.erase(found);
    value[to] = std::move(moved);
}

} // namespace

bool ParametersNaming_SanitizationRequired(const nlohmann::json& value)
{
    return value.is_object() && (value.contains("GrassParamters") || value.contains("WaterParamters"));
}

void ParametersNaming_Sanitize(nlohmann::json& value)
{
    renameKey(value, "GrassParamters", "GrassParameters");
    renameKey(value, "WaterParamters", "WaterParameters");
}

bool BumpMapType_SanitizationRequired(const nlohmann::json& value)
{
    if (!value.is_object()) {
        return false;
    }
    const auto bump = value.find("BumpTexture");
    if (bump == value.end() || !bump->is_object()) {
        return false;
    }
    const auto file = bump->find("File");
    if (file == bump->end() || !file->is_string() || file->get_ref<const std::string&>().empty()) {
        return false;
    }
    const auto kind = value.find("BumpMapType");
    if (kind == value.end()) {
        return false;
    }
    return jsonNumber<std::int32_t>(*kind) == 0;
}

void BumpMapType_Sanitize(nlohmann::json& value)
{
    value["BumpMapType"] = 2;
}

bool Version_SanitizationRequired(const nlohmann::json& value)
{
    return !value.is_object() || !value.contains("Version");
}

void Version_Sanitize(nlohmann::json& value)
{
    value["Version"] = 0;
}

bool ExplicitTextureTransformation_SanitizationRequired(const ExchangeableMaterial& material)
{
    return material.Version <= 0;
}

void ExplicitTextureTransformation_Sanitize(ExchangeableMaterial&) {}

const std::vector<PreDeserealizationTask> PreDeserialization_SanitizationActions{
    {ParametersNaming_SanitizationRequired, ParametersNaming_Sanitize},
    {BumpMapType_SanitizationRequired, BumpMapType_Sanitize},
    {Version_SanitizationRequired, Version_Sanitize},
};

const std::vector<PostDeserealizationTask> PostDeserialization_SanitizationActions{
    {ExplicitTextureTransformation_SanitizationRequired, ExplicitTextureTransformation_Sanitize},
};

} // namespace Vistrel::FileFormats::ExchangeableMaterials
