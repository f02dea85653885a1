#pragma once

// The kind of host the renderer runs in. The renderer always runs beside its CAD host here:
// the host kind is 10 and it never runs outside a CAD context (kinds 5 and 6 would be the
// standalone viewers, 8 the web viewer).

namespace util {

constexpr int HOST_APP_CAD = 10;

inline int GetHostApp() noexcept
{
    return HOST_APP_CAD;
}

inline bool RunsOutsideCadContext() noexcept
{
    return false;
}

} // namespace util
