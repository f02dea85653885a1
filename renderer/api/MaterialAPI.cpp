// Materials of the world: checked records with their texture files, recorded straight into the
// world and published by the next buffer switch.

#include "api/ApiBoundary.h"
#include "api/ApiConversions.h"

#include "api/public/Vistrel.h"
#include "foundation/filesystem/Filesystem.h"
#include "foundation/text/StringUtils.h"
#include "world/WorldDataManager.h"

#include <glm/mat3x3.hpp>

using namespace vistrel::renderer;
using world::EntityId;
using world::EntityIDType;

// A missing texture file does not prevent the material from being added. The slot is left out, the
// others are kept, and the call returns INVALID_TEXTURE although the material was handed to the
// world.
extern "C" VistrelResult Vistrel_AddMaterial(IVistrel* handle, uint32_t materialId, const ApiMaterialParams* params,
                                             const ApiTextureParams* textureParams)
{
    return api::guarded("Vistrel_AddMaterial", handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        if (params == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, "params is NULL");
        }
        if (textureParams == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, "textureParams is NULL");
        }
        struct Slot {
            // A reference into the caller's record, not a copy; the table is used only within this
            // call, while that record is valid.
            const ApiTextureSlotParams& params;
            world::TextureSlot slot;
            const char* label;
        };
        const Slot slots[] = {{textureParams->albedo, world::TextureSlot::Albedo, "Albedo Texture"},
                              {textureParams->roughness, world::TextureSlot::Roughness, "Roughness Texture"},
                              {textureParams->bump, world::TextureSlot::Bump, "Bump Texture"},
                              {textureParams->mask, world::TextureSlot::Mask, "Mask Texture"}};
        VistrelResult result = OK;
        std::vector<world::MaterialTextureParameter> textures;
        for (const Slot& slot : slots) {
            // A null or empty file name means the slot is unused. It is skipped without a message
            // and leaves the result at OK.
            if (slot.params.file == nullptr || *slot.params.file == L'\0') {
                continue;
            }
            const std::filesystem::path file{std::wstring(slot.params.file)};
            const std::filesystem::path resolved = handle->getFilesystem().getFullPath(FileType::Texture, file);
            // With an error code passed in, is_regular_file reports a failed lookup as false
            // instead of throwing, so an unreadable path is treated like a missing file.
            std::error_code error;
            if (!std::filesystem::is_regular_file(resolved, error)) {
                // The message is set directly because the call goes on with the remaining slots
                // instead of returning here.
                handle->setLastError(std::string("IsTextureValid: File (") + slot.label + ") "
                                     + util::convertToUtf8String(resolved) + " does not exist!");
                result = INVALID_TEXTURE;
                continue;
            }
            // The texture keeps the path as the caller gave it; the resolved path serves only the
            // check and the message.
            world::MaterialTextureParameter texture(slot.slot, file);
            texture.transformation = api::toMat3(slot.params.transformation);
            texture.isInverted = slot.params.isInverted;
            texture.brightness = slot.params.brightness;
            texture.source = slot.params.source;
            textures.push_back(std::move(texture));
        }
        // Reached with whatever textures passed, possibly none. With a good albedo and a missing
        // bump file, the world gets the albedo alone.
        handle->getWorld().addMaterial(EntityId(EntityIDType::Api, materialId, 0), world::MaterialParams(*params),
                                       textures);
        return result;
    });
}

extern "C" VistrelResult Vistrel_RemoveMaterial(IVistrel* handle, uint32_t materialId)
{
    return api::guarded("Vistrel_RemoveMaterial", handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        // Nothing is reported back from the removal, so OK does not tell whether the material
        // existed.
        handle->getWorld().removeMaterial(EntityId(EntityIDType::Api, materialId, 0));
        return OK;
    });
}

extern "C" VistrelResult Vistrel_RemoveAllMaterials(IVistrel* handle)
{
    return api::guarded("Vistrel_RemoveAllMaterials", handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        handle->getWorld().removeAllMaterials();
        return OK;
    });
}
