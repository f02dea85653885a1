// Fuzz target of the reader of material parameters stored in host models, upgrades of older
// versions included: any text gives a record or none, with an error line; nothing else may happen.

#include "attributes/SketchupMaterialAttributeSerializer.h"

#include "log/ILogger.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class QuietLogger final : public Vistrel::ILogger {
public:
    void Log(Vistrel::LogLevel, const std::string&) override {}
    bool IsEnabled(Vistrel::LogLevel) override { return false; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietLogger logger;
    const Vistrel::Sketchup::Plugin::Export::SketchupMaterialAttributeSerializer serializer(logger);
    if (const auto record = serializer.Deserialize(std::string(reinterpret_cast<const char*>(data), size))) {
        (void)serializer.Serialize(record);
    }
    return 0;
}
