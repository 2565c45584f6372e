// Cost of the small bodies' events on the installed set: ten years of close
// approaches of every body, on two-body orbits and integrated, and a
// century of one asteroid's oppositions and perihelia.

#include "ModelDate.h"
#include "SmallBodyData.h"
#include "SmallBodyEvents.h"
#include "SmallBodyPick.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

const std::vector<SmallBodyElements>& installed()
{
    static const std::vector<SmallBodyElements> bodies = LoadSmallBodyFiles(
        {SOLAR_SOURCE_DIR "/data/small-bodies/asteroids.json", SOLAR_SOURCE_DIR "/data/small-bodies/comets.json"})
                                                             .bodies;
    return bodies;
}

void closeApproaches(benchmark::State& state, Theory theory)
{
    const double from = ParseModelDate("2020-01-01").value_or(0.0);
    const double to = ParseModelDate("2030-01-01").value_or(0.0);
    const auto& bodies = installed();
    for (auto _ : state)
        benchmark::DoNotOptimize(FindCloseApproaches(bodies, from, to, 0.05, theory));
    state.counters["bodies"] = double(bodies.size());
}

void BM_CloseApproachesDecade(benchmark::State& state) { closeApproaches(state, Theory::Model); }
void BM_CloseApproachesDecadeAccurate(benchmark::State& state) { closeApproaches(state, Theory::Accurate); }

void BM_CeresEventsCentury(benchmark::State& state)
{
    const auto& bodies = installed();
    const auto ceres = std::find_if(
        bodies.begin(), bodies.end(), [](const SmallBodyElements& b) { return SmallBodyAnswersTo(b, "1"); });
    const double from = ParseModelDate("2000-01-01").value_or(0.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(FindSmallBodyEvents(*ceres, from, from + 36525.0));
}

} // namespace

BENCHMARK(BM_CloseApproachesDecade)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloseApproachesDecadeAccurate)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CeresEventsCentury)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
