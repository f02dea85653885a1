#pragma once

// Picks the light tool strategy for a light already in the host model, with its data and its
// placement read from the host.

#include "ILightToolStrategy.h"
#include "LightProxyGenerator.h"

#include <memory>

namespace Vistrel::Sketchup::SketchupApi {
class IComponentInstance;
class ISketchup;
class ISketchupFactory;
} // namespace Vistrel::Sketchup::SketchupApi
namespace Vistrel::Sketchup::Plugin::Export {
class SketchupLightAttributesSerializer;
}

namespace Vistrel::Sketchup::Plugin::Tools {

class EditLightToolStrategyFactory {
public:
    EditLightToolStrategyFactory(SketchupApi::ISketchup& sketchup, SketchupApi::ISketchupFactory& factory,
                                 const CustomLights::LightProxyGenerator& proxies,
                                 const Export::SketchupLightAttributesSerializer& attributes)
        : m_sketchup(sketchup)
        , m_factory(factory)
        , m_proxies(proxies)
        , m_attributes(attributes)
    {
    }

    // Throws std::runtime_error "NotSupportedException()" for an instance without light data
    // or with a kind of light that has no tool.
    std::shared_ptr<ILightToolStrategy> GetStrategy(SketchupApi::IComponentInstance& instance) const;

private:
    SketchupApi::ISketchup& m_sketchup;
    SketchupApi::ISketchupFactory& m_factory;
    const CustomLights::LightProxyGenerator& m_proxies;
    const Export::SketchupLightAttributesSerializer& m_attributes;
};

} // namespace Vistrel::Sketchup::Plugin::Tools
