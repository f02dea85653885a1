#pragma once

// Reads the target model a proxy definition stands for; none when the definition is no proxy.
// The change tracking owns the stored form.

#include <optional>
#include <string>

namespace Vistrel::Sketchup::SketchupApi {
class IComponentDefinition;
}

namespace Vistrel::Sketchup::Plugin::Export {

class IProxyAttributeReader {
public:
    virtual ~IProxyAttributeReader() = default;
    virtual std::optional<std::string> ReadFrom(const SketchupApi::IComponentDefinition& definition) const = 0;
};

} // namespace Vistrel::Sketchup::Plugin::Export
