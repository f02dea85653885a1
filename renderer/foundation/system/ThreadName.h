#pragma once

// Naming the calling thread. Linux keeps at most 15 bytes of a thread name, so the system
// call receives the name cut at that limit (never inside a UTF-8 character); the log line and
// `getCurrentThreadName()` keep the whole name.
//
//     vistrel::system::setCurrentThreadName("Texture Loading thread 3");
//     // top(1) shows "Texture Loading", the log says "Thread 0x7f... is 'Texture Loading thread 3'."

#include <cstddef>
#include <string>
#include <string_view>

namespace vistrel::system {

// The most bytes of a name that the system keeps.
inline constexpr std::size_t MAX_SYSTEM_THREAD_NAME_BYTES = 15;

// Names the calling thread and logs at INFO "Thread 0x" + the hexadecimal thread handle +
// " is '" + name + "'.". A refusal by the system is logged at WARN; never throws.
void setCurrentThreadName(std::string_view name) noexcept;

// The whole name last given to the calling thread; empty when it was never named here.
std::string getCurrentThreadName();

// The form of `name` that the system call receives: at most 15 bytes, cut before a UTF-8
// character that would not fit whole.
std::string systemThreadName(std::string_view name);

} // namespace vistrel::system

namespace util {
using vistrel::system::setCurrentThreadName;
} // namespace util
