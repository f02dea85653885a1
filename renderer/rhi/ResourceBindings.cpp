/*
 * Appends a texture with its sampler to the shared array and raises `changed`; the first binding
 * gets index 0, the size after the push minus one.
 */
#include "rhi/ResourceBindings.h"

#include "rhi/TextureBase.h"

namespace vistrel::renderer::rhi {

size_t StableSamplerArray::addBinding(const std::shared_ptr<TextureBase>& texture, const SamplerSpecification& sampler)
{
    SamplerBindingDescription description;
    description.texture = std::weak_ptr<TextureBase>(texture);
    description.sampler = sampler;
    bindings.push_back(std::move(description));
    changed = true;
    return bindings.size() - 1;
}

} // namespace vistrel::renderer::rhi
