/*
 * Runs one end of the link between a plug-in and an application, from start through task exchange
 * to clean-up. Both start methods first give the channel identifier to the process-wide name
 * handler, then create the receiver and the sender. The plug-in end queues a handshake as its
 * first task; the application end waits for it and refuses the link unless type, payload and
 * version fit. After that the owner calls consumeNextTask repeatedly: each call takes at most one
 * task, shows it to the hook, passes it to the consumer registered for its type and forwards
 * recorded failures to the message sink.
 */
#include "Communication/VistrelLink_Impl.h"

#include "Communication/CadHandShakeData.h"
#include "Communication/Client.h"
#include "Communication/ICommunicationMessages.h"
#include "Communication/PeerProcessWatch.h"
#include "Communication/Server.h"
#include "Communication/VistrelLinkException.h"
#include "Communication/VistrelObjectIdHandler.h"
#include "SharedMemoryHandlers/PayloadAreaWriter.h"
#include "Utilities/AppExecutionHelpers.h"

#include <cassert>
#include <semaphore.h>
#include <sys/mman.h>
#include <thread>

namespace Vistrel {

// Both strings stay empty until startAsVistrel accepts a handshake; the plug-in end never fills
// them.
void VistrelLink_Impl::HostVersionReaderProxy::set(std::string hostName, std::string hostVersion)
{
    m_hostName = std::move(hostName);
    m_hostVersion = std::move(hostVersion);
}

// The sink is kept as a plain pointer and not deleted here, so it must outlive the link. It may be
// null: messages and failure reports are then dropped.
VistrelLink_Impl::VistrelLink_Impl(ICommunicationMessages* messages)
    : m_messages(messages)
{
}

VistrelLink_Impl::~VistrelLink_Impl()
{
    m_hook = nullptr;
    m_consumerCalls.clear();
    // Read before the reset below, which makes the pointer null; a link that was never started
    // must not remove names.
    const bool started = m_receiver != nullptr;
    m_receiver.reset();
    m_sender.reset();
    VistrelObjectIdHandler& names = VistrelObjectIdHandler::GetInstance();
    if (m_startedAsPlugin) {
        // The plug-in end owns the channel's names. An application that ended without closing
        // its link leaves its wake-up semaphore and the payload area it keeps behind; a running
        // one keeps its open handles, and makes a fresh area when its kept one lost its name.
        // No payload area name of the channel outlives this end.
        sem_unlink(names.get_Internal_Communication_SemaphoreName(false).c_str());
        // With channel "1A2B3C4D" the prefix is "VQX1A2B3C4D"; adding the role code "VTL" gives
        // the common start of the payload area names made by the application end.
        const std::string channelPrefix = std::string(VISTREL3D_NAME_IDENTIFIER) + names.channelId();
        PayloadAreaWriter::RemoveLeftOverAreas(channelPrefix + VISTREL_TO_CAD_NORMAL_SHARED_MEMORY);
        PayloadAreaWriter::RemoveLeftOverAreas(channelPrefix + CAD_TO_VISTREL_NORMAL_SHARED_MEMORY);
    } else if (started && PeerProcessWatch::peerHasEnded()) {
        // A plug-in that ended without closing its link (its host crashed or was killed) removed
        // none of the channel's names; this end, the last one, removes them all.
        for (const bool forward : {true, false}) {
            // Unlinking a name that no longer exists merely returns an error, which is ignored, so
            // it does not matter which names are still there.
            shm_unlink(names.get_IPC_SharedMemoryName(forward).c_str());
            sem_unlink(names.get_IPC_Consume_SemaphoreName(forward).c_str());
            sem_unlink(names.get_IPC_Produce_SemaphoreName(forward).c_str());
            sem_unlink(names.get_Internal_Communication_SemaphoreName(forward).c_str());
        }
        const std::string channelPrefix = std::string(VISTREL3D_NAME_IDENTIFIER) + names.channelId();
        PayloadAreaWriter::RemoveLeftOverAreas(channelPrefix + CAD_TO_VISTREL_NORMAL_SHARED_MEMORY);
        PayloadAreaWriter::RemoveLeftOverAreas(channelPrefix + VISTREL_TO_CAD_NORMAL_SHARED_MEMORY);
    }
}

void VistrelLink_Impl::registerConsumerMethod(const std::string& type, ConsumerMethod consumer)
{
    // emplace keeps the first consumer when a type is registered twice. The assert reports this in
    // debug builds; with NDEBUG the second consumer is dropped without a message.
    [[maybe_unused]] const bool added = m_consumerCalls.emplace(type, std::move(consumer)).second;
    assert(added && "a task type takes one consumer only");
}

// There is one hook: a later call replaces it, and an empty function switches it off.
void VistrelLink_Impl::registerHook(Hook hook)
{
    m_hook = std::move(hook);
}

std::string VistrelLink_Impl::thisModulePath() const
{
    return AppExecutionHelpers::GetCurrentModulePath();
}

std::string VistrelLink_Impl::getCompileVersion() const
{
    return CompileVersion;
}

const IHostVersionReader& VistrelLink_Impl::getHostVersionReader() const
{
    return m_hostVersion;
}

void VistrelLink_Impl::startAsPlugin(const std::string& channelId, const IHostVersionReader& reader)
{
    // Comes first because every object name contains the identifier. An identifier of the wrong
    // length throws here, before any member of the link has changed.
    VistrelObjectIdHandler::GetInstance().setCADChannelId(channelId, true);
    // This end's application is started after it; one started for an earlier link is not its peer.
    PeerProcessWatch::applicationStarted(0);
    m_receiver = std::make_unique<Server>(true, false);
    m_sender = std::make_unique<Client>(true, true);
    m_startedAsPlugin = true;

    CadHandShakeData handshake;
    handshake.protocolVersion = CompileVersion;
    handshake.hostName = reader.HostName();
    handshake.hostVersion = reader.ReadHostVersion();
    // The sender has just been created, so this is its first task. The application end accepts
    // nothing else as its first task.
    m_sender->addTask(CadHandShakeData::dataType, handshake);
    m_started = true;
    if (m_taskArrivedNotifier) {
        m_receiver->setTaskArrivedNotifier(m_taskArrivedNotifier);
    }
}

void VistrelLink_Impl::startAsVistrel(const std::string& channelId)
{
    VistrelObjectIdHandler::GetInstance().setCADChannelId(channelId, false);
    m_receiver = std::make_unique<Server>(false, true);
    m_sender = std::make_unique<Client>(false, false);

    std::string type;
    bool hasNoTasks = true;
    std::unique_ptr<IPayload> payload;
    // Polls up to 50 times with 10 ms between tries, so the pauses add up to about half a second
    // before the start fails.
    for (int attempt = 0; attempt < ConnectAttempts; ++attempt) {
        payload = m_receiver->consumeNextTask(type, hasNoTasks);
        if (!hasNoTasks) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(ConnectAttemptPauseMs));
    }
    if (hasNoTasks) {
        throw VistrelLinkExceptionCritical(__FILE_NAME__, __LINE__,
                                           "Can't connect to Plugin: no Version information sent", std::string());
    }
    // Checked before the payload is touched, since the bytes can be read as a handshake only if
    // the type says so.
    if (type != CadHandShakeData::dataType) {
        throw VistrelLinkExceptionCritical(__FILE_NAME__, __LINE__,
                                           std::string("Expected dataType = \"") + CadHandShakeData::dataType
                                               + "\", received \"" + type + "\"",
                                           std::string());
    }
    if (payload == nullptr) {
        throw VistrelLinkExceptionCritical(__FILE_NAME__, __LINE__,
                                           "Invalid handshake: the task \"CadHandShakeData\" carries no payload",
                                           std::string());
    }
    CadHandShakeData handshake;
    try {
        // deSerialise takes a non-const cursor and may move it, so it works on this local copy of
        // the pointer.
        char* cursor = const_cast<char*>(payload->data());
        handshake.deSerialise(&cursor, payload->size());
    } catch (const std::exception& exception) {
        throw VistrelLinkExceptionCritical(
            __FILE_NAME__, __LINE__, std::string("Invalid handshake payload: ") + exception.what(), std::string());
    }
    // The texts must be equal, with no range of compatible versions: "0.0.42" against "0.0.43" is
    // refused. Both ends therefore need the same CompileVersion.
    if (handshake.protocolVersion != CompileVersion) {
        throw VistrelLinkExceptionCritical(__FILE_NAME__, __LINE__,
                                           "Interface version mismatch: \"" + handshake.protocolVersion
                                               + "\"; expected: \"" + CompileVersion + "\"",
                                           std::string());
    }
    // Stored only after the version check, so a refused handshake leaves the host name and version
    // untouched.
    m_hostVersion.set(std::move(handshake.hostName), std::move(handshake.hostVersion));
    // The handshake is taken; from here on the owner is woken for every task.
    m_started = true;
    if (m_taskArrivedNotifier) {
        m_receiver->setTaskArrivedNotifier(m_taskArrivedNotifier);
    }
}

