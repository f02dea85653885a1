/*
 * Turns calls into link tasks and link tasks back into calls, for the application's end. Outgoing,
 * a sender object packs the interface name, method name and optional payload into a task.
 * Incoming, a registered consumer reads the payload, logs it, asks the application for its object
 * and calls the method of the same name. Both directions are generated from the shared task lists,
 * so the names in the tasks match the C++ names. Consumers must be registered before the link
 * starts.
 */
#include "VistrelLink_VISTREL.h"

#include "Include/Shared/CerealSerialisable.h"
#include "Include/Shared/Link/LinkTasks.h"
#include "SharedMemoryHandlers/IPayload.h"

#include <stdexcept>

namespace Vistrel {

namespace {

using App = IVistrelApplication;

// Sends one task and, when the link logs, its send line with the payload's JSON form.
class Sender {
public:
    explicit Sender(IVistrelLink& link)
        : m_link(link)
    {
    }

protected:
    void send(const char* interfaceName, const char* methodName)
    {
        m_link.addTask(IVistrelLink::createTaskBlockType(interfaceName, methodName));
        if (m_link.needLog()) {
            m_link.logSend(interfaceName, methodName, nullptr, nullptr);
        }
    }

    template <class T>
    void send(const char* interfaceName, const char* methodName, const char* typeName, const T& value)
    {
        const CerealSerialisable<T> wrapper(value);
        m_link.addTask(IVistrelLink::createTaskBlockType(interfaceName, methodName), wrapper);
        // The JSON text is made only when the link logs, so a send without logging does not pay
        // for it.
        if (m_link.needLog()) {
            m_link.logSend(interfaceName, methodName, typeName, wrapper.json().c_str());
        }
    }

private:
    IVistrelLink& m_link;
};

#define VISTREL_SCENARIO_SEND(interfaceName, method)                                                                   \
    void method() override                                                                                             \
    {                                                                                                                  \
        send(#interfaceName, #method);                                                                                 \
    }
#define VISTREL_SCENARIO_SEND_PAYLOAD(interfaceName, method, Type, typeText)                                           \
    void method(const Type& value) override                                                                            \
    {                                                                                                                  \
        send(#interfaceName, #method, typeText, value);                                                                \
    }
// Pastes the name into three places: AssetsPLUGIN gives the class AssetsPLUGINSender, the base
// LinkInterfaces::AssetsPLUGIN and the list VISTREL_TASKS_AssetsPLUGIN. Since the generated
// methods are overrides, a listed task that the interface does not declare fails to compile.
#define VISTREL_SCENARIO_SENDER(interfaceName)                                                                         \
    class interfaceName##Sender final : public Sender, public LinkInterfaces::interfaceName {                          \
    public:                                                                                                            \
        using Sender::Sender;                                                                                          \
        VISTREL_TASKS_##interfaceName(VISTREL_SCENARIO_SEND, VISTREL_SCENARIO_SEND_PAYLOAD)                            \
    };

VISTREL_SCENARIO_SENDER(ViewManagementPLUGIN)
VISTREL_SCENARIO_SENDER(CustomObjectsPLUGIN)
VISTREL_SCENARIO_SENDER(WindowManagementPLUGIN)
VISTREL_SCENARIO_SENDER(MaterialsPLUGIN)
VISTREL_SCENARIO_SENDER(AssetsPLUGIN)

#undef VISTREL_SCENARIO_SENDER
#undef VISTREL_SCENARIO_SEND
#undef VISTREL_SCENARIO_SEND_PAYLOAD

template <class T>
T load(std::unique_ptr<IPayload>& payload)
{
    // A task without a payload yields the value-initialised T, not an error.
    T value{};
    if (payload == nullptr) {
        return value;
    }
    char* const begin = const_cast<char*>(payload->data());
    char* cursor = begin;
    CerealSerialisable<T>(value).deSerialise(&cursor, static_cast<unsigned long>(payload->size()));
    // The cursor must stop exactly at the end: if 36 bytes of a 40-byte payload were read, the two
    // ends disagree about the type, and the task throws before it reaches the application.
    if (static_cast<std::size_t>(cursor - begin) != payload->size()) {
        throw std::runtime_error("payload not read to its end");
    }
    return value;
}

template <class Target>
using Accessor = Target* (App::*)();

// The application's object for an interface; a note, and nothing, when it has none.
template <class Target>
Target* target(App& app, Accessor<Target> accessor, const char* interfaceName, const char* methodName)
{
    // Asked anew for each task, not once at registration, so the application may return null now
    // and an object later. A null for ProgressInfo drops its tasks with a note and leaves the link
    // running.
    Target* object = (app.*accessor)();
    if (object == nullptr) {
        app.info(std::string("Nothing carries out ") + interfaceName + "::" + methodName + " now; the task is dropped");
    }
    return object;
}

// The consumer keeps link and app by reference and the names as pointers, so both objects must
// outlive it and the names must be literals. Owner is separate from Target because a method may be
// declared in a base of the interface.
template <class Target, class Owner>
void on(IVistrelLink& link, App& app, const char* interfaceName, const char* methodName, Accessor<Target> accessor,
        void (Owner::*operation)())
{
    link.registerConsumerMethod(
        IVistrelLink::createTaskBlockType(interfaceName, methodName),
        [&link, &app, interfaceName, methodName, accessor, operation](std::unique_ptr<IPayload>&) {
            if (link.needLog()) {
                link.logReceive(interfaceName, methodName, nullptr, nullptr);
            }
            if (Target* object = target(app, accessor, interfaceName, methodName)) {
                (object->*operation)();
            }
        });
}

template <class T, class Target, class Owner>
void on(IVistrelLink& link, App& app, const char* interfaceName, const char* methodName, const char* typeName,
        Accessor<Target> accessor, void (Owner::*operation)(const T&))
{
    link.registerConsumerMethod(
        IVistrelLink::createTaskBlockType(interfaceName, methodName),
        [&link, &app, interfaceName, methodName, typeName, accessor, operation](std::unique_ptr<IPayload>& payload) {
            // Read before the target is looked up, so a malformed payload throws even where the
            // task would be dropped. The log line shows the value as read here.
            const T value = load<T>(payload);
            if (link.needLog()) {
                link.logReceive(interfaceName, methodName, typeName, CerealSerialisable<T>(value).json().c_str());
            }
            if (Target* object = target(app, accessor, interfaceName, methodName)) {
                (object->*operation)(value);
            }
        });
}

} // namespace

// Each sender keeps a reference to the link, so this must be destroyed before the link; the order
// of the members in the class sees to that.
struct VistrelLink_VISTREL::Senders {
    explicit Senders(IVistrelLink& link)
        : viewManagement(link)
        , customObjects(link)
        , windowManagement(link)
        , materials(link)
        , assets(link)
    {
    }
    ViewManagementPLUGINSender viewManagement;
    CustomObjectsPLUGINSender customObjects;
    WindowManagementPLUGINSender windowManagement;
    MaterialsPLUGINSender materials;
    AssetsPLUGINSender assets;
};

// The application is not owned; it must not be null and must outlive this object. Consumers are
// registered first, so that a task arriving as soon as the link starts finds its consumer.
VistrelLink_VISTREL::VistrelLink_VISTREL(const std::string& channel, IVistrelApplication* app)
    : m_link(IVistrelLink::create(app))
    , m_app(app)
    , m_senders(std::make_unique<Senders>(*m_link))
{
    registerConsumerMethods();
    m_link->startAsVistrel(channel);
}

// Defined here because the unique_ptr needs the complete Senders type to delete it, and the header
// only declares it.
VistrelLink_VISTREL::~VistrelLink_VISTREL() = default;

void VistrelLink_VISTREL::registerConsumerMethods()
{
    IVistrelLink& link = *m_link;
    App& app = *m_app;
// The accessor on App bears the interface's own name: clear of ViewManagementVISTREL pairs
// &App::ViewManagementVISTREL with &LinkInterfaces::ViewManagementVISTREL::clear.
#define VISTREL_SCENARIO_ON(interfaceName, method)                                                                     \
    on(link, app, #interfaceName, #method, &App::interfaceName, &LinkInterfaces::interfaceName::method);
#define VISTREL_SCENARIO_ON_PAYLOAD(interfaceName, method, Type, typeText)                                             \
    on<Type>(link, app, #interfaceName, #method, typeText, &App::interfaceName, &LinkInterfaces::interfaceName::method);
    VISTREL_APPLICATION_TASKS(VISTREL_SCENARIO_ON, VISTREL_SCENARIO_ON_PAYLOAD)
#undef VISTREL_SCENARIO_ON
#undef VISTREL_SCENARIO_ON_PAYLOAD
}

// The pointer stays owned by this object and is valid only as long as it lives; calls through it
// add tasks to the link.
ViewManagement::IViewManagementPLUGIN* VistrelLink_VISTREL::ViewManagementPLUGIN()
{
    return &m_senders->viewManagement;
}

CustomObjects::ICustomObjectsPLUGIN* VistrelLink_VISTREL::CustomObjectsPLUGIN()
{
    return &m_senders->customObjects;
}

IWindowManagementPLUGIN* VistrelLink_VISTREL::WindowManagementPLUGIN()
{
    return &m_senders->windowManagement;
}

Assets::IAssetsPLUGIN* VistrelLink_VISTREL::AssetsPLUGIN()
{
    return &m_senders->assets;
}

// Available even when the application returns null for MaterialsVISTREL, since sending does not
// involve the application's objects.
Materials::IMaterialsPLUGIN* VistrelLink_VISTREL::MaterialsPLUGIN()
{
    return &m_senders->materials;
}

} // namespace Vistrel
