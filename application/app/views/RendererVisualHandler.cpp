#include "views/RendererVisualHandler.h"

#include <QCoreApplication>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <exception>

#include "Vistrel.h"
#include "api/Api.h"
#include "logging/Log.h"
#include "tasks/MainThread.h"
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

// The handler that hears the renderer's reports (the renderer's callbacks are plain functions);
// read and written on the main thread only.
RendererVisualHandler* gFollowing = nullptr;

// How often, in milliseconds, the renderer reports its camera's position and orientation, and
// how long a report waits for those that follow it (a held key reports every frame).
constexpr char const* HeavyReportInterval = "100";
constexpr int GatherMilliseconds = 100;

// Called on the render thread.
void ReportToMainThread(void (RendererVisualHandler::*reported)())
{
    try {
        InvokeOnMainThread(
            [reported] {
                if (gFollowing != nullptr) {
                    (gFollowing->*reported)();
                }
            },
            true);
    } catch (std::exception const& error) {
        Log::Warning("A change of the renderer's camera or sun is not followed: {}", error.what());
    }
}

void OnCameraParams(CameraParams params)
{
    if ((params.getSetFields() & (CameraParams::POSITION | CameraParams::ORIENTATION)) != 0) {
        ReportToMainThread(&RendererVisualHandler::cameraReported);
    }
}

void OnDateParams(TimeData)
{
    ReportToMainThread(&RendererVisualHandler::dateReported);
}

bool Near(double a, double b, double tolerance)
{
    return std::abs(a - b) <= tolerance * std::max(1.0, std::abs(b));
}

// The renderer keeps its camera in single precision; a quaternion and its negation are one
// orientation.
bool SamePose(CameraPose const& a, CameraPose const& b)
{
    constexpr double Tolerance = 1e-4;
    bool const position = Near(a.Position.x, b.Position.x, Tolerance) && Near(a.Position.y, b.Position.y, Tolerance)
                          && Near(a.Position.z, b.Position.z, Tolerance);
    auto const sameOrientation = [&](double sign) {
        return Near(a.Orientation.x, sign * b.Orientation.x, Tolerance)
               && Near(a.Orientation.y, sign * b.Orientation.y, Tolerance)
               && Near(a.Orientation.z, sign * b.Orientation.z, Tolerance)
               && Near(a.Orientation.w, sign * b.Orientation.w, Tolerance);
    };
    return position && (sameOrientation(1.0) || sameOrientation(-1.0));
}

// Whether the suns show the same time (a place-and-time sun: its local time to the second) or
// stand in the same place (an explicit one). The place of a place-and-time sun is not compared:
// it reaches the renderer's variables apart from the date, a frame earlier or later.
bool SameSun(SunPosition const& a, SunPosition const& b)
{
    if (auto const* first = std::get_if<PlaceAndTimeSunPosition>(&a)) {
        auto const* second = std::get_if<PlaceAndTimeSunPosition>(&b);
        return second != nullptr
               && std::llabs((first->LocalTime.Timestamp + first->LocalTime.Offset)
                             - (second->LocalTime.Timestamp + second->LocalTime.Offset))
                      <= 1;
    }
    auto const* first = std::get_if<ExplicitSunPosition>(&a);
    auto const* second = std::get_if<ExplicitSunPosition>(&b);
    return first != nullptr && second != nullptr && std::abs(first->Altitude - second->Altitude) <= 1e-4f
           && std::abs(first->Azimuth - second->Azimuth) <= 1e-4f;
}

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
    m_pose = pose;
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
    m_knownSun = sun;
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

RendererVisualHandler::~RendererVisualHandler()
{
    if (gFollowing == this) {
        gFollowing = nullptr;
    }
}

void RendererVisualHandler::followRenderer(IVistrel* renderer, RendererChanges changes)
{
    m_changes = std::move(changes);
    gFollowing = this;
    if (renderer == nullptr) {
        return;
    }
    VistrelResult const camera = Vistrel_RegisterCameraParamsChanged(renderer, &OnCameraParams);
    VistrelResult const date = Vistrel_SetDateParamsChangedCallback(renderer, &OnDateParams);
    if (camera != OK || date != OK) {
        Log::Warning("The renderer's camera and sun changes do not reach the host: the renderer answered {} and {}",
                     static_cast<int>(camera), static_cast<int>(date));
    }
    // The position and orientation are reported only when asked for, and then this often.
    Api::SetProperty("api_cameraHeavyReportInterval", HeavyReportInterval);
}

void RendererVisualHandler::cameraReported()
{
    gather(m_cameraPending, &RendererVisualHandler::cameraChanged);
}

void RendererVisualHandler::dateReported()
{
    gather(m_datePending, &RendererVisualHandler::dateChanged);
}

void RendererVisualHandler::gather(bool& pending, void (RendererVisualHandler::*look)())
{
    if (pending) {
        return;
    }
    pending = true;
    QTimer::singleShot(GatherMilliseconds, QCoreApplication::instance(), [look] {
        if (gFollowing != nullptr) {
            (gFollowing->*look)();
        }
    });
}

void RendererVisualHandler::cameraChanged()
{
    m_cameraPending = false;
    CameraPose const pose = getCameraPose();
    // The renderer took the pose given to it.
    if (m_pose && SamePose(pose, *m_pose)) {
        return;
    }
    m_pose = pose;
    if (m_changes.pose) {
        m_changes.pose(pose);
    }
}

void RendererVisualHandler::dateChanged()
{
    m_datePending = false;
    SunPosition const sun = getSunPosition();
    // The first report is the renderer's own sun, from before anyone set one.
    if (!m_knownSun) {
        m_knownSun = sun;
        return;
    }
    if (SameSun(sun, *m_knownSun)) {
        return;
    }
    m_knownSun = sun;
    if (m_changes.sun) {
        m_changes.sun(sun);
    }
}

std::shared_ptr<IRendererVisualHandler> CreateRendererVisualHandler(std::shared_ptr<IVistrel> const&)
{
    return std::make_shared<RendererVisualHandler>();
}

} // namespace Vistrel::View
