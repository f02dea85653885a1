// The link between two processes: a task with a payload travels to the application end and
// back, for payloads of 0 B, 1 KiB, 1 MiB and 64 MiB, beside one plain copy of the same bytes
// (the floor: every transfer copies a payload three times each way) and the archive passes of
// a large geometry record.
//
// The program is its own peer: started with one argument, the channel identifier, it plays the
// application end and echoes every task back, as the plug-in would start the application.

#include "Communication/ICommunicationMessages.h"
#include "Communication/IHostVersionReader.h"
#include "Communication/IVistrelLink.h"
#include "Communication/PeerProcessWatch.h"
#include "Communication/VistrelObjectIdHandler.h"
#include "Include/Shared/CerealSerialisable.h"
#include "SharedMemoryHandlers/MemoryHandler_Payload.h"
#include "SharedMemoryHandlers/SharedMemoryHandler_Payload.h"
#include "Utilities/AppExecutionHelpers.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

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

private:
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

// A task without payload needs no payload area: the hand-over between the threads and
// processes alone.
void BM_LinkTaskRoundTripWithoutPayload(benchmark::State& state)
{
    LinkPair& pair = linkPair();
    for (auto _ : state) {
        if (!pair.roundTrip(nullptr)) {
            state.SkipWithError("the echo did not come back");
            break;
        }
    }
}
BENCHMARK(BM_LinkTaskRoundTripWithoutPayload)->UseRealTime();

void BM_LinkTaskRoundTrip(benchmark::State& state)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    const std::vector<char> payload(size, 'x');
    LinkPair& pair = linkPair();
    for (auto _ : state) {
        if (!pair.roundTrip(&payload)) {
            state.SkipWithError("the echo did not come back");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(BM_LinkTaskRoundTrip)->Arg(0)->Arg(1024)->Arg(1 << 20)->Arg(64 << 20)->UseRealTime();

// What a payload costs beyond the hand-over: the sending end makes and removes an area, the
// receiving end opens it and copies the bytes out, here within one process.
void BM_PayloadAreaLifecycle(benchmark::State& state)
{
    VistrelObjectIdHandler::GetInstance().setCADChannelId(AppExecutionHelpers::GetProcessIdString(), true);
    const auto size = static_cast<std::size_t>(state.range(0));
    MemoryHandler_Payload source(size);
    std::memset(source.byteStream(), 'x', size);
    for (auto _ : state) {
        const SharedMemoryHandler_Payload sent(source);
        const SharedMemoryHandler_Payload opened(false, sent.getSharedMemoryPath(), sent.getSharedMemorySize(), 0);
        const MemoryHandler_Payload received(opened);
        benchmark::DoNotOptimize(received.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(BM_PayloadAreaLifecycle)->Arg(0)->Arg(1024)->Arg(1 << 20)->Arg(64 << 20);

// The floor every link transfer is measured against: one plain copy of the payload.
void BM_MemcpyPayload(benchmark::State& state)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    std::vector<char> source(size, 'x');
    std::vector<char> target(size);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(BM_MemcpyPayload)->Arg(0)->Arg(1024)->Arg(1 << 20)->Arg(64 << 20);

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

// The sending end archives a payload twice (size, then bytes); the receiving end reads it once.
void BM_GeometryArchive(benchmark::State& state)
{
    const auto geometry = geometryOf(static_cast<std::size_t>(state.range(0)));
    const CerealSerialisable<RendererApi::IVistrelWorldApi::CreateModelFromGeometryData> wrapper(geometry);
    std::size_t size = 0;
    for (auto _ : state) {
        // What the link's addTask does on the caller's thread.
        size = wrapper.getSizeOfAllContents();
        const std::unique_ptr<char[]> payload = std::make_unique_for_overwrite<char[]>(size);
        char* cursor = payload.get();
        wrapper.serialise(&cursor);
        benchmark::DoNotOptimize(payload.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(BM_GeometryArchive)->Arg(1 << 20);

void BM_GeometryRead(benchmark::State& state)
{
    const auto geometry = geometryOf(static_cast<std::size_t>(state.range(0)));
    const CerealSerialisable<RendererApi::IVistrelWorldApi::CreateModelFromGeometryData> writer(geometry);
    std::vector<char> bytes(writer.getSizeOfAllContents());
    char* cursor = bytes.data();
    writer.serialise(&cursor);
    for (auto _ : state) {
        RendererApi::IVistrelWorldApi::CreateModelFromGeometryData read;
        CerealSerialisable<RendererApi::IVistrelWorldApi::CreateModelFromGeometryData> reader(read);
        char* readCursor = bytes.data();
        reader.deSerialise(&readCursor, bytes.size());
        benchmark::DoNotOptimize(read.modelDataParams.vertexBuffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_GeometryRead)->Arg(1 << 20);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strlen(argv[1]) == 8 && argv[1][0] != '-') {
        return runEchoPeer(argv[1]);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
