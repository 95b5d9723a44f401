// The reference equations' own copies of the published rows, against the published text and
// against the model tables (two separate copies of the same publication must agree everywhere).

#include "velmora/validation/gmpe_reference.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <span>
#include <string_view>
#include <vector>

#include "gmpe/national/published_rows.hpp"
#include "support/expect_error.hpp"
#include "velmora/gmpe/national/akkar_cagnan_2010.hpp"
#include "velmora/gmpe/national/gulkan_kalkan_2002.hpp"

namespace velmora {
namespace {

// Flattens a row into its numbers in the column order of the published table, period first. The
// text rows and the vectors built from the model tables below rely on this order, so a new or
// moved column must change in all of them.
std::vector<double> numbers_of(const GulkanKalkanReferenceRow& r) {
  return {r.period_s, r.b1, r.b2, r.b3, r.b5, r.b_v, r.v_a, r.h, r.sigma};
}
std::vector<double> numbers_of(const AkkarCagnanReferenceRow& r) {
  return {r.period_s, r.a1, r.a2, r.a3, r.a4, r.a5, r.a6, r.a7, r.a8, r.a9, r.phi, r.tau};
}
std::vector<double> numbers_of(const AkkarCagnanSiteReferenceRow& r) { return {r.period_s, r.b_lin, r.b1, r.b2}; }

// An overloaded function cannot be passed as an argument without choosing one overload; this
// generic lambda leaves the choice to the row type it is called with.
const auto NUMBERS_OF = [](const auto& row) { return numbers_of(row); };

// Negative numbers are written with the Unicode minus sign, not the ASCII hyphen, so a plain
// number parser would not read them.
constexpr std::string_view GULKAN_KALKAN_ROWS[] = {
    "| 0.3 | 0.296 | 0.471 | −0.14 | −0.642 | −0.346 | 2149.0 | 6.11 | 0.54 |",
    "| 2.0 | −1.452 | 1.02 | −0.079 | −0.612 | −0.019 | 1787.0 | 9.78 | 0.895 |",
};

// Adjacent literals join, so these four pieces are two rows of twelve columns each.
constexpr std::string_view AKKAR_CAGNAN_ROWS[] = {
    "| 0.0 | 8.92418 | −0.513 | −0.695 | −0.18555 | −1.25594 | 0.18105 | 7.33617 | −0.02125 | 0.01851 | 0.6527 | "
    "0.5163 |",
    "| 0.2 | 10.63516 | −0.513 | −0.695 | −0.21034 | −1.44625 | 0.1159 | 9.60868 | −0.03536 | 0.18594 | 0.6963 | "
    "0.5562 |",
};

constexpr std::string_view AKKAR_CAGNAN_SITE_ROWS[] = {
    "| 0.03 | −0.33 | −0.62 | −0.11 |",
    "| 1.0 | −0.7 | −0.44 | 0.0 |",
};

TEST(GmpeReferenceTables, HoldTheFivePublishedRowsOfEachTable) {
  const auto gk = gulkan_kalkan_2002_reference_rows();
  const auto ac = akkar_cagnan_2010_reference_rows();
  const auto site = akkar_cagnan_2010_site_reference_rows();
  ASSERT_EQ(gk.size(), 5u);
  ASSERT_EQ(ac.size(), 5u);
  ASSERT_EQ(site.size(), 5u);
  test::expect_rows_as_published(gk, std::span<const std::string_view>(GULKAN_KALKAN_ROWS), NUMBERS_OF);
  test::expect_rows_as_published(ac, std::span<const std::string_view>(AKKAR_CAGNAN_ROWS), NUMBERS_OF);
  test::expect_rows_as_published(site, std::span<const std::string_view>(AKKAR_CAGNAN_SITE_ROWS), NUMBERS_OF);
}

TEST(GmpeReferenceTables, AgreeWithTheModelTablesRowForRow) {
  // Finds a row by exact equality of the period, which works because both tables must hold the
  // very same double. The row is returned by value, so nothing refers to the table parameter after
  // the call.
  const auto model_row = [](auto table, double period_s) {
    for (const auto& row : table) {
      if (row.period_s == period_s) return row;
    }
    // Records the failure without stopping. The first row is returned only to have a value, and
    // its different period makes the comparison that follows fail as well.
    ADD_FAILURE() << "no model row for " << period_s;
    return table.front();
  };
  for (const GulkanKalkanReferenceRow& r : gulkan_kalkan_2002_reference_rows()) {
    const GulkanKalkanCoefficients m = model_row(GulkanKalkan2002::coefficient_table(), r.period_s);
    EXPECT_EQ(numbers_of(r),
              (std::vector<double>{m.period_s, m.b1, m.b2, m.b3, m.b5, m.b_v, m.v_a_m_s, m.h_km, m.sigma_ln}));
  }
  const auto site_rows = akkar_cagnan_2010_site_reference_rows();
  // The two reference tables are paired by index, so they must have equal length and list their
  // periods in the same order. The model keeps both sets of coefficients in one row, and the
  // period at the head of each vector exposes a mismatched pair.
  for (std::size_t i = 0; i < akkar_cagnan_2010_reference_rows().size(); ++i) {
    const AkkarCagnanReferenceRow& r = akkar_cagnan_2010_reference_rows()[i];
    const AkkarCagnanSiteReferenceRow& s = site_rows[i];
    const AkkarCagnanCoefficients m = model_row(AkkarCagnan2010::coefficient_table(), r.period_s);
    EXPECT_EQ(numbers_of(r), (std::vector<double>{m.period_s, m.a1, m.a2, m.a3, m.a4, m.a5, m.a6, m.a7_km, m.a8, m.a9,
                                                  m.phi_ln, m.tau_ln}));
    EXPECT_EQ(numbers_of(s), (std::vector<double>{m.period_s, m.b_lin, m.b1, m.b2}));
  }
}

// There is no interpolation: 0.5 s lies between the published 0.3 s and 2.0 s rows, yet it is
// refused.
TEST(GmpeReference, RefusesPeriodsWithoutAPublishedReferenceRow) {
  EXPECT_THAT([] { gulkan_kalkan_2002_reference(6.0, 10.0, 400.0, 0.5); },
              test::throws_error<std::out_of_range>("No reference coefficients for period 0.5 s."));
  EXPECT_THAT([] { akkar_cagnan_2010_reference(6.0, 10.0, 400.0, 0.75, FaultingStyle::NORMAL); },
              test::throws_error<std::out_of_range>("No reference coefficients for period 0.75 s."));
}

}  // namespace
}  // namespace velmora
