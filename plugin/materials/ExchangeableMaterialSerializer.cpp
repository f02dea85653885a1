#include "ExchangeableMaterialSerializer.h"

#include "ExchangeableMaterialSanitization.h"

#include <nlohmann/json.hpp>

#include "Utilities/JsonFiles.h"

#include <cstdint>
#include <sstream>
#include <stdexcept>

namespace Vistrel {

// The JSON library finds these by argument-dependent lookup; they work on the insertion-ordered
// object type for writing and on either object type for reading.
namespace {

constexpr const char* WrongFormat = "Wrong JSON format";

// Any number that a float holds (true reads as 1); a number beyond its range is refused.
template <typename Json>
float readFloat(const Json& value)
{
    return jsonNumber<float>(value);
}

// The integral part of any number (true reads as 1); numbers outside the 32-bit range are refused.
template <typename Json>
std::int32_t readInt(const Json& value)
{
    return jsonNumber<std::int32_t>(value);
}

template <typename Json>
bool readBool(const Json& value)
{
    if (!value.is_boolean()) {
        throw std::runtime_error(WrongFormat);
    }
    return value.template get<bool>();
}

template <typename Json>
std::string readText(const Json& value)
{
    if (!value.is_string()) {
        throw std::runtime_error(WrongFormat);
    }
    return value.template get<std::string>();
}

template <typename Json, std::size_t N>
std::array<float, N> readFloats(const Json& value)
{
    if (!value.is_array() || value.size() < N) {
        throw std::runtime_error(WrongFormat);
    }
    std::array<float, N> result{};
    for (std::size_t i = 0; i < N; ++i) {
        result[i] = readFloat(value[i]);
    }
    return result;
}

// Calls read(member value) when the object has the key; a value that is not an object has none.
template <typename Json, typename Read>
void readKey(const Json& object, const char* key, Read read)
{
    if (!object.is_object()) {
        return;
    }
    const auto found = object.find(key);
    if (found != object.end()) {
        read(*found);
    }
}

template <std::size_t N>
nlohmann::ordered_json writeFloats(const std::array<float, N>& values)
{
    auto array = nlohmann::ordered_json::array();
    for (const float value : values) {
        array.push_back(static_cast<double>(value));
    }
    return array;
}

} // namespace

void to_json(nlohmann::ordered_json& json, const ExchangeableMaterialTexture& texture)
{
    json = nlohmann::ordered_json::object();
    json["File"] = texture.File;
    json["Transformation"] = writeFloats(texture.Transformation);
    json["IsInverted"] = texture.IsInverted;
    json["Brightness"] = static_cast<double>(texture.Brightness);
}

void to_json(nlohmann::ordered_json& json, const ExchangeableGrassParameters& grass)
{
    json = nlohmann::ordered_json::object();
    json["GrassTextureType"] = grass.GrassTextureType;
    json["GrassHeight"] = static_cast<double>(grass.GrassHeight);
    json["GrassHeightVariation"] = static_cast<double>(grass.GrassHeightVariation);
}

void to_json(nlohmann::ordered_json& json, const ExchangeableWaterParameters& water)
{
    json = nlohmann::ordered_json::object();
    json["WaterColor"] = writeFloats(water.WaterColor);
    json["CausticsIntensity"] = static_cast<double>(water.CausticsIntensity);
    json["OverrideWindSettings"] = water.OverrideWindSettings;
    json["WindDirection"] = writeFloats(water.WindDirection);
    json["WaveHeight"] = static_cast<double>(water.WaveHeight);
    json["WaveScale"] = static_cast<double>(water.WaveScale);
}

void to_json(nlohmann::ordered_json& json, const ExchangeableMaterial& m)
{
    json = nlohmann::ordered_json::object();
    json["Version"] = m.Version;
    json["Name"] = m.Name;
    json["Type"] = m.Type;
    json["DoubleSided"] = m.DoubleSided;
    json["DiffuseColor"] = writeFloats(m.DiffuseColor);
    json["DiffuseTexture"] = m.DiffuseTexture;
    json["ImageFade"] = static_cast<double>(m.ImageFade);
    json["Opacity"] = static_cast<double>(m.Opacity);
    json["MaskTexture"] = m.MaskTexture;
    json["TintColor"] = writeFloats(m.TintColor);
    json["IsSolidGlass"] = m.IsSolidGlass;
    json["EmissiveColor"] = writeFloats(m.EmissiveColor);
    json["EmissiveStrength"] = static_cast<double>(m.EmissiveStrength);
    json["BumpTexture"] = m.BumpTexture;
    json["BumpAmount"] = static_cast<double>(m.BumpAmount);
    json["BumpMapType"] = m.BumpMapType;
    json["Roughness"] = static_cast<double>(m.Roughness);
    json["RoughnessTexture"] = m.RoughnessTexture;
    json["Metallic"] = static_cast<double>(m.Metallic);
    json["Specular"] = static_cast<double>(m.Specular);
    json["Refraction"] = static_cast<double>(m.Refraction);
    json["GrassParameters"] = m.GrassParameters;
    json["WaterParameters"] = m.WaterParameters;
}

template <typename Json>
void from_json(const Json& json, ExchangeableMaterialTexture& t)
{
    readKey(json, "File", [&](const Json& v) { t.File = readText(v); });
    readKey(json, "Transformation", [&](const Json& v) { t.Transformation = readFloats<Json, 9>(v); });
    readKey(json, "IsInverted", [&](const Json& v) { t.IsInverted = readBool(v); });
    readKey(json, "Brightness", [&](const Json& v) { t.Brightness = readFloat(v); });
}

template <typename Json>
void from_json(const Json& json, ExchangeableGrassParameters& g)
{
    readKey(json, "GrassTextureType", [&](const Json& v) { g.GrassTextureType = readInt(v); });
    readKey(json, "GrassHeight", [&](const Json& v) { g.GrassHeight = readFloat(v); });
    readKey(json, "GrassHeightVariation", [&](const Json& v) { g.GrassHeightVariation = readFloat(v); });
}

template <typename Json>
void from_json(const Json& json, ExchangeableWaterParameters& w)
{
    readKey(json, "WaterColor", [&](const Json& v) { w.WaterColor = readFloats<Json, 3>(v); });
    readKey(json, "CausticsIntensity", [&](const Json& v) { w.CausticsIntensity = readFloat(v); });
    readKey(json, "OverrideWindSettings", [&](const Json& v) { w.OverrideWindSettings = readBool(v); });
    readKey(json, "WindDirection", [&](const Json& v) { w.WindDirection = readFloats<Json, 2>(v); });
    readKey(json, "WaveHeight", [&](const Json& v) { w.WaveHeight = readFloat(v); });
    readKey(json, "WaveScale", [&](const Json& v) { w.WaveScale = readFloat(v); });
}

namespace {

// A sub-record under a key whose value is not an object keeps all its defaults.
template <typename Json, typename Record>
void readRecord(const Json& value, Record& record)
{
    if (value.is_object()) {
        from_json(value, record);
    }
}

} // namespace

template <typename Json>
void from_json(const Json& json, ExchangeableMaterial& m)
{
    readKey(json, "Version", [&](const Json& v) { m.Version = readInt(v); });
    readKey(json, "Name", [&](const Json& v) { m.Name = readText(v); });
    readKey(json, "Type", [&](const Json& v) { m.Type = readInt(v); });
    readKey(json, "DoubleSided", [&](const Json& v) { m.DoubleSided = readBool(v); });
    readKey(json, "DiffuseColor", [&](const Json& v) { m.DiffuseColor = readFloats<Json, 3>(v); });
    readKey(json, "DiffuseTexture", [&](const Json& v) { readRecord(v, m.DiffuseTexture); });
    readKey(json, "ImageFade", [&](const Json& v) { m.ImageFade = readFloat(v); });
    readKey(json, "Opacity", [&](const Json& v) { m.Opacity = readFloat(v); });
    readKey(json, "MaskTexture", [&](const Json& v) { readRecord(v, m.MaskTexture); });
    readKey(json, "TintColor", [&](const Json& v) { m.TintColor = readFloats<Json, 3>(v); });
    readKey(json, "IsSolidGlass", [&](const Json& v) { m.IsSolidGlass = readBool(v); });
    readKey(json, "EmissiveColor", [&](const Json& v) { m.EmissiveColor = readFloats<Json, 3>(v); });
    readKey(json, "EmissiveStrength", [&](const Json& v) { m.EmissiveStrength = readFloat(v); });
    readKey(json, "BumpTexture", [&](const Json& v) { readRecord(v, m.BumpTexture); });
    readKey(json, "BumpAmount", [&](const Json& v) { m.BumpAmount = readFloat(v); });
    readKey(json, "BumpMapType", [&](const Json& v) { m.BumpMapType = readInt(v); });
    readKey(json, "Roughness", [&](const Json& v) { m.Roughness = readFloat(v); });
    readKey(json, "RoughnessTexture", [&](const Json& v) { readRecord(v, m.RoughnessTexture); });
    readKey(json, "Metallic", [&](const Json& v) { m.Metallic = readFloat(v); });
    readKey(json, "Specular", [&](const Json& v) { m.Specular = readFloat(v); });
    readKey(json, "Refraction", [&](const Json& v) { m.Refraction = readFloat(v); });
    readKey(json, "GrassParameters", [&](const Json& v) { readRecord(v, m.GrassParameters); });
    readKey(json, "WaterParameters", [&](const Json& v) { readRecord(v, m.WaterParameters); });
}

} // namespace Vistrel

