#pragma once

// The registry of every console variable of the renderer. Each variable is a public member,
// named as on the console (`registry.r_miniMap.value`), constructed at its default when the
// registry is; the members come from the tables in cvars/tables/, in their order. Beside the
// members the registry keeps a list of them for the services that work by name: the console's
// lookup and completion, filtered lists, and the value dump and manual files.
//
// A registry has no process-wide state: instances are independent. It is never copied or moved
// (its list points at its own members); pointers it hands out live as long as it does. It takes
// no lock: lookups only read, and sets run on the caller's thread (see CVarBase).

#include "cvars/tables/CVarsCaptureSkyAndTransparency.h"
#include "cvars/tables/CVarsCommands.h"
#include "cvars/tables/CVarsDisplayAndImageEffects.h"
#include "cvars/tables/CVarsDisplayLightStereoAndFrameLogging.h"
#include "cvars/tables/CVarsHeadsetSpectatorAndPhysics.h"
#include "cvars/tables/CVarsInputAndEnvironment.h"
#include "cvars/tables/CVarsLightmapBvhRayTracingAndGi.h"
#include "cvars/tables/CVarsRecordingPanoramaSoundAndWindow.h"
#include "cvars/tables/CVarsShadingDeviceTextureAndVideo.h"
#include "cvars/tables/CVarsShadowCameraAndStyle.h"
#include "cvars/tables/CVarsSkyPostColourAndIndirectLight.h"
#include "cvars/tables/CVarsStreamingDenoisingSelectionAndVram.h"

#include <functional>
#include <string>
#include <vector>

class FilesystemBase;

namespace vistrel::renderer {

// The table classes are bases in table order, so the variables are constructed (and listed) in
// that order and destroyed in reverse.
class CVarRegistry
    : public CVarsCommands
    , public CVarsInputAndEnvironment
    , public CVarsDisplayAndImageEffects
    , public CVarsCaptureSkyAndTransparency
    , public CVarsShadowCameraAndStyle
    , public CVarsSkyPostColourAndIndirectLight
    , public CVarsLightmapBvhRayTracingAndGi
    , public CVarsDisplayLightStereoAndFrameLogging
    , public CVarsShadingDeviceTextureAndVideo
    , public CVarsStreamingDenoisingSelectionAndVram
    , public CVarsHeadsetSpectatorAndPhysics
    , public CVarsRecordingPanoramaSoundAndWindow {
public:
    using Filter = std::function<bool(const CVarBase&)>;

    CVarRegistry();
    ~CVarRegistry();

    CVarRegistry(const CVarRegistry&) = delete;
    CVarRegistry& operator=(const CVarRegistry&) = delete;
    CVarRegistry(CVarRegistry&&) = delete;
    CVarRegistry& operator=(CVarRegistry&&) = delete;

    // The variable whose name equals `name` when ASCII case is ignored (the name is not
    // trimmed). Throws std::runtime_error "CVar '<name>' not found"; never returns null.
    // A linear scan for the console: per-frame code reads the members directly.
    CVarBase* getCVarByName(const std::string& name);
    const CVarBase* getCVarByName(const std::string& name) const;

    // The variables that pass `filter` (all of them when it is empty), sorted by
    // `CompareCVarPtr`. An exception of the filter leaves the call.
    std::vector<const CVarBase*> getCVars(const Filter& filter) const;

    // The variables whose names begin with `prefix` when ASCII case is ignored (all of them for
    // an empty prefix), in registry order: the console's tab completion.
    std::vector<const CVarBase*> getListOfMatchingCVars(const std::string& prefix) const;

    // Writes "<path>": a header with the version read through `fs`, then "name value" for each
    // variable that passes `filter` (all for an empty one), sorted by name. `path` is opened as
    // given (relative to the working directory), an existing file replaced. Answers false, with a
    // warning in the log, when the file cannot be opened or written; the registry never changes.
    bool dumpValues(FilesystemBase& fs, const char* path, const Filter& filter) const;

    // Writes the console manual to "<path>": a header with the version, then each variable's
    // manual entry and an empty line, sorted by name; with `publicOnly` only the variables
    // flagged `Public`. Opening and failures as for `dumpValues`.
    bool writeManual(FilesystemBase& fs, const char* path, bool publicOnly) const;

    // Every variable, one entry per member, in registry order.
    const std::vector<CVarBase*>& getRegisteredCVars() const noexcept { return registeredCVars; }

private:
    // Fills `registeredCVars`; called once, by the constructor.
    void registerCVars();

    std::vector<CVarBase*> registeredCVars;
};

} // namespace vistrel::renderer
