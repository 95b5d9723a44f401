/*
 * Exercises the export of project results into a folder of selectable formats, from cleaning the
 * format names to the hashes and the files on disk. The builders at the top give results with
 * fixed ids and times, so expected digests and JSON can be spelled out as literals. The first
 * tests check calculations that write nothing. The fixture tests export below root() and compare
 * the folder tree and file contents with the returned receipt, or with a snapshot taken separately
 * from the same results.
 */
#include "velmora/output/output_manager.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "results/package_fixture.hpp"
#include "support/expect_error.hpp"
#include "velmora/core/json_writer.hpp"
#include "velmora/core/sha256.hpp"
#include "velmora/output/results_snapshot.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::string>;
using Formats = std::vector<std::string>;

ProjectResults results_with(Metadata metadata = {}) {
  return ProjectResults({.project_name = "Köprü",
                         .project_id = "123e4567-e89b-42d3-a456-426614174000",
                         .created_utc = "2024-05-01T12:00:00+00:00",
                         .metadata = std::move(metadata)});
}

// Magnitude bins 5-6 (0.25 + 0.25 over two distance bins) and 6-7 (0.5): a tie between the
// magnitude bins that the first to appear wins.
HazardDeaggregation tied_deaggregation() {
  // The cell rates add up to the total given before them (0.00025 + 0.00025 + 0.0005 = 0.001) and
  // the fractions to 1, so the summary has to report nothing outside the bins.
  return HazardDeaggregation(
      0.3, "PGA", "g", std::nullopt, 0.001,
      {DeaggregationCell(5, 6, 0, 10, 0.00025, 0.25), DeaggregationCell(5, 6, 10, 20, 0.00025, 0.25),
       DeaggregationCell(6, 7, 10, 20, 0.0005, 0.5)});
}

ProjectResults full_results() {
  ProjectResults results = results_with({{"city", std::string("Ünye")}});
  // The space in the name turns into an underscore in the file name and in the snapshot key, both
  // PGA_475. The second rate is zero on purpose: it gives the curve a point without a finite
  // return period.
  results.add_hazard_curve("PGA 475", HazardCurve({0.1, 0.5}, {0.002, 0.0}));
  results.add_deaggregation("d", tied_deaggregation());
  results.add_uniform_hazard_spectrum("uhs", UniformHazardSpectrum({{0.2, 0.5}}, 0.25));
  return results;
}

TEST(OutputFormats, AreTrimmedLowerCasedAndDeduplicatedInSelectionOrder) {
  // Both entries become "standard" once trimmed and lower-cased, so duplicates have to be looked
  // for after the cleaning, not before.
  EXPECT_EQ(normalize_output_formats(Formats{" Standard ", "standard"}), Formats{"standard"});
  // The first appearance fixes the position: "explainable" stays ahead of "standard", and its
  // repetition at the end is dropped.
  EXPECT_EQ(normalize_output_formats(Formats{"EXPLAINABLE", "standard", "Explainable"}),
            (Formats{"explainable", "standard"}));
  EXPECT_THAT([] { normalize_output_formats(Formats{}); },
              test::throws_validation_error("At least one output format must be selected."));
  EXPECT_THAT(
      [] {
        // The message names the unsupported formats together, lower-cased, without repeats and
        // sorted: pdf, csv, PDF becomes "csv, pdf". The valid "standard" is left out of it.
        normalize_output_formats(Formats{"pdf", "standard", "csv", "PDF"});
      },
      test::throws_validation_error("Unsupported output format(s): csv, pdf."));
}

