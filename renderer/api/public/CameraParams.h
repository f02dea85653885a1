#pragma once

// The renderer's camera as the application reads and moves it: the field values and a mask of
// the fields that carry a value. Setters set the field and its bit; the getters read a field
// whatever the mask.

#include <cstdint>
#include <string>

struct CameraParams {
    enum FovType : uint8_t { HORIZONTAL = 0, VERTICAL = 1 };
    enum ProjectionType : uint8_t { PERSPECTIVE = 0, ORTHOGRAPHIC = 1 };
    enum GlobalBBoxView : int8_t { NONE = -1 };

    enum Field : uint16_t {
        POSITION = 0x0001,
        ORIENTATION = 0x0002,
        FIELD_OF_VIEW = 0x0004,
        RESOLUTION = 0x0008,
        DOF_AUTOFOCUS = 0x0010,
        DOF_AMOUNT = 0x0020,
        DOF_FOCUS_DISTANCE = 0x0040,
        AUTO_EXPOSURE = 0x0080,
        EXPOSURE = 0x0100,
        TWO_POINT = 0x0200,
        PROJECTION = 0x0400,
        ORTHO_WINDOW = 0x0800,
        BBOX_VIEW = 0x1000,
    };
    // The fields reported no more often than the heavy report interval allows.
    static constexpr uint16_t HEAVY_FIELDS = POSITION | ORIENTATION | ORTHO_WINDOW;

    void reset();
    void updateFrom(const CameraParams& other);
    void setPosition(float x, float y, float z);
    void setOrientationQuat(float w, float x, float y, float z);
    void setPitchYawRoll(float pitch, float yaw, float roll);
    // (pitch, yaw, roll) in radians.
    void getPitchYawRoll(float& pitch, float& yaw, float& roll) const;
    void setFieldOfView(FovType type, float angle);
    void setResolution(unsigned width, unsigned height);
    static CameraParams Resolution(unsigned width, unsigned height);
    void setDepthOfFieldAutofocus(bool on);
    void setDepthOfFieldAmount(float amount);
    void setDepthOfFieldFocusDist(float distance);
    void setAutoexposure(bool on);
    void setExposure(float exposure);
    void setTwoPoint(bool on);
    void setProjectionType(ProjectionType type);
    void setOrthoWindow(float a, float b, float c, float d);
    void setGlobalBBoxView(GlobalBBoxView view);
    bool getTwoPoint() const;
    ProjectionType getProjectionType() const;
    const float* getOrthoWindow() const;
    GlobalBBoxView getGlobalBBoxView() const;
    bool operator==(const CameraParams& other) const;
    bool operator!=(const CameraParams& other) const;
    // `newer` with the bits cleared whose fields equal this record's.
    CameraParams getChangedFields(CameraParams newer) const;
    std::string toString() const;

    const float* getPosition() const { return position; }
    // x, y, z, w.
    const float* getOrientationQuat() const { return orientation; }
    float getFieldOfView() const { return fieldOfView; }
    FovType getFieldOfViewType() const { return fieldOfViewType; }
    uint16_t getSetFields() const { return setFields; }
    void markFieldsNotSet(unsigned short bits) { setFields = static_cast<uint16_t>(setFields & ~bits); }

    uint16_t setFields = 0;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float orientation[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 1.57f;
    FovType fieldOfViewType = HORIZONTAL;
    unsigned resolution[2] = {0, 0};
    float depthOfFieldAmount = 1.0f;
    float depthOfFieldFocusDistance = 2.0f;
    bool depthOfFieldAutofocus = false;
    float exposure = 0.5f;
    bool autoExposure = true;
    bool twoPoint = false;
    ProjectionType projectionType = PERSPECTIVE;
    float orthoWindow[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GlobalBBoxView globalBBoxView = NONE;
};

// The camera record of older interface versions, kept for the callers built against them: six
// values (the position x, y, z, then pitch, yaw and roll in radians) and no mask of set fields.
// Two records are equal when every pair of values is equal within a relative tolerance of 0.001.
struct CameraParamsDeprecated {
    float values[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

    bool operator==(const CameraParamsDeprecated& other) const;
    bool operator!=(const CameraParamsDeprecated& other) const;
};

enum CameraTransitionFlags : uint32_t {
    CAMERA_TRANSITION_NONE = 0,
    // Switching to the orthographic projection keeps the current position.
    CAMERA_TRANSITION_KEEP_POSITION_FOR_ORTHO = 8,
    CAMERA_TRANSITION_NOT_HOME = 16,
    CAMERA_TRANSITION_INTERRUPT_RENDERING = 32,
};

enum MovementMode : uint8_t { MOVEMENT_FLY = 0, MOVEMENT_WALK = 1 };
using CameraTransitionEnded = uint8_t;
