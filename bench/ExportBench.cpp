// Export of generated models of 100,000 and 1,000,000 triangles from the stand-in host to an
// application end in its own process (parse, materials, whole-model send through the link until
// the application has taken every task), in triangles per second, beside the link's own
// throughput for the same bytes: one payload of the size of the geometry records.
//
// The program is its own peer: started with "--peer <channel>", it plays the application end
// and takes every task until "WindowManagement::close".

#include "ExportTestSupport.h"

#include "geometry/IAssetAttributeReader.h"
#include "geometry/IEditTransformCache.h"
#include "geometry/ILightAttributeReader.h"
#include "geometry/SketchupGeometryParser.h"
#include "ids/SketchupExportIdGenerator.h"
#include "materials/ISketchupMaterialAttributeReader.h"
#include "materials/SketchupMaterial.h"
#include "materials/SketchupMaterialParser.h"
#include "records/ExportedLight.h"
#include "textures/AlphaMaskExtractor.h"
#include "io/NativeFileSystemProvider.h"
#include "textures/SketchupTextureCache.h"
#include "textures/SketchupTextureManager.h"
#include "textures/SketchupTextureParser.h"
#include "textures/TextureDirectories.h"
#include "transfer/IExportResult.h"
#include "transfer/VistrelView.h"

#include "Communication/ICommunicationMessages.h"
#include "Communication/IVistrelLink.h"
#include "Communication/PeerProcessWatch.h"
#include "Include/Shared/ISerialisable.h"
#include "api/IModel.h"
#include "link/HostVersionReader.h"
#include "Include/Shared/Link/IPlugin.h"
#include "link/VistrelLink_CAD.h"
#include "log/ILogger.h"
#include "ruby/RubyCall.h"
#include "rubyimpl/Sketchup.h"
#include "state/LiveUpdatesState.h"
#include "state/VistrelInstance.h"

#include "StandInHostMain.h"

#include <benchmark/benchmark.h>
#include <ruby.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace Vistrel;
using namespace Vistrel::Sketchup::Plugin::Export;

// Faces are convex 50-gons, 48 triangles each, in planes of their own.
constexpr int PointsPerFace = 50;

using Bench::QuietLogger;
using Bench::QuietSink;

// One object fills four reader roles: the geometry parser takes it three times and the material
// parser once. Its answers are an identity transform, no light, an empty asset reference and no
// material, so nothing extra is attached to the benchmark's faces.
struct Nothing final : IEditTransformCache,
                       ILightAttributeReader,
                       IAssetAttributeReader,
                       ISketchupMaterialAttributeReader {
    glm::dmat4 GetEditTransform(const Sketchup::SketchupApi::IComponentDefinition*) const override
    {
        return glm::dmat4(1.0);
    }
    std::shared_ptr<ExportedLight> ReadExportedLight(Sketchup::SketchupApi::IComponentDefinition&) override
    {
        return nullptr;
    }
    AssetReference ReadFrom(Sketchup::SketchupApi::IComponentDefinition&) override { return {}; }
    std::unique_ptr<SketchupMaterial> ReadFrom(Sketchup::SketchupApi::IMaterial&) override { return nullptr; }
};

// Filler payload of a chosen size. The size it reports and the bytes it writes must agree, as both
// come from the same string.
class Bytes final : public ISerialisable {
public:
    explicit Bytes(std::size_t size)
        : m_bytes(size, 'x')
    {
    }
    std::size_t getSizeOfAllContents() const override { return m_bytes.size(); }
    // Writes at the caller's cursor and moves it past the bytes, so whatever is written next
    // follows directly. The buffer needs room for getSizeOfAllContents() bytes.
    void serialise(char** cursor) const override
    {
        std::memcpy(*cursor, m_bytes.data(), m_bytes.size());
        *cursor += m_bytes.size();
    }
    void deSerialise(char**, unsigned long) override {}

private:
    std::string m_bytes;
};