TEST(DeaggregationSummary, SumsFractionsPerLabelAndTheFirstLabelWinsATie) {
  const Json summary = deaggregation_summary(tied_deaggregation());
  EXPECT_EQ(summary["magnitude_contributions"], (Json{{"5-6", 0.5}, {"6-7", 0.5}}));
  // Only the first cell lies in 0-10 km (0.25); the other two share 10-20 km, 0.25 + 0.5 = 0.75.
  EXPECT_EQ(summary["distance_contributions"], (Json{{"0-10 km", 0.25}, {"10-20 km", 0.75}}));
  // Quarters and halves are exact in binary, so this is a true tie at 0.5 and no rounding error
  // picks the winner.
  EXPECT_EQ(summary["dominant_magnitude_bin"], (Json{{"bin", "5-6"}, {"fraction", 0.5}}));
  EXPECT_EQ(summary["dominant_distance_bin"], (Json{{"bin", "10-20 km"}, {"fraction", 0.75}}));
  // Edges that print alike in six digits share a label.
  const HazardDeaggregation close(
      0.3, "PGA", "g", std::nullopt, 0.001,
      {DeaggregationCell(5.0000001, 5.5, 0, 10, 0.0006, 0.6), DeaggregationCell(5, 5.5, 0, 10, 0.0004, 0.4)});
  // The lower edge 5.0000001 prints as 5, so both cells fall under "5-5.5" and their fractions
  // merge, 0.6 + 0.4 = 1.0.
  EXPECT_EQ(deaggregation_summary(close)["magnitude_contributions"], (Json{{"5-5.5", 1.0}}));
}

TEST(JsonHash, IsTheDigestOfTheCanonicalTextAndRefusesNonFiniteNumbers) {
  const ProjectResults results = results_with();
  // The canonical text is compact, with sorted keys and unescaped UTF-8; a change in any of these
  // changes every hash. The software version is part of the hashed identity, so this literal must
  // follow a version change, as must the one expected in run_metadata.json.
  EXPECT_EQ(json_hash(results_snapshot(results)["input_identity"]),
            sha256_hex("{\"created_utc\":\"2024-05-01T12:00:00+00:00\",\"metadata\":{},"
                       "\"project_id\":\"123e4567-e89b-42d3-a456-426614174000\",\"project_name\":\"Köprü\","
                       "\"software_version\":\"0.40.9.dev6\"}"));
  // The infinity sits in an array below a key, so the check has to reach nested values and not
  // just the top level.
  EXPECT_THAT(
      [] {
        json_hash(Json{{"a", {1, -std::numeric_limits<double>::infinity()}}});
      },
      test::throws_validation_error("Out-of-range float values are not JSON compliant: -inf."));
}

class OutputExport : public test::PackageFolder {};

