/*
 * Turns a material record into XML text and back, and keeps that text in an attribute dictionary
 * of the host material. WriteTo goes through Serialize, where put picks a toString overload for
 * each field. ReadFrom goes through Deserialize, which parses the text, brings the tree up to the
 * current version step by step and hands it to DeserializeXml, where getValue picks the matching
 * convert overload and complete fills in missing parts. Parsing and conversion errors are logged
 * and give no record.
 */
#include "attributes/SketchupMaterialAttributeSerializer.h"

#include "api/IAttributeDictionary.h"
#include "api/IMaterial.h"
#include "log/ILogger.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace Vistrel::Sketchup::Plugin::Export {

namespace {

using RendererApi::BumpMapKind;

// The index of each name must equal the numeric value of its enumerator, because enumText and
// enumValue convert by position. The names are also the stored format, so renaming one makes
// existing texts unreadable unless an upgrade step rewrites them.
constexpr const char* MaterialTypeNames[] = {"GENERIC",   "GRASS",  "WATER",           "FOLIAGE",
                                             "CLEARCOAT", "CARPET", "SELF_ILLUMINATED"};
constexpr const char* BumpMapKindNames[] = {"UNDEFINED", "BUMP", "NORMAL", "DISPLACEMENT"};
constexpr const char* TextureSourceNames[] = {"SKETCHUP", "TEXTURE_PATH_ABSOLUTE"};

// N is deduced from the table, so the range check follows when a name is added. With the seven
// material types, 6 gives SELF_ILLUMINATED and 7 throws.
template <std::size_t N>
std::string enumText(const char* const (&names)[N], int value, const char* illegal)
{
    if (value < 0 || static_cast<std::size_t>(value) >= N) {
        throw std::runtime_error(illegal);
    }
    return names[value];
}

// The match is exact and case-sensitive: GRASS gives 1, while grass throws, which makes
// Deserialize drop the whole record.
template <std::size_t N>
int enumValue(const char* const (&names)[N], const std::string& text, const char* wrong)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (text == names[i]) {
            return static_cast<int>(i);
        }
    }
    throw std::runtime_error(wrong + text);
}

std::string numberText(double value, int precision)
{
    std::ostringstream stream;
    stream.precision(precision);
    stream << value;
    return stream.str();
}

// Seventeen significant digits let a finite double be read back as the same value; for the float
// overload below, nine are enough.
std::string toString(double value)
{
    return numberText(value, 17);
}
std::string toString(float value)
{
    return numberText(value, 9);
}
std::string toString(bool value)
{
    return value ? "true" : "false";
}
std::string toString(const Media::Color& value)
{
    return value.ConvertToString();
}
std::string toString(const std::string& value)
{
    return value;
}
std::string toString(SketchupMaterialType value)
{
    return enumText(MaterialTypeNames, static_cast<int>(value), "Illeal SketchupMaterialType");
}
std::string toString(BumpMapKind value)
{
    return enumText(BumpMapKindNames, static_cast<int>(value), "Illeal BumpMapKind");
}
std::string toString(SketchupTextureSource value)
{
    return enumText(TextureSourceNames, static_cast<int>(value), "Illeal SketchupTextureSource");
}

// Text that does not start with a number gives 0 rather than an error, and 2.5 cm reads as 2.5.
void convert(const std::string& text, double& value)
{
    std::istringstream stream(text);
    double read = 0.0;
    stream >> read;
    value = read;
}
// Unlike the double version, std::stof throws when the text holds no number or one out of range,
// so a bad float makes Deserialize fail as a whole.
void convert(const std::string& text, float& value)
{
    value = std::stof(text);
}
bool boolFrom(const std::string& text)
{
    if (text == "true" || text == "false") {
        return text == "true";
    }
    throw std::runtime_error("Wrong bool: " + text);
}
void convert(const std::string& text, bool& value)
{
    value = boolFrom(text);
}
void convert(const std::string& text, Media::Color& value)
{
    value = Media::ColorFromString(text);
}
void convert(const std::string& text, std::string& value)
{
    value = text;
}
void convert(const std::string& text, SketchupMaterialType& value)
{
    value = static_cast<SketchupMaterialType>(enumValue(MaterialTypeNames, text, "Wrong SketchupMaterialType: "));
}
void convert(const std::string& text, BumpMapKind& value)
{
    value = static_cast<BumpMapKind>(enumValue(BumpMapKindNames, text, "Wrong BumpMapKind: "));
}
void convert(const std::string& text, SketchupTextureSource& value)
{
    value = static_cast<SketchupTextureSource>(enumValue(TextureSourceNames, text, "Wrong SketchupTextureSource: "));
}

