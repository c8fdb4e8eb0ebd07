// Cost of naming one dictation on its road and of reading its queue name back.
#include <benchmark/benchmark.h>

#include "import/PendingNames.h"
#include "processing/BackupNameDate.h"
#include "processing/OutputNames.h"
#include "processing/QueueName.h"
#include "support/SampleDemographics.h"

namespace {

using vb::import::LocalTime;

// A fixed moment, so that each iteration builds the same name; the queue name and the backup name
// read back below carry this same date and time.
const LocalTime kWhen{2010, 4, 18, 13, 6, 2};

vb::processing::DemographicSet sampleSet(const char* format) {
    vb::processing::DemographicSet s = vb::test::sampleDemographicSet(kWhen);
    s.ExportPath = "\\\\server\\share\\Typistry\\InQueue";
    s.ConversionStatus = format;
    return s;
}

void BM_PendingDictationName(benchmark::State& state) {
    const vb::import::PendingNameSource source{vb::import::ImportSlot::ImportFolder, "DW_A0014.WMA", "MARY", 3};
    for (auto _ : state) benchmark::DoNotOptimize(vb::import::PendingDictationName(source, kWhen));
}
BENCHMARK(BM_PendingDictationName);

void BM_NameProcessedDictation(benchmark::State& state) {
    // Argument 0 measures the name of a gN4 dictation, argument 1 that of a dss one; the set is
    // built before the loop, so its cost is not timed.
    const auto set = sampleSet(state.range(0) == 0 ? "gN4" : "dss");
    for (auto _ : state) benchmark::DoNotOptimize(vb::processing::NameProcessedDictation(set, "Grundig", std::nullopt));
}
BENCHMARK(BM_NameProcessedDictation)->Arg(0)->Arg(1);

void BM_NameRcaDictation(benchmark::State& state) {
    const auto set = sampleSet("RCA");
    // Unlike the benchmark above, this one passes a moment as the last argument instead of
    // nullopt.
    for (auto _ : state) benchmark::DoNotOptimize(vb::processing::NameProcessedDictation(set, "RCA", kWhen));
}
BENCHMARK(BM_NameRcaDictation);

void BM_DecodeQueueName(benchmark::State& state) {
    const std::string queued =
        "``server`share`Typistry`InQueue=0042 0 Lastname 471 4 18 2010 13 6 2 2 12 5 007 0 P_.gN4";
    for (auto _ : state) {
        auto d = vb::processing::DecodeQueueName(queued);
        // The destination test runs only when decoding gave a value, so an empty result is never
        // dereferenced; a name that failed to decode would leave only the decoding in the figure.
        benchmark::DoNotOptimize(d && vb::processing::validDestination(*d));
    }
}
BENCHMARK(BM_DecodeQueueName);

void BM_BackupNameMoment(benchmark::State& state) {
    // The time is in twelve-hour form here: 1 06 02 PM is the 13:06:02 of kWhen, so the PM has to
    // be read as well.
    const std::string root = "C;`Export`In=RX12 Lastname B0000070 4 18 2010 1 06 02 PM.wav";
    for (auto _ : state) benchmark::DoNotOptimize(vb::processing::BackupNameMoment(root, false));
}
BENCHMARK(BM_BackupNameMoment);

}  // namespace

BENCHMARK_MAIN();
