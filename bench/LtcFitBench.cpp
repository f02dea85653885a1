// The build-time fit of the area lights' 64 x 64 tables of linearly transformed cosines on one and
// on two threads, beside its floor: the amplitude integrals of every cell alone, which any fit of
// these tables computes before it searches a single matrix.

#include "tools/LtcTableFitter.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using vistrel::renderer::tools::LtcTableFitter;

void BM_Floor_AmplitudesOfEveryCell(benchmark::State& state)
{
    const LtcTableFitter fitter(64);
    for (auto _ : state) {
        double sum = 0.0;
        for (int row = 0; row < fitter.getSize(); ++row) {
            const double cosTheta = fitter.cosThetaOfRow(row);
            const glm::dvec3 view(std::sqrt(1.0 - cosTheta * cosTheta), 0.0, cosTheta);
            for (int column = 0; column < fitter.getSize(); ++column) {
                sum += LtcTableFitter::Amplitudes(
                    view, LtcTableFitter::AlphaOfRoughness(fitter.roughnessOfColumn(column)), 32)[0];
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Floor_AmplitudesOfEveryCell)->Unit(benchmark::kMillisecond);

void BM_LtcFit(benchmark::State& state)
{
    const LtcTableFitter fitter(64);
    for (auto _ : state) {
        benchmark::DoNotOptimize(fitter.fit(unsigned(state.range(0))).data());
    }
}
BENCHMARK(BM_LtcFit)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