// Reads the first child of that name when there is one; a missing child leaves the value.
template <class T>
void getValue(const pugi::xml_node& element, const char* name, T& value)
{
    // A child that exists but is empty is still converted: a string becomes empty, a double
    // becomes 0, and a bool, float or enumeration throws.
    if (const pugi::xml_node child = element.child(name)) {
        convert(child.text().get(), value);
    }
}

// Appends without replacing a child of the same name, and getValue reads the first one. A toString
// overload for a built-in type must be declared above this template, as argument-dependent lookup
// cannot find it later.
template <class T>
void put(pugi::xml_node& element, const char* name, const T& value)
{
    element.append_child(name).append_child(pugi::node_pcdata).set_value(toString(value).c_str());
}

// The three sub-records: written only when present; read as a new zero-filled record when the
// element is there.
void serialize(pugi::xml_node& root, const char* name, const std::shared_ptr<SketchupTexture>& texture)
{
    if (!texture) {
        return;
    }
    pugi::xml_node element = root.append_child(name);
    put(element, "Source", texture->Source);
    put(element, "Filepath", texture->Filepath);
    put(element, "Brightness", texture->Brightness);
    put(element, "IsInverted", texture->IsInverted);
    put(element, "UseExplicitTransformation", texture->UseExplicitTransformation);
    put(element, "Width", texture->Width);
    put(element, "Height", texture->Height);
    put(element, "Rotation", texture->Rotation);
}

void serialize(pugi::xml_node& root, const char* name, const std::shared_ptr<SketchupWaterMaterial>& water)
{
    if (!water) {
        return;
    }
    pugi::xml_node element = root.append_child(name);
    put(element, "WaterColor", water->WaterColor);
    put(element, "OverrideWindSettings", water->OverrideWindSettings);
    put(element, "WindIntensity", water->WindIntensity);
    put(element, "WindDirectionAngle", water->WindDirectionAngle);
    put(element, "WaveHeight", water->WaveHeight);
    put(element, "WaveScale", water->WaveScale);
    put(element, "CausticsIntensity", water->CausticsIntensity);
}

void serialize(pugi::xml_node& root, const char* name, const std::shared_ptr<SketchupGrassMaterial>& grass)
{
    if (!grass) {
        return;
    }
    pugi::xml_node element = root.append_child(name);
    put(element, "Height", grass->Height);
    put(element, "HeightVariation", grass->HeightVariation);
}

void deserialize(const pugi::xml_node& root, const char* name, std::shared_ptr<SketchupTexture>& texture)
{
    const pugi::xml_node element = root.child(name);
    if (!element) {
        return;
    }
    texture = std::make_shared<SketchupTexture>();
    getValue(element, "Source", texture->Source);
    getValue(element, "Filepath", texture->Filepath);
    getValue(element, "Brightness", texture->Brightness);
    getValue(element, "IsInverted", texture->IsInverted);
    getValue(element, "UseExplicitTransformation", texture->UseExplicitTransformation);
    getValue(element, "Width", texture->Width);
    getValue(element, "Height", texture->Height);
    getValue(element, "Rotation", texture->Rotation);
}

