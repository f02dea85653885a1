// Soak: a long day of edits. The stand-in host drives the real plug-in (its link glue and the set
// of rendered models) through 2,000 edits of a model of 100 chairs, one host operation each, in
// turn: move a chair, recolour a material, add a chair, delete a chair, add or delete a scene,
// move the sun. After every edit the plug-in asks the application end for one rendered frame and
// pings it: the answer leaves once a frame begun after the edit has been drawn (the edit-to-pixel
// time). The application end is bench_live_update_application: the application's link glue and
// world interface over a renderer drawing into a headless 320x240 surface. Then the host closes
// the application.
//
// Every 200 edits it prints the resident memory of the application end and of the host; at the
// end the edit-to-pixel time's median and worst. It fails (exit status 1) on a crash or an early
// end of the application end, on an edit not answered within 120 s, on a shared-memory object of
// the link left behind, or when either process's memory grew by more than 5 % over the last
// 1,600 edits (from the 400th edit on).
//   bench_soak [edits, default 2000]

#include "ExportTestSupport.h"

#include "RenderModels.h"

#include "Communication/IVistrelLink.h"
#include "Communication/PeerProcessWatch.h"
#include "link/HostVersionReader.h"
#include "link/VistrelLink_CAD.h"
#include "ruby/RubyCall.h"
#include "rubyimpl/Sketchup.h"
#include "state/LiveUpdatesState.h"
#include "state/VistrelInstance.h"

#include "StandInHostMain.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace Vistrel;
using Clock = std::chrono::steady_clock;

constexpr int Chairs = 100;
constexpr int SampleEvery = 200;
constexpr int SettledAfter = 400;
constexpr double AllowedGrowth = 0.05;

// The resident memory of a process in KiB (VmRSS), 0 when it cannot be read.
long residentKiB(pid_t process)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return 0;
}

// The link's shared-memory objects of the channel that exist now.
std::vector<std::string> sharedObjectsOf(const std::string& channel)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm")) {
        const std::string name = entry.path().filename().string();
        if (name.find(channel) != std::string::npos) {
            names.push_back(name);
        }
    }
    return names;
}

// The plug-in end with the application end in its own process; the benchmark's model rendered.
struct Soak {
    Soak()
        : channel(ExportTesting::channelOfThisProcess(static_cast<unsigned>(getpid())))
        , glue(channel, &plugin, version)
    {
        glue.link().registerConsumerMethod("Bench::Pong", [this](std::unique_ptr<IPayload>&) { ++answers; });
        peer = Bench::StartLiveUpdateApplication(channel);
        PeerProcessWatch::applicationStarted(peer);
        Sketchup::Ruby::Eval((R"(
          $soak = Sketchup.new_model('Soak', '/models/Soak.skp')
          $chair = $soak.definitions.add('Chair')
          $chair.entities.add_face([0, 0, 0], [20, 0, 0], [20, 20, 0], [0, 20, 0])
          $chair.entities.add_face([0, 0, 0], [0, 0, 30], [20, 0, 30], [20, 0, 0])
          $paint = $soak.materials.add('Paint')
          $chairs = (0...)" + std::to_string(Chairs)
                              + R"().map do |i|
            c = $soak.entities.add_instance($chair, Geom::Transformation.new([(i % 10) * 30, (i / 10) * 30, 0]))
            c.material = $paint
            c
          end
          $scenes = []
        )")
                                 .c_str());
        instance.Start();
        if (!models.EnsureActiveModelIsRendered()) {
            throw std::runtime_error("the benchmark's model is not rendered");
        }
        waitForFrame();
    }

    // One edit of the given kind, in one host operation.
    static void edit(int number)
    {
        const std::string n = std::to_string(number);
        static const char* const kinds[] = {
            // Move a chair.
            "c = $chairs[$n % $chairs.size]; o = c.transformation.origin; "
            "c.transformation = Geom::Transformation.new([o.x, o.y, ($n % 7).to_f])",
            // Recolour the chairs' material.
            "$paint.color = [($n * 37) % 256, ($n * 11) % 256, ($n * 5) % 256]",
            // Add a chair.
            "c = $soak.entities.add_instance($chair, Geom::Transformation.new([($n % 10) * 30, 330, 0])); "
            "c.material = $paint; $chairs << c",
            // Delete the oldest chair.
            "$chairs.shift.erase!",
            // Add a scene; past four, delete the oldest.
            "$scenes << $soak.pages.add(\"Scene #{$n}\"); $soak.pages.erase($scenes.shift) if $scenes.size > 4",
            // Move the sun by an hour.
            "$soak.shadow_info['ShadowTime_time_t'] = 1_592_654_400 + ($n % 24) * 3600",
        };
        const std::string code = std::string("$n = ") + n + "; $soak.start_operation('Edit', true); "
                                 + kinds[number % std::size(kinds)] + "; $soak.commit_operation";
        Sketchup::Ruby::Eval(code.c_str());
    }

