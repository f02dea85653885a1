#pragma once

// The registry of every console variable of the renderer. Each variable is a public member,
// named as on the console (`registry.r_miniMap.value`), constructed at its default when the
// registry is. Beside the members the registry keeps a list of them for the services that work
// by name: the console's lookup and completion, filtered lists, and the value dump and manual
// files.
//
// Each variable is named once, by one row of a table (cvars/tables/*.inc, listed in
// CVarTables.inc). The rows expand into the member declarations below, the constructor's
// arguments and the list, so the three cannot drift apart. A row is one of:
//   VISTREL_CVAR_VOID(name, flags, "description")                             a command
//   VISTREL_CVAR(Class, name, default, flags, "description")                  a value
//   VISTREL_CVAR_RANGE(Class, name, default, min, max, flags, "description")  a value within bounds
// `name` is both the member and the console name; Class is CVarBool, CVarInt, CVarFloat,
// CVarString or a CVarVec (CVarIVec2 ... CVarVec4).
//
// A registry has no process-wide state: instances are independent. It is never copied or moved
// (its list points at its own members); pointers it hands out live as long as it does. It takes
// no lock: lookups only read, and sets run on the caller's thread (see CVarBase).

#include "cvars/CVarSystem.h"

#include <functional>
#include <string>
#include <vector>

class FilesystemBase;

namespace vistrel::renderer {

class CVarRegistry {
public:
    using Filter = std::function<bool(const CVarBase&)>;

    // The variables, one public member per row, in table order.
#define VISTREL_CVAR_VOID(name, flags, description) CVarVoid name;
#define VISTREL_CVAR(Class, name, defaultValue, flags, description) Class name;
#define VISTREL_CVAR_RANGE(Class, name, defaultValue, minValue, maxValue, flags, description) Class name;
#include "cvars/tables/CVarTables.inc"
#undef VISTREL_CVAR_VOID
#undef VISTREL_CVAR
#undef VISTREL_CVAR_RANGE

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
    const std::vector<CVarBase*>& getRegisteredCVars() const noexcept
    {
        return registeredCVars;
    }

private:
    // Fills `registeredCVars`; called once, by the constructor.
    void registerCVars();

    std::vector<CVarBase*> registeredCVars;
};

} // namespace vistrel::renderer
