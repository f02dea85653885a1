#include "Communication/Server.h"

#include "Communication/Client.h"
#include "Communication/VistrelObjectIdHandler.h"
#include "SharedMemoryHandlers/MemoryHandler_Payload.h"
#include "SharedMemoryHandlers/SharedMemoryHandler_IPC_TaskBlock.h"
#include "SharedMemoryHandlers/SharedMemoryHandler_Payload.h"
#include "Utilities/Semaphore.h"

#include <cstdio>

namespace Vistrel {

namespace {

// Bytes that the peer wrote, made fit for a message: printable ASCII as it is, others as \xNN.
std::string printableAreaText(const char* bytes, std::size_t length)
{
    std::string text;
    for (std::size_t i = 0; i < length && bytes[i] != '\0'; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
            text += static_cast<char>(byte);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        }
    }
    return text;
}

} // namespace

Server::Server(bool create, bool forward)
    : m_direction(create, forward)
    , m_pluginEnd(!forward)
{
    m_running = true;
    m_thread = std::thread([this] { receiveTasks(); });
}

Server::~Server()
{
    // The thread waits on the shared consume semaphore in slices and sees the flag within one
    // poll interval; posting that semaphore here would leave a count for the peer's objects.
    m_running = false;
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

std::unique_ptr<IPayload> Server::consumeNextTask(std::string& type, bool& hasNoTasks)
{
    type.clear();
    std::unique_ptr<IPayload> payload;
    hasNoTasks = !m_queue.popTaskToConsume(&type, &payload);
    if (!hasNoTasks) {
        return payload;
    }
    // Nothing queued: a task the peer has published meanwhile is taken here, unless the thread
    // is busy with one, which it queues before acknowledging.
    std::unique_lock lock(m_receiveMutex, std::try_to_lock);
    if (!lock.owns_lock() || !m_running) {
        return nullptr;
    }
    hasNoTasks = !m_queue.popTaskToConsume(&type, &payload);
    if (!hasNoTasks) {
        return payload;
    }
    bool published = false;
    try {
        published = m_direction.consumeSemaphore.tryWait();
    } catch (const VistrelLinkException&) {
        // The thread's wait meets the same failure and reports it.
    }
    bool firstWaiting = false;
    if (published && takePublishedTask(type, payload, false, firstWaiting)) {
        hasNoTasks = false;
        return payload;
    }
    type.clear();
    return nullptr;
}

void Server::setTaskArrivedNotifier(std::function<void()> notifier)
{
    {
        std::lock_guard lock(m_notifierMutex);
        m_notifier = std::move(notifier);
    }
    // Tasks that arrived before are announced as well.
    if (!m_queue.empty()) {
        notifyTaskArrived();
    }
}

void Server::notifyTaskArrived() noexcept
{
    std::lock_guard lock(m_notifierMutex);
    if (m_notifier) {
        try {
            m_notifier();
        } catch (...) {
            // The owner's notifier only wakes its thread; the task stays queued either way.
        }
    }
}

bool Server::getExceptions(std::vector<VistrelLinkException>& list)
{
    return m_exceptions.moveTo(list);
}

void Server::receiveTasks()
{
    while (m_running) {
        try {
            if (!m_direction.consumeSemaphore.timedWait(Client::PollInterval)) {
                continue;
            }
        } catch (const VistrelLinkException& exception) {
            m_exceptions.record(VistrelLinkExceptionCritical(exception));
            m_running = false;
            return;
        }
        bool firstWaiting = false;
        {
            std::lock_guard lock(m_receiveMutex);
            std::string type;
            std::unique_ptr<IPayload> payload;
            takePublishedTask(type, payload, true, firstWaiting);
        }
        if (firstWaiting) {
            notifyTaskArrived();
        }
    }
}

bool Server::takePublishedTask(std::string& type, std::unique_ptr<IPayload>& payload, bool toQueue,
                               bool& firstWaiting) noexcept
{
    bool taken = false;
    try {
        ReadPublishedTask(m_direction.taskArea, m_payloadAreas, m_pluginEnd, type, payload);
        if (toQueue) {
            firstWaiting = m_queue.pushTaskToConsume(std::move(type), std::move(payload));
        }
        taken = true;
    } catch (const VistrelLinkException& exception) {
        m_exceptions.record(exception);
        if (exception.isCritical()) {
            m_running = false;
            return false;
        }
    } catch (const std::exception& exception) {
        m_exceptions.record(VistrelLinkExceptionWarning(
            __FILE_NAME__, __LINE__,
            std::string("Server::receiveTasks: a received task was dropped: ") + exception.what(), std::string()));
    }
    // Whatever became of the task, the area is cleared and the peer may go on.
    m_direction.taskArea.reset();
    try {
        m_direction.produceSemaphore.post();
    } catch (const VistrelLinkException& exception) {
        m_exceptions.record(VistrelLinkExceptionCritical(exception));
        m_running = false;
    }
    return taken;
}

void Server::ReadPublishedTask(const SharedMemoryHandler_IPC_TaskBlock& area, PayloadAreaReader& payloadAreas,
                               bool pluginEnd, std::string& type, std::unique_ptr<IPayload>& payload)
{
    type = area.getType();
    const std::uint8_t hasPayload = area.getHasSharedDataByte();
    if (hasPayload > 1) {
        throw VistrelLinkExceptionWarning(__FILE_NAME__, __LINE__,
                                          "Server::parseReceivedTask: the task \""
                                              + printableAreaText(type.data(), type.size())
                                              + "\" has the invalid payload flag " + std::to_string(hasPayload),
                                          std::string());
    }
    payload.reset();
    if (hasPayload == 1) {
        const char* nameField = area.getSharedDataPath();
        // Only payload areas of this link are ever opened, never an object the peer merely names.
        if (!VistrelObjectIdHandler::GetInstance().isPeerPayloadAreaName(nameField, SharedMemoryHandler::NameFieldSize,
                                                                         pluginEnd)) {
            throw VistrelLinkExceptionWarning(
                __FILE_NAME__, __LINE__,
                "Server::parseReceivedTask: the task \"" + printableAreaText(type.data(), type.size())
                    + "\" names no payload area of this link: \""
                    + printableAreaText(nameField, SharedMemoryHandler::NameFieldSize) + "\"",
                std::string());
        }
        payload = payloadAreas.read(std::string(nameField), area.getSharedDataSize());
    }
}

} // namespace Vistrel