void VistrelLink_Impl::setTaskArrivedNotifier(std::function<void()> notifier)
{
    m_taskArrivedNotifier = std::move(notifier);
    // Before the link is started (at the application end: before its handshake is taken) the
    // start hands it over.
    if (m_started) {
        // m_started is set only after the receiver exists, so no null check is needed.
        m_receiver->setTaskArrivedNotifier(m_taskArrivedNotifier);
    }
}

// False means either that the time ran out or that the link has no sender yet; the caller cannot
// tell the two apart.
bool VistrelLink_Impl::waitOutputQueueEmpty(int milliseconds) const
{
    return m_sender != nullptr && m_sender->waitOutputQueueEmpty(milliseconds);
}

// Before the link is started there is no sender, and the task is dropped without an error.
void VistrelLink_Impl::addTask(const std::string& type, const ISerialisable& payload)
{
    if (m_sender != nullptr) {
        m_sender->addTask(type, payload);
    }
}

void VistrelLink_Impl::addTask(const std::string& type)
{
    if (m_sender != nullptr) {
        m_sender->addTask(type);
    }
}

// Returns true whenever a task was taken, even one without a consumer, so the owner can call it
// until it returns false to empty the queue.
bool VistrelLink_Impl::consumeNextTask()
{
    if (m_receiver == nullptr) {
        return false;
    }
    std::string type;
    bool hasNoTasks = true;
    std::unique_ptr<IPayload> payload = m_receiver->consumeNextTask(type, hasNoTasks);
    if (hasNoTasks) {
        // Failures of the link's threads are reported even while no task arrives, so that a
        // stopped sender is known without waiting for the next task.
        reportThreadExceptions();
        return false;
    }
    // Runs before the consumer is looked up, so the hook also sees tasks of unsupported types.
    if (m_hook) {
        m_hook(type, payload);
    }
    const auto consumer = m_consumerCalls.find(type);
    if (consumer == m_consumerCalls.end()) {
        if (m_messages != nullptr) {
            m_messages->critical("Received unsupported TaskBlockType: " + type);
        }
    } else {
        // An exception from the consumer leaves this method at once and skips the failure report
        // below.
        consumer->second(payload);
    }
    reportThreadExceptions();
    return true;
}

