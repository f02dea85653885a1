// The process environment service and its settings store.
#include "Utilities/Environment.h"

#include <ctime>
#include <map>
#include <system_error>

#include <unistd.h>

#include "Utilities/JsonFiles.h"
#include "Utilities/Path.h"
#include "base/Ptr.h"
#include "logging/Log.h"
#include "text/StringFunctions.h"

#define VISTREL_TEXT_OF(x) #x
#define VISTREL_EXPANDED_TEXT_OF(x) VISTREL_TEXT_OF(x)

namespace Vistrel {

String ToString(Environment::Endpoints endpoints)
{
    switch (endpoints) {
    case Environment::Production:
        return "Production";
    case Environment::Sandbox:
        return "Sandbox";
    case Environment::Local:
        return "Local";
    }
    return "???";
}

namespace {

char const* EnvironmentVariable(char const* name)
{
    return std::getenv(name);
}

String EnvironmentText(char const* name)
{
    return String(EnvironmentVariable(name));
}

// Moves an unusable settings file out of the way of the next save: it is copied beside itself
// as "<name>.corrupt" (or ".corrupt.<n>" when that is taken), so nothing of it is lost.
void KeepUnreadableFile(std::filesystem::path const& file)
{
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        return;
    }
    for (int n = 0; n < 100; ++n) {
        std::filesystem::path kept = file;
        kept += n == 0 ? String(".corrupt") : Format(".corrupt.{}", n);
        if (std::filesystem::exists(kept, error)) {
            continue;
        }
        if (std::filesystem::copy_file(file, kept, error)) {
            Log::Error("Kept the unreadable settings file as {}", kept);
        } else {
            Log::Error("Could not keep the unreadable settings file {}: {}", file, error.message());
        }
        return;
    }
    Log::Error("Could not keep the unreadable settings file {}: too many kept copies", file);
}

} // namespace

template <>
Dependency<Environment> Instantiate<Environment>()
{
    class Implementation : public Environment {
    public:
        Implementation()
        {
            log.openExternally = Parse<bool>(EnvironmentVariable("VISTREL_LOG_OPEN_EXTERNALLY"), false);
            log.maxLineLength = Parse<int>(EnvironmentVariable("VISTREL_LOG_MAX_LINE_LENGTH"), 256);
            log.path = std::filesystem::path(EnvironmentText("VISTREL_LOG_PATH").c_str());
            log.level = Parse<int>(EnvironmentVariable("VISTREL_LOG_LEVEL"), 2);
            log.terminalLevel = Parse<int>(EnvironmentVariable("VISTREL_LOG_TERMINAL_LEVEL"), 3);
            // A build that does not define the option gives its own name, which reads as 0.
            debug.enableTools = Parse<bool>(EnvironmentVariable("VISTREL_DEBUG_ENABLE_TOOLS"),
                                            Parse<bool>(VISTREL_EXPANDED_TEXT_OF(BUILD_FOR_DEVELOPMENT), false));
            debug.pauseOnStart = Parse<bool>(EnvironmentVariable("VISTREL_DEBUG_PAUSE_ON_START"), false);
            debug.versionOverride = EnvironmentText("VISTREL_DEBUG_VERSION_OVERRIDE");
            bool const production =
                Parse<bool>(EnvironmentVariable("VISTREL_PRODUCTION_ENDPOINTS"), Parse<bool>("1", false));
            endpoints = static_cast<Endpoints>(
                Parse<int>(EnvironmentVariable("VISTREL_SERVICE_ENDPOINTS"), production ? Production : Sandbox));
        }

        std::filesystem::path logPath() override
        {
            if (!log.path.empty()) {
                return log.path;
            }
            std::time_t const now = std::time(nullptr);
            String const started = FormatTime(now, "%F_%H-%M-%S", true).substr(0, 23);
            String const name = Format("VistrelStudio_{}_{}.log", started, static_cast<int>(::getpid())).substr(0, 63);
            log.path = Path::UserLogFolder() / name.c_str();
            return log.path;
        }

        void loadSettings() override
        {
            std::filesystem::path const file = settingsFile();
            detail::JsonFileRead read = detail::ReadJsonFile(file);
            bool unusable = false;
            if (read.status == detail::JsonFileStatus::Missing) {
                // Every first start has none yet (saveSettings makes it): nothing to warn of.
                Log::Debug("Could not load: {}", file);
            } else if (read.status == detail::JsonFileStatus::Broken) {
                Log::Error("Error loading: {}", file) << read.error;
                unusable = true;
            }
            m_document = std::move(read.value);
            if (!m_document.is_object()) {
                if (read.status == detail::JsonFileStatus::Loaded) {
                    Log::Error("Settings file is not a JSON object: {}", file);
                    unusable = true;
                }
                m_document = Json::object();
            }
            m_properties.clear();
            if (auto it = m_document.find("properties"); it != m_document.end()) {
                if (!readProperties(*it)) {
                    Log::Error("Settings file has properties that are not an object of strings: {}", file);
                    m_properties.clear();
                    unusable = true;
                }
            }
            if (unusable) {
                KeepUnreadableFile(file);
            }
        }

        void saveSettings() override
        {
            if (m_document.is_null()) {
                loadSettings();
            }
            Json properties = Json::object();
            for (auto const& [key, value] : m_properties) {
                properties[key] = static_cast<std::string const&>(value);
            }
            m_document["properties"] = std::move(properties);
            SaveJson(m_document, settingsFile());
        }

        void setValue(String const& key, String const& value) override
        {
            if (m_document.is_null()) {
                loadSettings();
            }
            m_properties[key] = value;
        }

        String getValue(String const& key, String const& defaultValue) override
        {
            if (m_document.is_null()) {
                loadSettings();
            }
            auto it = m_properties.find(key);
            return it != m_properties.end() ? it->second : defaultValue;
        }

    private:
        static std::filesystem::path settingsFile() { return Path::UserAppData(nullptr) / "settings.json"; }

        bool readProperties(Json const& members)
        {
            if (!members.is_object()) {
                return false;
            }
            for (auto const& [key, value] : members.items()) {
                if (!value.is_string()) {
                    return false;
                }
                m_properties[String(key)] = String(value.get<std::string>());
            }
            return true;
        }

        std::map<String, String> m_properties;
        Json m_document;
    };
    return Dependency<Environment>(Create<Environment, Implementation>());
}

} // namespace Vistrel
