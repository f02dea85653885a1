// The link between two processes: a task without payload and tasks with payloads of 0 B, 1 KiB,
// 1 MiB and 64 MiB travel to the application end and back, and a large geometry record is
// serialised and read. Every figure stands beside its floor measured in the same run, with the
// ratio (x_floor: 1 is the floor, larger is slower); a table of them, with the goal each figure
// is held to, closes the run.
//
// The program is its own peer: started with one argument, the channel identifier, it plays the
// application end and echoes every task back, as the plug-in would start the application.

#include "Communication/ICommunicationMessages.h"
#include "Communication/IHostVersionReader.h"
#include "Communication/IVistrelLink.h"
#include "Communication/PeerProcessWatch.h"
#include "Include/Shared/CerealSerialisable.h"
#include "Utilities/AppExecutionHelpers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include <semaphore.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace Vistrel;

class QuietMessages final : public ICommunicationMessages {
public:
    void critical(const std::string& text) override { std::fprintf(stderr, "link: %s\n", text.c_str()); }
    void warning(const std::string& text) override { std::fprintf(stderr, "link: %s\n", text.c_str()); }
    bool infoEnabled() const override { return false; }
};

class BenchHost final : public IHostVersionReader {
public:
    std::string HostName() const override { return "Bench"; }
    std::string ReadHostVersion() const override { return "1"; }
};

// Payload bytes sent as they are.
class BenchBytes final : public ISerialisable {
public:
    BenchBytes(const char* data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    std::size_t getSizeOfAllContents() const override { return m_size; }
    void serialise(char** cursor) const override
    {
        if (m_size > 0) {
            std::memcpy(*cursor, m_data, m_size);
        }
        *cursor += m_size;
    }
    void deSerialise(char**, unsigned long) override {}

private:
    const char* m_data;
    std::size_t m_size;
};

// The application end: echoes "Bench::echo" until "Bench::quit" or until the plug-in is gone.
int runEchoPeer(const std::string& channel)
{
    QuietMessages messages;
    std::unique_ptr<IVistrelLink> link = IVistrelLink::create(&messages);
    bool done = false;
    link->registerConsumerMethod("Bench::echo", [&link](std::unique_ptr<IPayload>& payload) {
        if (payload == nullptr) {
            link->addTask("Bench::echo");
        } else {
            link->addTask("Bench::echo", BenchBytes(payload->data(), payload->size()));
        }
    });
    link->registerConsumerMethod("Bench::quit", [&done](std::unique_ptr<IPayload>&) { done = true; });
    try {
        link->startAsVistrel(channel);
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "bench peer: %s\n", exception.what());
        return 2;
    }
    auto lastLook = std::chrono::steady_clock::now();
    while (!done) {
        if (link->consumeNextTask()) {
            continue;
        }
        std::this_thread::yield();
        if (std::chrono::steady_clock::now() - lastLook > std::chrono::milliseconds(100)) {
            if (PeerProcessWatch::peerHasEnded()) {
                break;
            }
            lastLook = std::chrono::steady_clock::now();
        }
    }
    link->waitOutputQueueEmpty(10000);
    return 0;
}

// The plug-in end of this process with the application end started as a second process.
class LinkPair {
public:
    LinkPair()
        : m_link(IVistrelLink::create(&m_messages))
    {
        char folder[] = "/tmp/vistrel-bench-XXXXXX";
        if (mkdtemp(folder) == nullptr) {
            std::abort();
        }
        m_folder = folder;
        const std::filesystem::path macOs = m_folder / "BenchPeer.app" / "Contents" / "MacOS";
        std::filesystem::create_directories(macOs);
        std::filesystem::create_symlink(std::filesystem::read_symlink("/proc/self/exe"), macOs / "VistrelStudio");

        m_link->registerConsumerMethod("Bench::echo", [this](std::unique_ptr<IPayload>& payload) {
            m_lastSize = payload == nullptr ? NoPayload : payload->size();
            ++m_replies;
        });
        const std::string channel = AppExecutionHelpers::GetProcessIdString();
        m_link->startAsPlugin(channel, BenchHost());
        AppExecutionHelpers::OpenVistrel((m_folder / "BenchPeer.app").string(), channel);
    }

