/*
 * Keeps a set of renderables in the auxiliary renderables manager that matches one video path, and
 * turns mouse events on them into callbacks. An update flags the previous set for removal, then
 * builds cameras and icon strips from the key frames and tubes from the spline's segments. The
 * tubes carry closures that move one hover camera, which is made with the visualiser and lasts
 * through updates. Fading runs separately, from the manager's pre-update signal, over whatever the
 * last update left in the lists. Removal is only flagged here, so closures given to renderables
 * must cope with the visualiser being gone.
 */
#include "capture/VideoPathVisualizer.h"
#include "capture/CameraModelFile.h"
#include "capture/KeyframeRenderable.h"

#include "rl/auxrenderables/AuxRenderableData.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"
#include "rl/auxrenderables/PathRenderable.h"
#include "rl/auxrenderables/PathRenderableGeometry.h"

#include "control/camera/Camera.h"
#include "foundation/math/MathUtils.h"
#include "rhi/SamplerSpecification.h"
#include "textures/TextureLoader.h"
#include "world/textures/TextureDataManager.h"
#include "foundation/meshes/Sphere.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <limits>
#include <utility>

namespace vistrel::renderer::capture {

namespace {

// A segment's tube, which hands the clicked point on and moves the hover camera along the path
// under the mouse.
class VideoPathSegment : public rl::auxrenderables::PathRenderable {
public:
    // `click` may be empty, but `hover` and `leave` are called unchecked, so both must hold a
    // function: calling an empty std::function throws.
    VideoPathSegment(std::shared_ptr<rl::auxrenderables::PathRenderableGeometry> geometry,
                     const std::shared_ptr<rhi::Texture2D>& pattern, VideoPathVisualizer::PathClick click,
                     std::function<void(const glm::vec3&)> hover, std::function<void()> leave)
        : PathRenderable(std::move(geometry), pattern)
        , m_click(std::move(click))
        , m_hover(std::move(hover))
        , m_leave(std::move(leave))
    {
    }

    void onClick(const glm::vec3& position) override
    {
        PathRenderable::onClick(position);
        if (m_click) {
            m_click(position);
        }
    }
    void onMouseOver(const glm::vec3& position, bool changed) override
    {
        // The base class handles the event first, because the test below reads the mouse-over
        // state it keeps.
        PathRenderable::onMouseOver(position, changed);
        if (isMouseOver()) {
            m_hover(position);
        }
    }
    void onMouseOut() override
    {
        PathRenderable::onMouseOut();
        m_leave();
    }

private:
    VideoPathVisualizer::PathClick m_click;
    std::function<void(const glm::vec3&)> m_hover;
    std::function<void()> m_leave;
};

XForm poseOf(const glm::quat& rotation, const glm::vec3& position)
{
    return XForm(glm::mat3_cast(rotation), position);
}

// The lowest world height of a renderable's bounds as it is placed (its own height when it has
// no geometry).
float lowestPoint(const rl::auxrenderables::AuxRenderable& renderable)
{
    // Without geometry there are no bounds to transform, so the origin's height stands in.
    if (!renderable.getData()->hasGeometry()) {
        return renderable.getXForm().getTranslation().y;
    }
    const Aabb& bounds = renderable.getData()->getAabb();
    const XForm& xform = renderable.getXForm();
    float lowest = std::numeric_limits<float>::max();
    // The bits of `corner` pick maximum or minimum per axis: 5 is binary 101, so maximum x,
    // minimum y, maximum z. All eight corners are tried because a tilted model can have any of
    // them lowest, not just those at the box's minimum y.
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 local((corner & 1) ? bounds.getMax().x : bounds.getMin().x,
                              (corner & 2) ? bounds.getMax().y : bounds.getMin().y,
                              (corner & 4) ? bounds.getMax().z : bounds.getMin().z);
        lowest = std::min(lowest, (xform.getMatrix() * local + xform.getTranslation()).y);
    }
    return lowest;
}

} // namespace

std::shared_ptr<rl::auxrenderables::AuxRenderableData>
loadCameraModel(rl::auxrenderables::AuxRenderablesManager& manager)
{
    // A missing or unreadable file is reported once by the manager; its cameras draw nothing.
    // Its cameras take the file's colours and surfaces (`InstantiateWithDefaultMaterials`).
    return manager.create(CAMERA_MODEL);
}

// Example: segment lengths {2, 3, 0, 1, 4, 1, 0, 5} and index 4. Backwards, segment 2 has no
// length and segment 1 has, so the preview starts at key frame 1. Forwards, segment 6 has none and
// segment 7 has, so it ends at key frame 8, giving {1, 8}.
std::pair<size_t, size_t> calculatePreviewIndices(const VideoPath& path, size_t index)
{
    const std::vector<float>& lengths = path.getSegmentLengths();
    const size_t count = path.getConstKeyframes().size();
    size_t from = 0;
    // `s` is one more than the segment tested, which lets the unsigned counter stop at 0 without
    // wrapping. Indices 0 and 1 skip the loop and start at key frame 0.
    for (size_t s = index >= 2 ? index - 1 : 0; s > 0; --s) {
        if (lengths.size() >= s && lengths[s - 1] > 0.0f) {
            from = s - 1;
            break;
        }
    }
    // Adding to the index instead of subtracting from the size keeps this right for short or empty
    // lists, where the subtraction would wrap. A path without key frames gives {0, 0}.
    if (index + 2 >= lengths.size()) {
        return {from, count > 0 ? count - 1 : 0};
    }
    for (size_t s = index + 2; s < lengths.size(); ++s) {
        if (lengths[s] > 0.0f) {
            return {from, s + 1};
        }
    }
    return {from, count};
}

