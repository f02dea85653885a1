#pragma once

#include "Include/Shared/Link/IViewManagement.h"
#include "Include/Shared/ViewManagement/Document.h"
#include "Include/Shared/ViewManagement/ViewAspectRatio.h"

namespace Vistrel::ViewManagement {

// The views interface that the application carries out ("ViewManagementVISTREL" tasks): the
// host's documents, views, presets, camera and sun as the plug-in tells them.
class IViewManagementVISTREL : public IViewManagement {
public:
    virtual void clear() = 0;
    virtual void addDocument(Document const& document) = 0;
    virtual void modifyDocument(Document const& document) = 0;
    virtual void deleteDocument(std::string const& id) = 0;
    virtual void deleteView(std::string const& id) = 0;
    virtual void createDefaultPreset() = 0;
    virtual void setSyncHostAppToVistrelRequested(bool const& requested) = 0;
    virtual void setViewPortAspectRatio(ViewAspectRatio const& ratio) = 0;

protected:
    ~IViewManagementVISTREL() = default;
};

} // namespace Vistrel::ViewManagement