void deserialize(const pugi::xml_node& root, const char* name, std::shared_ptr<SketchupWaterMaterial>& water)
{
    const pugi::xml_node element = root.child(name);
    if (!element) {
        return;
    }
    // An element that is there, however incomplete, gives a record, so complete will not put its
    // water defaults in for fields missing from it.
    water = std::make_shared<SketchupWaterMaterial>();
    getValue(element, "WaterColor", water->WaterColor);
    getValue(element, "OverrideWindSettings", water->OverrideWindSettings);
    getValue(element, "WindIntensity", water->WindIntensity);
    getValue(element, "WindDirectionAngle", water->WindDirectionAngle);
    getValue(element, "WaveHeight", water->WaveHeight);
    getValue(element, "WaveScale", water->WaveScale);
    getValue(element, "CausticsIntensity", water->CausticsIntensity);
}

void deserialize(const pugi::xml_node& root, const char* name, std::shared_ptr<SketchupGrassMaterial>& grass)
{
    const pugi::xml_node element = root.child(name);
    if (!element) {
        return;
    }
    grass = std::make_shared<SketchupGrassMaterial>();
    getValue(element, "Height", grass->Height);
    getValue(element, "HeightVariation", grass->HeightVariation);
}

// The node is passed by value but is only a handle, so the change lands in the caller's tree.
void setText(pugi::xml_node element, const std::string& text)
{
    element.text().set(text.c_str());
}

// The missing parts a record of its type always has.
void complete(SketchupMaterial& record)
{
    // CARPET uses the same parameters as GRASS and so gets the same defaults. Parameters that were
    // read are left as they are.
    const bool grassy = record.Type == SketchupMaterialType::GRASS || record.Type == SketchupMaterialType::CARPET;
    if (grassy && !record.GrassParameters) {
        record.GrassParameters = std::make_shared<SketchupGrassMaterial>();
        // The float literal is widened, so the default is about 0.30000001192 and not the double
        // 0.3; the two compare unequal.
        record.GrassParameters->Height = static_cast<double>(0.3f);
        record.GrassParameters->HeightVariation = static_cast<double>(0.3f);
    }
    if (record.Type == SketchupMaterialType::WATER && !record.WaterParameters) {
        auto water = std::make_shared<SketchupWaterMaterial>();
        water->WaterColor = Media::Color{255, 255, 255, 255};
        // Water made here does not override the wind, whereas stored water parameters from before
        // version 3 get true in SetOverrideWindSettingsDefault.
        water->OverrideWindSettings = false;
        water->WindIntensity = 0.1f;
        water->WindDirectionAngle = 0.0f;
        water->WaveHeight = 0.5f;
        water->WaveScale = 0.5f;
        water->CausticsIntensity = 0.5f;
        record.WaterParameters = water;
    }
    if (record.BumpMapType == BumpMapKind::Undefined && record.BumpTexture) {
        record.BumpMapType = BumpMapKind::Bump;
    }
    // Only GENERIC changes: with an EmissiveStrength of 0.5 it becomes SELF_ILLUMINATED, while a
    // CLEARCOAT of the same strength keeps its type.
    if (record.Type == SketchupMaterialType::GENERIC && record.EmissiveStrength > 0.0) {
        record.Type = SketchupMaterialType::SELF_ILLUMINATED;
    }
}

} // namespace

// Slot n holds the step from version n - 1 to n; slot 0 is empty because no step leads to version
// 0. Raising Version without adding a step leaves the last slot an empty std::function, whose call
// throws, so older texts could no longer be read.
SketchupMaterialAttributeSerializer::SketchupMaterialAttributeSerializer(ILogger& logger)
    : m_logger(logger)
    , m_upgrades{nullptr, &ConvertGlossyToRoughness, &ConvertGrassParameters, &SetOverrideWindSettingsDefault,
                 &ConvertBumpMapKind}
{
}