std::shared_ptr<rhi::Texture2D> loadVideoPathPattern(world::TextureDataManager& textures)
{
    // Repeating wrap lets the picture tile along the tube; clamping would smear its edge instead.
    const rhi::SamplerSpecification repeating(rhi::TextureFilter::LINEAR, rhi::TextureFilter::LINEAR,
                                              rhi::TextureWrapMode::REPEAT, rhi::TextureWrapMode::REPEAT,
                                              rhi::TextureWrapMode::REPEAT);
    return textures.getTextureFromFile(VideoPathVisualizer::PatternPicture, repeating, LoadTextureFlags(), false);
}

// The hover camera is built from `m_cameraModel`, so that member has to stay declared before
// `m_hoverCamera` in the class.
VideoPathVisualizer::VideoPathVisualizer(rl::auxrenderables::AuxRenderablesManager& manager,
                                         std::shared_ptr<rhi::Texture2D> pattern,
                                         KeyframeIndicatorsRenderable::IconLoader icons)
    : m_manager(manager)
    , m_pattern(std::move(pattern))
    , m_cameraModel(loadCameraModel(manager))
    , m_hoverCamera(
          rl::auxrenderables::AuxRenderablesManager::InstantiateWithDefaultMaterials<KeyframeRenderable>(m_cameraModel))
{
    if (icons) {
        m_icons = [this, icons = std::move(icons)](const char* file) {
            // The map is keyed by the file name's text, not the pointer. A null picture is
            // remembered as well, so a file that gave none is not asked for again.
            auto [known, added] = m_iconPictures.try_emplace(file);
            if (added) {
                known->second = icons(file);
            }
            return known->second;
        };
    }
    m_hoverCamera->setVisible(false);
    m_manager.add(m_hoverCamera);
    // The camera the frame is drawn for, not the one the viewer's control holds: between the
    // two, a distance a frame off would stay on the image of a resting view.
    m_manager.getPreUpdateSignal().create_connection(
        [this](size_t) {
            // Without a camera for this pre-update, the transparencies stay as they were.
            if (const world::Camera* viewer = m_manager.getPreUpdateCamera()) {
                fade(*viewer);
            }
        },
        m_connections.obtainSlot());
}

VideoPathVisualizer::~VideoPathVisualizer()
{
    // Disconnected first, so that no pre-update can call `fade` on an object being torn down.
    m_connections.clearSlots();
    removeRenderables();
    // Hidden at once, since the manager may drop a flagged renderable only later.
    m_hoverCamera->setVisible(false);
    m_hoverCamera->flagToBeRemoved();
}

void VideoPathVisualizer::fade(const world::Camera& viewer)
{
    const glm::vec3 at = viewer.getPosition();
    const auto distanceTo = [&at](const rl::auxrenderables::AuxRenderable& renderable) {
        return glm::distance(at, renderable.getXForm().getTranslation());
    };
    for (const std::shared_ptr<KeyframeRenderable>& camera : m_keyframes) {
        camera->adjustTransparency(distanceTo(*camera));
    }
    // It may stand where the viewer does, above the path under the mouse.
    m_hoverCamera->adjustTransparency(distanceTo(*m_hoverCamera));
    for (const std::shared_ptr<KeyframeIndicatorsRenderable>& strip : m_indicators) {
        strip->adjustTransparency(distanceTo(*strip));
    }
}

// Flagging has to come before clearing, as the lists are the way to reach these renderables from
// here. The hover camera is left alone, because `update` goes on using it.
void VideoPathVisualizer::removeRenderables()
{
    for (const std::shared_ptr<rl::auxrenderables::AuxRenderable>& segment : m_segments) {
        segment->flagToBeRemoved();
    }
    m_segments.clear();
    for (const std::shared_ptr<KeyframeRenderable>& camera : m_keyframes) {
        camera->flagToBeRemoved();
    }
    m_keyframes.clear();
    for (const std::shared_ptr<KeyframeIndicatorsRenderable>& strip : m_indicators) {
        strip->flagToBeRemoved();
    }
    m_indicators.clear();
}

