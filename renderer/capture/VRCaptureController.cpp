#include "capture/VRCaptureController.h"

#include "cvars/CVarRegistry.h"
#include "foundation/math/XForm.h"
#include "world/entities/EntityId.h"
#include "world/time/TimeOfDay.h"
#include "world/views/ViewEntity.h"

#include <glm/gtc/constants.hpp>

namespace vistrel::renderer::capture {

namespace {

constexpr glm::vec2 ClipPlanes(0.05f, 2000.0f);
constexpr float DegreesToRadians = 0.0174533f;

} // namespace

VRCaptureController::VRCaptureController(CVarRegistry& registry, const world::TimeOfDay& timeOfDay,
                                         lsignal::signal<void(VistrelResult)>& onCaptureFinished)
    : m_registry(registry)
    , m_timeOfDay(timeOfDay)
    , m_virtualCamera(glm::half_pi<float>(), CameraParams::HORIZONTAL, glm::uvec2(1), ClipPlanes)
    , m_onCaptureFinished(onCaptureFinished)
{
}

void VRCaptureController::updateVirtualCameraTransform(const XForm& transform)
{
    m_virtualCamera =
        world::Camera(m_registry.r_fov.value * DegreesToRadians, CameraParams::HORIZONTAL, glm::uvec2(1), ClipPlanes);
    m_virtualCamera.setupViewMatrix(transform.getTranslation(), transform.getRotation());
}

void VRCaptureController::onEnqueueScreenshot(const std::wstring& name)
{
    auto view = std::make_shared<world::ViewEntity>(
        world::EntityId(world::EntityIDType::Internal, static_cast<uint32_t>(m_views.size()), 0));
    view->setViewName(name);
    world::ViewParams params;
    detail::setViewParamsFromCamera(m_virtualCamera, params);
    detail::setViewParamsFromCvar(m_registry, m_timeOfDay.getSunMode(), params);
    view->setParams(params);
    m_views.push_back(std::move(view));
}

namespace detail {

void setViewParamsFromCamera(const world::Camera& camera, world::ViewParams& params)
{
    params.camera.setFieldsMask = CameraParams::POSITION | CameraParams::ORIENTATION | CameraParams::FIELD_OF_VIEW;
    params.camera.position = camera.getPosition();
    params.camera.orientation = camera.getRotation();
    params.camera.fieldOfView = camera.getHorizontalFov();
    params.camera.fieldOfViewType = CameraParams::HORIZONTAL;
}

void setViewParamsFromCvar(const CVarRegistry& registry, world::SunMode mode, world::ViewParams& params)
{
    if (mode == world::SunMode::Explicit) {
        params.time.sunMode = 1;
        params.time.sunDirection = registry.g_sunVec.value;
    } else if (mode == world::SunMode::PlaceAndTime) {
        params.time.sunMode = 0;
        params.time.day = static_cast<uint32_t>(registry.g_day.value);
        params.time.month = static_cast<uint32_t>(registry.g_month.value);
        params.time.year = static_cast<uint32_t>(registry.g_year.value);
        params.time.hour = registry.g_hour.value;
    }
}

} // namespace detail

} // namespace vistrel::renderer::capture
