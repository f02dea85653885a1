/*
 * Copies world records field by field into the plain structs the renderer takes, forcing
 * enumeration numbers outside a given range to 0 and clamping ids read from text to int. Nested
 * records go through the same family of overloads: a material converts its water and grass parts,
 * a texture set its four slots. File and profile texts become heap copies held by raw pointer,
 * which someone has to release, either through the free functions or by converting into a holder
 * whose destructor calls them. Geometry instead points into its holder's vectors, so the holder
 * must outlive any use of the struct.
 */
#include "world/ModelAPIConvertions.h"

#include <cstdlib>
#include <cwchar>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "text/String.h"

namespace Vistrel::ModelAPIConvertions {

namespace {

// Through the enumeration's number, kept when within minimum..maximum, else 0.
template <class E>
std::uint32_t enumeration(E value, std::int64_t maximum, std::int64_t minimum = 0)
{
    // Widened to a signed 64-bit number before comparing, so a negative value is caught: -1 cast
    // straight to 32 unsigned bits would be 4294967295, here it gives 0.
    auto const number = static_cast<std::int64_t>(value);
    return number >= minimum && number <= maximum ? static_cast<std::uint32_t>(number) : 0u;
}

// The wide text of a UTF-8 text; throws std::range_error for text that is not UTF-8.
std::wstring wide(std::string const& text)
{
    String const checked(text);
    std::wstring converted = checked.wide().str();
    // U+FFFD in the result is taken as the mark of undecodable bytes, unless the source itself
    // holds that character, whose UTF-8 form is EF BF BD.
    if (converted.find(L'\xFFFD') != std::wstring::npos && text.find("\xEF\xBF\xBD") == std::string::npos) {
        throw std::range_error("not UTF-8: " + text);
    }
    return converted;
}

// A text the renderer may keep until it is released with free(); null for an empty text.
wchar_t* duplicate(std::string const& text)
{
    std::wstring const converted = wide(text);
    // wcsdup allocates with malloc, which is why release() uses free() and not delete.
    return converted.empty() ? nullptr : ::wcsdup(converted.c_str());
}

// Takes the pointer by reference to null it, so releasing the same field twice is harmless: free()
// ignores null.
void release(wchar_t const*& text)
{
    std::free(const_cast<wchar_t*>(text));
    text = nullptr;
}

} // namespace

int convertId(std::string const& text)
{
    std::istringstream stream(text);
    // Blank text ends the extraction before anything is stored, so this initial 0 is what the
    // failure branch then sees.
    long long value = 0;
    stream >> value;
    if (stream.fail()) {
        // Out of range gives the limit the stream stopped at; no number gives 0.
        if (value == std::numeric_limits<long long>::max() || value == std::numeric_limits<long long>::min()) {
            return value > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
        }
        return 0;
    }
    // Reading into the wider type lets "3000000000" arrive intact and become 2147483647; a bare
    // cast would turn it into -1294967296.
    if (value > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (value < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

// Appends to the vectors without clearing them, so out must be a fresh holder; a second conversion
// into it would add to the first model's buffers.
void convert(RendererApi::IVistrelWorldApi::CreateModelFromGeometryData const& data, ModelGeometryParamsData& out)
{
    auto const& geometry = data.modelDataParams;
    out.id = convertId(data.modelId);
    for (auto const& v : geometry.vertexBuffer) {
        out.vertices.push_back(VertexBufferApi{v.value[0], v.value[1], v.value[2]});
    }
    for (auto const& uv : geometry.uvBuffer) {
        out.uvs.push_back(UvBufferApi{uv.value[0], uv.value[1]});
    }
    for (auto const& uv : geometry.uvBacksidesBuffer) {
        out.backsideUvs.push_back(UvBufferApi{uv.value[0], uv.value[1]});
    }
    for (auto const& n : geometry.normalBuffer) {
        out.normals.push_back(NormalBufferApi{n.value[0], n.value[1], n.value[2]});
    }
    for (auto const& i : geometry.indexBuffer) {
        out.indices.push_back(i.value);
    }
    for (auto const& group : geometry.materialIndexBuffer) {
        MaterialIndexGroupApi converted;
        converted.startIndex = group.startIndex;
        converted.numIndices = group.numIndices;
        converted.frontFaceMaterialID = static_cast<std::uint32_t>(group.frontFaceMaterialID);
        converted.backFaceMaterialID = static_cast<std::uint32_t>(group.backFaceMaterialID);
        out.materialGroups.push_back(converted);
    }
    // The pointers are taken only now that every vector is full, since a later push_back could
    // reallocate and leave them dangling. Sizes count elements, not bytes.
    ModelGeometryParams& p = out.params;
    p.vertexBuffer = out.vertices.data();
    p.vertexBufferSize = out.vertices.size();
    p.uvBuffer = out.uvs.data();
    p.uvBufferSize = out.uvs.size();
    p.uvBacksidesBuffer = out.backsideUvs.data();
    p.uvBacksidesBufferSize = out.backsideUvs.size();
    p.normalBuffer = out.normals.data();
    p.normalBufferSize = out.normals.size();
    p.indexBuffer = out.indices.data();
    p.indexBufferSize = out.indices.size();
    p.materialIndexBuffer = out.materialGroups.data();
    p.materialIndexBufferSize = out.materialGroups.size();
    p.decalBuffer = out.decals.data();
    // No decals are converted, so the count is a fixed 0.
    p.decalBufferSize = 0;
    p.modelUsageType = enumeration(geometry.familyClass, 31);
    p.billboardFlags = enumeration(geometry.billboardFlags, 2);
}

::ModelInstanceParams convert(RendererApi::IVistrelWorldApi::AddModelInstanceData const& data)
{
    ::ModelInstanceParams params;
    // The nine values keep their order and scale; for models made from assets,
    // VistrelWorldApiCore::toWorldFrame adjusts the result afterwards.
    for (int i = 0; i < 9; ++i) {
        params.rotationScale.data[i] = data.modelInstanceParams.rotationScale[static_cast<std::size_t>(i)];
    }
    for (int i = 0; i < 3; ++i) {
        params.translation.data[i] = data.modelInstanceParams.translation[static_cast<std::size_t>(i)];
    }
    return params;
}

} // namespace Vistrel::ModelAPIConvertions

namespace Vistrel::ModelAPIConvertions {

::ApiMaterialParams convert(RendererApi::MaterialParameter const& m)
{
    ::ApiMaterialParams p;
    p.doubleSided = m.doubleSided;
    p.opacity = m.opacity;
    p.diffuseColor = {{m.diffuseColorR, m.diffuseColorG, m.diffuseColorB, 1.0f}};
    p.imageFade = m.imageFade;
    // The fourth component carries the emissive strength, where the diffuse and tint colours have
    // a constant 1.
    p.emissiveColor = {{m.emissiveColorR, m.emissiveColorG, m.emissiveColorB, m.emissiveStrength}};
    p.tintColor = {{m.tintColorR, m.tintColorG, m.tintColorB, 1.0f}};
    p.roughness = m.roughness;
    p.bumpAmount = m.bumpAmount;
    p.metallic = m.metallic;
    p.specular = m.specular;
    p.refraction = m.refraction;
    p.materialType = enumeration(m.materialType, 4);
    p.bumpMapKind = enumeration(m.bumpMapKind, 3);
    p.waterParams = convert(m.waterParams);
    p.grassParams = convert(m.grassParams);
    p.isSolidGlass = m.isSolidGlass;
    return p;
}

::ApiWaterParams convert(RendererApi::WaterParams const& w)
{
    ::ApiWaterParams p;
    p.waterColor = {{w.WaterColorR, w.WaterColorG, w.WaterColorB, w.WaterColorA_DUMMY}};
    p.overrideWindDirection = w.OverrideWindDirection;
    p.windDirection = {{w.WindDirectionX, w.WindDirectionY}};
    p.waveHeight = w.WaveHeight;
    p.waveScale = w.WaveScale;
    p.causticsIntensity = w.CausticsIntensity;
    return p;
}

::ApiGrassParams convert(RendererApi::GrassParams const& g)
{
    ::ApiGrassParams p;
    // Fixed, not read from the source record.
    p.geometryType = 0;
    p.textureType = static_cast<std::int32_t>(enumeration(g.textureType, 1));
    p.density = g.Density;
    p.height = g.Height;
    p.heightVariation = g.HeightVariation;
    p.windMultiplier = g.WindMultiplier;
    p.drawDistanceMultiplier = g.DrawDistanceMultiplier;
    return p;
}

::ApiTextureSlotParams convert(RendererApi::TextureSlotParams const& slot)
{
    ::ApiTextureSlotParams p;
    for (int i = 0; i < 9; ++i) {
        p.transformation.data[i] = slot.Transformation[static_cast<std::size_t>(i)];
    }
    p.isInverted = slot.IsInverted;
    p.brightness = slot.Brightness;
    p.source = enumeration(slot.Source, 7);
    // The only allocation here, and the last step that can throw, so a failed conversion leaves no
    // text behind.
    p.file = duplicate(slot.File);
    return p;
}

::ApiTextureParams convert(RendererApi::TextureParams const& t)
{
    ::ApiTextureParams p;
    // Each converted slot owns its text through a raw pointer. If the bump slot throws, the albedo
    // text must be freed here, as the caller never receives p. Slots not reached yet must hold a
    // null file for this to work.
    try {
        p.albedo = convert(t.DiffuseTexture);
        p.bump = convert(t.BumpTexture);
        p.roughness = convert(t.RoughnessTexture);
        p.mask = convert(t.MaskTexture);
    } catch (...) {
        freeApiTextureParamsData(p);
        throw;
    }
    return p;
}

::LightParams convert(RendererApi::IVistrelWorldApi::AddLightData const& data)
{
    auto const& l = data.lightParams;
    ::LightParams p;
    p.x = l.x;
    p.y = l.y;
    p.z = l.z;
    p.red = l.red;
    p.green = l.green;
    p.blue = l.blue;
    p.alpha = l.alpha;
    p.intensity = l.intensity;
    // Both light enumerations start at 1, so 0 in the result stands only for a value out of range:
    // a distribution of 4 gives 0, a shape of 4 stays 4.
    p.lightDistribution = static_cast<std::int32_t>(enumeration(l.lightDistribution, 3, 1));
    p.lightShape = static_cast<std::int32_t>(enumeration(l.lightShape, 4, 1));
    p.beamAngle = l.beamAngle;
    for (int i = 0; i < 9; ++i) {
        p.rotation.data[i] = l.rotation[i];
    }
    p.shapeParam1 = l.shapeParam1;
    p.shapeParam2 = l.shapeParam2;
    p.lightProfilePath = duplicate(l.lightProfilePath);
    return p;
}

void freeApiTextureParamsData(::ApiTextureParams& params)
{
    // A slot that gains a file text has to be listed here too, or its text leaks.
    for (::ApiTextureSlotParams* slot : {&params.albedo, &params.bump, &params.roughness, &params.mask}) {
        freeApiTextureSlotParamsData(*slot);
    }
}

void freeApiTextureSlotParamsData(::ApiTextureSlotParams& params)
{
    release(params.file);
}

void freeApiLightParams(::LightParams& params)
{
    release(params.lightProfilePath);
}

// Runs for a holder that was never filled as well, which relies on the file pointers starting out
// null.
MaterialParamsData::~MaterialParamsData()
{
    freeApiTextureParamsData(textures);
}

LightParamsData::~LightParamsData()
{
    freeApiLightParams(light);
}

void convert(RendererApi::IVistrelWorldApi::AddMaterialData const& data, MaterialParamsData& out)
{
    out.material = convert(data.mparams);
    // Frees the texts of an earlier conversion before they are overwritten. It also nulls the
    // pointers, so if the next line throws, the destructor finds nothing to free twice;
    // out.material is already the new one by then.
    freeApiTextureParamsData(out.textures);
    out.textures = convert(data.texParams);
}

void convert(RendererApi::IVistrelWorldApi::AddLightData const& data, LightParamsData& out)
{
    // Same order as for materials: release and null first, then convert, so a throw leaves a null
    // path for the destructor.
    freeApiLightParams(out.light);
    out.light = convert(data);
}

} // namespace Vistrel::ModelAPIConvertions
