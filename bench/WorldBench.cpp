// The world's two bulk paths beside their floors:
// - adding 100k model instances and switching them to an observer, beside a plain copy of the
//   same 100k instance records (the floor: every instance is at least copied once);
// - saving and loading a world file of 100k instances and a 100k-triangle model, beside writing
//   and reading the same number of bytes as one block.

#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "world/World.h"
#include "world/file/WorldFile.h"
#include "world/file/WorldFileReader.h"
#include "world/file/WorldFileWriter.h"
#include "world/models/ModelLoaderProcedural.h"
#include "world/models/ModelLoaderRaw.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using namespace vistrel::renderer;
using namespace vistrel::renderer::world;

// Both instance benchmarks report items per second from this count, and it sets the size of
// LargeWorld too, so changing it keeps each path and its floor comparable.
constexpr std::uint32_t INSTANCES = 100000;

// Counts additions alone, which gives the benchmark a result that depends on the instances having
// been delivered. The other callbacks are empty, so little of the observer's own work is added to
// the measured time.
class CountingObserver : public CollectionObserver<EntityId, ModelEntity> {
public:
    void onStart() override {}
    void onEntityAdded(EntityId, const std::shared_ptr<ModelEntity>&) override { ++count; }
    void onEntityModified(EntityId, const std::shared_ptr<ModelEntity>&) override {}
    void onEntityRemoved(EntityId) override {}
    void onFinished() override {}
    void onClearAll() override {}
    std::size_t count = 0;
};

// Takes the model's events and does nothing with them.
class NullModelObserver : public CollectionObserver<EntityId, ModelData> {
public:
    void onStart() override {}
    void onEntityAdded(EntityId, const std::shared_ptr<ModelData>&) override {}
    void onEntityModified(EntityId, const std::shared_ptr<ModelData>&) override {}
    void onEntityRemoved(EntityId) override {}
    void onFinished() override {}
    void onClearAll() override {}
};

// Only builds the path. The benchmarks that write here create the directory first, and nothing
// removes it or its files afterwards.
std::filesystem::path scratch()
{
    return std::filesystem::temp_directory_path() / "vistrel-world-bench";
}

void AddAndSwitchInstances(benchmark::State& state)
{
    std::filesystem::create_directories(scratch());
    CVarRegistry cvars;
    FilesystemBase filesystem(scratch(), scratch(), 0);
    for (auto _ : state) {
        // A new world per iteration lets the same ids be added again. Its construction and
        // destruction are therefore part of the measured time.
        World world(filesystem, cvars);
        CountingObserver instances;
        NullModelObserver models;
        world.registerModelEntityObserver(&instances);
        world.registerModelDataObserver(&models);
        // The model takes 0 as its third number and the instances take 1 to 100000, so no two ids
        // in this world are equal.
        const EntityId model(EntityIDType::Api, 1, 0);
        world.createModelFromRawData(model,
                                     ModelLoaderProcedural::CreateParallelogram({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1));
        for (std::uint32_t i = 1; i <= INSTANCES; ++i) {
            world.addModelInstance(EntityId(EntityIDType::Api, 1, i), glm::mat3(1.0f), glm::vec3(float(i), 0.0f, 0.0f));
        }
        // The switch is requested first, with an empty callback, and carried out by the next call,
        // so the hand-over to the observers falls inside the timed loop.
        world.switchBufferInNextFrame(World::SwitchCallback());
        world.switchBuffer();
        benchmark::DoNotOptimize(instances.count);
    }
    state.SetItemsProcessed(state.iterations() * INSTANCES);
}
BENCHMARK(AddAndSwitchInstances)->Unit(benchmark::kMillisecond);

// The floor: the same instance records (id and transform) copied once.
void CopyInstanceRecords(benchmark::State& state)
{
    // Just the id and the transform, held by value, so a copy follows no pointers to other
    // instance data.
    struct Record {
        EntityId id;
        XForm xform;
    };
    // Filled before the timed loop, so only the copying is measured.
    std::vector<Record> source(INSTANCES);
    for (std::uint32_t i = 0; i < INSTANCES; ++i) {
        source[i] = Record{EntityId(EntityIDType::Api, 1, i + 1), XForm(glm::mat3(1.0f), glm::vec3(float(i), 0, 0))};
    }
    for (auto _ : state) {
        // A fresh vector per iteration, so the floor includes allocating and freeing the memory as
        // well as copying the records.
        std::vector<Record> copy = source;
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * INSTANCES);
}
BENCHMARK(CopyInstanceRecords)->Unit(benchmark::kMillisecond);

// The content shared by the two file benchmarks: one model and its instances, put straight into a
// container without a World.
struct LargeWorld {
    LargeWorld()
        : container(time)
    {
        // With 224 divisions a side, the parallelogram has 2 x 224 x 224 = 100352 triangles, the
        // 100k of the benchmark's description.
        auto model = std::make_shared<ModelData>(EntityId(EntityIDType::Api, 1, 0));
        ModelLoaderRaw::LoadModelFromRawData(
            model, ModelLoaderProcedural::CreateParallelogram({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, 224));
        model->prepareForUsage();
        std::vector<std::shared_ptr<ModelEntity>> instances;
        for (std::uint32_t i = 1; i <= INSTANCES; ++i) {
            auto entity = std::make_shared<ModelEntity>(EntityId(EntityIDType::Api, 1, i));
            entity->setXForm(XForm(glm::mat3(1.0f), glm::vec3(float(i), 0, 0)));
            instances.push_back(entity);
        }
        container.addModelDatas({model});
        container.addModelEntites(instances);
    }
    // Members are initialised in the order they are declared: time takes the registry and
    // container takes time, so these three lines must keep their order.
    CVarRegistry registry;
    TimeOfDay time{registry};
    WorldDataContainer container;
};

void SaveAndLoadWorldFile(benchmark::State& state)
{
    std::filesystem::create_directories(scratch());
    // Built once, outside the loop, so making the entities is not timed.
    const LargeWorld world;
    const auto path = scratch() / "bench.vwf";
    for (auto _ : state) {
        WorldFile::save(path, world.container);
        CVarRegistry registry;
        TimeOfDay time{registry};
        // Loading starts from an empty container in every iteration, so nothing piles up from one
        // load to the next.
        WorldDataContainer loaded(time);
        WorldFile::load(path, loaded);
        benchmark::DoNotOptimize(loaded.getModelEntities().size());
    }
    // The size is taken after the loop, when the file exists, and doubled because an iteration
    // both writes and reads it.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)) * 2);
}
BENCHMARK(SaveAndLoadWorldFile)->Unit(benchmark::kMillisecond);

// The floor: the same number of bytes written to a file and read back as one block.
void WriteAndReadSameBytes(benchmark::State& state)
{
    std::filesystem::create_directories(scratch());
    const LargeWorld world;
    // Serialising happens here, before timing starts, which leaves the loop with plain file
    // traffic of exactly the size the writer produces.
    const std::vector<std::uint8_t> bytes = file::WorldFileWriter().write(world.container);
    const auto path = scratch() / "bench.bin";
    for (auto _ : state) {
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before the next line opens it for reading.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        std::ifstream in(path, std::ios::binary);
        std::vector<char> back(bytes.size());
        in.read(back.data(), std::streamsize(back.size()));
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()) * 2);
}
BENCHMARK(WriteAndReadSameBytes)->Unit(benchmark::kMillisecond);

} // namespace
