#include "link/VistrelLink_CAD.h"

#include "Communication/IHostVersionReader.h"
#include "Communication/IVistrelLink.h"
#include "Include/Shared/CerealSerialisable.h"
#include "Include/Shared/Link/LinkTasks.h"
#include "link/ReceivedPayload.h"

namespace Vistrel {

namespace PluginLinkSenders {

// Sends one task of an interface, with or without payload.
class Sender {
public:
    Sender(IVistrelLink& link, const char* interfaceName)
        : m_link(link)
        , m_interface(interfaceName)
    {
    }

    void send(const char* method) { m_link.addTask(IVistrelLink::createTaskBlockType(m_interface, method)); }
    template <class T>
    void send(const char* method, const T& payload)
    {
        m_link.addTask(IVistrelLink::createTaskBlockType(m_interface, method), CerealSerialisable<T>(payload));
    }

private:
    IVistrelLink& m_link;
    const char* m_interface;
};

// The operations of a sender, one per task of an interface's list in LinkTasks.h.
#define VISTREL_SEND_TASK(interfaceName, method)                                                                       \
    void method() override                                                                                             \
    {                                                                                                                  \
        send(#method);                                                                                                 \
    }
#define VISTREL_SEND_PAYLOAD_TASK(interfaceName, method, Type, typeText)                                               \
    void method(Type const& value) override                                                                            \
    {                                                                                                                  \
        send(#method, value);                                                                                          \
    }

class WindowManagementSender final : public IWindowManagement, Sender {
public:
    explicit WindowManagementSender(IVistrelLink& link)
        : Sender(link, "WindowManagement")
    {
    }
    VISTREL_TASKS_WindowManagement(VISTREL_SEND_TASK, VISTREL_SEND_PAYLOAD_TASK)
};

class ViewManagementSender final : public ViewManagement::IViewManagementVISTREL, Sender {
public:
    explicit ViewManagementSender(IVistrelLink& link)
        : Sender(link, "ViewManagementVISTREL")
    {
    }
    VISTREL_TASKS_ViewManagementVISTREL(VISTREL_SEND_TASK, VISTREL_SEND_PAYLOAD_TASK)
};

class CustomObjectsSender final : public CustomObjects::ICustomObjectsVISTREL, Sender {
public:
    explicit CustomObjectsSender(IVistrelLink& link)
        : Sender(link, "CustomObjectsVISTREL")
    {
    }
    VISTREL_TASKS_CustomObjectsVISTREL(VISTREL_SEND_TASK, VISTREL_SEND_PAYLOAD_TASK)
};

class MaterialsSender final : public Materials::IMaterialsVISTREL, Sender {
public:
    explicit MaterialsSender(IVistrelLink& link)
        : Sender(link, "MaterialsVISTREL")
    {
    }
    VISTREL_TASKS_MaterialsVISTREL(VISTREL_SEND_TASK, VISTREL_SEND_PAYLOAD_TASK)
};

class ProgressSender final : public Gui::IProgressInfo, Sender {
public:
    explicit ProgressSender(IVistrelLink& link)
        : Sender(link, "ProgressInfo")
    {
    }
    VISTREL_TASKS_ProgressInfo(VISTREL_SEND_TASK, VISTREL_SEND_PAYLOAD_TASK)
};

class SettingsSender final : public RendererApi::IVistrelSettingsApi, Sender {
public:
    explicit SettingsSender(IVistrelLink& link)
        : Sender(link, "VistrelSettingsApi")
    {
    }
    VISTREL_TASKS_VistrelSettingsApi(VISTREL_SEND_TASK, VISTREL_SEND_PAYLOAD_TASK)
};

// WaitForNumFramesRendered only sends the count: any waiting happens at the application end.
class WorldSender final : public RendererApi::IVistrelWorldApi, Sender {
public:
    explicit WorldSender(IVistrelLink& link)
        : Sender(link, "VistrelWorldApi")
    {
    }
    VISTREL_TASKS_VistrelWorldApi(VISTREL_SEND_TASK, VISTREL_SEND_PAYLOAD_TASK)
};

#undef VISTREL_SEND_TASK
#undef VISTREL_SEND_PAYLOAD_TASK

} // namespace PluginLinkSenders

using namespace PluginLinkSenders;

class VistrelLink_CAD::Senders {
public:
    explicit Senders(IVistrelLink& link)
        : windowManagement(link)
        , viewManagement(link)
        , customObjects(link)
        , materials(link)
        , progress(link)
        , settings(link)
        , world(link)
    {
    }
    WindowManagementSender windowManagement;
    ViewManagementSender viewManagement;
    CustomObjectsSender customObjects;
    MaterialsSender materials;
    ProgressSender progress;
    SettingsSender settings;
    WorldSender world;
};

VistrelLink_CAD::VistrelLink_CAD(const std::string& channelId, IPlugin* plugin, const IHostVersionReader& hostVersion)
    : m_link(IVistrelLink::create(plugin))
    , m_senders(std::make_unique<Senders>(*m_link))
{
    registerHandlers(plugin);
    m_link->startAsPlugin(channelId, hostVersion);
}

VistrelLink_CAD::~VistrelLink_CAD() = default;

namespace {

// Registers one request of the application: its payload decoded and handed to the plug-in's
// handler of that interface, when the plug-in has one.
template <class Handler, class Owner, class T>
void onRequest(IVistrelLink& link, IPlugin* plugin, const char* interfaceName, Handler* (IPlugin::*handlerOf)(),
               const char* method, void (Owner::*operation)(const T&))
{
    link.registerConsumerMethod(
        IVistrelLink::createTaskBlockType(interfaceName, method),
        [plugin, handlerOf, interfaceName, method, operation](std::unique_ptr<IPayload>& payload) {
            const T value = LoadReceivedPayload<T>(payload, interfaceName, method);
            if (Handler* handler = (plugin->*handlerOf)()) {
                (handler->*operation)(value);
            }
        });
}

// The same for a request without payload.
template <class Handler, class Owner>
void onRequest(IVistrelLink& link, IPlugin* plugin, const char* interfaceName, Handler* (IPlugin::*handlerOf)(),
               const char* method, void (Owner::*operation)())
{
    link.registerConsumerMethod(IVistrelLink::createTaskBlockType(interfaceName, method),
                                [plugin, handlerOf, operation](std::unique_ptr<IPayload>&) {
                                    if (Handler* handler = (plugin->*handlerOf)()) {
                                        (handler->*operation)();
                                    }
                                });
}

} // namespace

// The application's requests, as LinkTasks.h lists them.
void VistrelLink_CAD::registerHandlers(IPlugin* plugin)
{
#define VISTREL_ON_REQUEST(interfaceName, method)                                                                      \
    onRequest(*m_link, plugin, #interfaceName, &IPlugin::interfaceName, #method,                                       \
              &LinkInterfaces::interfaceName::method);
#define VISTREL_ON_PAYLOAD_REQUEST(interfaceName, method, Type, typeText) VISTREL_ON_REQUEST(interfaceName, method)
    VISTREL_PLUGIN_TASKS(VISTREL_ON_REQUEST, VISTREL_ON_PAYLOAD_REQUEST)
#undef VISTREL_ON_REQUEST
#undef VISTREL_ON_PAYLOAD_REQUEST
}

IWindowManagement* VistrelLink_CAD::WindowManagement()
{
    return &m_senders->windowManagement;
}
ViewManagement::IViewManagementVISTREL* VistrelLink_CAD::ViewManagementVISTREL()
{
    return &m_senders->viewManagement;
}
CustomObjects::ICustomObjectsVISTREL* VistrelLink_CAD::CustomObjectsVISTREL()
{
    return &m_senders->customObjects;
}
RendererApi::IVistrelSettingsApi* VistrelLink_CAD::VistrelSettingsApi()
{
    return &m_senders->settings;
}
RendererApi::IVistrelWorldApi* VistrelLink_CAD::VistrelWorldApi()
{
    return &m_senders->world;
}
Materials::IMaterialsVISTREL* VistrelLink_CAD::MaterialsVISTREL()
{
    return &m_senders->materials;
}
Gui::IProgressInfo* VistrelLink_CAD::ProgressInfo()
{
    return &m_senders->progress;
}

} // namespace Vistrel
