#include "Utilities/Semaphore.h"

#include "Communication/VistrelLinkException.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>

namespace Vistrel {

Semaphore::Semaphore(std::string name, bool create, unsigned int initialValue)
    : m_name(std::move(name))
    , m_creator(create)
{
    sem_t* handle = SEM_FAILED;
    if (create) {
        // A semaphore left by an ended process of the same channel would keep its old count.
        // O_EXCL makes sure the link uses a fresh one that this user owns.
        sem_unlink(m_name.c_str());
        handle = sem_open(m_name.c_str(), O_CREAT | O_EXCL, 0600, initialValue);
    } else {
        handle = sem_open(m_name.c_str(), 0);
    }
    if (handle == SEM_FAILED) {
        m_handle = nullptr;
        throw VistrelLinkExceptionWarning(__FILE_NAME__, __LINE__, "Semaphore::Semaphore: sem_open failed",
                                          ErrnoText(errno));
    }
    m_handle = handle;
}

Semaphore::~Semaphore()
{
    if (m_handle == nullptr) {
        return;
    }
    sem_close(m_handle);
    if (m_creator) {
        sem_unlink(m_name.c_str());
    }
}

void Semaphore::wait()
{
    if (m_handle == nullptr) {
        return;
    }
    while (sem_wait(m_handle) != 0) {
        if (errno != EINTR) {
            throw VistrelLinkExceptionWarning(__FILE_NAME__, __LINE__, "Semaphore::Wait: sem_wait failed",
                                              ErrnoText(errno));
        }
    }
}

bool Semaphore::timedWait(std::chrono::milliseconds timeout)
{
    if (m_handle == nullptr) {
        return false;
    }
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    const auto total = std::chrono::nanoseconds(timeout).count() + deadline.tv_nsec;
    deadline.tv_sec += static_cast<time_t>(total / 1'000'000'000);
    deadline.tv_nsec = static_cast<long>(total % 1'000'000'000);
    while (sem_clockwait(m_handle, CLOCK_MONOTONIC, &deadline) != 0) {
        if (errno == ETIMEDOUT) {
            return false;
        }
        if (errno != EINTR) {
            throw VistrelLinkExceptionWarning(__FILE_NAME__, __LINE__, "Semaphore::Wait: sem_wait failed",
                                              ErrnoText(errno));
        }
    }
    return true;
}

bool Semaphore::tryWait()
{
    if (m_handle == nullptr) {
        return false;
    }
    while (sem_trywait(m_handle) != 0) {
        if (errno == EAGAIN) {
            return false;
        }
        if (errno != EINTR) {
            throw VistrelLinkExceptionWarning(__FILE_NAME__, __LINE__, "Semaphore::Wait: sem_wait failed",
                                              ErrnoText(errno));
        }
    }
    return true;
}

void Semaphore::post()
{
    if (m_handle == nullptr) {
        return;
    }
    if (sem_post(m_handle) != 0) {
        throw VistrelLinkExceptionWarning(__FILE_NAME__, __LINE__, "Semaphore::Post: sem_post failed",
                                          ErrnoText(errno));
    }
}

} // namespace Vistrel
