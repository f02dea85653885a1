#include "views/ViewManagement.h"

#include <cmath>
#include <ctime>
#include <limits>

#include "logging/Log.h"
#include "state/ViewportInformationProvider.h"
#include "views/OneLineJson.h"

namespace Vistrel::ViewModel {

using Vistrel::ViewManagement::Camera;
using Vistrel::ViewManagement::CameraPose;
using Vistrel::ViewManagement::ExplicitSunPosition;
using Vistrel::ViewManagement::PlaceAndTimeSunPosition;
using Vistrel::ViewManagement::SunPosition;

namespace {

bool finite(std::initializer_list<double> values)
{
    for (double const value : values) {
        if (!std::isfinite(value)) {
            return false;
        }
    }
    return true;
}

// Why a pose is no camera place, or empty.
std::string poseProblem(CameraPose const& pose)
{
    auto const& p = pose.Position;
    auto const& q = pose.Orientation;
    if (!finite({p.x, p.y, p.z, q.x, q.y, q.z, q.w})) {
        return "a coordinate is not a finite number";
    }
    if (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w < 1e-12) {
        return "the orientation has zero length";
    }
    return {};
}

bool isDefault(Camera const& camera)
{
    Camera const none;
    return camera.type == none.type && camera.FieldOfView.Angle == none.FieldOfView.Angle
           && camera.FieldOfView.Orientation == none.FieldOfView.Orientation && camera.OrthoWindow == none.OrthoWindow;
}

std::string cameraProblem(Camera const& camera)
{
    auto const& w = camera.OrthoWindow;
    if (!finite({camera.FieldOfView.Angle, w.x, w.y, w.z, w.w})) {
        return "a number is not finite";
    }
    bool const perspective = camera.type != Camera::Type::Orthographic;
    if (perspective && !(camera.FieldOfView.Angle > 0.0f && camera.FieldOfView.Angle < 3.14159265f)) {
        return "the field of view is not an angle between 0 and pi";
    }
    return {};
}

std::string sunProblem(SunPosition const& sun)
{
    if (auto const* given = std::get_if<ExplicitSunPosition>(&sun)) {
        return finite({given->Altitude, given->Azimuth}) ? std::string() : "an angle is not a finite number";
    }
    auto const& place = std::get<PlaceAndTimeSunPosition>(sun);
    if (!finite({place.Latitude, place.Longitude, place.NorthAngle})) {
        return "an angle is not a finite number";
    }
    // The local time must be a calendar date.
    std::int64_t local = 0;
    std::tm parts{};
    if (__builtin_add_overflow(place.LocalTime.Timestamp, std::int64_t(place.LocalTime.Offset), &local)
        || local > std::numeric_limits<std::time_t>::max() / 2) {
        return "the local time is beyond the calendar";
    }
    std::time_t const when = static_cast<std::time_t>(local);
    if (gmtime_r(&when, &parts) == nullptr || parts.tm_year > 100000) {
        return "the local time is beyond the calendar";
    }
    return {};
}

} // namespace

ViewManagement::ViewManagement(Vistrel::ViewManagement::IViewManagementPLUGIN* commLayer, IVisualHandler* visualHandler,
                               Settings::VisualSettings* settings, ViewportInformationProvider* viewportInfo)
    : m_plugin(commLayer)
    , m_visual(visualHandler)
    , m_settings(settings)
    , m_viewport(viewportInfo)
{
}

void ViewManagement::syncCameraPose(CameraPose const& pose)
{
    if (std::string const problem = poseProblem(pose); !problem.empty()) {
        Log::Warning("ViewManagement::syncCameraPose(): refused, {}", problem);
        return;
    }
    if (m_visual != nullptr) {
        m_visual->setCameraPose(pose, false);
        logRendererCamera("syncCameraPose");
    }
}

void ViewManagement::syncCameraProjection(Camera const& camera)
{
    if (isDefault(camera)) {
        m_presetApplied = false;
        if (m_visual != nullptr) {
            m_visual->setCameraProjection(currentCameraProjection());
        }
        return;
    }
    if (std::string const problem = cameraProblem(camera); !problem.empty()) {
        Log::Warning("ViewManagement::syncCameraProjection(): refused, {}", problem);
        return;
    }
    m_presetApplied = false;
    if (m_visual != nullptr) {
        m_visual->setCameraProjection(camera);
        logRendererCamera("syncCameraProjection");
    }
}

void ViewManagement::syncSunPosition(SunPosition const& sun)
{
    if (std::string const problem = sunProblem(sun); !problem.empty()) {
        Log::Warning("ViewManagement::syncSunPosition(): refused, {}", problem);
        return;
    }
    if (m_visual != nullptr) {
        m_visual->setSunPosition(sun);
        Log::Information("ViewManagement::syncSunPosition(): the renderer's sun: {}",
                         OneLineJson(m_visual->getSunPosition()));
    }
}

void ViewManagement::setSyncHostAppToVistrelRequested(bool const& requested)
{
    // The panels whose projection controls this flag disables are not in this build.
    m_hostSync = requested;
}

void ViewManagement::setViewPortAspectRatio(Vistrel::ViewManagement::ViewAspectRatio const& ratio)
{
    if (!std::isfinite(ratio.aspectRatio) || ratio.aspectRatio <= 0.0) {
        Log::Warning("ViewManagement::setViewPortAspectRatio(): refused, the ratio is not a positive number: {}",
                     ratio.aspectRatio);
        return;
    }
    if (m_viewport != nullptr) {
        m_viewport->setAspectRatio(ratio.aspectRatio);
    }
}

CameraPose ViewManagement::currentCameraPose() const
{
    return m_visual != nullptr ? m_visual->getCameraPose() : CameraPose();
}

Camera ViewManagement::currentCameraProjection() const
{
    return m_visual != nullptr ? m_visual->getCameraProjection() : Camera();
}

void ViewManagement::logRendererCamera(char const* operation) const
{
    Log::Information("ViewManagement::{}(): the renderer's camera pose: {}", operation,
                     OneLineJson(currentCameraPose()));
    Log::Information("ViewManagement::{}(): the renderer's projection: {}", operation,
                     OneLineJson(currentCameraProjection()));
}

void ViewManagement::notKept(char const* operation) const
{
    Log::Warning("ViewManagement::{}(): the host's documents, views and presets are not kept in this build; "
                 "the call is ignored",
                 operation);
}

void ViewManagement::addPreset(Vistrel::ViewManagement::VisualPreset const&)
{
    notKept("addPreset");
}

void ViewManagement::addView(Vistrel::ViewManagement::View const&)
{
    notKept("addView");
}

void ViewManagement::modifyView(Vistrel::ViewManagement::View const&)
{
    notKept("modifyView");
}

void ViewManagement::selectView(std::string const&)
{
    notKept("selectView");
}

void ViewManagement::selectDocument(std::string const&)
{
    notKept("selectDocument");
}

void ViewManagement::syncPreset(std::string const&)
{
    notKept("syncPreset");
}

void ViewManagement::clear()
{
    if (m_visual != nullptr) {
        m_visual->clear();
    }
}

void ViewManagement::addDocument(Vistrel::ViewManagement::Document const&)
{
    notKept("addDocument");
}

void ViewManagement::modifyDocument(Vistrel::ViewManagement::Document const&)
{
    notKept("modifyDocument");
}

void ViewManagement::deleteDocument(std::string const&)
{
    notKept("deleteDocument");
}

void ViewManagement::deleteView(std::string const&)
{
    notKept("deleteView");
}

void ViewManagement::createDefaultPreset()
{
    notKept("createDefaultPreset");
}

} // namespace Vistrel::ViewModel