// The plug-in end: the link glue, the application end in its own process, and everything one
// rendered model owns for an export.
struct Export {
    // The peer is started with the same channel name that glue was built with; that name is how
    // the two ends meet.
    Export()
        : channel(ExportTesting::channelOfThisProcess(static_cast<unsigned>(getpid())))
        , glue(channel, &plugin, version)
        , directories((std::filesystem::temp_directory_path() / "vistrel-bench").string())
    {
        // This link names the running executable whatever the working directory or argv[0], so the
        // peer is the very same program.
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        // posix_spawn takes pointers to non-const char and a list ended by null, hence the local
        // array and the const_cast.
        char peerFlag[] = "--peer";
        char* arguments[] = {const_cast<char*>(self.c_str()), peerFlag, channel.data(), nullptr};
        posix_spawn(&peer, self.c_str(), nullptr, nullptr, arguments, environ);
        PeerProcessWatch::applicationStarted(peer);
        instance.Start();
    }
    ~Export()
    {
        // The peer's loop ends on the close task, so that task has to leave the queue before
        // waitpid, which blocks until the process has exited and then reaps it.
        glue.WindowManagement()->close();
        glue.link().waitOutputQueueEmpty(10000);
        int status = 0;
        waitpid(peer, &status, 0);
    }
    // Parses and sends the active model; answers the triangles sent.
    void send(Sketchup::SketchupApi::IModel& model, const std::shared_ptr<Sketchup::SketchupApi::IModel>& shared)
    {
        // Parsing, material handling and sending all count towards an iteration. The final wait
        // does too, since without it only the queueing of the tasks would be timed.
        auto root = geometry.ParseCompleteGeometry(model);
        const auto materials = materialParser.ParseAllMaterialsAndTextures(shared, {});
        view.SendNewModel(root, materials, true);
        glue.link().waitOutputQueueEmpty(600000);
    }

    // Members are built in this order and destroyed in reverse, and several keep to what stands
    // above them: glue is given channel, plugin and version, the parsers are given the caches and
    // readers, and view is given instance. Moving one above what it is given would hand over an
    // object not yet constructed.
    std::string channel;
    ExportTesting::NoHandlers plugin;
    Sketchup::Plugin::HostVersionReader version{"21.0.391"};
    VistrelLink_CAD glue;
    pid_t peer = 0;
    QuietLogger logger;
    Nothing nothing;
    SketchupExportIdGenerator ids;
    FileSystem::NativeFileSystemProvider files;
    Materials::Textures::AlphaMaskExtractor alphaMasks;
    TextureDirectories directories;
    SketchupTextureManager names;
    SketchupTextureCache cache{files, directories, names};
    SketchupTextureParser textures{logger, files, ids, cache, alphaMasks};
    SketchupMaterialParser materialParser{alphaMasks, files, ids, textures, nothing, cache, logger};
    SketchupGeometryParser geometry{nothing, nothing, nothing, ids, logger};
    RendererApi::VistrelInstance instance{&glue};
    WorldTransfer::LiveUpdatesState liveUpdates;
    WorldTransfer::VistrelView view{instance, liveUpdates, logger};
};

// Built at the first call and then shared by both benchmarks and all their sizes, so one peer
// process serves the whole run. It is closed when the program's statics are destroyed.
Export& theExport()
{
    static Export instance;
    return instance;
}

