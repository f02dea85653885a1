/*
 * Turns the data records of world calls into text through overloads of describe, so that two runs
 * can be compared as plain lists of strings. Each line starts with the call's name and a space,
 * which the tests use as a search prefix. Buffers pass through summary, which relies on hashBytes,
 * and short float arrays through numbers. A field takes part in the comparison only if its
 * describe writes it, so a new field of a record has to be added here too.
 */
#pragma once

// One line of text per world-interface call, the same at both ends of the export tests: the
// recording world interface in the test program and the application end in its own process
// write these lines, so a comparison of the two shows that every record arrived unchanged.
// Buffers are summarised by their length and a hash of their bytes.

#include "Include/Shared/RendererApi/IVistrelWorldApi.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Vistrel::ExportTesting {

using WorldApi = RendererApi::IVistrelWorldApi;

// Each byte is XORed in before the multiplication, so the order of the bytes counts; the unsigned
// product wraps by definition. A size of 0 reads nothing and returns `hash` unchanged, so the null
// data() of an empty vector is fine.
inline std::uint64_t hashBytes(const void* data, std::size_t size, std::uint64_t hash = 1469598103934665603ull)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return hash;
}

// The raw bytes of the elements are hashed, so T must hold plain values: pointers or padding could
// differ between two processes. The number before '#' counts elements, not bytes, and the floor
// test adds those numbers up.
template <class T>
std::string summary(const std::vector<T>& values)
{
    char text[64];
    std::snprintf(text, sizeof text, "%zu#%016llx", values.size(),
                  static_cast<unsigned long long>(hashBytes(values.data(), values.size() * sizeof(T))));
    return text;
}

// Joins the values with commas at four decimals: {1, 0.5} gives "1.0000,0.5000". Differences too
// small to change the fourth decimal do not show.
inline std::string numbers(const float* values, std::size_t count)
{
    std::string text;
    char one[32];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(one, sizeof one, "%s%.4f", i == 0 ? "" : ",", static_cast<double>(values[i]));
        text += one;
    }
    return text;
}

inline std::string describe(const WorldApi::CreateModelFromGeometryData& data)
{
    const WorldApi::ModelGeometryParams& p = data.modelDataParams;
    // Ranges are written out rather than hashed, so a mismatch can be read: six indices from 0
    // with front material 2 and back material 1 give " 0:6:2:1".
    std::string groups;
    for (const auto& group : p.materialIndexBuffer) {
        groups += " " + std::to_string(group.startIndex) + ":" + std::to_string(group.numIndices) + ":"
                  + std::to_string(group.frontFaceMaterialID) + ":" + std::to_string(group.backFaceMaterialID);
    }
    return "CreateModelFromGeometry " + data.modelId + " v=" + summary(p.vertexBuffer) + " n=" + summary(p.normalBuffer)
           + " uv=" + summary(p.uvBuffer) + " uvb=" + summary(p.uvBacksidesBuffer) + " i=" + summary(p.indexBuffer)
           + " usage=" + std::to_string(static_cast<std::uint64_t>(p.familyClass))
           + " billboard=" + std::to_string(static_cast<std::uint32_t>(p.billboardFlags)) + " groups=" + groups;
}

inline std::string describe(const WorldApi::AddModelInstanceData& data)
{
    return "AddModelInstance " + data.modelId + " " + data.instanceId
           + " r=" + numbers(data.modelInstanceParams.rotationScale.data(), 9)
           + " t=" + numbers(data.modelInstanceParams.translation.data(), 3);
}

inline std::string describe(const WorldApi::AddMaterialData& data)
{
    const RendererApi::MaterialParameter& m = data.mparams;
    // numbers receives only a pointer, so the count passed below has to be kept equal to the
    // length of this array by hand.
    const float values[] = {m.opacity,   m.diffuseColorR, m.diffuseColorG, m.diffuseColorB,
                            m.roughness, m.metallic,      m.specular};
    // The mask's source has to stay directly behind its file name, since the hedge check searches
    // for the two as one piece of text.
    return "AddMaterial " + std::to_string(data.id) + " " + numbers(values, 7)
           + " type=" + std::to_string(static_cast<int>(m.materialType))
           + " diffuse=" + data.texParams.DiffuseTexture.File + " mask=" + data.texParams.MaskTexture.File
           + " from=" + std::to_string(static_cast<int>(data.texParams.MaskTexture.Source));
}

inline std::string describe(const WorldApi::AddLightData& data)
{
    const WorldApi::LightParams& l = data.lightParams;
    // The order is part of the line's format; the count of 10 below must follow any change to this
    // list.
    const float values[] = {l.x,    l.y,         l.z,           l.red,         l.green,
                            l.blue, l.intensity, l.shapeParam1, l.shapeParam2, l.beamAngle};
    return "AddLight " + std::to_string(data.lightVistrelId) + " " + numbers(values, 10)
           + " kind=" + std::to_string(static_cast<int>(l.lightDistribution)) + "/"
           + std::to_string(static_cast<int>(l.lightShape)) + " rotation=" + numbers(l.rotation, 9);
}

inline std::string describe(const WorldApi::CreateModelFromAssetFileData& data)
{
    return "CreateModelFromAssetFile " + data.modelId + " " + data.assetGuid + " "
           + std::to_string(static_cast<int>(data.sourceType));
}

inline std::string describe(const WorldApi::RemoveModelData& data)
{
    return "RemoveModel " + data.modelId;
}
inline std::string describe(const WorldApi::RemoveModelInstanceData& data)
{
    return "RemoveModelInstance " + data.modelId + " " + data.instanceId;
}
inline std::string describe(const WorldApi::RemoveMaterialData& data)
{
    return "RemoveMaterial " + std::to_string(data.id);
}
inline std::string describe(const WorldApi::RemoveLightData& data)
{
    return "RemoveLight " + std::to_string(data.lightVistrelId);
}

} // namespace Vistrel::ExportTesting
