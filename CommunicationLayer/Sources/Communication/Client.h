#pragma once

#include "Communication/LinkDirection.h"
#include "Communication/RecordedExceptions.h"
#include "Communication/TaskBlocks.h"
#include "Communication/VistrelLinkException.h"
#include "SharedMemoryHandlers/PayloadAreaWriter.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Vistrel {

class ISerialisable;
class Semaphore;

// The sending half of one end of the link. Tasks are handed over one at a time through the task
// area of its direction, each after the peer acknowledged the one before. A task added while
// nothing is in flight or queued is published by the adding thread itself; its acknowledgement
// is collected lazily, by the next task added, by waitOutputQueueEmpty, or by the sending
// thread, which also sends the queued tasks and looks every poll interval for an
// acknowledgement left uncollected and for a peer that has ended. Failures never reach the
// caller: they are recorded and collected by the owner with getExceptions. forward is true for
// the plug-in end's sender.
class Client {
public:
    // How often a waiting thread looks at its stop flag and whether the peer still runs.
    static constexpr std::chrono::milliseconds PollInterval{50};

    // Creates (create true) or opens the task area and semaphores of the direction; throws the
    // link's warnings when one cannot be made, leaving nothing built.
    Client(bool create, bool forward);
    // Stops and joins the sending thread; tasks not yet sent are dropped.
    ~Client();

    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Queues a task and wakes the sending thread; never waits for the peer and never throws.
    void addTask(const std::string& type, std::unique_ptr<IPayload> payload) noexcept;
    // Serialises the value on the caller's thread (errors while serialising reach the caller,
    // with nothing queued), then queues it as above.
    void addTask(const std::string& type, const ISerialisable& serialisable);
    void addTask(const std::string& type) noexcept;

    // Both collect an acknowledgement that has arrived for the task in flight.
    bool isOutputQueueEmpty() noexcept;
    // True once every added task has left the queue acknowledged; false at the time-out, at
    // once for 0, and at once when the sending thread has stopped for good. A negative time-out
    // waits as long as it takes.
    bool waitOutputQueueEmpty(int milliseconds);
    // Whether the sending thread has stopped for good (a critical failure, the peer ended).
    bool hasStopped() const noexcept { return m_stopped; }

    // Moves the recorded exceptions to the end of list; false when there were none.
    bool getExceptions(std::vector<VistrelLinkException>& list);

private:
    enum class Acknowledgement { Received, Stopping, PeerEnded };

    void sendTasks();
    // Collects the acknowledgement of the task in flight, waiting for it, then publishes the
    // queued tasks in order, each after the acknowledgement of the one before; the last one
    // published is left in flight. Returns with the send lock released.
    void sendQueuedTasks();
    // With the send lock held by lock: waits, with the lock released, for the acknowledgement
    // of the task in flight and finishes it. False when the thread is to end (stopping, or
    // stopped for good); the lock is then released.
    bool awaitInFlight(std::unique_lock<std::mutex>& lock);
    // With the send lock held: takes an acknowledgement that has arrived for the task in flight,
    // unless the sending thread waits for it. Gives whether nothing is in flight afterwards.
    bool collectAcknowledgement() noexcept;
    // With the send lock held: the task in flight left the queue, acknowledged or never to be.
    // Its payload area's name is retired, removed by the next publish or removeRetiredName.
    void finishInFlight() noexcept;
    // With the send lock held: whether a task may be published right away by the thread that
    // adds it (nothing in flight, nothing queued).
    bool canPublishNow() const noexcept;
    // With the send lock held: writes the task (and its payload: from bytes, or already in the
    // payload area's room when bytes is null), posts the consume semaphore and then removes the
    // retired name of the task before. A failure is recorded, the task dropped and counted as
    // finished; gives whether it was published.
    bool publish(const std::string& type, bool hasPayload, const char* bytes, std::uint64_t size);
    void recordSizeMismatch(const std::string& type);
    Acknowledgement waitForAcknowledgement();
    // A task left the queue, acknowledged or not.
    void taskFinished() noexcept;
    void stopForGood(const VistrelLinkException& reason) noexcept;

    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopped{false};
    std::thread m_thread;
    std::unique_ptr<Semaphore> m_clientConsumeSemaphore;
    LinkDirection m_direction;
    // Guards the task area, the payload areas and the in-flight task: a task is published by
    // the sending thread or, when nothing is in flight or queued, by the thread that adds it.
    // Taken before m_queueSizeMutex, never after it.
    std::mutex m_sendMutex;
    PayloadAreaWriter m_payloadAreas;
    // Published and its acknowledgement not yet taken.
    bool m_inFlight = false;
    std::string m_inFlightType;
    // The sending thread waits for the in-flight task's acknowledgement without the lock; no
    // other thread takes the produce semaphore meanwhile.
    bool m_threadCollects = false;
    // waitOutputQueueEmpty has woken the sending thread to collect the acknowledgement.
    bool m_collectRequested = false;
    RecordedExceptions m_exceptions;
    TaskBlocks m_queue;
    std::atomic<std::int64_t> m_outputQueueSize{0};
    // Wakes waitOutputQueueEmpty when the queue runs empty or the thread stops.
    mutable std::mutex m_queueSizeMutex;
    mutable std::condition_variable m_queueSizeChanged;
};

} // namespace Vistrel
