// The tasks the application accepts from the plug-in, as LinkTasks.h lists them: each task's
// payload is read, its receive line written, and the same-named operation called on the object
// that the application's accessor of the same name gives.

#include "ApplicationEnd/VistrelLink_VISTREL.h"

#include "Include/Shared/Link/LinkTasks.h"

using namespace Vistrel;
using A = IVistrelApplication;

namespace {
// Payloads up to this size have their JSON text in the receive line.
constexpr std::uint64_t LoggedPayloadBytes = 64 * 1024;
} // namespace

template <class Target>
Target* VistrelLink_VISTREL::target(Accessor<Target> accessor, char const* interfaceName, char const* methodName)
{
    Target* object = (consumer()->*accessor)();
    if (object == nullptr) {
        // Interfaces whose panels are not part of this build answer nobody: a note for the log.
        consumer()->info(std::string("Nothing carries out ") + interfaceName + "::" + methodName
                         + " now; the task is dropped");
    }
    return object;
}

template <class Target, class Owner>
void VistrelLink_VISTREL::on(char const* interfaceName, char const* methodName, Accessor<Target> accessor,
                             void (Owner::*operation)())
{
    registerConsumerMethod(IVistrelLink::createTaskBlockType(interfaceName, methodName),
                           [this, interfaceName, methodName, accessor, operation](std::unique_ptr<IPayload>&) {
                               if (needLog()) {
                                   logReceive(interfaceName, methodName, nullptr, nullptr);
                               }
                               if (Target* object = target(accessor, interfaceName, methodName)) {
                                   (object->*operation)();
                               }
                           });
}

template <class T, class Target, class Owner>
void VistrelLink_VISTREL::on(char const* interfaceName, char const* methodName, char const* logType,
                             Accessor<Target> accessor, void (Owner::*operation)(T const&))
{
    registerConsumerMethod(
        IVistrelLink::createTaskBlockType(interfaceName, methodName),
        [this, interfaceName, methodName, logType, accessor, operation](std::unique_ptr<IPayload>& payload) {
            std::uint64_t const bytes = payload ? payload->size() : 0;
            T const value = load<T>(payload, interfaceName, methodName, logType);
            if (needLog()) {
                // A large payload (a model's geometry) is not written out: the log keeps a line's
                // first few hundred characters, and its JSON text would take longer than the model.
                std::string const json =
                    bytes > LoggedPayloadBytes ? std::string() : CerealSerialisable<T>(value).json();
                logReceive(interfaceName, methodName, logType, json.c_str());
            }
            if (Target* object = target(accessor, interfaceName, methodName)) {
                (object->*operation)(value);
            }
        });
}

void VistrelLink_VISTREL::registerConsumerMethods()
{
#define VISTREL_ON_TASK(interfaceName, method)                                                                         \
    on(#interfaceName, #method, &A::interfaceName, &LinkInterfaces::interfaceName::method);
#define VISTREL_ON_PAYLOAD_TASK(interfaceName, method, Type, typeText)                                                 \
    on<Type>(#interfaceName, #method, typeText, &A::interfaceName, &LinkInterfaces::interfaceName::method);
    VISTREL_APPLICATION_TASKS(VISTREL_ON_TASK, VISTREL_ON_PAYLOAD_TASK)
#undef VISTREL_ON_TASK
#undef VISTREL_ON_PAYLOAD_TASK
}
