#include "rl/denoiser/NvDenoiser.h"

namespace vistrel::renderer::rl::denoiser {

void NvDenoiser::filterGi(gi::RenderGiResult& /*result*/) const noexcept {}

} // namespace vistrel::renderer::rl::denoiser
