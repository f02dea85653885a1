#pragma once

// Test aid: the disk is full for this process while an object lives. The process's file-size
// limit is lowered to a few bytes, so every write that would make a file longer fails as on a
// full disk (EFBIG instead of ENOSPC), with no privileges and no file system of its own; the
// signal the kernel sends with it is ignored meanwhile. Process-wide: other threads' writes fail
// too, so keep the object's life to the call under test.

#include <csignal>
#include <stdexcept>

#include <sys/resource.h>

namespace vistrel::testing {

class DiskFull {
public:
    explicit DiskFull(rlim_t room = 16)
    {
        if (::getrlimit(RLIMIT_FSIZE, &m_previous) != 0) {
            throw std::runtime_error("cannot read the file-size limit");
        }
        m_previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit full = m_previous;
        full.rlim_cur = room;
        if (::setrlimit(RLIMIT_FSIZE, &full) != 0) {
            std::signal(SIGXFSZ, m_previousSignal);
            throw std::runtime_error("cannot lower the file-size limit");
        }
    }
    ~DiskFull()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousSignal);
    }
    DiskFull(const DiskFull&) = delete;
    DiskFull& operator=(const DiskFull&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousSignal)(int) = SIG_DFL;
};

} // namespace vistrel::testing
