#pragma once

// A saved view's stored records in the interface's terms: the camera record as the camera
// parameters the main camera takes, the date record as the date the console variables take.

#include "api/public/CameraParams.h"
#include "api/public/TimeData.h"

#include <glm/vec2.hpp>

namespace vistrel::renderer::world {

struct CameraRecord;
struct TimeDataRecord;

// The record's fields, with the given resolution.
CameraParams cameraParamsOf(const CameraRecord& record, glm::uvec2 resolution);
TimeData timeDataOf(const TimeDataRecord& record);

} // namespace vistrel::renderer::world