    ~LinkPair()
    {
        m_link->addTask("Bench::quit");
        m_link->waitOutputQueueEmpty(10000);
        m_link.reset();
        std::filesystem::remove_all(m_folder);
    }

    static constexpr std::uint64_t NoPayload = ~std::uint64_t{0};

    // Sends the payload (none when null) and takes tasks until its echo is back.
    bool roundTrip(const std::vector<char>* payload)
    {
        const std::uint64_t expected = m_replies + 1;
        if (payload == nullptr) {
            m_link->addTask("Bench::echo");
        } else {
            m_link->addTask("Bench::echo", BenchBytes(payload->data(), payload->size()));
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (m_replies < expected) {
            if (!m_link->consumeNextTask()) {
                if (std::chrono::steady_clock::now() > deadline) {
                    return false;
                }
                std::this_thread::yield();
            }
        }
        return m_lastSize == (payload == nullptr ? NoPayload : payload->size());
    }

    // A task without payload there and back with this end's owner asleep until the link wakes
    // it, as the application's main thread is; gives the seconds from the echo's arrival (when
    // the link called the notifier) to the owner taking it, or a negative number on failure.
    double wokenRoundTrip()
    {
        const std::uint64_t expected = m_replies + 1;
        const std::uint32_t seen = m_wakeUps.load();
        m_link->addTask("Bench::echo");
        std::int64_t arrival = 0;
        while (m_replies < expected) {
            // A wake-up that came before the wait began is not lost: the count has moved on.
            m_wakeUps.wait(seen);
            arrival = m_arrival.load();
            while (m_link->consumeNextTask()) {}
            if (m_replies < expected) {
                return -1.0;
            }
        }
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration<double>(now - std::chrono::nanoseconds(arrival)).count();
    }

    void wakeOwner(bool enabled)
    {
        if (!enabled) {
            m_link->setTaskArrivedNotifier(nullptr);
            return;
        }
        m_link->setTaskArrivedNotifier([this] {
            m_arrival = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
            ++m_wakeUps;
            m_wakeUps.notify_one();
        });
    }

private:
    std::atomic<std::int64_t> m_arrival{0};
    std::atomic<std::uint32_t> m_wakeUps{0};
    QuietMessages m_messages;
    std::unique_ptr<IVistrelLink> m_link;
    std::filesystem::path m_folder;
    std::uint64_t m_replies = 0;
    std::uint64_t m_lastSize = 0;
};

LinkPair& linkPair()
{
    static LinkPair pair;
    return pair;
}

// The floors every figure stands beside, measured in the same run, interleaved with the
// figure itself.
//   - A two-process semaphore round trip: a forked child that answers each post on one
//     semaphore with a post on another. No link can hand a task over and back faster.
//   - Warm copies: memcpy between buffers that were allocated and touched outside the timed
//     loop. A payload round trip copies each byte three times each way (serialised into the
//     sender's memory, into shared memory, out into the receiver's), so its floor is the
//     semaphore round trip and six warm copies.
class SemaphorePingPong {
public:
    SemaphorePingPong()
    {
        void* shared = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared == MAP_FAILED) {
            std::abort();
        }
        m_shared = new (shared) Shared;
        sem_init(&m_shared->ping, 1, 0);
        sem_init(&m_shared->pong, 1, 0);
        m_child = fork();
        if (m_child == 0) {
            while (true) {
                while (sem_wait(&m_shared->ping) != 0) {}
                if (m_shared->quit.load()) {
                    _exit(0);
                }
                sem_post(&m_shared->pong);
            }
        }
    }
    ~SemaphorePingPong()
    {
        m_shared->quit = true;
        sem_post(&m_shared->ping);
        waitpid(m_child, nullptr, 0);
    }

    // One round trip.
    void roundTrip()
    {
        sem_post(&m_shared->ping);
        while (sem_wait(&m_shared->pong) != 0) {}
    }

private:
    struct Shared {
        sem_t ping;
        sem_t pong;
        std::atomic<bool> quit{false};
    };
    Shared* m_shared = nullptr;
    pid_t m_child = -1;
};

SemaphorePingPong& pingPong()
{
    static SemaphorePingPong pingPong;
    return pingPong;
}