void buildModel(long triangles)
{
    // An n-gon splits into n - 2 triangles, and the division rounds up: 100,000 triangles give
    // 100,047 / 48 = 2084 faces, which hold 100,032 triangles.
    const long faces = (triangles + PointsPerFace - 3) / (PointsPerFace - 2);
    // Rings of radius 10 stand 25 apart, 100 to a row, so neighbours keep a gap of 5. The rise of
    // 0.01 per face gives each its own plane. Face 2083, for example, lies at x = 2075, y = 500, z
    // = 20.83.
    Sketchup::Ruby::Eval((R"(
      m = Sketchup.new_model('Benchmark')
      brick = m.materials.add('Brick')
      n = )" + std::to_string(PointsPerFace)
                          + R"(
      ring = (0...n).map { |i| a = 2 * Math::PI * i / n; [10 * Math.cos(a), 10 * Math.sin(a)] }
      (0...)" + std::to_string(faces)
                          + R"().each do |f|
        x = (f % 100) * 25
        y = (f / 100) * 25
        face = m.entities.add_face(ring.map { |p| [x + p[0], y + p[1], f * 0.01] })
        face.material = brick
      end
    )")
                             .c_str());
}

void ExportToApplication(benchmark::State& state)
{
    const long triangles = state.range(0);
    buildModel(triangles);
    Sketchup::SketchupApi::RubyImpl::Sketchup host;
    // Picks up the model that buildModel has just created, so the build must come first; it also
    // stays outside the timed loop.
    const auto model = host.ActiveModel();
    for (auto _ : state) {
        theExport().send(*model, model);
    }
    state.counters["triangles/s"] =
        benchmark::Counter(double(triangles) * double(state.iterations()), benchmark::Counter::kIsRate);
    // An empty model takes over as the active one before Ruby is asked to collect garbage.
    Sketchup::Ruby::Eval("Sketchup.new_model('Empty'); GC.start");
}

// The link alone: the geometry records' bytes (positions, normals, two uv sets, indices) as one
// payload, until the application end has taken it.
void LinkSameBytes(benchmark::State& state)
{
    const long triangles = state.range(0);
    // A face has two more points than triangles, hence the two extra vertices per face. For
    // 100,000 triangles that is 104,168 vertices of 40 bytes plus 12 bytes of indices per
    // triangle, 5,366,720 bytes in all.
    const long vertices = triangles + 2 * ((triangles + PointsPerFace - 3) / (PointsPerFace - 2));
    const Bytes payload(static_cast<std::size_t>(vertices * (12 + 12 + 8 + 8) + triangles * 12));
    for (auto _ : state) {
        // The wait inside the loop lets one payload drain before the next is queued. The peer
        // merely takes this task, as its type is not the one that ends the loop there.
        theExport().glue.link().addTask("Bench::Bytes", payload);
        theExport().glue.link().waitOutputQueueEmpty(600000);
    }
    // Same counter name and formula as in ExportToApplication, so the two results can be read side
    // by side.
    state.counters["triangles/s"] =
        benchmark::Counter(double(triangles) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(payload.getSizeOfAllContents()) * state.iterations());
}

// The iteration count is fixed, so the library does not repeat these long runs until a minimum
// time is reached.
BENCHMARK(ExportToApplication)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(LinkSameBytes)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The application end: returns 0 after the close task and 3 if the other process ended without
// one.
int runPeer(const char* channel)
{
    using namespace std::chrono_literals;
    QuietSink sink;
    auto link = IVistrelLink::create(&sink);
    bool done = false;
    // The hook is in place before the link starts, so no task can pass it unseen. Once set, done
    // stays set whatever type follows. It is a plain bool, which relies on the hook running on the
    // thread of the loop below.
    link->registerHook(
        [&](const std::string& type, std::unique_ptr<IPayload>&) { done = done || type == "WindowManagement::close"; });
    link->startAsVistrel(channel);
    while (!done) {
        // The other process is checked only when no task is waiting, so tasks that have already
        // arrived are still taken after it has ended. The short sleep keeps an idle peer from
        // spinning.
        if (!link->consumeNextTask()) {
            if (PeerProcessWatch::peerHasEnded()) {
                return 3;
            }
            std::this_thread::sleep_for(1ms);
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The return value of runPeer serves as the peer's result, while a start without the flag runs
    // the benchmarks.
    return Vistrel::Bench::BenchmarkMain(argc, argv, runPeer);
}