TEST_F(OutputExport, WritesEverySelectedFormatAndTheManifestWithTheHashes) {
  const ProjectResults results = full_results();
  const fs::path directory = root() / "out";
  // The mixed-case "Explainable" shows that the export normalises its options itself. The receipt
  // then carries the cleaned names in the order of selection.
  const OutputReceipt receipt =
      OutputManager().export_results(results, directory, {.formats = {"machine_readable", "Explainable", "standard"}});

  const Json snapshot = results_snapshot(results);
  EXPECT_EQ(receipt.root, directory);
  EXPECT_EQ(receipt.formats, (Formats{"machine_readable", "explainable", "standard"}));
  EXPECT_EQ(receipt.input_hash, json_hash(snapshot["input_identity"]));
  EXPECT_EQ(receipt.result_hash, json_hash(snapshot["results"]));
  // The whole listing is compared, so a stray or temporary file left in the folder fails the test
  // as well. Folders are marked by a trailing slash.
  EXPECT_EQ(tree(directory),
            (Entries{"explainable/", "explainable/contribution_summary.json", "machine_readable/",
                     "machine_readable/results.json", "machine_readable/run_metadata.json", "output_manifest.json",
                     "standard/", "standard/deaggregation/", "standard/deaggregation/d.csv", "standard/hazard_curves/",
                     "standard/hazard_curves/PGA_475.csv", "standard/project.json", "standard/uhs/",
                     "standard/uhs/uhs.csv"}));

  // The standard folder is the result package byte for byte.
  results.export_package(root() / "package");
  // These four are all the files listed under standard/ above; a new file there needs an entry
  // here too, or its content goes unchecked.
  for (const char* file : {"project.json", "hazard_curves/PGA_475.csv", "deaggregation/d.csv", "uhs/uhs.csv"}) {
    EXPECT_EQ(read(directory / "standard" / file), read(root() / "package" / file)) << file;
  }

  // Compared as text rather than as parsed JSON, which also fixes the indentation, the sorted keys
  // and the final newline. The formats array is not sorted: it keeps the order of selection.
  EXPECT_EQ(read(directory / "output_manifest.json"),
            "{\n  \"formats\": [\n    \"machine_readable\",\n    \"explainable\",\n    \"standard\"\n  ],\n"
            "  \"input_hash\": \"" +
                receipt.input_hash +
                "\",\n  \"output_manager_schema\": \"1.0\",\n"
                "  \"result_hash\": \"" +
                receipt.result_hash + "\"\n}\n");
  // The time is the project's own created_utc, not the moment of export, and both hashes repeat
  // those of the receipt.
  EXPECT_EQ(read(directory / "machine_readable/run_metadata.json"),
            "{\n  \"created_utc\": \"2024-05-01T12:00:00+00:00\",\n  \"formats\": [\n    \"machine_readable\",\n"
            "    \"explainable\",\n    \"standard\"\n  ],\n  \"input_hash\": \"" +
                receipt.input_hash +
                "\",\n"
                "  \"project_id\": \"123e4567-e89b-42d3-a456-426614174000\",\n  \"result_hash\": \"" +
                receipt.result_hash + "\",\n  \"software_version\": \"0.40.9.dev6\"\n}\n");
  EXPECT_EQ(read(directory / "explainable/contribution_summary.json"),
            "{\n  \"deaggregation_summaries\": {\n    \"d\": {\n"
            "      \"distance_contributions\": {\n        \"0-10 km\": 0.25,\n        \"10-20 km\": 0.75\n      },\n"
            "      \"dominant_distance_bin\": {\n        \"bin\": \"10-20 km\",\n        \"fraction\": 0.75\n      },\n"
            "      \"dominant_magnitude_bin\": {\n        \"bin\": \"5-6\",\n        \"fraction\": 0.5\n      },\n"
            "      \"intensity_level\": 0.3,\n      \"intensity_measure\": \"PGA\",\n"
            "      \"magnitude_contributions\": {\n        \"5-6\": 0.5,\n        \"6-7\": 0.5\n      },\n"
            "      \"outside_bins_annual_exceedance_rate\": 0.0,\n      \"outside_bins_fraction\": 0.0,\n"
            "      \"total_annual_exceedance_rate\": 0.001,\n      \"unit\": \"g\"\n    }\n  },\n"
            "  \"note\": \"Derived only from existing deaggregation results; no hazard recalculation performed.\",\n"
            "  \"project_id\": \"123e4567-e89b-42d3-a456-426614174000\",\n  \"project_name\": \"Köprü\"\n}\n");
  // A zero rate has no finite return period: null in the snapshot, so that it can be hashed.
  const std::string written = read(directory / "machine_readable/results.json");
  EXPECT_EQ(written, write_json(snapshot, {.sort_keys = true, .final_newline = true}));
  // The return period is the inverse of the rate: 1 / 0.002 = 500 years for the first point.
  EXPECT_EQ(snapshot["results"]["hazard_curves"]["PGA_475"],
            (Json{{"intensity_measure", "PGA"},
                  {"unit", "g"},
                  {"points",
                   {{{"intensity_level", 0.1}, {"annual_exceedance_rate", 0.002}, {"return_period_years", 500.0}},
                    {{"intensity_level", 0.5}, {"annual_exceedance_rate", 0.0}, {"return_period_years", nullptr}}}}}));
  // These kinds of result appear in the snapshot as counts only. The searched texts include the
  // neighbouring lines, so they also fix the sorted position of the counts and the end of the
  // file.
  EXPECT_NE(written.find("    \"epsilon_deaggregations_count\": 0,\n    \"hazard_curves\": {\n"), std::string::npos);
  EXPECT_NE(written.find("    \"hazard_maps_count\": 0,\n    \"uniform_hazard_spectra_count\": 1\n  }\n}\n"),
            std::string::npos);
}

