#include "cvars/CVarRegistry.h"

#include "foundation/Log.h"
#include "foundation/filesystem/FileUtils.h"
#include "foundation/filesystem/VistrelVersionFileReader.h"
#include "foundation/text/StringUtils.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace vistrel::renderer {

namespace cvarregistry_detail {

// Writes a text file of the registry: a title line, a version line, an empty line, then what
// `writeBody` writes through the `writeLine` it is handed. The file is opened as given and
// replaced whole (a failed write keeps the earlier file); every line ends with a line feed.
// Failures are logged with their reason and answered false.
template <typename WriteBody>
bool writeRegistryFile(const char* path, const char* what, const std::string& title, const std::string& versionLine,
                       WriteBody&& writeBody)
{
    if (path == nullptr) {
        PLOG_WARNING << "CVarRegistry: no path given for the " << what;
        return false;
    }
    std::ostringstream stream(std::ios::out | std::ios::binary);
    const auto writeLine = [&stream](const auto& line) { stream << line << '\n'; };
    writeLine(title);
    writeLine(versionLine);
    writeLine("");
    writeBody(writeLine);
    const std::string text = std::move(stream).str();
    std::string reason;
    if (util::filesystem::WriteToFile(path, text.size(), text.data(), reason)) {
        return true;
    }
    PLOG_WARNING << "CVarRegistry: could not write the " << what << " to '" << path << "': " << reason;
    return false;
}

// Each row's variable is made by one of these, out of line: the registry's constructor then
// holds one call per row instead of every row's text conversions, which keeps that one function
// of several hundred members quick to compile. The arguments reach the variable's constructor
// as the row gives them.
template <typename Class>
[[gnu::noinline]] Class makeCommand(const char* name, CVarFlags flags, const char* description)
{
    return Class(name, description, flags);
}

template <typename Class, typename Value>
[[gnu::noinline]] Class makeValue(const char* name, Value defaultValue, CVarFlags flags, const char* description)
{
    return Class(name, defaultValue, description, flags);
}

template <typename Class, typename Value, typename Min, typename Max>
[[gnu::noinline]] Class makeBounded(const char* name, Value defaultValue, Min minValue, Max maxValue, CVarFlags flags,
                                    const char* description)
{
    return Class(name, defaultValue, description, minValue, maxValue, flags);
}

} // namespace cvarregistry_detail

// Each row constructs its member with the row's arguments, in table order.
CVarRegistry::CVarRegistry()
    :
#define VISTREL_CVAR_VOID(name, flags, description)                                                                    \
    name(cvarregistry_detail::makeCommand<CVarVoid>(#name, flags, description)),
#define VISTREL_CVAR(Class, name, defaultValue, flags, description)                                                    \
    name(cvarregistry_detail::makeValue<Class>(#name, defaultValue, flags, description)),
#define VISTREL_CVAR_RANGE(Class, name, defaultValue, minValue, maxValue, flags, description)                          \
    name(cvarregistry_detail::makeBounded<Class>(#name, defaultValue, minValue, maxValue, flags, description)),
#include "cvars/tables/CVarTables.inc"
#undef VISTREL_CVAR_VOID
#undef VISTREL_CVAR
#undef VISTREL_CVAR_RANGE
    registeredCVars()
{
    registerCVars();
}

CVarRegistry::~CVarRegistry() = default;

// One entry per row, in table order.
void CVarRegistry::registerCVars()
{
    registeredCVars = {
#define VISTREL_CVAR_VOID(name, flags, description) &name,
#define VISTREL_CVAR(Class, name, defaultValue, flags, description) &name,
#define VISTREL_CVAR_RANGE(Class, name, defaultValue, minValue, maxValue, flags, description) &name,
#include "cvars/tables/CVarTables.inc"
#undef VISTREL_CVAR_VOID
#undef VISTREL_CVAR
#undef VISTREL_CVAR_RANGE
    };
}

CVarBase* CVarRegistry::getCVarByName(const std::string& name)
{
    return const_cast<CVarBase*>(std::as_const(*this).getCVarByName(name));
}

const CVarBase* CVarRegistry::getCVarByName(const std::string& name) const
{
    for (const CVarBase* variable : registeredCVars) {
        if (util::CaseInsensitiveEqual(variable->getName(), name)) {
            return variable;
        }
    }
    throw std::runtime_error("CVar '" + name + "' not found");
}

std::vector<const CVarBase*> CVarRegistry::getCVars(const Filter& filter) const
{
    std::vector<const CVarBase*> result;
    result.reserve(registeredCVars.size());
    for (const CVarBase* variable : registeredCVars) {
        if (!filter || filter(*variable)) {
            result.push_back(variable);
        }
    }
    std::sort(result.begin(), result.end(), CompareCVarPtr);
    return result;
}

std::vector<const CVarBase*> CVarRegistry::getListOfMatchingCVars(const std::string& prefix) const
{
    std::vector<const CVarBase*> result;
    for (const CVarBase* variable : registeredCVars) {
        const std::string& name = variable->getName();
        if (name.size() >= prefix.size()
            && util::CaseInsensitiveEqual(std::string_view(name).substr(0, prefix.size()), prefix)) {
            result.push_back(variable);
        }
    }
    return result;
}

bool CVarRegistry::dumpValues(FilesystemBase& fs, const char* path, const Filter& filter) const
{
    // The list first: a throwing filter leaves an existing file untouched.
    const std::vector<const CVarBase*> variables = getCVars(filter);
    return cvarregistry_detail::writeRegistryFile(path, "value dump", "#Vistrel - Command Variables",
                                                  "#Version: " + VistrelVersionFileReader::ReadVersion(fs),
                                                  [&variables](const auto& writeLine) {
                                                      for (const CVarBase* variable : variables) {
                                                          writeLine(*variable);
                                                      }
                                                  });
}

bool CVarRegistry::writeManual(FilesystemBase& fs, const char* path, bool publicOnly) const
{
    const std::vector<const CVarBase*> variables = getCVars({});
    return cvarregistry_detail::writeRegistryFile(path, "manual", "Vistrel - Commandlog",
                                                  "Version: " + VistrelVersionFileReader::ReadVersion(fs),
                                                  [&variables, publicOnly](const auto& writeLine) {
                                                      for (const CVarBase* variable : variables) {
                                                          if (!publicOnly || variable->hasFlag(CVarFlags::Public)) {
                                                              writeLine(variable->getManualString());
                                                              writeLine("");
                                                          }
                                                      }
                                                  });
}

} // namespace vistrel::renderer
