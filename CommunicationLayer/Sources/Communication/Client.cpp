#include "Communication/Client.h"

#include "Communication/PeerProcessWatch.h"
#include "Communication/VistrelObjectIdHandler.h"
#include "Include/Shared/ISerialisable.h"
#include "SharedMemoryHandlers/MemoryHandler_Payload.h"
#include "SharedMemoryHandlers/SharedMemoryHandler_IPC_TaskBlock.h"
#include "SharedMemoryHandlers/SharedMemoryHandler_Payload.h"
#include "Utilities/Semaphore.h"

#include <cassert>

namespace Vistrel {

namespace {

VistrelLinkExceptionWarning payloadTooLargeWarning(const std::string& type, std::uint64_t size)
{
    return VistrelLinkExceptionWarning(__FILE_NAME__, __LINE__,
                                       "Client::addTask: the payload of the task \"" + type + "\" has "
                                           + std::to_string(size) + " bytes, more than the link carries ("
                                           + std::to_string(SharedMemoryHandler_Payload::MaxPayloadSize) + ")",
                                       std::string());
}

} // namespace

Client::Client(bool create, bool forward)
    : m_clientConsumeSemaphore(std::make_unique<Semaphore>(
        VistrelObjectIdHandler::GetInstance().get_Internal_Communication_SemaphoreName(), true, 0))
    , m_direction(create, forward)
    , m_payloadAreas(forward)
{
    m_running = true;
    m_thread = std::thread([this] { sendTasks(); });
}

Client::~Client()
{
    m_running = false;
    try {
        m_clientConsumeSemaphore->post();
    } catch (const VistrelLinkException&) {
        // The thread still sees the stop flag within one poll interval of an acknowledgement
        // wait; a thread waiting for work is the only one that needs this post.
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void Client::addTask(const std::string& type, std::unique_ptr<IPayload> payload) noexcept
{
    try {
        if (m_stopped) {
            // The sending thread has ended for good and said why; nothing would send this task.
            return;
        }
        if (payload != nullptr && payload->size() > SharedMemoryHandler_Payload::MaxPayloadSize) {
            throw payloadTooLargeWarning(type, payload->size());
        }
        {
            std::unique_lock lock(m_sendMutex, std::try_to_lock);
            if (lock.owns_lock() && collectAcknowledgement() && canPublishNow()) {
                ++m_outputQueueSize;
                if (payload == nullptr) {
                    publish(type, false, nullptr, 0);
                } else {
                    publish(type, true, payload->data(), payload->size());
                }
                return;
            }
            if (lock.owns_lock()) {
                m_payloadAreas.removeRetiredName();
            }
        }
        // Counted before it is queued: the sending thread may finish it at once.
        ++m_outputQueueSize;
        try {
            m_queue.pushTaskToConsume(type, std::move(payload));
        } catch (...) {
            taskFinished();
            throw;
        }
        m_clientConsumeSemaphore->post();
    } catch (const VistrelLinkException& exception) {
        m_exceptions.record(exception);
    } catch (...) {
        m_exceptions.record(
            VistrelLinkExceptionCritical(__FILE_NAME__, __LINE__, "Undefined exception", std::string()));
    }
}

void Client::addTask(const std::string& type, const ISerialisable& serialisable)
{
    const std::size_t size = serialisable.getSizeOfAllContents();
    if (size > SharedMemoryHandler_Payload::MaxPayloadSize) {
        m_exceptions.record(payloadTooLargeWarning(type, size));
        return;
    }
    if (!m_stopped) {
        // Nothing in flight and nothing queued: the value is serialised straight into the
        // payload area and published from this thread.
        std::unique_lock lock(m_sendMutex, std::try_to_lock);
        if (lock.owns_lock() && collectAcknowledgement() && canPublishNow()) {
            if (char* room = m_payloadAreas.reserve(size)) {
                char* cursor = room;
                serialisable.serialise(&cursor);
                if (cursor != room + size) {
                    m_payloadAreas.removeRetiredName();
                    recordSizeMismatch(type);
                    return;
                }
                ++m_outputQueueSize;
                publish(type, true, nullptr, size);
                return;
            }
        }
        if (lock.owns_lock()) {
            m_payloadAreas.removeRetiredName();
        }
    }
    auto payload = std::make_unique<MemoryHandler_Payload>(size);
    char* cursor = payload->byteStream();
    serialisable.serialise(&cursor);
    if (cursor != payload->byteStream() + size) {
        recordSizeMismatch(type);
        return;
    }
    addTask(type, std::move(payload));
}

void Client::recordSizeMismatch(const std::string& type)
{
    m_exceptions.record(VistrelLinkExceptionWarning(__FILE_NAME__, __LINE__,
                                                    "Client::addTask: the payload of the task \"" + type
                                                        + "\" did not serialise to the size it announced",
                                                    std::string()));
}

void Client::addTask(const std::string& type) noexcept
{
    addTask(type, std::unique_ptr<IPayload>());
}

bool Client::isOutputQueueEmpty() noexcept
{
    {
        std::lock_guard lock(m_sendMutex);
        collectAcknowledgement();
        m_payloadAreas.removeRetiredName();
    }
    return m_outputQueueSize == 0;
}

bool Client::waitOutputQueueEmpty(int milliseconds)
{
    {
        std::lock_guard lock(m_sendMutex);
        if (!collectAcknowledgement() && milliseconds != 0 && !m_threadCollects && !m_collectRequested && m_running) {
            // The sending thread waits for the acknowledgement and tells when the queue is empty.
            try {
                m_clientConsumeSemaphore->post();
                m_collectRequested = true;
            } catch (const VistrelLinkException&) {
                // The thread still collects it at its next look, within one poll interval.
            }
        }
        m_payloadAreas.removeRetiredName();
    }
    std::unique_lock lock(m_queueSizeMutex);
    const auto settled = [this] { return m_outputQueueSize == 0 || m_stopped; };
    if (milliseconds < 0) {
        m_queueSizeChanged.wait(lock, settled);
    } else if (milliseconds > 0) {
        m_queueSizeChanged.wait_for(lock, std::chrono::milliseconds(milliseconds), settled);
    }
    return m_outputQueueSize == 0 && !m_stopped;
}

bool Client::getExceptions(std::vector<VistrelLinkException>& list)
{
    return m_exceptions.moveTo(list);
}

void Client::taskFinished() noexcept
{
    std::lock_guard lock(m_queueSizeMutex);
    assert(m_outputQueueSize > 0);
    if (--m_outputQueueSize == 0) {
        m_queueSizeChanged.notify_all();
    }
}

void Client::stopForGood(const VistrelLinkException& reason) noexcept
{
    {
        // The areas go before the reason is told: whoever hears of the stop finds them gone.
        std::lock_guard sendLock(m_sendMutex);
        m_stopped = true;
        m_running = false;
        m_inFlight = false;
        m_payloadAreas.removeAll();
    }
    m_exceptions.record(reason);
    std::lock_guard lock(m_queueSizeMutex);
    m_outputQueueSize -= static_cast<std::int64_t>(m_queue.clear());
    m_queueSizeChanged.notify_all();
}

void Client::sendTasks()
{
    while (true) {
        try {
            // Woken for queued tasks and for an acknowledgement to collect; otherwise looks once
            // per poll interval whether one was left uncollected.
            m_clientConsumeSemaphore->timedWait(PollInterval);
        } catch (const VistrelLinkException& exception) {
            stopForGood(VistrelLinkExceptionCritical(exception));
            return;
        }
        if (!m_running) {
            return;
        }
        sendQueuedTasks();
        if (m_stopped) {
            return;
        }
    }
}

bool Client::canPublishNow() const noexcept
{
    return !m_inFlight && m_running && !m_stopped && m_queue.empty();
}

bool Client::collectAcknowledgement() noexcept
{
    if (m_inFlight && !m_threadCollects) {
        try {
            if (m_direction.produceSemaphore.tryWait()) {
                finishInFlight();
            }
        } catch (const VistrelLinkException&) {
            // Left to the sending thread, whose wait reports the failure.
        }
    }
    return !m_inFlight;
}

void Client::finishInFlight() noexcept
{
    m_inFlight = false;
    m_payloadAreas.retire();
    taskFinished();
}

bool Client::publish(const std::string& type, bool hasPayload, const char* bytes, std::uint64_t size)
{
    // A failure before the task is published drops this task only and clears the task area.
    try {
        m_direction.taskArea.setType(type);
        if (hasPayload) {
            m_payloadAreas.publish(bytes, size, m_direction.taskArea);
            m_direction.taskArea.setHasSharedData(true);
        }
        m_inFlightType = type;
        m_inFlight = true;
        m_direction.consumeSemaphore.post();
        // The name of the task before goes once the peer is already busy with this one.
        m_payloadAreas.removeRetiredName();
        return true;
    } catch (const VistrelLinkException& exception) {
        m_exceptions.record(exception);
    } catch (const std::exception& exception) {
        m_exceptions.record(VistrelLinkExceptionWarning(__FILE_NAME__, __LINE__,
                                                        "Client::sendTasks: the task \"" + type
                                                            + "\" could not be handed over: " + exception.what(),
                                                        std::string()));
    }
    m_direction.taskArea.reset();
    finishInFlight();
    m_payloadAreas.removeRetiredName();
    return false;
}

void Client::sendQueuedTasks()
{
    std::unique_lock lock(m_sendMutex);
    m_collectRequested = false;
    while (true) {
        if (m_inFlight && !awaitInFlight(lock)) {
            return;
        }
        // Taken and published under the lock, so that no task added meanwhile can be published
        // before the queued ones.
        std::string type;
        std::unique_ptr<IPayload> payload;
        if (!m_running || !m_queue.popTaskToConsume(&type, &payload)) {
            break;
        }
        if (payload == nullptr) {
            publish(type, false, nullptr, 0);
        } else {
            publish(type, true, payload->data(), payload->size());
        }
        if (m_queue.empty()) {
            // The last one stays in flight like a task published directly.
            break;
        }
    }
    m_payloadAreas.removeRetiredName();
}

bool Client::awaitInFlight(std::unique_lock<std::mutex>& lock)
{
    m_threadCollects = true;
    const std::string type = m_inFlightType;
    lock.unlock();
    Acknowledgement acknowledgement = Acknowledgement::Received;
    try {
        acknowledgement = waitForAcknowledgement();
    } catch (const VistrelLinkException& exception) {
        lock.lock();
        m_threadCollects = false;
        finishInFlight();
        lock.unlock();
        stopForGood(VistrelLinkExceptionCritical(exception));
        return false;
    }
    lock.lock();
    m_threadCollects = false;
    // The payload area's name goes once the task is acknowledged or will never be.
    finishInFlight();
    if (acknowledgement == Acknowledgement::Received) {
        return true;
    }
    m_payloadAreas.removeRetiredName();
    lock.unlock();
    if (acknowledgement == Acknowledgement::PeerEnded) {
        stopForGood(VistrelLinkExceptionCritical(
            __FILE_NAME__, __LINE__,
            "Client::sendTasks: the process at the other end of the link has ended; the task \"" + type
                + "\" was not acknowledged and no further task is sent",
            std::string()));
    }
    return false;
}

Client::Acknowledgement Client::waitForAcknowledgement()
{
    while (true) {
        if (m_direction.produceSemaphore.timedWait(PollInterval)) {
            return Acknowledgement::Received;
        }
        if (!m_running) {
            return Acknowledgement::Stopping;
        }
        if (PeerProcessWatch::peerHasEnded()) {
            // The peer may have acknowledged just before it ended.
            return m_direction.produceSemaphore.tryWait() ? Acknowledgement::Received : Acknowledgement::PeerEnded;
        }
    }
}

} // namespace Vistrel