namespace Vistrel::FileFormats::ExchangeableMaterials {

namespace {

// One JSON value from the start of the text; what follows it is not examined.
template <typename Json>
Json parseFirstValue(const std::string& text)
{
    std::istringstream stream(text);
    Json value;
    stream >> value;
    return value;
}

} // namespace

std::string ExchangeableMaterialSerializer::Serialize(const ExchangeableMaterial& material)
{
    const nlohmann::ordered_json json = material;
    return json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::strict);
}

ExchangeableMaterial ExchangeableMaterialSerializer::DeserializeUnsanitized(std::string text)
{
    try {
        const auto json = parseFirstValue<nlohmann::ordered_json>(text);
        ExchangeableMaterial material;
        from_json(json, material);
        return material;
    } catch (const std::exception&) {
        throw std::runtime_error(WrongFormat);
    }
}

ExchangeableMaterial ExchangeableMaterialSerializer::Deserialize(std::string text)
{
    ExchangeableMaterial material;
    try {
        auto json = parseFirstValue<nlohmann::json>(text);
        bool repaired = false;
        for (const auto& task : PreDeserialization_SanitizationActions) {
            if (task.SanitizationRequired(json)) {
                task.Sanitize(json);
                repaired = true;
            }
        }
        if (repaired) {
            from_json(json, material);
        } else {
            material = DeserializeUnsanitized(std::move(text));
        }
        for (const auto& task : PostDeserialization_SanitizationActions) {
            if (task.SanitizationRequired(material)) {
                task.Sanitize(material);
            }
        }
    } catch (const std::exception&) {
        throw std::runtime_error(WrongFormat);
    }
    material.Version = 1;
    return material;
}

} // namespace Vistrel::FileFormats::ExchangeableMaterials