void VistrelLink_Impl::reportThreadExceptions()
{
    // Without a sink the recorded failures are not even fetched.
    if (m_messages == nullptr) {
        return;
    }
    std::vector<VistrelLinkException> exceptions;
    if (m_sender != nullptr && m_sender->getExceptions(exceptions)) {
        sendMessages("Sender: ", exceptions);
    }
    // The list is reused; without clearing it, the sender's failures would be reported again as
    // "Receiver: ".
    exceptions.clear();
    // The receiver needs no null check: consumeNextTask, the only caller, has already returned if
    // there is none.
    if (m_receiver->getExceptions(exceptions)) {
        sendMessages("Receiver: ", exceptions);
    }
}

void VistrelLink_Impl::sendMessages(const std::string& prefix, const std::vector<VistrelLinkException>& exceptions)
{
    for (const VistrelLinkException& exception : exceptions) {
        const std::string text = prefix + exception.what();
        // The list holds base class objects by value, so the derived type is gone and only the
        // flag separates critical failures from warnings.
        if (exception.isCritical()) {
            m_messages->critical(text);
        } else {
            m_messages->warning(text);
        }
    }
}

// logSend and logReceive do not ask this themselves; callers can use it to avoid producing JSON
// text that nobody reads.
bool VistrelLink_Impl::needLog() const
{
    return m_messages != nullptr && m_messages->infoEnabled();
}

// Null names count as empty text. For example "IWorld", "Add", "Model" and no JSON give
// "IWorld::Add(Model)".
std::string VistrelLink_Impl::log(const char* interfaceName, const char* methodName, const char* typeName,
                                  const char* json)
{
    std::string text = std::string(interfaceName != nullptr ? interfaceName : "") + "::"
                       + (methodName != nullptr ? methodName : "") + "(" + (typeName != nullptr ? typeName : "") + ")";
    if (json != nullptr && *json != '\0') {
        text += "\n";
        text += json;
        // CerealSerialisable::json leaves out the closing brace of its root object; it is added
        // here, so text that already has it would end with one too many.
        text += "\n}";
    }
    return text;
}

void VistrelLink_Impl::logSend(const char* interfaceName, const char* methodName, const char* typeName,
                               const char* json)
{
    if (m_messages != nullptr) {
        m_messages->info("Send: " + log(interfaceName, methodName, typeName, json));
    }
}

void VistrelLink_Impl::logReceive(const char* interfaceName, const char* methodName, const char* typeName,
                                  const char* json)
{
    if (m_messages != nullptr) {
        m_messages->info("Received: " + log(interfaceName, methodName, typeName, json));
    }
}

} // namespace Vistrel
