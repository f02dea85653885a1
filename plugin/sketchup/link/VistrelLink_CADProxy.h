#pragma once

// The object through which all plug-in code reaches the application. It owns the link glue and
// adds an error latch: once starting the application has failed or the application was closed
// (SetError), window-management requests throw the stored error, every other request is dropped,
// and the settings and world senders are absent. Nothing unlatches it. Requests other than window
// management are dropped too, and the senders absent, while the application is known to have
// ended. Main thread only.

#include "Include/Shared/Link/IVistrelApplication.h"
#include "link/VistrelLink_CAD.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace Vistrel::Sketchup::Plugin {

class VistrelLink_CADProxy final : public IVistrelApplication {
public:
    // glue may be null (no link: every request is then dropped or refused as when latched, with
    // the text "The link to the application is not open").
    explicit VistrelLink_CADProxy(std::unique_ptr<VistrelLink_CAD> glue);
    // Over an application face that the caller keeps (tests).
    explicit VistrelLink_CADProxy(IVistrelApplication& glue);
    ~VistrelLink_CADProxy();

    void SetError(const std::string& text);
    bool IsLatched() const noexcept { return m_latched; }
    VistrelLink_CAD* Glue() noexcept { return m_owned.get(); }

    IWindowManagement* WindowManagement() override;
    ViewManagement::IViewManagementVISTREL* ViewManagementVISTREL() override;
    CustomObjects::ICustomObjectsVISTREL* CustomObjectsVISTREL() override;
    RendererApi::IVistrelSettingsApi* VistrelSettingsApi() override;
    RendererApi::IVistrelWorldApi* VistrelWorldApi() override;
    Materials::IMaterialsVISTREL* MaterialsVISTREL() override;
    Gui::IProgressInfo* ProgressInfo() override;

private:
    class SubProxies;

    std::unique_ptr<VistrelLink_CAD> m_owned;
    IVistrelApplication* m_glue;
    std::unique_ptr<SubProxies> m_subProxies;
    bool m_latched = false;
};

} // namespace Vistrel::Sketchup::Plugin
