#pragma once

#include "Include/Shared/Link/IViewManagement.h"

namespace Vistrel::ViewManagement {

// The views interface that the plug-in carries out ("ViewManagementPLUGIN" tasks): views and
// visual presets made, changed, chosen or deleted in the application's views panel.
class IViewManagementPLUGIN : public IViewManagement {
public:
    virtual void modifyPreset(VisualPreset const& preset) = 0;
    virtual void deletePreset(std::string const& id) = 0;

protected:
    ~IViewManagementPLUGIN() = default;
};

} // namespace Vistrel::ViewManagement
