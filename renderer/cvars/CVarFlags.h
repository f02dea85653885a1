#pragma once

// The flag bits of a console variable and the signalling choice of a set.

#include <cstdint>

namespace vistrel::renderer {

// Flag bits of a console variable, fixed at construction. Combine with `|`, test with
// `hasFlags` or `CVarBase::hasFlag`.
enum class CVarFlags : std::uint8_t {
    // No bit set. (Not "None": X11 headers define that name as a macro.)
    NoFlags = 0x00,
    // Never written into the start configuration of an exported standalone viewer bundle.
    NoExport = 0x02,
    // Lines typed into the console cannot set it; files of console commands and the renderer's
    // interface still can.
    Protected = 0x04,
    // Meant for outside users: the public manual lists only these.
    Public = 0x08,
    // The command queue stops after a command on this variable and resumes on a later pass.
    Interrupt = 0x10,
    // Never written into the configuration of a web bundle.
    NoWebExport = 0x20,
};

constexpr CVarFlags operator|(CVarFlags a, CVarFlags b) noexcept
{
    return static_cast<CVarFlags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}

constexpr CVarFlags operator&(CVarFlags a, CVarFlags b) noexcept
{
    return static_cast<CVarFlags>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}

// True when every bit of `bits` is set in `flags`.
constexpr bool hasFlags(CVarFlags flags, CVarFlags bits) noexcept
{
    return (flags & bits) == bits;
}

// The second argument of every set: `Emit` fires the variable's signals, `Silent` (and any
// other value) stores without signals.
enum class SignalingMode : int {
    Silent = 0,
    Emit = 1,
};

} // namespace vistrel::renderer
