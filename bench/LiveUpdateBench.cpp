// Live update: the time from a host edit in the stand-in host (one host operation, committed) to
// the application end's receipt of the whole world update it causes, for one moved instance and
// for 10,000 instances moved in one operation, in a model of 10,000 instances. Beside it, the
// floor: a plain link round trip of an empty task. The application end answers the end of each
// world update with a task of its own, so both measures include one hop back.
//
// The program is its own peer: started with "--peer <channel>", it plays the application end
// until "WindowManagement::close".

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
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace Vistrel;

constexpr int Instances = 10'000;

using Bench::QuietLogger;
using Bench::QuietSink;

// The plug-in end: the link glue, the application end in its own process, and the set of
// rendered models with the benchmark's model rendered.
struct LiveUpdate {
    LiveUpdate()
        : channel(ExportTesting::channelOfThisProcess(static_cast<unsigned>(getpid())))
        , glue(channel, &plugin, version)
    {
        glue.link().registerConsumerMethod("Bench::Received", [this](std::unique_ptr<IPayload>&) { ++answers; });
        glue.link().registerConsumerMethod("Bench::Pong", [this](std::unique_ptr<IPayload>&) { ++answers; });
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        char peerFlag[] = "--peer";
        char* arguments[] = {const_cast<char*>(self.c_str()), peerFlag, channel.data(), nullptr};
        posix_spawn(&peer, self.c_str(), nullptr, nullptr, arguments, environ);
        PeerProcessWatch::applicationStarted(peer);
        buildModel();
        instance.Start();
        if (!models.EnsureActiveModelIsRendered()) {
            throw std::runtime_error("the benchmark's model is not rendered");
        }
        waitForAnswer();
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
void EditToApplication(benchmark::State& state)
{
    LiveUpdate& live = theLiveUpdate();
    const std::string edit = "$step += 1; $bench.start_operation('Move', true); $chairs.first("
                             + std::to_string(state.range(0))
                             + ").each { |c| c.transformation = Geom::Transformation.new([c.transformation.origin.x, "
                               "c.transformation.origin.y, $step % 7]) }; $bench.commit_operation";
    for (auto _ : state) {
        Sketchup::Ruby::Eval(edit.c_str());
        live.waitForAnswer();
    }
    state.counters["instances"] = static_cast<double>(state.range(0));
}

// The floor: an empty task to the application end and its answer.
void LinkRoundTrip(benchmark::State& state)
{
    LiveUpdate& live = theLiveUpdate();
    for (auto _ : state) {
        live.glue.link().addTask("Bench::Ping");
        live.waitForAnswer();
    }
}

BENCHMARK(EditToApplication)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(EditToApplication)->Arg(Instances)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(LinkRoundTrip)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The application end: answers the end of every world update and every ping.
int runPeer(const char* channel)
{
    using namespace std::chrono_literals;
    QuietSink sink;
    auto link = IVistrelLink::create(&sink);
    bool done = false;
    link->registerHook([&](const std::string& type, std::unique_ptr<IPayload>&) {
        if (type == "WindowManagement::close") {
            done = true;
        } else if (type == "VistrelWorldApi::EndUpdateWorld") {
            link->addTask("Bench::Received");
        } else if (type == "Bench::Ping") {
            link->addTask("Bench::Pong");
        }
    });
    link->startAsVistrel(channel);
    // Idle turns only yield, so an answer leaves at once; the plug-in's end is looked for now and then.
    auto nextLook = std::chrono::steady_clock::now();
    while (!done) {
        if (link->consumeNextTask()) {
            continue;
        }
        if (std::chrono::steady_clock::now() >= nextLook) {
            if (PeerProcessWatch::peerHasEnded()) {
                return 3;
            }
            nextLook = std::chrono::steady_clock::now() + 100ms;
        }
        std::this_thread::yield();
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return Vistrel::Bench::BenchmarkMain(argc, argv, runPeer, [] { theInstance.reset(); });
}
