#include "rl/auxrenderables/AuxRenderablesManager.h"

#include "rl/auxrenderables/AuxRenderable.h"

#include <algorithm>

namespace vistrel::renderer::rl::auxrenderables {

void AuxRenderablesManager::add(std::shared_ptr<AuxRenderable> renderable)
{
    if (renderable) {
        m_renderables.push_back(std::move(renderable));
    }
}

void AuxRenderablesManager::removeRenderableInstance(const std::shared_ptr<AuxRenderable>& renderable,
                                                     bool /*immediately*/)
{
    m_renderables.erase(std::remove(m_renderables.begin(), m_renderables.end(), renderable), m_renderables.end());
}

void AuxRenderablesManager::draw(rhi::RenderExecutor& executor, const rhi::RenderTarget& target,
                                 const Frustum& camera) const
{
    for (const auto& renderable : m_renderables) {
        if (renderable->isVisible()) {
            renderable->draw(executor, target, camera);
        }
    }
}

} // namespace vistrel::renderer::rl::auxrenderables
