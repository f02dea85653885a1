#pragma once

namespace vistrel {

// Progress of a long operation, passed down to its steps. Callers accept a null report and then
// report nothing. Implementations may be called from several worker threads.
class IProgressReport {
public:
    // Kinds of sub-steps that a listener may show differently.
    enum ZoneType : int {
        ZONE_NONE = 0,
        ZONE_IMAGE_LOADING = 1,
    };

    virtual ~IProgressReport() = default;

    // The fraction done, 0 to 1.
    virtual void reportProgress(float progress) = 0;
    // Entered before and left after a sub-step of the kind (also when it fails).
    virtual void enterZone(ZoneType zone) = 0;
    virtual void leaveZone(ZoneType zone) = 0;
};

} // namespace vistrel