// Warm copies of size bytes between two buffers allocated and touched once.
class WarmCopies {
public:
    explicit WarmCopies(std::size_t size)
        : m_source(size, 'x')
        , m_target(size, 'y')
    {
    }
    void copy(int times)
    {
        for (int i = 0; i < times; ++i) {
            std::memcpy(m_target.data(), m_source.data(), m_source.size());
            benchmark::ClobberMemory();
        }
    }

private:
    std::vector<char> m_source;
    std::vector<char> m_target;
};

// Medians: the machine's other work shows as outliers, which medians leave out on both sides.
double median(std::vector<double> samples)
{
    if (samples.empty()) {
        return 0.0;
    }
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One line of the closing table: a figure beside its floor.
struct FloorRow {
    std::string figure;
    double value = 0.0;
    double floor = 0.0;
    bool throughput = false; // GB/s (higher is better) rather than seconds per operation
};

std::map<std::string, FloorRow>& floorRows()
{
    static std::map<std::string, FloorRow> rows;
    return rows;
}

// Puts the floor and the ratio beside the figure in the benchmark's output and keeps the row
// for the closing table. For times the ratio is figure / floor; for throughputs floor / figure,
// so that 1 is the floor and larger is slower in both.
void reportBesideFloor(benchmark::State& state, const std::string& figure, double value, double floor, bool throughput)
{
    const double ratio = throughput ? floor / value : value / floor;
    if (throughput) {
        state.counters["GBps"] = value;
        state.counters["floor_GBps"] = floor;
    } else {
        state.counters["us"] = value * 1e6;
        state.counters["floor_us"] = floor * 1e6;
    }
    state.counters["x_floor"] = ratio;
    floorRows()[figure] = FloorRow{figure, value, floor, throughput};
}

// The goal each figure is held to: at most a multiple of its floor, at most a time, or at least
// a throughput (0 where a kind of goal does not apply).
struct FigureGoal {
    const char* figure;
    double maxRatio;
    double maxSeconds;
    double minGBps;
    const char* text;
};

constexpr FigureGoal FigureGoals[] = {
    {"round trip, task without payload", 2.0, 0.0, 0.0, "<= 2x floor"},
    {"round trip, 0 B payload", 4.0, 0.0, 0.0, "<= 4x floor"},
    {"round trip, 1 KiB payload", 4.0, 0.0, 0.0, "<= 4x floor"},
    {"round trip, 1 MiB payload", 0.0, 1e-3, 0.0, "<= 1 ms"},
    {"round trip, 64 MiB payload", 0.0, (64 << 20) / 1e9, 0.0, ">= 1 GB/s (64 MiB per round trip)"},
    {"pickup after arrival, woken owner", 0.0, 50e-6, 0.0, "<= 50 us"},
    {"geometry record serialise", 0.0, 0.0, 5.0, ">= 5 GB/s"},
    {"geometry record read", 0.0, 0.0, 5.0, ">= 5 GB/s"},
};

// The goal's text and whether the row meets it; empty for a figure without a goal.
std::string goalOf(const FloorRow& row, double ratio)
{
    for (const FigureGoal& goal : FigureGoals) {
        if (row.figure != goal.figure) {
            continue;
        }
        const bool met = (goal.maxRatio == 0.0 || ratio <= goal.maxRatio)
                         && (goal.maxSeconds == 0.0 || row.value <= goal.maxSeconds)
                         && (goal.minGBps == 0.0 || row.value >= goal.minGBps);
        return std::string(goal.text) + (met ? " | met" : " | not met");
    }
    return " | ";
}

void printFloorTable()
{
    if (floorRows().empty()) {
        return;
    }
    std::printf("\n| figure | now | floor | now / floor | goal | |\n|---|---|---|---|---|---|\n");
    for (const auto& [name, row] : floorRows()) {
        const double ratio = row.throughput ? row.floor / row.value : row.value / row.floor;
        const std::string goal = goalOf(row, ratio);
        if (row.throughput) {
            std::printf("| %s | %.2f GB/s | %.2f GB/s | %.1f | %s |\n", name.c_str(), row.value, row.floor, ratio,
                        goal.c_str());
        } else if (row.value >= 1e-3) {
            std::printf("| %s | %.2f ms | %.2f ms | %.1f | %s |\n", name.c_str(), row.value * 1e3, row.floor * 1e3,
                        ratio, goal.c_str());
        } else {
            std::printf("| %s | %.1f us | %.1f us | %.1f | %s |\n", name.c_str(), row.value * 1e6, row.floor * 1e6,
                        ratio, goal.c_str());
        }
    }
}

std::string sizeName(std::size_t size)
{
    if (size >= (std::size_t{1} << 20)) {
        return std::to_string(size >> 20) + " MiB";
    }
    if (size >= 1024) {
        return std::to_string(size >> 10) + " KiB";
    }
    return std::to_string(size) + " B";
}

// Each iteration runs the floor program (one semaphore round trip and the given number of
// warm copies of size bytes) right before one link round trip, so that both meet the same load
// of the machine; only the link's round trips are the benchmark's time. Reports the medians of
// both per trip.
//
// The first round trip of a size runs before the timed loop: it meets memory that neither end
// has touched yet, which a large payload pays for once (a user's first model), and a single
// such trip would otherwise be the whole figure of a case that runs one iteration. It is
// reported on its own, as "first" (first_us), beside the same floor.
template <class RoundTrip>
void roundTripsBesideFloor(benchmark::State& state, const std::string& figure, std::size_t size, int copies,
                           RoundTrip&& roundTrip)
{
    WarmCopies warm(size);
    std::vector<double> floorSamples;
    std::vector<double> linkSamples;
    const auto firstStart = std::chrono::steady_clock::now();
    if (!roundTrip()) {
        state.SkipWithError("the echo did not come back");
        return;
    }
    const double first = secondsSince(firstStart);
    for (auto _ : state) {
        state.PauseTiming();
        const auto floorStart = std::chrono::steady_clock::now();
        pingPong().roundTrip();
        warm.copy(copies);
        floorSamples.push_back(secondsSince(floorStart));
        state.ResumeTiming();
        const auto linkStart = std::chrono::steady_clock::now();
        if (!roundTrip()) {
            state.SkipWithError("the echo did not come back");
            return;
        }
        linkSamples.push_back(secondsSince(linkStart));
    }
    reportBesideFloor(state, figure, median(linkSamples), median(floorSamples), false);
    state.counters["first_us"] = first * 1e6;
    floorRows()["first " + figure] = FloorRow{"first " + figure, first, median(floorSamples), false};
}

// A task without payload needs no payload area: the hand-over between the threads and
// processes alone. Floor: one semaphore round trip.
void BM_LinkTaskRoundTripWithoutPayload(benchmark::State& state)
{
    LinkPair& pair = linkPair();
    roundTripsBesideFloor(state, "round trip, task without payload", 0, 0, [&pair] { return pair.roundTrip(nullptr); });
}
BENCHMARK(BM_LinkTaskRoundTripWithoutPayload)->UseRealTime();

// Floor: one semaphore round trip and six warm copies of the payload.
void BM_LinkTaskRoundTrip(benchmark::State& state)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    const std::vector<char> payload(size, 'x');
    LinkPair& pair = linkPair();
    roundTripsBesideFloor(state, "round trip, " + sizeName(size) + " payload", size, size > 0 ? 6 : 0,
                          [&pair, &payload] { return pair.roundTrip(&payload); });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(BM_LinkTaskRoundTrip)->Arg(0)->Arg(1024)->Arg(1 << 20)->Arg(64 << 20)->UseRealTime();

// How soon the owner of an end takes a task once it has arrived, when it sleeps until the link
// wakes it (the application's main thread, through a queued event). Floor: the hand-over
// between two processes, half a semaphore round trip.
void BM_LinkPickupAfterArrival(benchmark::State& state)
{
    LinkPair& pair = linkPair();
    pair.wakeOwner(true);
    std::vector<double> floorSamples;
    std::vector<double> pickups;
    for (auto _ : state) {
        state.PauseTiming();
        const auto floorStart = std::chrono::steady_clock::now();
        pingPong().roundTrip();
        floorSamples.push_back(secondsSince(floorStart) / 2);
        state.ResumeTiming();
        const double pickup = pair.wokenRoundTrip();
        if (pickup < 0.0) {
            state.SkipWithError("the owner was not woken for the echo");
            break;
        }
        pickups.push_back(pickup);
    }
    pair.wakeOwner(false);
    reportBesideFloor(state, "pickup after arrival, woken owner", median(pickups), median(floorSamples), false);
}
BENCHMARK(BM_LinkPickupAfterArrival)->UseRealTime();

RendererApi::IVistrelWorldApi::CreateModelFromGeometryData geometryOf(std::size_t vertices)
{
    RendererApi::IVistrelWorldApi::CreateModelFromGeometryData geometry;
    geometry.modelId = "1";
    auto& params = geometry.modelDataParams;
    params.vertexBuffer.resize(vertices, {{1.0f, 2.0f, 3.0f}});
    params.normalBuffer.resize(vertices, {{0.0f, 0.0f, 1.0f}});
    params.uvBuffer.resize(vertices, {{0.5f, 0.5f}});
    params.indexBuffer.resize(vertices, {7});
    return geometry;
}

// Each iteration runs the floor (a warm copy of the same bytes) right before one pass over a
// payload of byteCount bytes; reports both as GB/s.
template <class Pass>
void passesBesideWarmCopy(benchmark::State& state, const std::string& figure, std::size_t byteCount, Pass&& pass)
{
    WarmCopies warm(byteCount);
    double floorSeconds = 0.0;
    double seconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto floorStart = std::chrono::steady_clock::now();
        warm.copy(1);
        floorSeconds += secondsSince(floorStart);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        pass();
        seconds += secondsSince(start);
    }
    const double bytes = static_cast<double>(state.iterations()) * static_cast<double>(byteCount);
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    reportBesideFloor(state, figure, bytes / seconds / 1e9, bytes / floorSeconds / 1e9, true);
}

