#pragma once

// The plug-in end of the link: creates the link with the plug-in as its message sink, sends
// every call on the application's interfaces as a link task named "<interface>::<method>" with
// its payload, hands the application's requests to the plug-in's handlers and starts the link as
// the plug-in end (the handshake carries the host's name and version). Main thread only, but for
// the link's own threads.

#include "Include/Shared/Link/IPlugin.h"
#include "Include/Shared/Link/IVistrelApplication.h"

#include <memory>
#include <string>

namespace Vistrel {

class IHostVersionReader;
class IVistrelLink;

class VistrelLink_CAD final : public IVistrelApplication {
public:
    // Throws what creating or starting the link throws.
    VistrelLink_CAD(const std::string& channelId, IPlugin* plugin, const IHostVersionReader& hostVersion);
    ~VistrelLink_CAD();

    IWindowManagement* WindowManagement() override;
    ViewManagement::IViewManagementVISTREL* ViewManagementVISTREL() override;
    CustomObjects::ICustomObjectsVISTREL* CustomObjectsVISTREL() override;
    RendererApi::IVistrelSettingsApi* VistrelSettingsApi() override;
    RendererApi::IVistrelWorldApi* VistrelWorldApi() override;
    Materials::IMaterialsVISTREL* MaterialsVISTREL() override;
    Gui::IProgressInfo* ProgressInfo() override;

    IVistrelLink& link() { return *m_link; }

private:
    class Senders;

    void registerHandlers(IPlugin* plugin);

    std::unique_ptr<IVistrelLink> m_link;
    std::unique_ptr<Senders> m_senders;
};

} // namespace Vistrel
