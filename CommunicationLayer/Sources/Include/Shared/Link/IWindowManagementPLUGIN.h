#pragma once

namespace Vistrel {

// What the application tells the plug-in about its windows ("WindowManagementPLUGIN" tasks).
class IWindowManagementPLUGIN {
public:
    virtual void onCloseMainView() = 0;
    virtual ~IWindowManagementPLUGIN() = default;
};

} // namespace Vistrel
