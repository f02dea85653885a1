// Fuzz target of the raw model archive reader: any input is either read or refused with a
// WorldFileError; whatever is read writes again and fills model data without fault.

#include "world/file/WorldFileError.h"
#include "world/file/WorldFileReader.h"
#include "world/file/WorldFileWriter.h"
#include "world/models/ModelData.h"
#include "world/models/ModelLoaderRaw.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vistrel::renderer::world;
    ModelDataRaw raw;
    try {
        file::WorldFileReader(std::span<const std::uint8_t>(data, size)).read(raw);
    } catch (const WorldFileError&) {
        return 0;
    }
    file::WorldFileWriter().write(raw);
    auto model = std::make_shared<ModelData>(EntityId(EntityIDType::Internal, 1, 0));
    ModelLoaderRaw::LoadModelFromRawData(model, raw);
    model->updateBounds();
    model->prepareForUsage();
    return 0;
}
