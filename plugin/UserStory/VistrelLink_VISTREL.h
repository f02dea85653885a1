#pragma once

// The application's end of the interface glue, as the scenario player plays it inside the host:
// the link started as the application end, one consumer for each task the plug-in sends (its
// payload read, its receive line logged, the same-named operation called on the application's
// object for that interface, or the task dropped when the application has none), and the senders
// through which a scenario speaks to the plug-in as the application. It behaves as the
// application's own glue.

#include "Communication/IVistrelLink.h"
#include "Include/Shared/Link/IPlugin.h"
#include "Include/Shared/Link/IVistrelApplication.h"

#include <memory>
#include <string>

namespace Vistrel {

class VistrelLink_VISTREL final : public IPlugin {
public:
    // Throws what starting the link throws (no handshake from the plug-in end).
    VistrelLink_VISTREL(const std::string& channel, IVistrelApplication* app);
    ~VistrelLink_VISTREL();
    VistrelLink_VISTREL(const VistrelLink_VISTREL&) = delete;
    VistrelLink_VISTREL& operator=(const VistrelLink_VISTREL&) = delete;

    IVistrelLink& link() { return *m_link; }
    bool consumeNextTask() { return m_link->consumeNextTask(); }

    ViewManagement::IViewManagementPLUGIN* ViewManagementPLUGIN() override;
    CustomObjects::ICustomObjectsPLUGIN* CustomObjectsPLUGIN() override;
    IWindowManagementPLUGIN* WindowManagementPLUGIN() override;
    Assets::IAssetsPLUGIN* AssetsPLUGIN() override;
    Materials::IMaterialsPLUGIN* MaterialsPLUGIN() override;

private:
    struct Senders;

    void registerConsumerMethods();

    std::shared_ptr<IVistrelLink> m_link;
    IVistrelApplication* m_app;
    std::unique_ptr<Senders> m_senders;
};

} // namespace Vistrel
