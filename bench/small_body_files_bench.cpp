// Cost of reading element files: MPC minor-planet orbit lines, as in
// MPCORB.DAT, per line read through the stream reader the viewer uses, and
// a JPL query JSON row. MPCORB.DAT's 1.4 million lines take this times 1.4e6.
// And the default set as the viewer loads it at start-up: both files read,
// then every body given its orbit in a new catalogue; and what adding a
// large file's bodies costs the GUI thread.

#include "SmallBodyCatalog.h"
#include "SmallBodyData.h"
#include "SmallBodyFiles.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Ceres and Eros as the MPC writes them.
const std::string CeresLine = "00001    3.4   0.15 K205V 162.68631   73.73161   80.28698   10.58862  0.0775571  "
                              "0.21406009   2.7676569  0 MPO492748  6751 115 1801-2019 0.60 M-v 30h Williams   0000"
                              "      (1) Ceres              20190915\n";
const std::string ErosLine = "00433   10.39  0.15 K2669  62.51145  178.91814  304.26797   10.82855  0.2228780  "
                             "0.55970463   1.4582437  0 E2026-R13 18046  59 1893-2026 0.61 M-v 3Ek MPCORBFIT  1804"
                             "    (433) Eros               20260902\n";
const std::string CeresRow = "[\"     1 Ceres (A801 AA)\",\"N\",\"3.33\",\"0.12\",\"939.4\",\"59800\","
                             "\".07863575691875528\",\"2.766619044655007\",\"2.549063861972717\",\"10.58679512153367\","
                             "\"80.2664361119415\",\"73.53162522557164\",\"334.3271698971151\",\"MBA\"]";

void readAll(benchmark::State& state, const std::string& text, int records)
{
    for (auto _ : state) {
        std::istringstream in(text);
        std::size_t bodies = 0;
        ReadSmallBodyFile(
            in, "bench", [&](SmallBodyElements&& body) { benchmark::DoNotOptimize(body.q), ++bodies; },
            [](SmallBodyFileProblem&&) {});
        if (bodies != static_cast<std::size_t>(records))
            state.SkipWithError("a line was not read");
    }
    state.SetItemsProcessed(state.iterations() * records);
}

void BM_ReadMpcOrbitLines(benchmark::State& state)
{
    constexpr int Lines = 10000;
    std::string text;
    for (int i = 0; i < Lines; ++i)
        text += i % 2 == 0 ? CeresLine : ErosLine;
    readAll(state, text, Lines);
}

void BM_ReadJplJsonRows(benchmark::State& state)
{
    constexpr int Rows = 10000;
    std::string text = "{\"fields\":[\"full_name\",\"neo\",\"H\",\"G\",\"diameter\",\"epoch_mjd\",\"e\",\"a\",\"q\","
                       "\"i\",\"om\",\"w\",\"ma\",\"class\"],\"data\":[";
    for (int i = 0; i < Rows; ++i)
        text += (i == 0 ? "" : ",") + CeresRow;
    text += "]}";
    readAll(state, text, Rows);
}

// The default set of the build tree (build/share/solar-system/small-bodies,
// beside this program's folder) or of SOLAR_SYSTEM_DATA_DIR.
void BM_LoadDefaultSet(benchmark::State& state)
{
    const std::vector<std::string> files = DefaultSmallBodyFiles();
    std::size_t bodies = 0;
    for (auto _ : state) {
        SmallBodyLoad load = LoadSmallBodyFiles(files);
        if (load.bodies.empty()) {
            state.SkipWithError("the default set is not there: build the solar-system target first");
            break;
        }
        SmallBodyCatalog catalog;
        catalog.Add(std::move(load.bodies));
        bodies = catalog.Size();
        benchmark::DoNotOptimize(bodies);
    }
    state.counters["bodies"] = double(bodies);
}

// Adding a tenth of MPCORB.DAT's bodies to a catalogue holding the default
// set: the part of a load the GUI thread does (orbits made, identities
// looked up). The default set's bodies, renumbered so that each is new.
void BM_AddTenthOfMpcorb(benchmark::State& state)
{
    SmallBodyLoad load = LoadSmallBodyFiles(DefaultSmallBodyFiles());
    if (load.bodies.empty()) {
        state.SkipWithError("the default set is not there: build the solar-system target first");
        return;
    }
    constexpr int Bodies = 140000;
    std::vector<SmallBodyElements> many;
    many.reserve(Bodies);
    for (int i = 0; i < Bodies; ++i) {
        many.push_back(load.bodies[std::size_t(i) % load.bodies.size()]);
        many.back().number = 1000000 + i;
    }
    for (auto _ : state) {
        state.PauseTiming();
        SmallBodyCatalog catalog;
        catalog.Add(std::vector<SmallBodyElements>(load.bodies));
        std::vector<SmallBodyElements> batch = many;
        state.ResumeTiming();
        catalog.Add(std::move(batch));
        benchmark::DoNotOptimize(catalog.Size());
        state.PauseTiming();
        catalog = SmallBodyCatalog();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Bodies);
}

} // namespace

BENCHMARK(BM_ReadMpcOrbitLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadJplJsonRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDefaultSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddTenthOfMpcorb)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
