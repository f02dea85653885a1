// Lights of the world: the record is checked, turned into the world's light description and
// recorded; a changed light is removed and added again by the application.

#include "api/ApiBoundary.h"
#include "api/ApiConversions.h"

#include "api/public/Vistrel.h"
#include "foundation/filesystem/Filesystem.h"
#include "world/WorldDataManager.h"

#include <algorithm>
#include <cmath>

using namespace vistrel::renderer;
using world::EntityId;
using world::EntityIDType;

namespace {

// The message of the first fault of the record, or empty. Values that are not numbers fail the
// range checks as well: they would reach the light's shaders otherwise.
std::string lightFault(IVistrel* handle, const LightParams& p)
{
    if (p.lightDistribution < 1 || p.lightDistribution > 3) {
        return "invalid lightDistribution in lightParams";
    }
    if (p.lightShape < 1 || p.lightShape > 4) {
        return "invalid lightShape in lightParams";
    }
    if (p.lightDistribution == 3 && !(p.beamAngle > 0.0f && std::isfinite(p.beamAngle))) {
        return "BeamAngle must be greater than zero for SpotLights!";
    }
    if (!(p.intensity >= 0.0f && std::isfinite(p.intensity))) {
        return "LuminousFlux must be positive or zero";
    }
    for (const float channel : {p.alpha, p.red, p.green, p.blue}) {
        if (!(channel >= 0.0f && channel <= 255.0f)) {
            return "Invalid light color! Alpha, red, green and blue must be between 0.0 and 255.0";
        }
    }
    if (p.lightProfilePath != nullptr) {
        try {
            const std::filesystem::path resolved = handle->getFilesystem().getFullPath(
                FileType::IesProfile, std::filesystem::path(std::wstring(p.lightProfilePath)));
            std::error_code error;
            if (!std::filesystem::is_regular_file(resolved, error)) {
                return "Light profile file does not exist";
            }
        } catch (const std::exception&) {
            return "Light profile path was invalid";
        }
    }
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
        return "Nan in light translation.";
    }
    for (const float value : p.rotation.data) {
        if (!std::isfinite(value)) {
            return "Nan in light rotation.";
        }
    }
    if (!std::isfinite(p.shapeParam1) || !std::isfinite(p.shapeParam2)) {
        return "Nan in light shape.";
    }
    return {};
}

// The light's colour as the world keeps it, each channel from 0 to 1. The record's channels run
// up to 255: a colour with a channel above 1 is given in those steps (the plug-in gives its
// colours from 0 to 1), which the light's record would otherwise cut to white.
Color lightColour(const LightParams& p)
{
    const auto scale = [](float largest) { return largest > 1.0f ? 1.0f / 255.0f : 1.0f; };
    const float colour = scale(std::max({p.red, p.green, p.blue}));
    return Color(p.red * colour, p.green * colour, p.blue * colour, p.alpha * scale(p.alpha));
}

world::LightDescription toDescription(const LightParams& p)
{
    world::LightDescription d;
    d.lightDistribution = p.lightDistribution;
    d.beamAngle = p.beamAngle;
    if (p.lightProfilePath != nullptr) {
        d.lightProfilePath = std::filesystem::path(std::wstring(p.lightProfilePath));
    }
    d.lightShape = static_cast<world::LightShape>(p.lightShape);
    d.shapeParam1 = p.shapeParam1;
    d.shapeParam2 = p.shapeParam2;
    d.rotation = api::toMat3(p.rotation);
    d.color = lightColour(p);
    d.position = glm::vec3(p.x, p.y, p.z);
    d.intensity = p.intensity;
    return d;
}

} // namespace

extern "C" VistrelResult Vistrel_AddLight(IVistrel* handle, uint32_t lightId, const LightParams* params)
{
    return api::guarded("Vistrel_AddLight", handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        if (params == nullptr) {
            return api::fail(handle, INVALID_PARAMETER, "lightParams is NULL");
        }
        if (const std::string fault = lightFault(handle, *params); !fault.empty()) {
            return api::fail(handle, INVALID_PARAMETER, fault);
        }
        return handle->getWorld().addLight(EntityId(EntityIDType::Api, lightId, 0), toDescription(*params))
                   ? OK
                   : LIGHT_ALREADY_EXISTS;
    });
}

extern "C" VistrelResult Vistrel_RemoveLight(IVistrel* handle, uint32_t lightId)
{
    return api::guarded("Vistrel_RemoveLight", handle, [&]() -> VistrelResult {
        if (!api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        return handle->getWorld().removeLight(EntityId(EntityIDType::Api, lightId, 0)) ? OK : LIGHT_DOES_NOT_EXIST;
    });
}
