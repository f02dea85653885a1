#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

// The floor every link transfer is measured against: one plain copy of the payload.
static void BM_MemcpyPayload(benchmark::State& state)
{
    const auto size = static_cast<size_t>(state.range(0));
    std::vector<char> source(size, 'x');
    std::vector<char> target(size);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(BM_MemcpyPayload)->Arg(1024)->Arg(1 << 20)->Arg(64 << 20);
