#pragma once

// Writes one kind of light as the stored XML text and reads it back from the document's root.

#include "lights/SketchupLight.h"

#include <memory>
#include <string>

namespace pugi {
class xml_node;
}

namespace Vistrel::Sketchup::Plugin::Export {

class LightSerializer {
public:
    virtual ~LightSerializer() = default;
    virtual std::string Serialize(std::shared_ptr<SketchupLight> light) const = 0;
    virtual std::shared_ptr<SketchupLight> Deserialize(const pugi::xml_node& root) const = 0;
};

} // namespace Vistrel::Sketchup::Plugin::Export