TEST_F(OutputExport, HashesDependOnTheResultsAloneAndMetadataChangesOnlyTheInputHash) {
  // The results are built twice and written to different folders, so neither the folder nor the
  // particular object may enter a hash.
  const OutputReceipt first = OutputManager().export_results(full_results(), root() / "a");
  const OutputReceipt again = OutputManager().export_results(full_results(), root() / "b");
  EXPECT_EQ(first.input_hash, again.input_hash);
  EXPECT_EQ(first.result_hash, again.result_hash);
  // A SHA-256 digest has 32 bytes, which makes 64 hexadecimal digits.
  EXPECT_EQ(first.input_hash.size(), 64u);

  // Apart from the city this must repeat full_results() exactly; a result added there but not here
  // would break the equality of the result hashes below.
  ProjectResults changed = results_with({{"city", std::string("Ordu")}});
  changed.add_hazard_curve("PGA 475", HazardCurve({0.1, 0.5}, {0.002, 0.0}));
  changed.add_deaggregation("d", tied_deaggregation());
  changed.add_uniform_hazard_spectrum("uhs", UniformHazardSpectrum({{0.2, 0.5}}, 0.25));
  const OutputReceipt other = OutputManager().export_results(changed, root() / "c");
  EXPECT_NE(other.input_hash, first.input_hash);
  EXPECT_EQ(other.result_hash, first.result_hash);
}

TEST_F(OutputExport, OnlyTheSelectedFoldersAndLabelsSortAsText) {
  ProjectResults results = results_with();
  const fs::path directory = root() / "out";
  // Without any results the selected folder and the manifest are still written, and formats that
  // were not selected leave no empty folder.
  OutputManager().export_results(results, directory, {.formats = {"explainable"}});
  EXPECT_EQ(tree(directory),
            (Entries{"explainable/", "explainable/contribution_summary.json", "output_manifest.json"}));
  EXPECT_NE(read(directory / "explainable/contribution_summary.json").find("\"deaggregation_summaries\": {},"),
            std::string::npos);

  results.add_deaggregation("d", HazardDeaggregation(0.3, "PGA", "g", std::nullopt, 0.001,
                                                     {DeaggregationCell(5, 6, 0, 10, 0.0005, 0.5),
                                                      DeaggregationCell(10, 11, 0, 10, 0.0005, 0.5)}));
  OutputManager().export_results(results, root() / "sorted", {.formats = {"explainable"}});
  const std::string text = read(root() / "sorted/explainable/contribution_summary.json");
  // As text "10-11" comes before "5-6" because '1' sorts before '5', although the cells were given
  // in numeric order. The colon in the searched text matches the label as a key and skips its use
  // as the value of a dominant bin.
  EXPECT_LT(text.find("\"10-11\": "), text.find("\"5-6\": "));
}

TEST_F(OutputExport, RefusesBeforeWritingAndReplacesOnlyAnEarlierOutputPackage) {
  const ProjectResults results = full_results();
  const fs::path directory = root() / "out";
  EXPECT_THAT([&] { OutputManager().export_results(results, directory, {.formats = {"pdf"}}); },
              test::throws_validation_error("Unsupported output format(s): pdf."));
  // The format check has to come before the folder is created, so that a refused export leaves no
  // trace.
  EXPECT_FALSE(fs::exists(directory));

  OutputManager().export_results(results, directory, {.formats = {"standard", "explainable"}});
  // Overwriting is off by default, and then even an earlier output package stops the export.
  EXPECT_THAT([&] { OutputManager().export_results(results, directory); },
              test::throws_validation_error("Export directory is not empty: \"" + directory.string() + "\"."));
  // Overwriting replaces the package as a whole: standard/ and explainable/ from the earlier
  // export must be gone, not mixed with the new files.
  OutputManager().export_results(results, directory, {.formats = {"machine_readable"}, .overwrite = true});
  EXPECT_EQ(tree(directory), (Entries{"machine_readable/", "machine_readable/results.json",
                                      "machine_readable/run_metadata.json", "output_manifest.json"}));

  // A user's folder is never removed, whatever the options say.
  const fs::path own = root() / "mine";
  write(own / "notes.txt", "keep");
  EXPECT_THAT([&] { OutputManager().export_results(results, own, {.overwrite = true}); },
              test::throws_validation_error("Export directory is not an output package and will not be replaced: \"" +
                                            own.string() + "\"."));
  // The refusal must come before anything is deleted or added, so the folder still holds just its
  // one file.
  EXPECT_EQ(tree(own), Entries{"notes.txt"});
}

}  // namespace
}  // namespace velmora
