#pragma once

#include <chrono>
#include <string>

#include <semaphore.h>

namespace Vistrel {

// One POSIX named semaphore of the link. The creating end removes any stale semaphore of the
// name first, creates it for this user only and removes the name again when destroyed; an end
// that only opened it just closes it.
class Semaphore {
public:
    // Throws VistrelLinkExceptionWarning "Semaphore::Semaphore: sem_open failed" with errno.
    Semaphore(std::string name, bool create, unsigned int initialValue);
    ~Semaphore();

    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Waits until the count is above zero and lowers it. A signal does not end the wait.
    // Throws VistrelLinkExceptionWarning "Semaphore::Wait: sem_wait failed" on other failures.
    void wait();
    // Like wait(), but gives up after the time-out; true when the count was lowered.
    bool timedWait(std::chrono::milliseconds timeout);
    // Lowers the count when it is above zero, without waiting.
    bool tryWait();
    // Throws VistrelLinkExceptionWarning "Semaphore::Post: sem_post failed" with errno.
    void post();

    const std::string& name() const noexcept { return m_name; }

private:
    std::string m_name;
    bool m_creator;
    sem_t* m_handle = nullptr;
};

} // namespace Vistrel
