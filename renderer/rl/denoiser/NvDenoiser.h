#pragma once

// The hooks of an external denoiser of the indirect light. No such denoiser exists on this
// platform: `isAvailable` answers false, so the GI passes keep their own filters (the denoiser
// configuration stays 0), and `filterGi` hands the result on unchanged. Render thread only.

#include "rl/gi/GIBase.h"

namespace vistrel::renderer::rl::denoiser {

class NvDenoiser {
public:
    bool isAvailable() const noexcept { return false; }
    // Denoises the frame's GI result in place (unchanged without a denoiser).
    void filterGi(gi::RenderGiResult& result) const noexcept;
};

} // namespace vistrel::renderer::rl::denoiser
