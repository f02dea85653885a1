#include "link/VistrelLink_CADProxy.h"

#include "Communication/PeerProcessWatch.h"
#include "Include/Shared/Link/LinkTasks.h"

namespace Vistrel::Sketchup::Plugin {

namespace LinkProxyParts {

// What every sub-proxy holds: the glue's application face and an optional latched error.
class Latch {
public:
    explicit Latch(IVistrelApplication* glue)
        : m_glue(glue)
    {
    }
    void setError(const std::string& text) { m_error = std::runtime_error(text); }
    // The glue's interface while open, null while latched (or without glue).
    template <class T>
    T* target(T* (IVistrelApplication::*get)()) const
    {
        return m_error || m_glue == nullptr ? nullptr : (m_glue->*get)();
    }
    [[noreturn]] void refuse() const
    {
        throw m_error ? *m_error : std::runtime_error("The link to the application is not open");
    }

private:
    IVistrelApplication* m_glue;
    std::optional<std::runtime_error> m_error;
};

// The operations of a sub-proxy, one per task of an interface's list in LinkTasks.h: each one
// forwards to the glue's interface while open and otherwise calls closed() of its class.
#define VISTREL_FORWARD_TASK(interfaceName, method)                                                                    \
    void method() override                                                                                             \
    {                                                                                                                  \
        if (auto* target = this->target(&IVistrelApplication::interfaceName)) {                                        \
            target->method();                                                                                          \
        } else {                                                                                                       \
            closed();                                                                                                  \
        }                                                                                                              \
    }
#define VISTREL_FORWARD_PAYLOAD_TASK(interfaceName, method, Type, typeText)                                            \
    void method(Type const& value) override                                                                            \
    {                                                                                                                  \
        if (auto* target = this->target(&IVistrelApplication::interfaceName)) {                                        \
            target->method(value);                                                                                     \
        } else {                                                                                                       \
            closed();                                                                                                  \
        }                                                                                                              \
    }

// Window-management requests throw the latched error.
class WindowManagementProxy final : public IWindowManagement, public Latch {
    [[noreturn]] void closed() const { refuse(); }

public:
    using Latch::Latch;
    VISTREL_TASKS_WindowManagement(VISTREL_FORWARD_TASK, VISTREL_FORWARD_PAYLOAD_TASK)
};

// Every other request is dropped while latched, and once the application is known to have ended:
// a task sent then is never acknowledged and would stop the link with an error.
class DroppingLatch : public Latch {
public:
    using Latch::Latch;
    template <class T>
    T* target(T* (IVistrelApplication::*get)()) const
    {
        return PeerProcessWatch::peerHasEnded() ? nullptr : Latch::target(get);
    }

protected:
    static void closed() noexcept {}
};

class ViewManagementProxy final : public ViewManagement::IViewManagementVISTREL, public DroppingLatch {
public:
    using DroppingLatch::DroppingLatch;
    VISTREL_TASKS_ViewManagementVISTREL(VISTREL_FORWARD_TASK, VISTREL_FORWARD_PAYLOAD_TASK)
};

class CustomObjectsProxy final : public CustomObjects::ICustomObjectsVISTREL, public DroppingLatch {
public:
    using DroppingLatch::DroppingLatch;
    VISTREL_TASKS_CustomObjectsVISTREL(VISTREL_FORWARD_TASK, VISTREL_FORWARD_PAYLOAD_TASK)
};

class MaterialsProxy final : public Materials::IMaterialsVISTREL, public DroppingLatch {
public:
    using DroppingLatch::DroppingLatch;
    VISTREL_TASKS_MaterialsVISTREL(VISTREL_FORWARD_TASK, VISTREL_FORWARD_PAYLOAD_TASK)
};

class ProgressProxy final : public Gui::IProgressInfo, public DroppingLatch {
public:
    using DroppingLatch::DroppingLatch;
    VISTREL_TASKS_ProgressInfo(VISTREL_FORWARD_TASK, VISTREL_FORWARD_PAYLOAD_TASK)
};

#undef VISTREL_FORWARD_TASK
#undef VISTREL_FORWARD_PAYLOAD_TASK

} // namespace LinkProxyParts

using namespace LinkProxyParts;

class VistrelLink_CADProxy::SubProxies {
public:
    explicit SubProxies(IVistrelApplication* glue)
        : windowManagement(glue)
        , viewManagement(glue)
        , customObjects(glue)
        , materials(glue)
        , progress(glue)
    {
    }
    WindowManagementProxy windowManagement;
    ViewManagementProxy viewManagement;
    CustomObjectsProxy customObjects;
    MaterialsProxy materials;
    ProgressProxy progress;
};

VistrelLink_CADProxy::VistrelLink_CADProxy(std::unique_ptr<VistrelLink_CAD> glue)
    : m_owned(std::move(glue))
    , m_glue(m_owned.get())
    , m_subProxies(std::make_unique<SubProxies>(m_glue))
{
}

VistrelLink_CADProxy::VistrelLink_CADProxy(IVistrelApplication& glue)
    : m_glue(&glue)
    , m_subProxies(std::make_unique<SubProxies>(m_glue))
{
}

VistrelLink_CADProxy::~VistrelLink_CADProxy() = default;

void VistrelLink_CADProxy::SetError(const std::string& text)
{
    m_subProxies->windowManagement.setError(text);
    m_subProxies->viewManagement.setError(text);
    m_subProxies->customObjects.setError(text);
    m_subProxies->materials.setError(text);
    m_subProxies->progress.setError(text);
    m_latched = true;
}

IWindowManagement* VistrelLink_CADProxy::WindowManagement()
{
    return &m_subProxies->windowManagement;
}
ViewManagement::IViewManagementVISTREL* VistrelLink_CADProxy::ViewManagementVISTREL()
{
    return &m_subProxies->viewManagement;
}
CustomObjects::ICustomObjectsVISTREL* VistrelLink_CADProxy::CustomObjectsVISTREL()
{
    return &m_subProxies->customObjects;
}
Materials::IMaterialsVISTREL* VistrelLink_CADProxy::MaterialsVISTREL()
{
    return &m_subProxies->materials;
}
Gui::IProgressInfo* VistrelLink_CADProxy::ProgressInfo()
{
    return &m_subProxies->progress;
}

RendererApi::IVistrelSettingsApi* VistrelLink_CADProxy::VistrelSettingsApi()
{
    return m_latched || m_glue == nullptr || PeerProcessWatch::peerHasEnded() ? nullptr : m_glue->VistrelSettingsApi();
}

RendererApi::IVistrelWorldApi* VistrelLink_CADProxy::VistrelWorldApi()
{
    return m_latched || m_glue == nullptr || PeerProcessWatch::peerHasEnded() ? nullptr : m_glue->VistrelWorldApi();
}

} // namespace Vistrel::Sketchup::Plugin