    // Asks for one rendered frame and waits for the answer that follows it.
    void waitForFrame()
    {
        glue.VistrelWorldApi()->WaitForNumFramesRendered(1);
        glue.link().addTask("Bench::Ping");
        const long expected = answers + 1;
        const auto deadline = Clock::now() + std::chrono::seconds(120);
        while (answers < expected) {
            if (glue.link().consumeNextTask()) {
                continue;
            }
            if (PeerProcessWatch::peerHasEnded()) {
                throw std::runtime_error("the application end has ended");
            }
            if (Clock::now() > deadline) {
                throw std::runtime_error("the application end did not answer within 120 s (a hang)");
            }
            std::this_thread::yield();
        }
    }

    // Closes the application end; its exit status (-1 for a crash).
    int close()
    {
        glue.WindowManagement()->close();
        glue.link().waitOutputQueueEmpty(10000);
        int status = 0;
        waitpid(peer, &status, 0);
        peer = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    ~Soak()
    {
        if (peer != 0) {
            kill(peer, SIGKILL);
            waitpid(peer, nullptr, 0);
        }
    }

    std::string channel;
    ExportTesting::NoHandlers plugin;
    Sketchup::Plugin::HostVersionReader version{"21.0.391"};
    VistrelLink_CAD glue;
    pid_t peer = 0;
    long answers = 0;
    Bench::QuietLogger logger;
    Sketchup::SketchupApi::RubyImpl::Sketchup host;
    RendererApi::VistrelInstance instance{&glue};
    WorldTransfer::LiveUpdatesState liveUpdates;
    Sketchup::Plugin::Observers::RenderModels models{logger, host, instance, liveUpdates, {}, [] {}, {}};
};

struct Sample {
    int edits;
    long application;
    long host;
};

// Whether a process's memory, sampled from the settled edit on, grew by more than is allowed.
bool grew(const std::vector<Sample>& samples, long Sample::*process, const char* name)
{
    const auto settled =
        std::find_if(samples.begin(), samples.end(), [](const Sample& sample) { return sample.edits >= SettledAfter; });
    if (settled == samples.end() || settled == samples.end() - 1 || (*settled).*process <= 0) {
        return false;
    }
    const long first = (*settled).*process;
    const double growth = double(samples.back().*process - first) / double(first);
    std::printf("%s memory from edit %d to %d: %+.1f %%\n", name, settled->edits, samples.back().edits, growth * 100.0);
    return growth > AllowedGrowth;
}

int soak(int edits)
{
    std::vector<Sample> samples;
    std::vector<double> milliseconds;
    std::string channel;
    std::vector<std::string> failures;
    try {
        auto soak = std::make_unique<Soak>();
        channel = soak->channel;
        std::printf("%6s %16s %16s\n", "edits", "application KiB", "host KiB");
        for (int number = 1; number <= edits; ++number) {
            const auto start = Clock::now();
            Soak::edit(number);
            soak->waitForFrame();
            milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            if (number % SampleEvery == 0) {
                samples.push_back({number, residentKiB(soak->peer), residentKiB(getpid())});
                std::printf("%6d %16ld %16ld\n", number, samples.back().application, samples.back().host);
                std::fflush(stdout);
            }
        }
        const int status = soak->close();
        if (status != 0) {
            failures.push_back("the application end ended with status " + std::to_string(status));
        }
        soak.reset();
    } catch (const std::exception& error) {
        failures.push_back(error.what());
    }
    if (!milliseconds.empty()) {
        std::vector<double> sorted = milliseconds;
        std::sort(sorted.begin(), sorted.end());
        std::printf("edit to pixel over %zu edits: median %.1f ms, worst %.1f ms\n", sorted.size(),
                    sorted[sorted.size() / 2], sorted.back());
    }
    if (!channel.empty()) {
        const std::vector<std::string> left = sharedObjectsOf(channel);
        for (const std::string& name : left) {
            failures.push_back("shared-memory object left behind: " + name);
        }
    }
    if (grew(samples, &Sample::application, "application")) {
        failures.push_back("the application's memory keeps growing");
    }
    if (grew(samples, &Sample::host, "host")) {
        failures.push_back("the host's memory keeps growing");
    }
    for (const std::string& failure : failures) {
        std::printf("FAILED: %s\n", failure.c_str());
    }
    if (failures.empty()) {
        std::printf("PASSED\n");
    }
    return failures.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const int edits = argc > 1 ? std::atoi(argv[1]) : 2000;
    int result = 1;
    Vistrel::Bench::RunWithStandInHost(argc, argv, [&](int&, char**) { result = soak(edits); });
    return result;
}
