#pragma once

// The desktop frame's passes, in the order they run: the frame renderer's steps, and within the
// step that draws each view the view's own passes. This list is the order: each pass runs inside
// a `FramePassScope` of its entry, which names its part of the command stream (as a debugger's
// capture shows it, on a device other than the processor) and is what the pass timings group by; a scope that opens out of the list's
// order is logged as an error. `rl/README.md` lists the same names in the same order, which a
// test compares.

#include "rhi/RenderExecutor.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace vistrel::renderer::rl {

enum class FramePass : std::size_t {
    // The frame renderer (`Renderer::startPipeline`, `renderOnScreen`).
    LocalShadowMaps,
    MiniMap,
    Thumbnails,
    SunAndSky,
    RayTracingStructures,
    Grass,
    AutoFocus,
    ProbeGrid,
    Views,
    VirtualCamera,
    Footprint,
    FinalImages,
    PreCaptureOverlays,
    CaptureFrame,
    OnScreen,
    // Each view (`RenderInstance::startPipeline`), inside `Views`.
    GBuffer,
    ScreenshotLayers,
    LightBuffer,
    Sky,
    Composition,
    Outlines,
    Transparency,
    DepthOfField,
    ProbeDebugView,
    AntiAliasing,
    BloomAndGlare,
};

// The passes' names, by `FramePass`; literals (the command stream takes them as C strings).
inline constexpr std::array<std::string_view, 26> FramePassNames{"LocalShadowMaps",
                                                                 "MiniMap",
                                                                 "Thumbnails",
                                                                 "SunAndSky",
                                                                 "RayTracingStructures",
                                                                 "Grass",
                                                                 "AutoFocus",
                                                                 "ProbeGrid",
                                                                 "Views",
                                                                 "VirtualCamera",
                                                                 "Footprint",
                                                                 "FinalImages",
                                                                 "PreCaptureOverlays",
                                                                 "CaptureFrame",
                                                                 "OnScreen",
                                                                 "GBuffer",
                                                                 "ScreenshotLayers",
                                                                 "LightBuffer",
                                                                 "Sky",
                                                                 "Composition",
                                                                 "Outlines",
                                                                 "Transparency",
                                                                 "DepthOfField",
                                                                 "ProbeDebugView",
                                                                 "AntiAliasing",
                                                                 "BloomAndGlare"};
static_assert(FramePassNames.size() == std::size_t(FramePass::BloomAndGlare) + 1);

// The first of the view's own passes: those before it are the frame renderer's.
inline constexpr FramePass FirstViewPass = FramePass::GBuffer;

constexpr std::string_view frameName(FramePass pass)
{
    return FramePassNames[std::size_t(pass)];
}

// One pass's part of the command stream, from construction to destruction. Render thread.
class FramePassScope {
public:
    FramePassScope(rhi::RenderExecutor& executor, FramePass pass);
    ~FramePassScope();
    FramePassScope(const FramePassScope&) = delete;
    FramePassScope& operator=(const FramePassScope&) = delete;

private:
    rhi::RenderExecutor& m_executor;
};

} // namespace vistrel::renderer::rl
