/*
 * Feeds short formula texts to compile_formula and, where they compile, evaluates the result,
 * comparing exact values or exact error messages. Failures fall into two stages: malformed text,
 * unsupported constructs, unknown symbols and excess length or nesting are refused while
 * compiling, whereas domain errors, overflow and wrong argument counts appear only on evaluation.
 * The tables share one list of coefficient names and one point of variables, so their expected
 * numbers depend on those constants.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/expect_error.hpp"
#include "velmora/core/errors.hpp"
#include "velmora/gmpe/user_defined/formula_compiler.hpp"
#include "velmora/gmpe/user_defined/formula_parser.hpp"

namespace velmora {
namespace {

// Matched by position with VALUES, so a is 2.0 and b is -0.5; reordering one list without the
// other changes the expected results.
const std::vector<std::string> NAMES{"a", "b"};
constexpr std::array<double, 2> VALUES{2.0, -0.5};
// Expected values and failures are worked out for this point: "a * M + b" is 2*3 - 0.5 = 5.5, and
// "M / (R - 10)" divides by zero only because R is 10.
constexpr FormulaVariables AT{.magnitude = 3.0, .distance_km = 10.0, .vs30_m_s = 760.0};

// Runs both stages in one call, so an exception from here does not tell which stage threw it.
// Tests about one stage call compile_formula themselves.
double evaluate(const std::string& text) { return compile_formula(text, NAMES).evaluate(AT, VALUES); }

struct Evaluated {
  const char* text;
  double expected;
};

// Exact: each expected value is the same double operations the formula names, in the same order.
TEST(Formula, EvaluatesWithTheDocumentedPrecedenceAndAssociativity) {
  // Power binds tighter than a leading minus and groups from the right: -M**2 is -(3**2) = -9, and
  // 2**3**2 is 2**9 = 512. The remainder takes the sign of the divisor, so -1 % 3 is 2, where
  // std::fmod would give -1. Multiplication and remainder share one level, read from the left: 2 *
  // 3 % 4 is 6 % 4 = 2, not 2 * 3 = 6.
  const Evaluated cases[] = {
      {"-M**2", -9.0},
      {"2**-1", 0.5},
      {"2**3**2", 512.0},
      {"(2**3)**2", 64.0},
      {"10 - 4 - 3", 3.0},
      {"24 / 4 / 2", 3.0},
      {"2 * 3 % 4", 2.0},
      {"-1 % 3", 2.0},
      {"1 % -3", -2.0},
      {"5.5 % 2", 1.5},
      {"+M - -R", 13.0},
      {"a * M + b", 5.5},
      {".5 + 1e-3 + 2E+2 + 5.", 0.5 + 1e-3 + 2e2 + 5.0},
      {" \tM\t+ 1 ", 4.0},
      {"pi + e", std::numbers::pi + std::numbers::e},
      {"ln(e)", std::log(std::numbers::e)},
      {"log(8, 2)", std::log(8.0) / std::log(2.0)},
      {"log10(1000) + abs(-2) + sqrt(16)", 3.0 + 2.0 + 4.0},
      {"sin(0.5) + cos(0.5) + tan(0.5) + exp(0.5)", std::sin(0.5) + std::cos(0.5) + std::tan(0.5) + std::exp(0.5)},
      {"min(3, 1, 2) + max(R, M, Vs30)", 1.0 + 760.0},
      {"1 / (1e308 * 10)", 0.0},  // only the final value must be finite
  };
  for (const Evaluated& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(evaluate(c.text), c.expected);
  }
}

TEST(Formula, RefusesEmptyText) {
  // A lone newline counts as empty here, although a newline inside an expression, as in "M\n+ 1",
  // is invalid text.
  for (const char* text : {"", " \t ", "\n"}) {
    EXPECT_THAT([&] { compile_formula(text, NAMES); },
                test::throws_validation_error("User-defined GMPE expression must not be empty."));
  }
}

TEST(Formula, RefusesTextThatIsNotOneExpression) {
  // Incomplete forms of known constructs belong here too: "M if R" has no else part and is
  // invalid, while the complete conditional gets the message that names it. "2pi" shows that
  // multiplication is never implied.
  for (const char* text : {"(M",
                           "M)",
                           "M +",
                           "M M",
                           "2 3",
                           "2pi",
                           "M = 1",
                           "M; R",
                           "M\n+ 1",
                           "M # note",
                           "0x1F",
                           "1_000",
                           "1e",
                           "1..2",
                           "M.1",
                           "$M",
                           "M \xE2\x89\xA5 1",
                           "\xC3\xA9",
                           "**M",
                           "M if R",
                           "1 + not M",
                           "log(,)",
                           "log(a=1, 2)",
                           "log(*M)",
                           "[1, 2",
                           "M[]",
                           "lambda x y: 1",
                           "'open",
                           "{1: 2, 3}"}) {
    SCOPED_TRACE(text);
    EXPECT_THAT([&] { compile_formula(text, NAMES); },
                test::throws_validation_error(std::string("Invalid user-defined GMPE expression: ") + text));
  }
}

struct Refused {
  std::string text;
  std::string message;
};

// Only compiles, so a passing case proves the refusal comes before any value is supplied.
void expect_refusals(const std::vector<Refused>& cases) {
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_THAT([&] { compile_formula(c.text, NAMES); }, test::throws_validation_error(c.message));
  }
}

std::string unsupported(const char* kind) {
  return std::string("Unsupported syntax in user-defined GMPE expression: ") + kind + ".";
}

TEST(Formula, NamesTheConstructItDoesNotSupport) {
  // Each text is well formed, so the parser has to read the whole construct before it can be
  // named. Parentheses around one expression only group it; an empty pair or a comma inside makes
  // a collection literal.
  const std::pair<const char*, const char*> cases[] = {
      {"M // 2", "floor division"},
      {"M @ R", "matrix multiplication"},
      {"M ^ 2", "bitwise operator"},
      {"M & 1", "bitwise operator"},
      {"M | 1", "bitwise operator"},
      {"M << 1", "bitwise operator"},
      {"M >> 1", "bitwise operator"},
      {"~M", "bitwise operator"},
      {"M < 2", "comparison"},
      {"1 <= M != R", "comparison"},
      {"M and R", "boolean operator"},
      {"M or R", "boolean operator"},
      {"not M", "boolean operator"},
      {"M if R > 1 else a", "conditional expression"},
      {"a[0]", "subscript"},
      {"a[1:2, ::3]", "subscript"},
      {"M.real", "attribute access"},
      {"[M, R]", "collection literal"},
      {"(M, R)", "collection literal"},
      {"()", "collection literal"},
      {"{M: 1, R: 2}", "collection literal"},
      {"{M, R,}", "collection literal"},
      {"lambda x: x", "lambda"},
      {"'M' \"R\"", "string literal"},
  };
  for (const auto& [text, kind] : cases) {
    SCOPED_TRACE(text);
    // The init-capture turns the structured binding into an ordinary reference, since not every
    // compiler lets a lambda capture such a binding directly.
    EXPECT_THAT([&text = text] { compile_formula(text, NAMES); }, test::throws_validation_error(unsupported(kind)));
  }
}

// Breadth-first: a node before its children, siblings in source order, an operator after its left
// operand, a call before its callee.
TEST(Formula, ReportsTheFirstOffendingNodeInBreadthFirstOrder) {
  // In "foo // 2" the left operand comes before the operator, so foo is reported; in "2 // foo"
  // the operator comes first. In "-foo ^ 2" the left operand is the minus node and foo lies one
  // level deeper, so the operator wins again.
  const std::string unknown_foo = "Unknown symbol \"foo\" in user-defined GMPE expression.";
  const std::string approved = "Only approved mathematical functions may be called in a user-defined GMPE.";
  const std::string keywords = "Keyword arguments are not supported in user-defined GMPE expressions.";
  // A call is judged before its parts: "foo(1)" gets the message about approved functions, not the
  // one about an unknown symbol, and a keyword argument is reported ahead of an unknown name among
  // the arguments.
  expect_refusals({
      {"foo // 2", unknown_foo},
      {"2 // foo", unsupported("floor division")},
      {"M + foo // 2", unknown_foo},
      {"-foo ^ 2", unsupported("bitwise operator")},
      {"foo ^ -2", unknown_foo},
      {"(M < 1) + foo", unsupported("comparison")},
      {"foo + (M < 1)", unknown_foo},
      {"not foo", unsupported("boolean operator")},
      {"log + foo", unknown_foo},
      {"sqrt(foo)", unknown_foo},
      {"foo(1)", approved},
      {"bar(foo)", approved},
      {"(M + 1)(2)", approved},
      {"M.log(1)", approved},
      {"foo(base=2)", approved},
      {"log(1, base=2)", keywords},
      {"log(foo, base=2)", keywords},
      {"sqrt(M)[foo]", unsupported("subscript")},
      {"M + E", "Unknown symbol \"E\" in user-defined GMPE expression."},
  });
}

std::string failed(const char* reason) {
  return std::string("User-defined GMPE expression evaluation failed: ") + reason;
}

TEST(Formula, StopsEvaluationWithTheReason) {
  // Checks inside one function have an order as well: "log(0, 1)" reports the number before the
  // unusable base, and "sqrt(-1, 2)" reports the argument count before the negative operand.
  // exp(710) is about 2.2e308, just above the largest double of about 1.8e308.
  const std::pair<const char*, const char*> cases[] = {
      {"log(0)", "logarithm of a non-positive number"},
      {"ln(-1)", "logarithm of a non-positive number"},
      {"log10(0)", "logarithm of a non-positive number"},
      {"log(0, 1)", "logarithm of a non-positive number"},
      {"log(2, -2)", "logarithm to a non-positive base"},
      {"log(2, 1)", "logarithm to base 1"},
      {"sqrt(-1)", "square root of a negative number"},
      {"exp(710)", "overflow in exp"},
      {"10**400", "overflow in power"},
      {"1e200**2", "overflow in power"},
      {"(-10)**309", "overflow in power"},
      {"0**-1", "zero raised to a negative power"},
      {"(-8)**(1/3)", "negative number raised to a non-integral power"},
      {"M / (R - 10)", "division by zero"},
      {"1 % 0", "remainder by zero"},
      {"min(1)", "wrong number of arguments for min"},
      {"max()", "wrong number of arguments for max"},
      {"exp()", "wrong number of arguments for exp"},
      {"log(1, 2, 3)", "wrong number of arguments for log"},
      {"log + 1", "function log used as a value"},
      {"abs(min)", "function min used as a value"},
      // Operands and arguments are evaluated left to right, before a function checks them.
      {"1/0 + log(0)", "division by zero"},
      {"sqrt(-1, log(0))", "logarithm of a non-positive number"},
      {"sqrt(-1, 2)", "wrong number of arguments for sqrt"},
  };
  for (const auto& [text, reason] : cases) {
    SCOPED_TRACE(text);
    const CompiledFormula formula = compile_formula(text, NAMES);  // arity and misuse pass compilation
    EXPECT_THAT([&] { formula.evaluate(AT, VALUES); }, test::throws_validation_error(failed(reason)));
  }
}

TEST(Formula, RefusesANonFiniteResult) {
  // Unlike exp and power, a product that overflows raises no error of its own; infinity travels on
  // until the final check. The third text ends as minus infinity plus infinity, which is NaN, so
  // the check must cover both kinds.
  for (const char* text : {"1e308 * 10", "1e999", "-(1e308 * 10) + 1e308 * 10", "exp(M) * 1e308"}) {
    SCOPED_TRACE(text);
    EXPECT_THAT([&] { evaluate(text); },
                test::throws_validation_error("User-defined GMPE expression returned a non-finite value."));
  }
}

// Deep nesting would otherwise exhaust the stack of the recursive parser and evaluator.
TEST(Formula, CapsLengthAndNesting) {
  // Padding counts towards the length: M and the spaces together make exactly MAX_FORMULA_LENGTH
  // characters, and one more space is refused.
  EXPECT_EQ(evaluate("M" + std::string(MAX_FORMULA_LENGTH - 1, ' ')), 3.0);
  EXPECT_THAT([&] { evaluate("M" + std::string(MAX_FORMULA_LENGTH, ' ')); },
              test::throws_validation_error("User-defined GMPE expression is too long."));

  EXPECT_EQ(evaluate(std::string(100, '(') + "M" + std::string(100, ')')), 3.0);
  const auto repeated = [](const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
  };
  // Each text deepens the tree in a different way. The chain of " + 1" looks flat, but every sum
  // is the left operand of the next, giving 300 levels. The 9000 unclosed parentheses are also a
  // syntax error, yet the depth must be reported, so the cap has to act during parsing.
  for (const std::string& text :
       {repeated("(", 4000) + "M" + repeated(")", 4000), repeated("(", 9000), repeated("-", 300) + "M",
        "M" + repeated(" + 1", 300), repeated("2**", 300) + "1", repeated("min(", 300) + "M" + repeated(")", 300)}) {
    // A short prefix identifies the case without printing thousands of characters.
    SCOPED_TRACE(text.substr(0, 12));
    EXPECT_THAT([&] { compile_formula(text, NAMES); },
                test::throws_validation_error("User-defined GMPE expression is nested too deeply."));
  }
}

TEST(Formula, ReadsCoefficientsInTheirCompiledOrder) {
  // The formula names b first on purpose: values follow the order of NAMES, so {1.0, 5.0} gives 5
  // - 1 = 4, while order of appearance would give -4.
  const CompiledFormula formula = compile_formula("b - a", NAMES);
  EXPECT_EQ(formula.coefficient_count(), 2u);
  EXPECT_EQ(formula.evaluate(AT, std::array{1.0, 5.0}), 4.0);
  EXPECT_THROW(formula.evaluate(AT, std::array{1.0}), std::invalid_argument);
}

}  // namespace
}  // namespace velmora
