/*
 * Follows the pointer with physics rays and returns the transformation at which a click places the
 * model. `updateInput` sends a ray when none is in flight and checks whether the camera moved;
 * `preUpdate` takes the answer, moves the preview and sets the cursor. `handleMouseClick` waits a
 * limited time for an answer and otherwise leaves the click to a later `preUpdate`. Both paths
 * share one pending ray, and whichever takes its answer uses it up. Nothing here locks, so the
 * calls must not overlap.
 */
#include "editing/placeholder/AssetPlaceholderCursor.h"

#include "control/camera/Camera.h"
#include "control/camera/CameraControl.h"
#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "input/InputBase.h"
#include "input/InputEvent.h"
#include "input/MousePointerControl.h"
#include "physics/IPhysics.h"
#include "rl/auxrenderables/AuxRenderable.h"

#include <glm/common.hpp>

#include <any>
#include <chrono>
#include <cstring>
#include <string_view>

namespace vistrel::renderer::editing::placeholder {

void detail::setAuxRenderableMaterial(rl::auxrenderables::AuxRenderable& renderable)
{
    rl::auxrenderables::AuxMaterial material;
    material.color = Color(0.8f, 0.8f, 0.8f, 0.7f);
    material.roughness = 0.8f;
    material.emissiveColor = Color(0.6f, 0.6f, 0.6f, 1.0f);
    // Only index group 0 is set; a mesh with more groups needs the material set for each of them.
    renderable.setMaterialForIndexgroup(material, 0);
}

namespace {

constexpr float RayLength = 10000.0f;
// The ray is cast a few pixels right of and below the pointer's hot spot.
constexpr float PointerOffsetPixels = 3.0f;
// The placement ray belongs to the auxiliary objects and sees everything but the viewer.
constexpr physics::CollisionType RayGroup = physics::CollisionType::AUX_RENDERABLE;
constexpr physics::CollisionType RayMask = ~physics::CollisionType::SPECTATOR;

} // namespace

// `input` may be null. There is then no pointer control either, which is why both are checked
// before each use. The references are kept and must outlive the cursor.
AssetPlaceholderCursor::AssetPlaceholderCursor(const CVarRegistry& registry, const physics::IPhysics& physics,
                                               const std::shared_ptr<input::InputBase>& input,
                                               const control::CameraControl& cameraControl,
                                               const world::EntityId& modelId)
    : m_registry(registry)
    , m_physics(physics)
    , m_input(input)
    , m_cameraControl(cameraControl)
    , m_pointerControl(input ? input->acquirePointerControl("AssetPlaceholderCursor") : nullptr)
    , m_modelId(modelId)
{
}

AssetPlaceholderCursor::~AssetPlaceholderCursor()
{
    // A ray still in flight is left to the worker; its answer is dropped with the future.
    m_pendingRay.reset();
    // The pointer control is given back before the input it was acquired from is let go.
    m_pointerControl.reset();
    m_input.reset();
}

void AssetPlaceholderCursor::updateInput(const world::Camera& camera)
{
    fireAsyncMouseOverRay(m_mousePosition, camera);
    updateAbortState(camera);
}

void AssetPlaceholderCursor::fireAsyncMouseOverRay(const glm::vec2& position, const world::Camera& camera)
{
    // Positions are fractions of the image, so the pixel offset is divided by the resolution: at
    // 1920 by 1080, 3 pixels become about 0.0016 and 0.0028. The lower bound of 1 avoids a
    // division by zero for an image without size.
    const glm::vec2 resolution = glm::max(glm::vec2(camera.getResolution()), glm::vec2(1.0f));
    const glm::vec2 screen = m_cameraControl.performActiveScreenCoordinatesTransformation(
        position + glm::vec2(PointerOffsetPixels) / resolution);
    glm::vec3 origin(0.0f);
    glm::vec3 direction(0.0f);
    // A ray in flight is not replaced: it keeps the position it was sent for, and the pointer's
    // newer position counts from the next ray on.
    if (!camera.getRayOriginAndDirection(screen, origin, direction) || m_pendingRay) {
        return;
    }
    m_pendingRay = m_physics.rayTestAsync(origin, origin + direction * RayLength, RayGroup, RayMask);
}

AssetPlaceholderCursor::MouseOverResult AssetPlaceholderCursor::getMouseOverResult()
{
    // `ready` false means no answer yet, or no ray at all; it is different from a miss, which is
    // ready without a hit. The zero wait only polls.
    if (!m_pendingRay || m_pendingRay->wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return {};
    }
    physics::RayTestResult result;
    try {
        result = m_pendingRay->get();
    } catch (const std::exception& error) {
        // The physics worker went away: the ray counts as a miss.
        PLOG_WARNING << "APC: the placement ray was lost: " << error.what();
    }
    // The future can be read only once; clearing it also lets the next ray be sent.
    m_pendingRay.reset();
    return {true, result.hit, result.position};
}

// Returns a placement only in the frame whose answer settles a waiting click. Without an answer
// the preview and the cursor stay as they were.
std::optional<PlaceholderTransformation> AssetPlaceholderCursor::preUpdate()
{
    const MouseOverResult result = getMouseOverResult();
    if (!result.ready) {
        return std::nullopt;
    }
    if (!result.hit) {
        m_previewVisible = false;
        if (m_pointerControl) {
            m_pointerControl->setCursor(input::CursorRequest());
        }
    } else {
        m_preview.setTranslation(result.position);
        m_previewVisible = true;
        if (m_pointerControl) {
            m_pointerControl->setCursor(input::CursorRequest(std::wstring_view(DotCursor)));
        }
    }
    if (!m_clickPending) {
        return std::nullopt;
    }
    // Cleared before the hit is looked at, so a waiting click is used up by the first answer, even
    // when that is a miss.
    m_clickPending = false;
    return placementAt(result);
}

void AssetPlaceholderCursor::updateAbortState(const world::Camera& camera)
{
    const CameraParams current = camera.getCameraParams();
    // A camera that moves in one frame and stands still in the next is aborted in the first only,
    // as long as the left button is up: the kept parameters then follow each call.
    m_aborted = current != m_lastCameraParams;
    if (m_pointerControl) {
        // The pointer hides while the camera moves.
        m_pointerControl->setMouseCursorVisible(!m_aborted);
    }
    // While the left button is held the camera of its press is kept, so a camera drag stays
    // aborted until a frame after the release.
    if (!m_input || !m_input->getIsMouseKeyPressed(input::MouseCode::Left)) {
        m_lastCameraParams = current;
    }
}

void AssetPlaceholderCursor::handleMouseMove(const input::InputEvent& event)
{
    // The pointer form of any_cast gives null for other data, so events without a position are
    // passed over and do not throw.
    if (const auto* data = std::any_cast<input::MouseAxisEventData>(&event.data)) {
        m_mousePosition = data->position;
    }
}

AssetPlaceholderCursor::MouseOverResult
AssetPlaceholderCursor::getSynchronousMouseOverResult(const input::InputEvent& event, const world::Camera& camera)
{
    const auto& data = std::any_cast<const input::MouseEventData&>(event.data);
    // If a ray is already in flight, this sends none and the click takes that ray's answer. If the
    // camera yields no ray, the result is not ready, and the click waits like one whose ray is
    // late.
    fireAsyncMouseOverRay(data.position, camera);
    if (m_pendingRay) {
        const auto timeout = std::chrono::milliseconds(m_registry.phys_raycastTimeout.value);
        // This blocks the caller for at most the configured number of milliseconds. A late ray
        // stays pending for `preUpdate` to take.
        if (m_pendingRay->wait_for(timeout) != std::future_status::ready) {
            return {};
        }
    }
    return getMouseOverResult();
}

std::optional<PlaceholderTransformation> AssetPlaceholderCursor::handleMouseClick(const input::InputEvent& event,
                                                                                  const world::Camera& camera)
{
    // Checked again here so that a camera move since the last `updateInput` also stops the click.
    updateAbortState(camera);
    if (m_aborted) {
        PLOG_DEBUG << "APC: click ignored while the camera moves";
        return std::nullopt;
    }
    const MouseOverResult result = getSynchronousMouseOverResult(event, camera);
    if (!result.ready) {
        // A busy physics worker does not lose the click: the frame that takes the ray's answer
        // places the model.
        PLOG_DEBUG << "APC: the click waits for its ray";
        m_clickPending = true;
        return std::nullopt;
    }
    return placementAt(result);
}

std::optional<PlaceholderTransformation> AssetPlaceholderCursor::placementAt(const MouseOverResult& result)
{
    if (!result.hit) {
        PLOG_DEBUG << "APC: click on no surface";
        return std::nullopt;
    }
    PLOG_DEBUG << "APC: click placed the model";
    // The rest of the preview's transform is kept and only the position replaced: a click answered
    // at once comes before `preUpdate` has moved the preview to this hit.
    XForm placed = m_preview;
    placed.setTranslation(result.position);
    PlaceholderTransformation transformation{};
    static_assert(sizeof(transformation) == sizeof(placed), "both are twelve floats");
    // The bytes are copied as they lie, so both types must keep their floats in the same order;
    // the assertion above checks only the size.
    std::memcpy(&transformation, &placed, sizeof(transformation));
    return transformation;
}

} // namespace vistrel::renderer::editing::placeholder