// What the link's addTask does on the caller's thread: a size pass, then the bytes written into
// a buffer that is reused from one task to the next. Floor: a warm copy of the same bytes.
void BM_GeometrySerialise(benchmark::State& state)
{
    using Record = RendererApi::IVistrelWorldApi::CreateModelFromGeometryData;
    const Record geometry = geometryOf(static_cast<std::size_t>(state.range(0)));
    const CerealSerialisable<Record> wrapper(geometry);
    std::vector<char> buffer(wrapper.getSizeOfAllContents(), 'x');
    passesBesideWarmCopy(state, "geometry record serialise", buffer.size(), [&] {
        const std::size_t size = wrapper.getSizeOfAllContents();
        if (size > buffer.size()) {
            buffer.resize(size);
        }
        char* cursor = buffer.data();
        wrapper.serialise(&cursor);
        benchmark::DoNotOptimize(buffer.data());
    });
}
BENCHMARK(BM_GeometrySerialise)->Arg(1 << 20);

// The receiving end reads the record into one that a consumer keeps from task to task.
void BM_GeometryRead(benchmark::State& state)
{
    using Record = RendererApi::IVistrelWorldApi::CreateModelFromGeometryData;
    const Record geometry = geometryOf(static_cast<std::size_t>(state.range(0)));
    const CerealSerialisable<Record> writer(geometry);
    std::vector<char> bytes(writer.getSizeOfAllContents());
    char* cursor = bytes.data();
    writer.serialise(&cursor);
    Record read;
    CerealSerialisable<Record> reader(read);
    // The consumer's record already holds a model's lists from an earlier task: one read outside
    // the timed passes sizes them, so that the passes measure reading into reused lists.
    char* firstCursor = bytes.data();
    reader.deSerialise(&firstCursor, bytes.size());
    passesBesideWarmCopy(state, "geometry record read", bytes.size(), [&] {
        char* readCursor = bytes.data();
        reader.deSerialise(&readCursor, bytes.size());
        benchmark::DoNotOptimize(read.modelDataParams.vertexBuffer.data());
    });
}
BENCHMARK(BM_GeometryRead)->Arg(1 << 20);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strlen(argv[1]) == 8 && argv[1][0] != '-') {
        return runEchoPeer(argv[1]);
    }
    // The floor's child is forked before the link starts any thread.
    pingPong();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printFloorTable();
    return 0;
}
