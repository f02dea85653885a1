#include "cvars/CVarRegistry.h"

#include "foundation/Log.h"
#include "foundation/filesystem/VistrelVersionFileReader.h"
#include "foundation/text/StringUtils.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace vistrel::renderer {

namespace cvarregistry_detail {

// Writes a text file of the registry: a title line, a version line, an empty line, then what
// `writeBody` writes through the `writeLine` it is handed. The file is opened as given and
// replaced; every line ends with a line feed and is flushed at once. Failures are logged and
// answered false.
template <typename WriteBody>
bool writeRegistryFile(
    const char* path, const char* what, const std::string& title, const std::string& versionLine, WriteBody&& writeBody)
{
    if (path == nullptr) {
        PLOG_WARNING << "CVarRegistry: no path given for the " << what;
        return false;
    }
    std::ofstream stream(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (stream.is_open()) {
        const auto writeLine = [&stream](const auto& line) {
            stream << line << '\n';
            stream.flush();
        };
        writeLine(title);
        writeLine(versionLine);
        writeLine("");
        writeBody(writeLine);
        stream.close();
        if (!stream.fail()) {
            return true;
        }
    }
    PLOG_WARNING << "CVarRegistry: could not write the " << what << " to '" << path << "'";
    return false;
}

} // namespace cvarregistry_detail

CVarRegistry::CVarRegistry()
{
    registerCVars();
}

CVarRegistry::~CVarRegistry() = default;

void CVarRegistry::registerCVars()
{
    CVarsCommands::appendCVars(registeredCVars);
    CVarsInputAndEnvironment::appendCVars(registeredCVars);
    CVarsDisplayAndImageEffects::appendCVars(registeredCVars);
    CVarsCaptureSkyAndTransparency::appendCVars(registeredCVars);
    CVarsShadowCameraAndStyle::appendCVars(registeredCVars);
    CVarsSkyPostColourAndIndirectLight::appendCVars(registeredCVars);
    CVarsLightmapBvhRayTracingAndGi::appendCVars(registeredCVars);
    CVarsDisplayLightStereoAndFrameLogging::appendCVars(registeredCVars);
    CVarsShadingDeviceTextureAndVideo::appendCVars(registeredCVars);
    CVarsStreamingDenoisingSelectionAndVram::appendCVars(registeredCVars);
    CVarsHeadsetSpectatorAndPhysics::appendCVars(registeredCVars);
    CVarsRecordingPanoramaSoundAndWindow::appendCVars(registeredCVars);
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
        "#Version: " + VistrelVersionFileReader::ReadVersion(fs), [&variables](const auto& writeLine) {
            for (const CVarBase* variable : variables) {
                writeLine(*variable);
            }
        });
}

bool CVarRegistry::writeManual(FilesystemBase& fs, const char* path, bool publicOnly) const
{
    const std::vector<const CVarBase*> variables = getCVars({});
    return cvarregistry_detail::writeRegistryFile(path, "manual", "Vistrel - Commandlog",
        "Version: " + VistrelVersionFileReader::ReadVersion(fs), [&variables, publicOnly](const auto& writeLine) {
            for (const CVarBase* variable : variables) {
                if (!publicOnly || variable->hasFlag(CVarFlags::Public)) {
                    writeLine(variable->getManualString());
                    writeLine("");
                }
            }
        });
}

} // namespace vistrel::renderer