void VideoPathVisualizer::update(const VideoPath& path, PathClick pathClick, KeyframeClick keyframeClick,
                                 std::function<bool()> isEditing)
{
    // The old path's hover position means nothing on the new one; the next mouse-over of a tube
    // places the camera again.
    m_hoverCamera->setVisible(false);
    removeRenderables();
    const std::vector<KeyFrame>& keyframes = path.getConstKeyframes();
    for (size_t i = 0; i < keyframes.size(); ++i) {
        std::shared_ptr<KeyframeRenderable> camera =
            rl::auxrenderables::AuxRenderablesManager::InstantiateWithDefaultMaterials<KeyframeRenderable>(
                m_cameraModel);
        camera->setVisible(true);
        camera->setIsClickable(true);
        camera->setIsHighlightable(true);
        // The pose must be set before the strip is placed below, because `lowestPoint` reads it.
        camera->setXForm(poseOf(util::math::QuatFromLookAtUp(normalizeLookAt(keyframes[i].lookAt), util::math::UP),
                                keyframes[i].position));
        if (keyframeClick) {
            // `i` counts key frames of the path passed to this update, so a changed path needs
            // another update before clicks report its indices.
            camera->setClickAction([keyframeClick, i](const glm::vec3&) { keyframeClick(i); });
        }
        m_manager.add(camera);

        // The comparison is with the preceding key frame, not the strip's first: positions at x =
        // 0, 0.006 and 0.012 share one strip although the ends are 0.012 apart. Key frames at one
        // place but not consecutive in the path get separate strips.
        if (!m_indicators.empty() && i > 0
            && glm::distance(keyframes[i].position, keyframes[i - 1].position) < SamePosition) {
            // Key frames at one place share a strip, which shows what any of them sets.
            m_indicators.back()->addKeyframeStates(keyframes[i]);
        } else {
            std::shared_ptr<KeyframeIndicatorsRenderable> strip =
                rl::auxrenderables::AuxRenderablesManager::Instantiate<KeyframeIndicatorsRenderable>(m_icons,
                                                                                                     keyframes[i]);
            // The strip keeps an unrotated frame whichever way the camera looks. With the model's
            // lowest corner at height 1.9 it is placed at 1.85.
            strip->setXForm(
                XForm(glm::mat3(1.0f), glm::vec3(keyframes[i].position.x, lowestPoint(*camera) - IndicatorGap,
                                                 keyframes[i].position.z)));
            m_manager.add(strip);
            m_indicators.push_back(std::move(strip));
        }
        m_keyframes.push_back(std::move(camera));
    }

    // The hover camera shows where and how a key frame added by a click would stand.
    const auto drawn = std::make_shared<const VideoPath>(path);
    // The segments may outlive the visualiser (the manager drops them later, and may still hand
    // the one under the mouse its mouse-out): they hold the hover camera weakly.
    const std::weak_ptr<KeyframeRenderable> hoverCamera = m_hoverCamera;
    const auto hover = [hoverCamera, drawn, isEditing](const glm::vec3& point) {
        const std::shared_ptr<KeyframeRenderable> camera = hoverCamera.lock();
        if (!camera) {
            return;
        }
        // Asked at each mouse-over, not once per update, so entering or leaving a key frame takes
        // effect without a redraw.
        if (isEditing && isEditing()) {
            camera->setVisible(false);
            return;
        }
        // `point` comes from the mouse's position on the tube, so it is first brought to the path
        // itself; a nearest point at height 3 puts the camera at 3.2.
        camera->setXForm(
            poseOf(drawn->getOrientation(point), drawn->getNearestPoint(point) + glm::vec3(0.0f, HoverHeight, 0.0f)));
        camera->setVisible(true);
    };
    const auto leave = [hoverCamera] {
        if (const std::shared_ptr<KeyframeRenderable> camera = hoverCamera.lock()) {
            camera->setVisible(false);
        }
    };
    const size_t segments = path.getSpline().getSegmentLengths().size();
    for (size_t s = 0; s < segments; ++s) {
        const std::vector<glm::vec3> points = path.generateSegmentPoints(static_cast<int>(s), SegmentPoints);
        // The spheres below read the first and last point, which an empty list does not have.
        if (points.empty()) {
            continue;
        }
        // Two key frames 3 apart on a straight line keep 1.8 of tube between their spheres of
        // radius 0.6; at 1 apart the spheres overlap and cover the whole line.
        auto geometry = std::make_shared<rl::auxrenderables::PathRenderableGeometry>(
            points, rl::meshes::Sphere(points.front(), KeyframeRadius),
            rl::meshes::Sphere(points.back(), KeyframeRadius));
        if (!geometry->hasGeometry()) {
            // Everything lies inside the key frames' spheres: no line, nothing to click.
            continue;
        }
        std::shared_ptr<VideoPathSegment> segment =
            rl::auxrenderables::AuxRenderablesManager::Instantiate<VideoPathSegment>(std::move(geometry), m_pattern,
                                                                                     pathClick, hover, leave);
        segment->setVisible(true);
        segment->setIsClickable(true);
        segment->setIsHighlightable(true);
        m_manager.add(segment);
        // Skipped segments leave no entry, so a position in `m_segments` is not necessarily the
        // path's segment number.
        m_segments.push_back(std::move(segment));
    }
}

} // namespace vistrel::renderer::capture
