#pragma once

#include "Include/Shared/Assets/AssetSourceType.h"
#include "Include/Shared/RendererApi/MaterialParameter.h"
#include "Include/Shared/RendererApi/TextureParams.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Vistrel::RendererApi {

// The world interface: how the plug-in feeds the application with the host model. Each
// operation travels as the task "VistrelWorldApi::<operation>" carrying its one argument.
// Models and instances are named by the decimal text of an unsigned 32-bit number; materials
// and lights by signed 32-bit numbers.
class IVistrelWorldApi {
public:
    // A model's usage category, 0 to 31; 64 bits wide on the link.
    enum class ModelUsageType : std::uint64_t {
        None = 0,
    };

    // Billboard bits 1 and 2; unsigned 32-bit on the link.
    enum class BillboardTypeFlagBits : std::uint32_t {
        None = 0,
        Billboard = 1,
        UvAtlasBillboard = 2,
    };

    // How a light spreads, 0 to 3; signed 32-bit on the link.
    enum class LightDistribution : std::int32_t {
        Undefined = 0,
        Point = 1,
        Hemispherical = 2,
        Spot = 3,
    };

    // The emitting shape of a light, 0 to 4; signed 32-bit on the link.
    enum class LightShape : std::int32_t {
        Undefined = 0,
        Point = 1,
        Line = 2,
        Rect = 3,
        Disc = 4,
    };

    // Buffer elements: each holds one unnamed value.
    struct VertexBufferApi {
        std::array<float, 3> value{};
    };
    struct UvBufferApi {
        std::array<float, 2> value{};
    };
    struct NormalBufferApi {
        std::array<float, 3> value{};
    };
    struct IndexBufferApi {
        unsigned int value = 0;
    };

    // A run of the index buffer with the materials of its faces; 16 bytes on the link.
    struct MaterialIndexGroupApi {
        unsigned int startIndex = 0;
        unsigned int numIndices = 0;
        int frontFaceMaterialID = 0;
        // −1: the back side has no material.
        int backFaceMaterialID = -1;
    };

    struct ModelGeometryParams {
        std::vector<VertexBufferApi> vertexBuffer;
        std::vector<UvBufferApi> uvBuffer;
        std::vector<UvBufferApi> uvBacksidesBuffer;
        std::vector<NormalBufferApi> normalBuffer;
        std::vector<IndexBufferApi> indexBuffer;
        std::vector<MaterialIndexGroupApi> materialIndexBuffer;
        ModelUsageType familyClass = ModelUsageType::None;
        BillboardTypeFlagBits billboardFlags = BillboardTypeFlagBits::None;
    };

    // Where an instance stands: the 3×3 rotation-and-scale part and the translation; 48 bytes.
    struct ModelInstanceParams {
        std::array<float, 9> rotationScale{};
        std::array<float, 3> translation{};
    };

    struct LightParams {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        float red = 0.0f;
        float green = 0.0f;
        float blue = 0.0f;
        float alpha = 0.0f;
        float intensity = 0.0f;
        LightDistribution lightDistribution = LightDistribution::Undefined;
        LightShape lightShape = LightShape::Undefined;
        // Opening angle of a spot light.
        float beamAngle = 0.0f;
        // 3×3 orientation of the light.
        float rotation[9] = {};
        float shapeParam1 = 0.0f;
        float shapeParam2 = 0.0f;
        // Path of an IES light profile file, UTF-8; empty when the light has none.
        std::string lightProfilePath;
    };

    struct CreateModelFromAssetFileData {
        std::string modelId;
        // GUID text of the asset.
        std::string assetGuid;
        Assets::AssetSourceType sourceType = Assets::AssetSourceType::Remote;
    };

    struct CreateModelFromGeometryData {
        std::string modelId;
        ModelGeometryParams modelDataParams;
    };

    struct RemoveModelData {
        std::string modelId;
    };

    struct AddModelInstanceData {
        std::string modelId;
        std::string instanceId;
        ModelInstanceParams modelInstanceParams;
    };

    struct RemoveModelInstanceData {
        std::string modelId;
        std::string instanceId;
    };

    struct AddMaterialData {
        // The material's number, referred to by the material groups.
        int id = 0;
        MaterialParameter mparams;
        TextureParams texParams;
    };

    struct RemoveMaterialData {
        int id = 0;
    };

    struct AddLightData {
        int lightVistrelId = 0;
        LightParams lightParams;
    };

    struct RemoveLightData {
        int lightVistrelId = 0;
    };

    virtual void BeginUpdateWorld() = 0;
    virtual void EndUpdateWorld() = 0;
    virtual void UpdateWorld() = 0;
    virtual void ClearWorld() = 0;
    virtual void CreateModelFromAssetFile(const CreateModelFromAssetFileData& data) = 0;
    virtual void CreateModelFromGeometry(const CreateModelFromGeometryData& data) = 0;
    virtual void RemoveModel(const RemoveModelData& data) = 0;
    virtual void AddModelInstance(const AddModelInstanceData& data) = 0;
    virtual void RemoveModelInstance(const RemoveModelInstanceData& data) = 0;
    virtual void AddMaterial(const AddMaterialData& data) = 0;
    virtual void RemoveMaterial(const RemoveMaterialData& data) = 0;
    virtual void AddLight(const AddLightData& data) = 0;
    virtual void RemoveLight(const RemoveLightData& data) = 0;
    virtual void WaitForNumFramesRendered(const unsigned long long& numFrames) = 0;

protected:
    // Never deleted through the interface.
    ~IVistrelWorldApi() = default;
};

} // namespace Vistrel::RendererApi