// Stamps the text with the current Version, which keeps Deserialize from applying the upgrade
// steps to it. The record must not be null.
std::string SketchupMaterialAttributeSerializer::Serialize(const std::shared_ptr<SketchupMaterial>& record)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child(ClassName);
    root.append_attribute("xmlns:xsd") = "http://www.w3.org/2001/XMLSchema";
    root.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
    root.append_attribute("xsi:type") = ClassName;
    root.append_attribute(VersionAttributeName) = std::to_string(Version).c_str();
    const SketchupMaterial& m = *record;
    put(root, "Type", m.Type);
    put(root, "DoubleSided", m.DoubleSided);
    put(root, "Opacity", m.Opacity);
    put(root, "DiffuseColor", m.DiffuseColor);
    put(root, "ImageFade", m.ImageFade);
    put(root, "EmissiveColor", m.EmissiveColor);
    put(root, "EmissiveStrength", m.EmissiveStrength);
    put(root, "TintColor", m.TintColor);
    put(root, "Roughness", m.Roughness);
    put(root, "BumpAmount", m.BumpAmount);
    put(root, "NormalMapIntensity", m.NormalMapIntensity);
    put(root, "Metallic", m.Metallic);
    put(root, "Specular", m.Specular);
    put(root, "IndexOfRefraction", m.IndexOfRefraction);
    put(root, "IsSolidGlass", m.IsSolidGlass);
    put(root, "BumpMapType", m.BumpMapType);
    put(root, "TextureWidth", m.TextureWidth);
    put(root, "TextureHeight", m.TextureHeight);
    serialize(root, "DiffuseTexture", m.DiffuseTexture);
    serialize(root, "BumpTexture", m.BumpTexture);
    serialize(root, "RoughnessTexture", m.RoughnessTexture);
    serialize(root, "MaskTexture", m.MaskTexture);
    serialize(root, "WaterParameters", m.WaterParameters);
    serialize(root, "GrassParameters", m.GrassParameters);
    std::ostringstream stream;
    document.save(stream, "  ", pugi::format_indent, pugi::encoding_auto);
    return stream.str();
}

// Expects a tree of the current version and runs no upgrade itself. Absent elements leave the
// defaults of a new record in place, and unknown ones are ignored.
std::shared_ptr<SketchupMaterial> SketchupMaterialAttributeSerializer::DeserializeXml(const pugi::xml_node& root)
{
    auto record = std::make_shared<SketchupMaterial>();
    SketchupMaterial& m = *record;
    getValue(root, "Type", m.Type);
    getValue(root, "DoubleSided", m.DoubleSided);
    getValue(root, "Opacity", m.Opacity);
    getValue(root, "DiffuseColor", m.DiffuseColor);
    getValue(root, "ImageFade", m.ImageFade);
    getValue(root, "EmissiveColor", m.EmissiveColor);
    getValue(root, "EmissiveStrength", m.EmissiveStrength);
    getValue(root, "TintColor", m.TintColor);
    getValue(root, "Roughness", m.Roughness);
    getValue(root, "BumpAmount", m.BumpAmount);
    getValue(root, "NormalMapIntensity", m.NormalMapIntensity);
    getValue(root, "Metallic", m.Metallic);
    getValue(root, "Specular", m.Specular);
    getValue(root, "IndexOfRefraction", m.IndexOfRefraction);
    getValue(root, "IsSolidGlass", m.IsSolidGlass);
    getValue(root, "BumpMapType", m.BumpMapType);
    getValue(root, "TextureWidth", m.TextureWidth);
    getValue(root, "TextureHeight", m.TextureHeight);
    deserialize(root, "DiffuseTexture", m.DiffuseTexture);
    deserialize(root, "BumpTexture", m.BumpTexture);
    deserialize(root, "RoughnessTexture", m.RoughnessTexture);
    deserialize(root, "MaskTexture", m.MaskTexture);
    deserialize(root, "WaterParameters", m.WaterParameters);
    deserialize(root, "GrassParameters", m.GrassParameters);
    // Has to come last, since it decides by the type, textures, sub-records and emissive strength
    // read above.
    complete(m);
    return record;
}

