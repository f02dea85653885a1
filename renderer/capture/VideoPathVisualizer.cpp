#include "capture/VideoPathVisualizer.h"

#include "rl/auxrenderables/AuxRenderablesManager.h"
#include "rl/auxrenderables/PathRenderable.h"
#include "rl/auxrenderables/PathRenderableGeometry.h"

#include "foundation/meshes/Sphere.h"

#include <utility>

namespace vistrel::renderer::capture {

namespace {

// A segment's tube, which hands the clicked point on.
class VideoPathSegment : public rl::auxrenderables::PathRenderable {
public:
    VideoPathSegment(std::shared_ptr<rl::auxrenderables::PathRenderableGeometry> geometry,
                     const std::shared_ptr<rhi::Texture2D>& pattern, std::function<void(const glm::vec3&)> click)
        : PathRenderable(std::move(geometry), pattern)
        , m_click(std::move(click))
    {
    }

    void onClick(const glm::vec3& position) override
    {
        PathRenderable::onClick(position);
        if (m_click) {
            m_click(position);
        }
    }

private:
    std::function<void(const glm::vec3&)> m_click;
};

} // namespace

VideoPathVisualizer::VideoPathVisualizer(rl::auxrenderables::AuxRenderablesManager& manager,
                                         std::shared_ptr<rhi::Texture2D> pattern)
    : m_manager(manager)
    , m_pattern(std::move(pattern))
{
}

VideoPathVisualizer::~VideoPathVisualizer()
{
    removeSegments();
}

void VideoPathVisualizer::removeSegments()
{
    for (const std::shared_ptr<rl::auxrenderables::AuxRenderable>& segment : m_segments) {
        m_manager.removeRenderableInstance(segment, false);
    }
    m_segments.clear();
}

void VideoPathVisualizer::update(const VideoPath& path, std::function<void(const glm::vec3&)> pathClick)
{
    removeSegments();
    const size_t segments = path.getSpline().getSegmentLengths().size();
    for (size_t s = 0; s < segments; ++s) {
        const std::vector<glm::vec3> points = path.generateSegmentPoints(static_cast<int>(s), SegmentPoints);
        if (points.empty()) {
            continue;
        }
        auto geometry = std::make_shared<rl::auxrenderables::PathRenderableGeometry>(
            points, rl::meshes::Sphere(points.front(), KeyframeRadius),
            rl::meshes::Sphere(points.back(), KeyframeRadius));
        if (!geometry->hasGeometry()) {
            // Everything lies inside the key frames' spheres: no line, nothing to click.
            continue;
        }
        auto segment = std::make_shared<VideoPathSegment>(std::move(geometry), m_pattern, pathClick);
        segment->setVisible(true);
        segment->setClickable(true);
        segment->setHighlightable(true);
        m_manager.add(segment);
        m_segments.push_back(std::move(segment));
    }
}

} // namespace vistrel::renderer::capture
