#pragma once

#include "Communication/LinkDirection.h"
#include "Communication/RecordedExceptions.h"
#include "Communication/TaskBlocks.h"
#include "Communication/VistrelLinkException.h"
#include "SharedMemoryHandlers/PayloadAreaReader.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Vistrel {

// The receiving half of one end of the link. Its thread takes each task that the peer hands
// over out of shared memory into a local queue and acknowledges it; the owner drains the queue
// on a thread of its choosing, and when the queue is empty takes a task that the peer has just
// published itself, without waiting for the thread. Everything read from shared memory is
// checked before use: a task that does not hold up is dropped with a recorded warning,
// acknowledged, and receiving goes on. forward is true for the application end's receiver.
class Server {
public:
    // Creates (create true) or opens the task area and semaphores of the direction and starts
    // the receiving thread; throws the link's warnings when one cannot be made.
    Server(bool create, bool forward);
    // Stops and joins the receiving thread; tasks not yet consumed are dropped.
    ~Server();

    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Never waits. With a task queued, or else one published and not yet taken by the thread:
    // sets type, clears hasNoTasks and gives its payload (null for a task without payload).
    // Otherwise empties type and sets hasNoTasks. Called by one thread at a time.
    std::unique_ptr<IPayload> consumeNextTask(std::string& type, bool& hasNoTasks);

    // Moves the recorded exceptions to the end of list; false when there were none.
    bool getExceptions(std::vector<VistrelLinkException>& list);

    // Called on the receiving thread whenever a task arrives while none is waiting in the
    // queue; the owner then takes tasks until none is left. An empty function stops the calls.
    void setTaskArrivedNotifier(std::function<void()> notifier);

    // Copies the task that the peer published in area out: its type and, when it has one, the
    // payload of the peer's payload area that it names, read through payloadAreas. Throws the
    // link's warning that drops a task that does not hold up; pluginEnd tells which end
    // receives.
    static void ReadPublishedTask(const SharedMemoryHandler_IPC_TaskBlock& area, PayloadAreaReader& payloadAreas,
                                  bool pluginEnd, std::string& type, std::unique_ptr<IPayload>& payload);

private:
    void receiveTasks();
    // With the receive lock held, once the consume semaphore was taken: copies the published
    // task out of shared memory (into the queue when toQueue), clears the task area and
    // acknowledges the task. A task that does not hold up is dropped with a recorded warning.
    // Gives whether a task was taken; firstWaiting tells whether it was queued while none was.
    bool takePublishedTask(std::string& type, std::unique_ptr<IPayload>& payload, bool toQueue,
                           bool& firstWaiting) noexcept;
    void notifyTaskArrived() noexcept;

    std::atomic<bool> m_running{false};
    std::thread m_thread;
    // Held while a published task is copied out, queued (or handed to the owner) and
    // acknowledged. The owner takes the consume semaphore's count only while holding it and
    // after finding the queue empty, so a task it takes never overtakes one the thread took.
    std::mutex m_receiveMutex;
    LinkDirection m_direction;
    // Which end receives here (the plug-in's end receives the backward direction).
    bool m_pluginEnd;
    PayloadAreaReader m_payloadAreas;
    RecordedExceptions m_exceptions;
    TaskBlocks m_queue;
    std::mutex m_notifierMutex;
    std::function<void()> m_notifier;
};

} // namespace Vistrel
