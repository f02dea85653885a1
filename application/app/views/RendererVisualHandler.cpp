#include "views/RendererVisualHandler.h"

#include <cmath>

#include "Vistrel.h"
#include "api/Api.h"
#include "logging/Log.h"
#include "time/ReadableTimeStruct.h"
#include "viewmanagement/ViewRecordDebug.h"

namespace Vistrel::View {

using ViewManagement::Camera;
using ViewManagement::CameraPose;
using ViewManagement::ExplicitSunPosition;
using ViewManagement::FieldOfViewOrientation;
using ViewManagement::PlaceAndTimeSunPosition;
using ViewManagement::SunPosition;

namespace {

constexpr CameraTransitionFlags WithTransition = static_cast<CameraTransitionFlags>(2);

// The renderer's date record of a place-and-time sun; the north angle and place also go to
// their console variables. The renderer counts the days of a month from 0.
TimeData dateOf(PlaceAndTimeSunPosition const& sun)
{
    Api::SetProperty("g_latitude", String(sun.Latitude));
    Api::SetProperty("g_longitude", String(sun.Longitude));
    Api::SetProperty("g_trueNorthRotationOffset", String(sun.NorthAngle));
    TimeData date;
    ReadableTimeStruct const local(static_cast<double>(sun.LocalTime.Timestamp + sun.LocalTime.Offset));
    date.sunMode = SUN_FROM_DATE;
    date.day = local.day - 1;
    date.month = local.month;
    date.year = local.year;
    date.hour = static_cast<float>(local.hour + local.hour_t());
    date.timeZone = static_cast<float>(sun.LocalTime.Offset / 3600.0);
    date.longitude = sun.Longitude;
    date.latitude = sun.Latitude;
    Log::Debug("[PlaceAndTimeSunPosition] Set {}", toString(sun));
    return date;
}

PlaceAndTimeSunPosition placeAndTimeOf(TimeData const& date)
{
    PlaceAndTimeSunPosition sun;
    sun.Latitude = date.latitude;
    sun.Longitude = date.longitude;
    sun.NorthAngle = static_cast<float>(Api::GetProperty("g_trueNorthRotationOffset", false));
    sun.LocalTime.Offset = static_cast<std::int32_t>(date.timeZone * 3600.0f);
    ReadableTimeStruct local(date.year, date.month, date.day + 1);
    local += date.hour * 3600.0f;
    sun.LocalTime.Timestamp = static_cast<std::int64_t>(static_cast<double>(local)) - sun.LocalTime.Offset;
    Log::Debug("[PlaceAndTimeSunPosition] Get {}", toString(sun));
    return sun;
}

} // namespace

void RendererVisualHandler::Set(CameraParams const& params, CameraTransitionFlags flags)
{
    Api::SetCameraParams(params, flags);
}

CameraPose RendererVisualHandler::getCameraPose()
{
    CameraParams const params = Api::GetCameraParams(false);
    float const* position = params.getPosition();
    float const* orientation = params.getOrientationQuat();
    CameraPose pose;
    pose.Position = {position[0], position[1], position[2]};
    pose.Orientation = {orientation[0], orientation[1], orientation[2], orientation[3]};
    return pose;
}

void RendererVisualHandler::setCameraPose(CameraPose const& pose, bool withTransition)
{
    CameraParams params;
    params.setPosition(static_cast<float>(pose.Position.x), static_cast<float>(pose.Position.y),
                       static_cast<float>(pose.Position.z));
    params.setOrientationQuat(static_cast<float>(pose.Orientation.w), static_cast<float>(pose.Orientation.x),
                              static_cast<float>(pose.Orientation.y), static_cast<float>(pose.Orientation.z));
    Api::SetCameraParams(params, withTransition ? WithTransition : CAMERA_TRANSITION_NONE);
}

Camera RendererVisualHandler::getCameraProjection()
{
    Camera camera;
    CameraParams const params = Api::GetCameraParams(false);
    if (params.getProjectionType() == CameraParams::ORTHOGRAPHIC) {
        camera.type = Camera::Type::Orthographic;
        float const* window = params.getOrthoWindow();
        camera.OrthoWindow = {window[0], window[1], window[2], window[3]};
        return camera;
    }
    camera.type = params.getTwoPoint() ? Camera::Type::TwoPointPerspective : Camera::Type::Perspective;
    camera.FieldOfView.Orientation = params.getFieldOfViewType() == CameraParams::VERTICAL
                                         ? FieldOfViewOrientation::Vertical
                                         : FieldOfViewOrientation::Horizontal;
    camera.FieldOfView.Angle = params.getFieldOfView();
    return camera;
}

void RendererVisualHandler::setCameraProjection(Camera const& camera)
{
    CameraParams params;
    if (camera.type == Camera::Type::Orthographic) {
        params.setTwoPoint(false);
        params.setProjectionType(CameraParams::ORTHOGRAPHIC);
        params.setOrthoWindow(static_cast<float>(camera.OrthoWindow.x), static_cast<float>(camera.OrthoWindow.y),
                              static_cast<float>(camera.OrthoWindow.z), static_cast<float>(camera.OrthoWindow.w));
    } else {
        params.setProjectionType(CameraParams::PERSPECTIVE);
        params.setTwoPoint(camera.type == Camera::Type::TwoPointPerspective);
        params.setFieldOfView(camera.FieldOfView.Orientation == FieldOfViewOrientation::Vertical
                                  ? CameraParams::VERTICAL
                                  : CameraParams::HORIZONTAL,
                              camera.FieldOfView.Angle);
    }
    Api::SetCameraParams(params, CAMERA_TRANSITION_NONE);
}

void RendererVisualHandler::projection(ViewModel::ProjectionState state)
{
    Api::SetProperty("r_projectionType", state == ViewModel::ProjectionState::Orthographic ? "1" : "0");
}

SunPosition RendererVisualHandler::getSunPosition()
{
    // Until the renderer draws, the sun given last waits in the bridge: that is the renderer's.
    if (!Api::IsInitialized() && m_sun) {
        return *m_sun;
    }
    TimeData date;
    if (Api::IsInitialized()) {
        Api::CheckNoThrow("Vistrel_GetDate", Vistrel_GetDate, &date);
    }
    if (date.sunMode == SUN_FROM_VECTOR) {
        float const x = date.sunDirection[0], y = date.sunDirection[1], z = date.sunDirection[2];
        ExplicitSunPosition sun;
        sun.Altitude = std::asin(y);
        sun.Azimuth = x == 0.0f && z == 0.0f ? 0.0f : std::atan2(x, z);
        return sun;
    }
    return placeAndTimeOf(date);
}

void RendererVisualHandler::setSunPosition(SunPosition const& sun)
{
    m_sun = sun;
    TimeData date;
    if (auto const* explicitSun = std::get_if<ExplicitSunPosition>(&sun)) {
        float const altitude = explicitSun->Altitude, azimuth = explicitSun->Azimuth;
        date.sunMode = SUN_FROM_VECTOR;
        date.sunDirection[0] = std::sin(azimuth) * std::cos(altitude);
        date.sunDirection[1] = std::sin(altitude);
        date.sunDirection[2] = std::cos(azimuth) * std::cos(altitude);
    } else {
        date = dateOf(std::get<PlaceAndTimeSunPosition>(sun));
    }
    // The date goes to the renderer's window; one that arrives before the window is ready waits
    // in the bridge with the other held-back settings instead of being lost, and while the host's
    // first model is on its way it goes with that model.
    Api::BufferWithHostWorld([date] {
        TimeData sent = date;
        Api::CheckNoThrow("Vistrel_SetFullDate", Vistrel_SetFullDate, &sent);
    });
}

std::shared_ptr<IRendererVisualHandler> CreateRendererVisualHandler(std::shared_ptr<IVistrel> const&)
{
    return std::make_shared<RendererVisualHandler>();
}

} // namespace Vistrel::View
