// Every model with a folder of verification tables is checked on every row of every table.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "gmpe/verification_table.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

const fs::path DATA = VELMORA_GMPE_DATA;

TEST(GmpeVerification, EveryModelAgreesWithItsTables) {
  std::size_t tables = 0;
  for (const fs::directory_entry& folder : fs::directory_iterator(DATA)) {
    if (!folder.is_directory()) continue;
    // The folder name is used as the model's type name, so a folder with tables whose name matches
    // no model is reported as a failure.
    const std::string model = folder.path().filename().string();
    for (const fs::directory_entry& table : fs::directory_iterator(folder.path())) {
      if (table.path().extension() != ".csv") continue;
      ++tables;
      const std::vector<std::string> failures = test::verify_model_table(model, table.path());
      EXPECT_THAT(failures, ::testing::IsEmpty()) << failures.size() << " failures";
    }
  }
  // A lower bound, so that an empty data folder cannot pass unnoticed while new tables need no
  // change here.
  EXPECT_GE(tables, 4U);
}

// The helper names the line and the column of a disagreement and of an input the model refuses.
class VerificationHelper : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove_all(folder_); }

  fs::path write(const std::string& text) {
    fs::create_directories(folder_);
    fs::path table = folder_ / "cases.csv";
    std::ofstream(table) << text;
    return table;
  }

  // The last folder bears the model's name because failure messages begin with the table's folder
  // and file name.
  fs::path folder_ =
      fs::temp_directory_path() / ("velmora-verification-" + std::to_string(::getpid())) / "KayabaliBeyaz2011Revised";
};

TEST_F(VerificationHelper, ReportsTheFailingLineAndColumn) {
  const fs::path table = write(
      "imt,magnitude,distance_km,vs30_m_s,mean_ln_g,sigma_ln,tolerance\n"
      "PGA,6.0,20.0,760.0,-3.13,0.707,0.005\n"
      "PGA,6.0,20.0,760.0,-3.0,0.7,0.005\n"
      "PGA,7.5,20.0,760.0,-3.0,,0.005\n");
  EXPECT_THAT(
      test::verify_model_table("KayabaliBeyaz2011Revised", table),
      ::testing::ElementsAre(
          ::testing::StartsWith("KayabaliBeyaz2011Revised/cases.csv line 3, column mean_ln_g: expected -3.0, got -3.1"),
          "KayabaliBeyaz2011Revised/cases.csv line 3, column sigma_ln: expected 0.7, got 0.707 (tolerance 0.005)",
          "KayabaliBeyaz2011Revised/cases.csv line 4: Moment magnitude must be within the published range [4, 7.4]."));
}

}  // namespace
}  // namespace velmora
