// Outputs next to the standard tools on the same bytes: a 100,000-cell workbook built and
// Deflate-compressed in memory against `zip -6` over its six XML parts, and SHA-256 over 100 MB of
// a result's canonical JSON against `sha256sum` over the same text. Every benchmark reports the
// bytes of its input per second of wall-clock time, since the tools run as processes of their own;
// their times include starting the process.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_program.hpp"
#include "velmora/core/json_writer.hpp"
#include "velmora/core/sha256.hpp"
#include "velmora/output/results_snapshot.hpp"
#include "velmora/output/xlsx_writer.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t ROWS = 10'000;  // of 10 cells
constexpr std::size_t HASHED_BYTES = 100'000'000;

// Rows like the audit's event trace: texts and numbers.
const std::vector<XlsxRow>& workbook_rows() {
  static const std::vector<XlsxRow> rows = [] {
    std::vector<XlsxRow> table;
    table.reserve(ROWS);
    for (std::size_t r = 0; r < ROWS; ++r) {
      const double x = static_cast<double>(r);
      table.push_back({std::string("Branch A"), 0.5, "SRC-" + std::to_string(r % 7), 5.0 + x * 1e-4, 1e-3 / (1.0 + x),
                       40.0 + x * 1e-5, 30.0 - x * 1e-5, 10.0, std::string("Rjb"), x * 0.01});
    }
    return table;
  }();
  return rows;
}

std::int64_t parts_size(const std::vector<ZipEntry>& parts) {
  std::int64_t size = 0;
  for (const ZipEntry& part : parts) size += static_cast<std::int64_t>(part.bytes.size());
  return size;
}

// A folder of its own for the files the tools read, removed at exit.
const fs::path& scratch() {
  static const struct Scratch {
    fs::path path = fs::temp_directory_path() / ("velmora-output-bench-" + std::to_string(::getpid()));
    Scratch() { fs::create_directories(path); }
    ~Scratch() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  } folder;
  return folder.path;
}

// About 100 MB of canonical JSON: the points of a 1,000-level curve, repeated.
Json curve_points(int levels) {
  Json points = Json::array();
  for (int i = 0; i < levels; ++i) {
    points.push_back({{"intensity_level", 1e-3 * (1.0 + i)},
                      {"annual_exceedance_rate", 1e-2 / (1.0 + i * i)},
                      {"return_period_years", 100.0 * (1.0 + i * i)}});
  }
  return points;
}

const std::string& canonical_result() {
  static const std::string text = [] {
    const std::string one = canonical_json(curve_points(1000));
    std::string all;
    all.reserve(HASHED_BYTES + one.size());
    while (all.size() < HASHED_BYTES) all += one;
    return all;
  }();
  return text;
}

void BM_WorkbookInMemory(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(xlsx_bytes("Bench", workbook_rows()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          parts_size(xlsx_parts("Bench", workbook_rows())));
}
BENCHMARK(BM_WorkbookInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WorkbookToFile(benchmark::State& state) {
  const fs::path path = scratch() / "table.xlsx";
  for (auto _ : state) write_xlsx(path, "Bench", workbook_rows());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          parts_size(xlsx_parts("Bench", workbook_rows())));
}
BENCHMARK(BM_WorkbookToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZipDeflate6SameParts(benchmark::State& state) {
  const std::vector<ZipEntry> parts = xlsx_parts("Bench", workbook_rows());
  const fs::path folder = scratch() / "parts";
  std::vector<std::string> arguments = {"-6", "-q", "-X", "-r", (scratch() / "parts.zip").string(), "."};
  for (const ZipEntry& part : parts) {
    fs::create_directories((folder / part.name).parent_path());
    std::ofstream(folder / part.name, std::ios::binary) << part.bytes;
  }
  // zip resolves the part names against its working folder; run it there through a fixed argv.
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  for (auto _ : state) {
    fs::remove(scratch() / "parts.zip");
    const test::ProgramOutcome run = test::run_program(VELMORA_ZIP, arguments, scratch());
    if (run.status != 0) state.SkipWithError(run.err.c_str());
  }
  fs::current_path(previous);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * parts_size(parts));
}
BENCHMARK(BM_ZipDeflate6SameParts)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sha256Of100MB(benchmark::State& state) {
  const std::string& text = canonical_result();
  for (auto _ : state) benchmark::DoNotOptimize(sha256_hex(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_Sha256Of100MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sha256sumOf100MB(benchmark::State& state) {
  const fs::path path = scratch() / "result.json";
  std::ofstream(path, std::ios::binary) << canonical_result();
  for (auto _ : state) {
    const test::ProgramOutcome run = test::run_program(VELMORA_SHA256SUM, {path.string()}, scratch());
    if (run.status != 0) state.SkipWithError(run.err.c_str());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(canonical_result().size()));
}
BENCHMARK(BM_Sha256sumOf100MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole fingerprint of a result: canonical text from the document, then its digest.
void BM_ResultHashFromDocument(benchmark::State& state) {
  const Json document = {{"hazard_curves", {{"PGA", {{"points", curve_points(100'000)}}}}}};
  const std::int64_t size = static_cast<std::int64_t>(canonical_json(document).size());
  for (auto _ : state) benchmark::DoNotOptimize(json_hash(document));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_ResultHashFromDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace velmora