std::shared_ptr<SketchupMaterial> SketchupMaterialAttributeSerializer::Deserialize(const std::string& text) const
{
    // Parsing, the upgrade steps and the conversions all throw into this one block, so a single
    // bad value discards the record instead of giving a half-read one.
    try {
        pugi::xml_document document;
        const pugi::xml_parse_result parsed = document.load_string(text.c_str());
        if (!parsed) {
            throw std::runtime_error(std::string("Material parsing error: \"") + parsed.description()
                                     + "\" (offset: " + std::to_string(parsed.offset) + ")");
        }
        pugi::xml_node root = document.child(ClassName);
        // A missing Version attribute, or one that is not a number, gives 0, so such a text runs
        // through all four steps.
        const int version = std::atoi(root.attribute(VersionAttributeName).value());
        if (version < 0) {
            throw std::runtime_error("Wrong version: " + std::to_string(version));
        }
        // A text of version 2 runs steps 3 and 4; one of version 4 or later runs none and is read
        // as it stands.
        for (int step = version + 1; step <= Version; ++step) {
            m_upgrades[step](root);
        }
        return DeserializeXml(root);
    } catch (const std::exception& error) {
        m_logger.Log(LogLevel::Error,
                     std::string("Material deserialize error: ") + error.what() + "\n>>>\n" + text + "\n<<<\n");
        return nullptr;
    }
}

// Glossiness is the reverse of roughness, so the texture is kept under the new name and a stored
// inversion flag is negated: true becomes false.
void SketchupMaterialAttributeSerializer::ConvertGlossyToRoughness(pugi::xml_node& root)
{
    pugi::xml_node texture = root.child("GlossyTexture");
    if (!texture) {
        return;
    }
    texture.set_name("RoughnessTexture");
    if (pugi::xml_node inverted = texture.child("IsInverted")) {
        setText(inverted, toString(!boolFrom(inverted.text().get())));
    }
}

// Whole numbers become tenths: 5 turns into 0.5. A second run would turn 0.5 into 0, since
// std::stoi stops at the point, so the step must run only on texts below version 2.
void SketchupMaterialAttributeSerializer::ConvertGrassParameters(pugi::xml_node& root)
{
    const pugi::xml_node grass = root.child("GrassParameters");
    for (const char* name : {"Height", "HeightVariation"}) {
        if (pugi::xml_node element = grass.child(name)) {
            setText(element, toString(std::stoi(element.text().get()) / 10.0));
        }
    }
}

void SketchupMaterialAttributeSerializer::SetOverrideWindSettingsDefault(pugi::xml_node& root)
{
    // No water element is created here; complete adds the record later if the type needs one.
    if (pugi::xml_node water = root.child("WaterParameters")) {
        put(water, "OverrideWindSettings", true);
    }
}

// The older names are absent from BumpMapKindNames and would throw in enumValue. Other texts pass
// unchanged and are judged there.
void SketchupMaterialAttributeSerializer::ConvertBumpMapKind(pugi::xml_node& root)
{
    pugi::xml_node kind = root.child("BumpMapType");
    if (!kind) {
        return;
    }
    const std::string text = kind.text().get();
    if (text == "HEIGHT_MAP") {
        setText(kind, "BUMP");
    } else if (text == "NORMAL_MAP") {
        setText(kind, "NORMAL");
    }
}

void SketchupMaterialAttributeSerializer::WriteTo(const std::shared_ptr<SketchupMaterial>& record,
                                                  const std::shared_ptr<SketchupApi::IMaterial>& material) const
{
    // Serialized before the dictionary is requested, so an illegal enumeration value throws
    // without touching the material's attributes.
    const std::string text = Serialize(record);
    material->AttributeDictionary(DictionaryName, true)->SetKey(DataKey, text);
}

std::unique_ptr<SketchupMaterial> SketchupMaterialAttributeSerializer::ReadFrom(SketchupApi::IMaterial& material)
{
    const auto dictionary = material.AttributeDictionary(DictionaryName);
    if (!dictionary) {
        return nullptr;
    }
    const auto text = dictionary->Key(DataKey);
    if (!text) {
        // A dictionary left without our values (an undo of the material's first edit takes them
        // out) is a material without them, as one without the dictionary.
        m_logger.Log(LogLevel::Info, std::string("SketchupMaterialAttributeSerializer::ReadFrom: No key: ") + DataKey);
        return nullptr;
    }
    const auto record = Deserialize(*text);
    // The copy is shallow: it shares the texture, water and grass records with the temporary one,
    // which is released on return.
    return record ? std::make_unique<SketchupMaterial>(*record) : nullptr;
}

} // namespace Vistrel::Sketchup::Plugin::Export
