#include "TargetedToolModel.h"

#include "MovePointAction.h"
#include "ToolUtils.h"

#include "geometry/Calculator.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace Vistrel::Sketchup::Plugin::Tools {

void TargetedToolModel::InitializeFromTransformation(const SketchupApi::IModel& model, const glm::dmat4& transformation)
{
    initialTransformation = transformation;
    position = glm::dvec3(transformation[3]);
    const glm::dvec3 direction(transformation * glm::dvec4(0, 0, 1, 0));
    target = ToolUtils::GetTargetFromDirection(model, *position, direction);
    rollAngle = 0.0;
}

glm::dmat4 TargetedToolModel::GetCurrentTransformation()
{
    if (!position) {
        return glm::dmat4(1.0);
    }
    if (!target) {
        return Calculator::ArbitraryTransformationFromCenterUp(*position, {0, 0, -1});
    }
    const glm::dvec3 d = *target - *position;
    if (!initialTransformation) {
        return Calculator::ArbitraryTransformationFromCenterUp(*position, d);
    }
    const glm::dmat4& m0 = *initialTransformation;
    const glm::dvec3 p0(m0[3]);
    const glm::dvec3 d0(m0 * glm::dvec4(0, 0, 1, 0));
    const double a = ToolUtils::GetAngleBetween(d0, d);
    glm::dmat4 r1(1.0);
    if (!(a <= 0.00001 || std::isnan(a))) {
        r1 = glm::rotate(glm::dmat4(1.0), a, glm::normalize(glm::cross(d0, d)));
    }
    glm::dmat4 r2(1.0);
    if (rollAngle != 0.0) {
        r2 = glm::rotate(glm::dmat4(1.0), rollAngle, glm::normalize(d));
    }
    return glm::translate(glm::dmat4(1.0), *position) * r2 * r1 * glm::translate(glm::dmat4(1.0), -p0) * m0;
}

std::vector<std::shared_ptr<ToolActions::ToolAction>>
TargetedToolModel::GetActions(SketchupApi::ISketchup& sketchup, SketchupApi::ISketchupFactory& factory)
{
    return {std::make_shared<ToolActions::MovePointAction>(
                sketchup, factory, [this] { return position; }, [this](const glm::dvec3& p) { position = p; }),
            std::make_shared<ToolActions::MovePointAction>(
                sketchup, factory, [this] { return target; }, [this](const glm::dvec3& p) { target = p; })};
}

} // namespace Vistrel::Sketchup::Plugin::Tools
