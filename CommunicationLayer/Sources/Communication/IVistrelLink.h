#pragma once

#include "SharedMemoryHandlers/IPayload.h"

#include <functional>
#include <memory>
#include <string>

namespace Vistrel {

class ICommunicationMessages;
class IHostVersionReader;
class ISerialisable;

// What both programs see of the link between the plug-in's and the application's processes.
// The plug-in end is started first (it creates every shared object), then the application,
// whose end opens them and waits for the plug-in's handshake. Each end sends tasks with addTask
// from any thread and takes received tasks on a thread of its own choosing with
// consumeNextTask, which calls the consumer registered for the task's type. A task's type is
// an interface name and a method name joined with "::" (createTaskBlockType).
class IVistrelLink {
public:
    // Receives a task's payload (null for a task without payload); may take it over.
    using ConsumerMethod = std::function<void(std::unique_ptr<IPayload>& payload)>;
    // Sees every received task before its consumer.
    using Hook = std::function<void(const std::string& type, std::unique_ptr<IPayload>& payload)>;

    // A new link reporting to messages (may be null: then nothing is reported or logged).
    static std::unique_ptr<IVistrelLink> create(ICommunicationMessages* messages);
    static std::string createTaskBlockType(const std::string& interfaceName, const std::string& methodName);

    // Consumers and the hook are registered before the link is started; a type takes one
    // consumer only.
    virtual void registerConsumerMethod(const std::string& type, ConsumerMethod consumer) = 0;
    virtual void registerHook(Hook hook) = 0;

    virtual std::string thisModulePath() const = 0;
    // The link's interface version, "0.0.43".
    virtual std::string getCompileVersion() const = 0;
    // The host's name and version: empty at the plug-in end, the plug-in's after the handshake.
    virtual const IHostVersionReader& getHostVersionReader() const = 0;

    // Starts the application end on the channel and waits for the plug-in's handshake (50
    // attempts 10 ms apart). Throws VistrelLinkExceptionWarning when the plug-in end's objects
    // cannot be opened, VistrelLinkExceptionCritical when the handshake is missing or wrong.
    virtual void startAsVistrel(const std::string& channelId) = 0;
    // Starts the plug-in end on the channel (creating every shared object) and queues the
    // handshake with the host's name and version. Throws VistrelLinkExceptionWarning.
    virtual void startAsPlugin(const std::string& channelId, const IHostVersionReader& reader) = 0;

    // See Client::waitOutputQueueEmpty; false before the link is started.
    virtual bool waitOutputQueueEmpty(int milliseconds) const = 0;
    // Serialises the payload on the caller's thread and queues the task; never waits for the
    // peer. Failures while queueing are reported to the message sink later.
    virtual void addTask(const std::string& type, const ISerialisable& payload) = 0;
    virtual void addTask(const std::string& type) = 0;
    // Takes the next received task, if any, on the caller's thread: calls the hook and the
    // task's consumer (an unknown type goes to the sink's critical and is dropped), then hands
    // the failures that the link's threads recorded to the sink. Exceptions of the hook or the
    // consumer go on to the caller. Gives whether a task was taken.
    virtual bool consumeNextTask() = 0;

    // Whether a sink is set and wants informational lines.
    virtual bool needLog() const = 0;
    // Log lines "Send: " / "Received: " and interfaceName::methodName(typeName), followed by
    // the payload's JSON text and "}" when json is given and not empty.
    virtual void logSend(const char* interfaceName, const char* methodName, const char* typeName, const char* json) = 0;
    virtual void logReceive(const char* interfaceName, const char* methodName, const char* typeName,
                            const char* json) = 0;

    virtual ~IVistrelLink() = default;

    // Wakes the thread that takes tasks instead of letting it poll: notifier is called on the
    // link's receiving thread whenever a task arrives while no received task is waiting (and
    // once at once when tasks wait already). It must only wake the owner's thread, which then
    // calls consumeNextTask until it gives false; a consumer that stops earlier calls it again
    // later itself. An application posts a queued event to its main thread here, e.g.
    //   link->setTaskArrivedNotifier([receiver] {
    //       QMetaObject::invokeMethod(receiver, [receiver] { receiver->drainLink(); }, Qt::QueuedConnection);
    //   });
    // Until the link is started the notifier is kept; an empty function ends the calls.
    virtual void setTaskArrivedNotifier(std::function<void()> notifier) { static_cast<void>(notifier); }
};

} // namespace Vistrel
