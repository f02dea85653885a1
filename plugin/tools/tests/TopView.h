#pragma once

// A host view for the light tools' tests: its screen is the model's x-y plane, one pixel per
// unit, the pick ray looks straight down, and it records what is drawn as text lines.

#include "ToolUtils.h"

#include "api/IView.h"

#include <memory>
#include <string>
#include <vector>

namespace ToolTesting {

using namespace Vistrel::Sketchup;
using namespace Vistrel::Sketchup::Plugin::Tools;
using Vistrel::Sketchup::Plugin::Tools::ToolActions::ViewMouseInteraction;

class TopView final : public SketchupApi::IView {
public:
    bool Equals(const SketchupApi::IComparable& other) const override { return &other == this; }
    std::int64_t GetHashCode() const override { return 0; }
    std::string ToString() const override { return "top"; }
    std::shared_ptr<SketchupApi::ICamera> Camera() const override { return nullptr; }
    int ViewportWidth() const override { return 100; }
    int ViewportHeight() const override { return 100; }
    void AddObserver(SketchupApi::IViewObserver&) override {}
    void Invalidate() override {}
    void SetToolTip(const std::string&) override {}
    void SetDrawingColor(std::shared_ptr<SketchupApi::IColor> color) override
    {
        drawn.push_back("color " + name(color));
    }
    void SetLineStipple(SketchupApi::LineStipplePattern pattern) override
    {
        drawn.push_back("stipple " + std::to_string(static_cast<int>(pattern)));
    }
    void SetLineWidth(int) override {}
    void DrawPoints(const glm::dvec3& p, int size, SketchupApi::PointStyle style,
                    std::shared_ptr<SketchupApi::IColor> color) override
    {
        drawn.push_back("points " + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y))
                        + " " + std::to_string(size) + " " + std::to_string(static_cast<int>(style)) + " "
                        + name(color));
    }
    void DrawLine(const glm::dvec3&, const glm::dvec3&) override {}
    void DrawTriangleFan(const std::vector<glm::dvec3>&) override {}
    void DrawTriangles(const std::vector<glm::dvec3>&) override {}
    void DrawPolyline(const std::vector<glm::dvec3>& points) override
    {
        drawn.push_back("polyline " + std::to_string(points.size()));
    }
    void DrawTriangles2D(const std::vector<glm::dvec2>& points) override
    {
        drawn.push_back("icon at " + std::to_string(static_cast<int>(points[1].x + 10)));
    }
    glm::dvec2 ScreenCoords(const glm::dvec3& point) const override { return {point.x, point.y}; }
    std::pair<glm::dvec3, glm::dvec3> PickRay(int x, int y) const override { return {{x, y, 10}, {0, 0, -1}}; }
    std::shared_ptr<SketchupApi::IComponentInstance> PickInstance(int, int) const override { return nullptr; }
    void LockInference(std::shared_ptr<SketchupApi::IInputPoint>, std::shared_ptr<SketchupApi::IInputPoint>) override {}
    void SetColorFromLine(const glm::dvec3&, const glm::dvec3&) override {}

    static std::string name(const std::shared_ptr<SketchupApi::IColor>& color)
    {
        if (color == ActiveHandleColor()) {
            return "active";
        }
        if (color == InactiveHandleColor()) {
            return "inactive";
        }
        if (color == InactiveRotationHandleColor()) {
            return "rotation";
        }
        return color == HighlightEdgeColor() ? "edge" : "other";
    }
    ViewMouseInteraction at(int x, int y) { return {*this, x, y, 0}; }

    std::vector<std::string> drawn;
};

} // namespace ToolTesting
