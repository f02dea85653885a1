#pragma once

#include <string>

namespace Vistrel::RendererApi {

// The settings interface: the plug-in sets renderer properties by name, as the task
// "VistrelSettingsApi::SetSettingsValue".
class IVistrelSettingsApi {
public:
    struct SetSettingsValueData {
        // Name of the renderer property to set.
        std::string key;
        // The property's new value as text.
        std::string value;
    };

    virtual void SetSettingsValue(const SetSettingsValueData& data) = 0;

protected:
    // Never deleted through the interface.
    ~IVistrelSettingsApi() = default;
};

} // namespace Vistrel::RendererApi
