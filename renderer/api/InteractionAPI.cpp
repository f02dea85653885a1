// Splitting a transformation into translation, rotation in degrees and scale, and building it
// back (no handle: pure functions of their arguments); switching scene interaction on and off and
// registering the callbacks of the render window's mouse interaction.

#include "api/ApiBoundary.h"

#include "api/public/Vistrel.h"
#include "editing/interaction/MouseInteractionHandler.h"
#include "foundation/Log.h"

#include <cmath>

namespace {

constexpr float TwoPi = 6.2831855f;
constexpr float Pi = 3.1415927f;
constexpr float HalfPi = 1.5707964f;
constexpr float ThreeHalfPi = 4.712389f;
constexpr float ToDegrees = 57.29578f;
constexpr float ToRadians = 0.017453292f;

VistrelResult refuse(const char* message)
{
    PLOG_ERROR << message;
    return INVALID_PARAMETER;
}

} // namespace

extern "C" VistrelResult Vistrel_DecomposeTransformationMatrix(const vistrel::api::Mat<4, 4, float>* transform,
                                                               vistrel::api::Vec<3, float>* translation,
                                                               vistrel::api::Vec<3, float>* rotation,
                                                               vistrel::api::Vec<3, float>* scale)
{
    if (transform == nullptr) {
        return refuse("Pointer to input transform is null");
    }
    if (translation == nullptr) {
        return refuse("Pointer to output translation is null");
    }
    if (rotation == nullptr) {
        return refuse("Pointer to output rotation is null");
    }
    if (scale == nullptr) {
        return refuse("Pointer to output scale is null");
    }
    const float* m = transform->data;
    *translation = vistrel::api::Vec<3, float>{{m[12], m[13], m[14]}};
    *scale = vistrel::api::Vec<3, float>{{std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]),
                                          std::sqrt(m[4] * m[4] + m[5] * m[5] + m[6] * m[6]),
                                          std::sqrt(m[8] * m[8] + m[9] * m[9] + m[10] * m[10])}};
    const float a = std::atan2(m[9], m[10]);
    const float b = std::atan2(-m[8], std::sqrt(m[0] * m[0] + m[4] * m[4]));
    const float c = std::atan2(m[2] * std::sin(a) - m[1] * std::cos(a), m[5] * std::cos(a) - m[6] * std::sin(a));
    float x = a > 0.0f ? TwoPi - a : -a;
    float z = c > 0.0f ? TwoPi - c : -c;
    float y = 0.0f;
    if (m[0] < 0.0f) {
        y = b + Pi;
    } else if (m[8] < 0.0f) {
        y = TwoPi - b;
    } else {
        y = -b;
    }
    if (y >= HalfPi && y <= ThreeHalfPi) {
        x -= Pi;
        z -= Pi;
    }
    *rotation = vistrel::api::Vec<3, float>{{x * ToDegrees, y * ToDegrees, z * ToDegrees}};
    return OK;
}

extern "C" VistrelResult Vistrel_ComposeTransformationMatrix(const vistrel::api::Vec<3, float>* translation,
                                                             const vistrel::api::Vec<3, float>* rotation,
                                                             const vistrel::api::Vec<3, float>* scale,
                                                             vistrel::api::Mat<4, 4, float>* transform)
{
    if (transform == nullptr) {
        return refuse("Pointer to output transform is null");
    }
    if (translation == nullptr) {
        return refuse("Pointer to input translation is null");
    }
    if (rotation == nullptr) {
        return refuse("Pointer to input rotation is null");
    }
    if (scale == nullptr) {
        return refuse("Pointer to input scale is null");
    }
    const float sx = std::sin((*rotation)[0] * ToRadians);
    const float cx = std::cos((*rotation)[0] * ToRadians);
    const float sy = std::sin((*rotation)[1] * ToRadians);
    const float cy = std::cos((*rotation)[1] * ToRadians);
    const float sz = std::sin((*rotation)[2] * ToRadians);
    const float cz = std::cos((*rotation)[2] * ToRadians);
    const float columns[3][3] = {{cy * cz, cx * sz + sx * sy * cz, sx * sz - cx * sy * cz},
                                 {-cy * sz, cx * cz - sx * sy * sz, sx * cz + cx * sy * sz},
                                 {sy, -sx * cy, cx * cy}};
    float* m = transform->data;
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            m[c * 4 + r] = columns[c][r] * (*scale)[static_cast<size_t>(c)];
        }
        m[c * 4 + 3] = 0.0f;
    }
    m[12] = (*translation)[0];
    m[13] = (*translation)[1];
    m[14] = (*translation)[2];
    m[15] = 1.0f;
    return OK;
}

// ---- Scene interaction ------------------------------------------------------------------------

extern "C" VistrelResult Vistrel_EnterSceneInteractionMode(IVistrel* handle)
{
    return vistrel::renderer::api::guarded("Vistrel_EnterSceneInteractionMode", handle, [&]() -> VistrelResult {
        if (!vistrel::renderer::api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        return Vistrel_ExecuteConsoleCommand(handle, L"sel_sceneInteractionMode 1", true);
    });
}

extern "C" VistrelResult Vistrel_LeaveSceneInteractionMode(IVistrel* handle)
{
    return vistrel::renderer::api::guarded("Vistrel_LeaveSceneInteractionMode", handle, [&]() -> VistrelResult {
        if (!vistrel::renderer::api::running(handle)) {
            return ENGINE_NOT_INITIALIZED;
        }
        return Vistrel_ExecuteConsoleCommand(handle, L"sel_sceneInteractionMode 0", true);
    });
}

extern "C" VistrelResult Vistrel_SetOnEntityInteractionCallback(IVistrel* handle, SceneEntityType type, int group,
                                                                EntityInteractionEventKind kinds,
                                                                EntityInteractionCallback callback)
{
    using vistrel::renderer::input::MouseInteractionHandler;
    return vistrel::renderer::api::withWindow(
        "Vistrel_SetOnEntityInteractionCallback", handle,
        [&](vistrel::renderer::system::RenderWindow& window) -> VistrelResult {
            if (type != MouseInteractionHandler::ModelInstance && type != MouseInteractionHandler::AuxObject) {
                return vistrel::renderer::api::fail(handle, INVALID_PARAMETER,
                                                    "the entity type is neither 0 (models) nor 1 (placeholders)");
            }
            const std::shared_ptr<MouseInteractionHandler> interaction = window.getMouseInteractionHandler();
            if (!interaction) {
                return vistrel::renderer::api::fail(handle, GENERIC_ERROR,
                                                    "the render window has no mouse interaction handler");
            }
            if (type == MouseInteractionHandler::ModelInstance) {
                interaction->setModelInteractionEventCallback(callback, group, kinds);
            } else {
                interaction->setAuxInteractionEventCallback(callback, group, kinds);
            }
            return OK;
        });
}
