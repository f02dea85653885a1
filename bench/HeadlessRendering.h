#pragma once

// What the renderer benchmarks share: starting a renderer's frames into a headless surface of a
// given size, without a display and without any window callback.

#include "Vistrel.h"

inline VistrelResult startHeadlessRendering(IVistrel* handle, int width, int height)
{
    VistrelExternalWindow headless;
    float const ratio = 1.0f;
    void (*const noLock)(void*, bool) = nullptr;
    bool (*const noLockQuery)(void*) = nullptr;
    float (*const noDpi)(void*) = nullptr;
    void (*const noCaption)(void*, const wchar_t*, unsigned long long) = nullptr;
    void (*const noPosition)(void*, int&, int&) = nullptr;
    return Vistrel_StartAsyncRendering_IntoExternalWindow(handle, nullptr, nullptr, &headless, &width, &height, &ratio,
                                                          &noLock, &noLockQuery, &noDpi, &noCaption, &noPosition);
}
