// Cost of the integrated small-body positions: a frame's position read from
// a trajectory already integrated, a year of new integration, and one fresh
// integration over a decade, for Ceres from its JPL elements of 2022-08-09.
// Then what showing the whole default set adds to a frame: every body's
// two-body position, and the frame's record that compares the points with
// the last frame's.

#include "FrameRecord.h"
#include "SmallBodyData.h"
#include "SmallBodyIntegration.h"
#include "SmallBodyPoints.h"
#include "SolarScene.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

SmallBodyElements ceres()
{
    SmallBodyElements el;
    el.epochMjd = 59800.0;
    el.e = .07863575691875528;
    el.q = 2.549063861972717;
    el.iDeg = 10.58679512153367;
    el.nodeDeg = 80.2664361119415;
    el.periDeg = 73.53162522557164;
    el.meanAnomalyDeg = 334.3271698971151;
    return el;
}

// A playing model's frames inside the stretch already integrated: 0.37 days
// apart, over a century.
void BM_TrajectoryFrame(benchmark::State& state)
{
    SmallBodyTrajectory path(ceres());
    StateVector s;
    path.stateAt(59800.0 + 36525.0, s);
    double mjd = 59800.0;
    for (auto _ : state) {
        mjd += 0.37;
        if (mjd > 59800.0 + 36525.0) {
            mjd = 59800.0;
        }
        path.stateAt(mjd, s);
        benchmark::DoNotOptimize(s);
    }
}

// A trajectory reaching a year further each time, as a model stepping a year
// a frame asks of it.
void BM_TrajectoryYearAhead(benchmark::State& state)
{
    SmallBodyTrajectory path(ceres());
    StateVector s;
    double mjd = 59800.0;
    for (auto _ : state) {
        mjd += 365.25;
        if (mjd > IntegrationLastMjd() - 400.0) {
            state.SkipWithError("reached the end of the span");
            break;
        }
        path.stateAt(mjd, s);
        benchmark::DoNotOptimize(s);
    }
}

void BM_IntegratedStateDecade(benchmark::State& state)
{
    const SmallBodyElements el = ceres();
    StateVector s;
    for (auto _ : state) {
        IntegratedState(el, el.epochMjd + 3652.5, s);
        benchmark::DoNotOptimize(s);
    }
}

// The default set, read once for every benchmark that needs it.
const SmallBodyCatalog& defaultSet()
{
    static const SmallBodyCatalog catalogue = [] {
        SmallBodyCatalog c;
        c.Add(LoadSmallBodyFiles(DefaultSmallBodyFiles()).bodies);
        if (c.Empty())
            throw std::runtime_error("no default small bodies: run from the build tree or set SOLAR_SYSTEM_DATA_DIR");
        return c;
    }();
    return catalogue;
}

// A playing model's frame: every default body moved a day on.
void BM_DefaultSetPositions(benchmark::State& state)
{
    const SmallBodyCatalog& catalogue = defaultSet();
    std::vector<float> xyz;
    double mjd = 51544.0;
    for (auto _ : state) {
        mjd += 1.0;
        catalogue.Positions(mjd, xyz);
        benchmark::DoNotOptimize(xyz.data());
    }
    state.counters["bodies"] = double(catalogue.Size());
}

// The same frames with each body's last anomaly kept, as the model moves them.
void BM_DefaultSetPositionsFrom(benchmark::State& state)
{
    const SmallBodyCatalog& catalogue = defaultSet();
    std::vector<float> xyz;
    std::vector<KeplerStart> starts;
    double mjd = 51544.0;
    for (auto _ : state) {
        mjd += 1.0;
        catalogue.Positions(mjd, xyz, starts);
        benchmark::DoNotOptimize(xyz.data());
    }
    state.counters["bodies"] = double(catalogue.Size());
}

// The frame's record of the start-up scene with the default set shown: what
// tells a frame whose points moved from one where nothing did.
void BM_DefaultSetFrameRecord(benchmark::State& state)
{
    const SmallBodyCatalog& catalogue = defaultSet();
    scene::TSolarScene s = scene::BuildSolarScene();
    std::vector<float> xyz;
    catalogue.Positions(51544.0, xyz);
    model::ColourSmallBodies(*s.SmallBodies, catalogue);
    model::PlaceSmallBodies(*s.SmallBodies, xyz);
    s.SmallBodies->Visible = state.range(0) != 0;
    const scene::FrameRecord last = scene::FrameRecord::Take(*s.ObjectRoot, *s.GLCamera1, 637, 583, 637, 583);
    for (auto _ : state) {
        const scene::FrameRecord next = scene::FrameRecord::Take(*s.ObjectRoot, *s.GLCamera1, 637, 583, 637, 583);
        benchmark::DoNotOptimize(last.ChangedRegions(next));
    }
}

} // namespace

BENCHMARK(BM_DefaultSetPositions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DefaultSetPositionsFrom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DefaultSetFrameRecord)->Arg(0)->Arg(1)->ArgName("shown")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrajectoryFrame)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_TrajectoryYearAhead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntegratedStateDecade)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
