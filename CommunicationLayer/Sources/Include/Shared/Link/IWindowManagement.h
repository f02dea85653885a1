#pragma once

#include <string>

namespace Vistrel {

// The application's windows, as the plug-in asks for them ("WindowManagement" tasks).
class IWindowManagement {
public:
    virtual void openMainView() = 0;
    virtual void closeMainView() = 0;
    virtual void openGeneralSettings() = 0;
    virtual void openAssetLibrary() = 0;
    virtual void openMaterials() = 0;
    virtual void openCustomObjects() = 0;
    virtual void openUploadManagement() = 0;
    virtual void openFeedback() = 0;
    virtual void openAbout() = 0;
    virtual void showErrorMessage(std::string const& text) = 0;
    virtual void close() = 0;

protected:
    ~IWindowManagement() = default;
};

} // namespace Vistrel
