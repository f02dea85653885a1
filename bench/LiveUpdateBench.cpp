// Live update: the time from a host edit in the stand-in host (one host operation, committed) to
// the first frame the renderer draws with it, for one moved instance and for 10,000 instances
// moved in one operation, in a model of 10,000 instances. The application end is
// bench_live_update_application: the application's own link glue and world interface over a
// renderer drawing into a headless 320x240 surface. After the edit the plug-in asks the
// application to wait for one rendered frame (the world interface's WaitForNumFramesRendered),
// then pings it: the answer leaves once a frame begun after the update has been drawn. Beside
// it, two floors: the same wait and ping without an edit (one frame and a round trip), and a
// plain link round trip of an empty task.

#include "ExportTestSupport.h"

#include "RenderModels.h"

#include "Communication/ICommunicationMessages.h"
#include "Communication/IVistrelLink.h"
#include "Communication/PeerProcessWatch.h"
#include "link/HostVersionReader.h"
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
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace Vistrel;

constexpr int Instances = 10'000;

using Bench::QuietLogger;

// The plug-in end: the link glue, the application end in its own process, and the set of
// rendered models with the benchmark's model rendered.
struct LiveUpdate {
    LiveUpdate()
        : channel(ExportTesting::channelOfThisProcess(static_cast<unsigned>(getpid())))
        , glue(channel, &plugin, version)
    {
        glue.link().registerConsumerMethod("Bench::Pong", [this](std::unique_ptr<IPayload>&) { ++answers; });
        peer = Bench::StartLiveUpdateApplication(channel);
        PeerProcessWatch::applicationStarted(peer);
        buildModel();
        instance.Start();
        if (!models.EnsureActiveModelIsRendered()) {
            throw std::runtime_error("the benchmark's model is not rendered");
        }
        waitForFrame();
    }
    ~LiveUpdate()
    {
        glue.WindowManagement()->close();
        glue.link().waitOutputQueueEmpty(10000);
        int status = 0;
        waitpid(peer, &status, 0);
    }

    static void buildModel()
    {
        Sketchup::Ruby::Eval((R"(
          $bench = Sketchup.new_model('LiveUpdate', '/models/LiveUpdate.skp')
          chair = $bench.definitions.add('Chair')
          chair.entities.add_face([0, 0, 0], [20, 0, 0], [20, 20, 0], [0, 20, 0])
          chair.entities.add_face([0, 0, 0], [0, 0, 30], [20, 0, 30], [20, 0, 0])
          $chairs = (0...)" + std::to_string(Instances)
                              +
                              R"().map do |i|
            $bench.entities.add_instance(chair, Geom::Transformation.new([(i % 100) * 30, (i / 100) * 30, 0]))
          end
          $step = 0
        )")
                                 .c_str());
    }

    // Asks for one rendered frame and waits for the answer that follows it.
    void waitForFrame()
    {
        glue.VistrelWorldApi()->WaitForNumFramesRendered(1);
        ping();
    }

    // An empty task to the application end, and its answer.
    void ping()
    {
        glue.link().addTask("Bench::Ping");
        waitForAnswer();
    }

    // Takes the plug-in's received tasks until the application end's next answer.
    void waitForAnswer()
    {
        const long expected = answers + 1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (answers < expected) {
            if (!glue.link().consumeNextTask()) {
                if (std::chrono::steady_clock::now() > deadline) {
                    throw std::runtime_error("the application end did not answer");
                }
                std::this_thread::yield();
            }
        }
    }

    std::string channel;
    ExportTesting::NoHandlers plugin;
    Sketchup::Plugin::HostVersionReader version{"21.0.391"};
    VistrelLink_CAD glue;
    pid_t peer = 0;
    long answers = 0;
    QuietLogger logger;
    Sketchup::SketchupApi::RubyImpl::Sketchup host;
    RendererApi::VistrelInstance instance{&glue};
    WorldTransfer::LiveUpdatesState liveUpdates;
    Sketchup::Plugin::Observers::RenderModels models{logger, host, instance, liveUpdates, {}, [] {}, {}};
};

// Made at first use, ended by main while Ruby still runs (the set stops its host timers).
std::unique_ptr<LiveUpdate> theInstance;

LiveUpdate& theLiveUpdate()
{
    if (!theInstance) {
        theInstance = std::make_unique<LiveUpdate>();
    }
    return *theInstance;
}

// Moves the first `moved` instances in one host operation; the commit sends the difference.
void EditToFirstFrame(benchmark::State& state)
{
    LiveUpdate& live = theLiveUpdate();
    const std::string edit = "$step += 1; $bench.start_operation('Move', true); $chairs.first("
                             + std::to_string(state.range(0))
                             + ").each { |c| c.transformation = Geom::Transformation.new([c.transformation.origin.x, "
                               "c.transformation.origin.y, $step % 7]) }; $bench.commit_operation";
    for (auto _ : state) {
        Sketchup::Ruby::Eval(edit.c_str());
        live.waitForFrame();
    }
    state.counters["instances"] = static_cast<double>(state.range(0));
}

// The first floor: one rendered frame and a round trip, without an edit.
void FrameWithoutEdit(benchmark::State& state)
{
    LiveUpdate& live = theLiveUpdate();
    for (auto _ : state) {
        live.waitForFrame();
    }
}

// The second floor: an empty task to the application end and its answer.
void LinkRoundTrip(benchmark::State& state)
{
    LiveUpdate& live = theLiveUpdate();
    for (auto _ : state) {
        live.ping();
    }
}

BENCHMARK(EditToFirstFrame)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(EditToFirstFrame)->Arg(Instances)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FrameWithoutEdit)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(LinkRoundTrip)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// This program has no peer mode: its application end is a program of its own.
int noPeer(const char*)
{
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    return Vistrel::Bench::BenchmarkMain(argc, argv, noPeer, [] { theInstance.reset(); });
}
