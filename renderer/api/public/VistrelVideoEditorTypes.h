#pragma once

// The records of the video path and key frame exports: a path's timing options and one key
// frame. Optional key frame values use -1 for "not set"; the effective* fields are written by
// Vistrel_GetKeyframeParameters and ignored elsewhere.

#include "VistrelValueTypes.h"

struct VideoPathParameters {
    float durationSeconds;
    bool shakyCam;
    bool easingInOut;
};

struct KeyframeParameters {
    vistrel::api::Vec<3, float> position;
    vistrel::api::Vec<3, float> lookAt;
    float timestampSeconds;
    float effectiveTimestampSeconds;
    float hour;
    float effectiveHour;
    float fieldOfViewRad;
    float effectiveFieldOfViewRad;
    float focalPoint;
    float effectiveFocalPoint;
};
