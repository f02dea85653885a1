#pragma once

// A light that shines from a sphere of that radius, metres.

#include "records/ExportedLight.h"

namespace Vistrel {

class ExportedPointLight : public ExportedLight {
public:
    double LightSourceRadius = 0.0;
};

} // namespace Vistrel
