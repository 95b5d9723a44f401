// The coefficient tables against rows copied from the published tables: a wrong digit here is a
// wrong hazard map. The periods of every row are checked through the declared SA periods (see the
// unsupported-period messages); here the row counts and a selection of full rows.

#include <gtest/gtest.h>

#include <span>
#include <string_view>
#include <vector>

#include "gmpe/national/published_rows.hpp"
#include "velmora/gmpe/national/akkar_cagnan_2010.hpp"
#include "velmora/gmpe/national/gulkan_kalkan_2002.hpp"

namespace velmora {
namespace coefficient_tables_cases {

std::vector<double> numbers_of(const GulkanKalkanCoefficients& r) {
  return {r.period_s, r.b1, r.b2, r.b3, r.b5, r.b_v, r.v_a_m_s, r.h_km, r.sigma_ln};
}

std::vector<double> numbers_of(const AkkarCagnanCoefficients& r) {
  return {r.period_s, r.a1, r.a2, r.a3, r.a4, r.a5, r.a6, r.a7_km, r.a8, r.a9, r.phi_ln, r.tau_ln, r.b_lin, r.b1, r.b2};
}

const auto NUMBERS_OF = [](const auto& row) { return numbers_of(row); };

constexpr std::string_view GULKAN_KALKAN_ROWS[] = {
    "| 0.0 | -0.682 | 0.253 | 0.036 | -0.562 | -0.297 | 1381.0 | 4.48 | 0.562 |",
    "| 0.11 | 0.031 | 0.235 | -0.007 | -0.573 | -0.181 | 1413.0 | 3.89 | 0.618 |",
    "| 0.75 | -0.717 | 0.73 | -0.143 | -0.516 | -0.331 | 1492.0 | 7.12 | 0.74 |",
    "| 1.3 | -1.321 | 1.0 | -0.147 | -0.517 | -0.219 | 1429.0 | 7.66 | 0.796 |",
    "| 2.0 | -1.452 | 1.02 | -0.079 | -0.612 | -0.019 | 1787.0 | 9.78 | 0.895 |",
};

// NOLINTBEGIN(bugprone-suspicious-missing-comma): a long row is split into adjacent literals on purpose.
constexpr std::string_view AKKAR_CAGNAN_ROWS[] = {
    "| 0.0 | 8.92418 | -0.513 | -0.695 | -0.18555 | -1.25594 | 0.18105 | 7.33617 | -0.02125 | 0.01851 | 0.6527 | "
    "0.5163 | -0.36 | -0.64 | -0.14 |",
    "| 0.25 | 10.12551 | -0.513 | -0.695 | -0.25565 | -1.27388 | 0.09426 | 7.54353 | -0.10685 | 0.13574 | 0.706 | "
    "0.5585 | -0.39 | -0.52 | -0.16 |",
    "| 0.3 | 10.12745 | -0.513 | -0.695 | -0.2702 | -1.26899 | 0.08352 | 8.03144 | -0.10685 | 0.13574 | 0.6718 | "
    "0.5735 | -0.44 | -0.52 | -0.14 |",
    "| 0.75 | 8.10498 | -0.513 | -0.695 | -0.3349 | -0.84365 | 0.08647 | 4.93842 | -0.0456 | 0.10993 | 0.6463 | 0.6168 "
    "| -0.69 | -0.47 | 0.0 |",
    "| 2.0 | 6.70845 | -0.513 | -0.695 | -0.39528 | -0.70766 | 0.12032 | 3.8822 | -0.03215 | 0.20584 | 0.6243 | 0.6574 "
    "| -0.73 | -0.38 | 0.0 |",
};
// NOLINTEND(bugprone-suspicious-missing-comma)

TEST(NationalCoefficientTables, GulkanKalkanHasFortySevenRowsAsPublished) {
  const auto table = GulkanKalkan2002::coefficient_table();
  ASSERT_EQ(table.size(), 47u);
  EXPECT_EQ(table.front().period_s, 0.0);
  test::expect_rows_as_published(table, std::span<const std::string_view>(GULKAN_KALKAN_ROWS), NUMBERS_OF);
}

TEST(NationalCoefficientTables, AkkarCagnanHasFifteenRowsAsPublished) {
  const auto table = AkkarCagnan2010::coefficient_table();
  ASSERT_EQ(table.size(), 15u);
  EXPECT_EQ(table.front().period_s, 0.0);
  test::expect_rows_as_published(table, std::span<const std::string_view>(AKKAR_CAGNAN_ROWS), NUMBERS_OF);
}

}  // namespace coefficient_tables_cases
}  // namespace velmora
