// Fuzz target of the reader of lights stored in host models: any text gives a light or none,
// with a report; nothing else may happen.

#include "lights/SketchupLightAttributesSerializer.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::ostringstream report;
    const Vistrel::Sketchup::Plugin::Export::SketchupLightAttributesSerializer serializer(report);
    if (const auto light = serializer.Deserialize(std::string(reinterpret_cast<const char*>(data), size))) {
        (void)light->ConvertToExportedLight();
        (void)serializer.Serialize(light);
    }
    return 0;
}
