#pragma once

// The link's world records turned into the renderer's plain records. No units or axes change.

#include <string>
#include <vector>

#include "Include/Shared/RendererApi/IVistrelWorldApi.h"
#include "VistrelMaterialTypes.h"
#include "VistrelModelTypes.h"

namespace Vistrel::ModelAPIConvertions {

// A converted model: the renderer's record points into the buffers held here.
struct ModelGeometryParamsData {
    int id = 0;
    ::ModelGeometryParams params;
    std::vector<::VertexBufferApi> vertices;
    std::vector<::UvBufferApi> uvs;
    std::vector<::UvBufferApi> backsideUvs;
    std::vector<::NormalBufferApi> normals;
    std::vector<::IndexBufferApi> indices;
    std::vector<::MaterialIndexGroupApi> materialGroups;
    std::vector<DecalParamsApi> decals;

    ModelGeometryParamsData() = default;
    ModelGeometryParamsData(ModelGeometryParamsData const&) = delete;
    ModelGeometryParamsData& operator=(ModelGeometryParamsData const&) = delete;
};

// A decimal id as an input stream reads it: leading blanks skipped, reading stops at the first
// other character, 0 when there is no number, the nearest limit when it is out of range.
int convertId(std::string const& text);

// A converted material with its textures; the slots' file texts are released with the holder.
struct MaterialParamsData {
    ::ApiMaterialParams material;
    ::ApiTextureParams textures;

    MaterialParamsData() = default;
    ~MaterialParamsData();
    MaterialParamsData(MaterialParamsData const&) = delete;
    MaterialParamsData& operator=(MaterialParamsData const&) = delete;
};

// A converted light; its profile path text is released with the holder.
struct LightParamsData {
    ::LightParams light;

    LightParamsData() = default;
    ~LightParamsData();
    LightParamsData(LightParamsData const&) = delete;
    LightParamsData& operator=(LightParamsData const&) = delete;
};

inline unsigned int convertId(int id)
{
    return static_cast<unsigned int>(id);
}

void convert(RendererApi::IVistrelWorldApi::CreateModelFromGeometryData const& data, ModelGeometryParamsData& out);
::ModelInstanceParams convert(RendererApi::IVistrelWorldApi::AddModelInstanceData const& data);
// The renderer's records. Out-of-range enumeration values become 0. Texts become wide texts of
// their own (an empty text a null pointer), which the matching free function releases; text
// that is not UTF-8 throws std::range_error and leaves nothing to release.
::ApiMaterialParams convert(RendererApi::MaterialParameter const& data);
::ApiWaterParams convert(RendererApi::WaterParams const& data);
::ApiGrassParams convert(RendererApi::GrassParams const& data);
::ApiTextureParams convert(RendererApi::TextureParams const& data);
::ApiTextureSlotParams convert(RendererApi::TextureSlotParams const& data);
::LightParams convert(RendererApi::IVistrelWorldApi::AddLightData const& data);
void freeApiTextureParamsData(::ApiTextureParams& params);
void freeApiTextureSlotParamsData(::ApiTextureSlotParams& params);
void freeApiLightParams(::LightParams& params);

// The same into holders that release the texts themselves.
void convert(RendererApi::IVistrelWorldApi::AddMaterialData const& data, MaterialParamsData& out);
void convert(RendererApi::IVistrelWorldApi::AddLightData const& data, LightParamsData& out);

} // namespace Vistrel::ModelAPIConvertions
