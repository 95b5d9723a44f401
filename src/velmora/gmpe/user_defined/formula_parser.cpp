/*
 * Parses the tokens of one formula into a syntax tree stored as a vector of nodes that refer to
 * each other by index. expression() reads a prefix or atom with its postfixes, then folds in infix
 * operators while they bind tightly enough, calling itself for right operands. It accepts more
 * than a formula may contain, such as comparisons, lambdas and subscripts, so that a later step
 * can refuse them by kind. Two limits keep recursion bounded: one on open expression() calls, one
 * on the depth of the finished tree.
 */
#include "velmora/gmpe/user_defined/formula_parser.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "velmora/core/errors.hpp"
#include "velmora/gmpe/user_defined/formula_lexer.hpp"

namespace velmora {
namespace {

// Binding levels, loosest first.
enum Level : int {
  CONDITIONAL = 1,  // also lambda
  OR,
  AND,
  NOT,
  COMPARISON,
  BIT_OR,
  BIT_XOR,
  BIT_AND,
  SHIFT,
  ADDITIVE,
  MULTIPLICATIVE,
  UNARY,
  // Above UNARY, so -M**2 is read as -(M**2).
  POWER,
};

// One row per operator. The level decides grouping, while kind and op decide the node that is
// built.
struct InfixOperator {
  std::string_view text;
  Level level;
  SyntaxKind kind;
  SyntaxOperator op;  // BINARY only
};

// Rows are matched on the complete token text, so their order has no effect; precedence comes from
// the level alone.
constexpr InfixOperator INFIX_OPERATORS[] = {
    {"or", OR, SyntaxKind::BOOLEAN, {}},
    {"and", AND, SyntaxKind::BOOLEAN, {}},
    {"<", COMPARISON, SyntaxKind::COMPARISON, {}},
    {">", COMPARISON, SyntaxKind::COMPARISON, {}},
    {"<=", COMPARISON, SyntaxKind::COMPARISON, {}},
    {">=", COMPARISON, SyntaxKind::COMPARISON, {}},
    {"==", COMPARISON, SyntaxKind::COMPARISON, {}},
    {"!=", COMPARISON, SyntaxKind::COMPARISON, {}},
    {"|", BIT_OR, SyntaxKind::BINARY, SyntaxOperator::BIT_OR},
    {"^", BIT_XOR, SyntaxKind::BINARY, SyntaxOperator::BIT_XOR},
    {"&", BIT_AND, SyntaxKind::BINARY, SyntaxOperator::BIT_AND},
    {"<<", SHIFT, SyntaxKind::BINARY, SyntaxOperator::SHIFT_LEFT},
    {">>", SHIFT, SyntaxKind::BINARY, SyntaxOperator::SHIFT_RIGHT},
    {"+", ADDITIVE, SyntaxKind::BINARY, SyntaxOperator::ADD},
    {"-", ADDITIVE, SyntaxKind::BINARY, SyntaxOperator::SUBTRACT},
    {"*", MULTIPLICATIVE, SyntaxKind::BINARY, SyntaxOperator::MULTIPLY},
    {"/", MULTIPLICATIVE, SyntaxKind::BINARY, SyntaxOperator::DIVIDE},
    {"%", MULTIPLICATIVE, SyntaxKind::BINARY, SyntaxOperator::REMAINDER},
    {"//", MULTIPLICATIVE, SyntaxKind::BINARY, SyntaxOperator::FLOOR_DIVIDE},
    {"@", MULTIPLICATIVE, SyntaxKind::BINARY, SyntaxOperator::MATRIX_MULTIPLY},
    {"**", POWER, SyntaxKind::BINARY, SyntaxOperator::POWER},
};

// The level serves twice: as the loosest level the operand may use and as the limit on where the
// operator may appear.
struct PrefixOperator {
  std::string_view text;
  Level level;
  SyntaxOperator op;
};

constexpr PrefixOperator PREFIX_OPERATORS[] = {
    {"not", NOT, SyntaxOperator::NOT},
    {"-", UNARY, SyntaxOperator::NEGATE},
    {"+", UNARY, SyntaxOperator::IDENTITY},
    {"~", UNARY, SyntaxOperator::INVERT},
};

// Recursive descent with precedence climbing: one function per construct, not per level, so a
// nesting level costs a few stack frames.
class Parser {
 public:
  // Tokenizing happens here, so a lexical error anywhere in the text is raised before any grammar
  // or depth error.
  explicit Parser(std::string_view text) : text_(text), tokens_(tokenize(text)) {}

  SyntaxTree parse() {
    const std::uint32_t root = expression(CONDITIONAL);
    // expression() stops at the first token it cannot use. For "M R" that is R, and the leftover
    // makes the formula invalid.
    if (peek().kind != TokenKind::END) fail();
    return {std::move(nodes_), root};
  }

 private:
  // An expression whose operators all bind at least as tightly as `min_level`.
  std::uint32_t expression(int min_level) {
    // Released on every return, so the count reflects calls still open and not calls made.
    const NestingGuard guard(nesting_);
    std::uint32_t left = prefix(min_level);
    while (true) {
      // The value before "if" is already parsed as left, but the test is stored first. Reading the
      // test at OR keeps an unbracketed conditional out of it, while reading the alternative at
      // CONDITIONAL makes chains nest to the right.
      if (min_level <= CONDITIONAL && accept("if")) {
        const std::uint32_t test = expression(OR);
        expect("else");
        const std::uint32_t alternative = expression(CONDITIONAL);
        left = add({.kind = SyntaxKind::CONDITIONAL, .children = {test, left, alternative}});
        continue;
      }
      const InfixOperator* infix = find_operator(INFIX_OPERATORS, peek());
      // In 2*M+R the right side of "*" is read at UNARY, so that call returns M on seeing "+", and
      // the loop here then adds R to the product. In a-b-c the second minus is likewise left to
      // this loop, giving (a-b)-c.
      if (infix == nullptr || infix->level < min_level) return left;
      next();
      // "**" is right-associative and takes a signed right operand; the others are left-associative.
      const std::uint32_t right = expression(infix->level == POWER ? UNARY : infix->level + 1);
      // The operator sits between its operands as a leaf, the layout lowering reads as children 0,
      // 1 and 2.
      left = infix->kind == SyntaxKind::BINARY
                 ? add({.kind = SyntaxKind::BINARY, .children = {left, operator_leaf(infix->op), right}})
                 : add({.kind = infix->kind, .children = {left, right}});
    }
  }

  std::uint32_t prefix(int min_level) {
    if (is("lambda")) {
      if (min_level > CONDITIONAL) fail();
      return lambda();
    }
    if (const PrefixOperator* op = find_operator(PREFIX_OPERATORS, peek())) {
      // Refuses an operator looser than its surroundings: in "2 * not M" the operand is read at
      // UNARY, which is above NOT. "2 ** -M" passes because the exponent is also read at UNARY.
      if (min_level > op->level) fail();
      next();
      // Reading the operand at the operator's own level lets prefixes stack, as in "--M".
      const std::uint32_t operand = expression(op->level);
      return add({.kind = SyntaxKind::UNARY, .children = {operator_leaf(op->op), operand}});
    }
    return postfix(atom());
  }

  // Loops so that calls, subscripts and attributes can follow one another, each wrapping the value
  // built so far.
  std::uint32_t postfix(std::uint32_t value) {
    while (true) {
      if (accept("(")) {
        value = call(value);
      } else if (accept("[")) {
        std::vector<std::uint32_t> children{value};
        // Counted apart from the children because ":" alone is a valid item that adds no child;
        // only "[]" is refused.
        std::size_t items = 0;
        items_until("]", [&] {
          slice(children);
          ++items;
        });
        if (items == 0) fail();
        value = add({.kind = SyntaxKind::SUBSCRIPT, .children = std::move(children)});
      } else if (accept(".")) {
        if (peek().kind != TokenKind::NAME) fail();
        next();
        value = add({.kind = SyntaxKind::ATTRIBUTE, .children = {value}});
      } else {
        return value;
      }
    }
  }

  // After "(": positional arguments, then keyword arguments.
  std::uint32_t call(std::uint32_t callee) {
    std::vector<std::uint32_t> children{callee};
    bool keywords = false;
    items_until(")", [&] {
      // Needs one token of look-ahead. "==" is a token of its own, so f(a == 1) still has a
      // positional argument.
      if (peek().kind == TokenKind::NAME && is_at(1, "=")) {
        next();
        next();
        const std::uint32_t value = expression(CONDITIONAL);
        children.push_back(add({.kind = SyntaxKind::KEYWORD_ARGUMENT, .children = {value}}));
        keywords = true;
      } else {
        if (keywords) fail();
        children.push_back(expression(CONDITIONAL));
      }
    });
    return add({.kind = SyntaxKind::CALL, .children = std::move(children)});
  }

  // One subscript item: an index or a slice [start] : [stop] [: [step]].
  void slice(std::vector<std::uint32_t>& children) {
    // Bounds are appended flat and an omitted one adds nothing, so the children do not show which
    // bound they were.
    if (!is(":")) children.push_back(expression(CONDITIONAL));
    for (int colons = 0; colons < 2 && accept(":"); ++colons) {
      if (!is(":") && !is("]") && !is(",")) children.push_back(expression(CONDITIONAL));
    }
  }

  // The parameter names are checked and dropped; only the body becomes a child. "lambda: M",
  // without parameters, is accepted.
  std::uint32_t lambda() {
    next();
    items_until(":", [&] {
      if (peek().kind != TokenKind::NAME) fail();
      next();
    });
    const std::uint32_t body = expression(CONDITIONAL);
    return add({.kind = SyntaxKind::LAMBDA, .children = {body}});
  }

  std::uint32_t atom() {
    const Token token = peek();
    switch (token.kind) {
      case TokenKind::NUMBER:
        next();
        return add({.kind = SyntaxKind::NUMBER, .number = token.number});
      case TokenKind::NAME:
        next();
        return add({.kind = SyntaxKind::NAME, .name = token.text});
      case TokenKind::STRING:
        while (peek().kind == TokenKind::STRING) next();  // adjacent literals are one
        return add({.kind = SyntaxKind::STRING});
      default:
        break;
    }
    if (accept("(")) return parenthesised();
    std::vector<std::uint32_t> children;
    if (accept("[")) {
      items_until("]", [&] { children.push_back(expression(CONDITIONAL)); });
    } else if (accept("{")) {
      braced(children);
    } else {
      // Also reached at END, so "M +" fails here when its right operand is read.
      fail();
    }
    return add({.kind = SyntaxKind::COLLECTION, .children = std::move(children)});
  }

  // After "(": a grouped expression, or a tuple when a comma follows the first item.
  std::uint32_t parenthesised() {
    std::vector<std::uint32_t> children;
    if (!accept(")")) {
      const std::uint32_t first = expression(CONDITIONAL);
      // Plain grouping adds no node, so "(M)" is the node of M itself and brackets deepen the
      // nesting count but not the tree. "(M,)" and "()" become collections.
      if (accept(")")) return first;
      expect(",");
      children.push_back(first);
      items_until(")", [&] { children.push_back(expression(CONDITIONAL)); });
    }
    return add({.kind = SyntaxKind::COLLECTION, .children = std::move(children)});
  }

  // After "{": a set or a mapping, told apart by a colon after the first item.
  void braced(std::vector<std::uint32_t>& children) {
    if (accept("}")) return;
    children.push_back(expression(CONDITIONAL));
    // The first item settles the form for the rest. A mapping contributes two children per entry,
    // key then value, and an entry without its colon fails.
    const bool mapping = accept(":");
    if (mapping) children.push_back(expression(CONDITIONAL));
    if (accept("}")) return;
    expect(",");
    items_until("}", [&] {
      children.push_back(expression(CONDITIONAL));
      if (mapping) {
        expect(":");
        children.push_back(expression(CONDITIONAL));
      }
    });
  }

  // Items separated by commas up to and including `close`; a trailing comma is allowed.
  template <typename ReadItem>
  void items_until(std::string_view close, ReadItem read_item) {
    // Testing for the close first covers both an empty list and a trailing comma.
    while (!accept(close)) {
      read_item();
      if (!accept(",")) {
        expect(close);
        return;
      }
    }
  }

  std::uint32_t operator_leaf(SyntaxOperator op) { return add({.kind = SyntaxKind::OPERATOR, .op = op}); }

  // Children must be added before their parent, because its depth is computed from theirs. The
  // returned index stays valid when the vector grows, unlike a reference.
  std::uint32_t add(SyntaxNode node) {
    for (const std::uint32_t child : node.children) node.depth = std::max(node.depth, nodes_[child].depth + 1);
    // Catches what the nesting count misses: 1+1+1+... is folded by the loop of one expression()
    // call, yet each operator makes the tree one level deeper.
    if (node.depth > MAX_FORMULA_DEPTH) throw_too_deep();
    nodes_.push_back(std::move(node));
    return static_cast<std::uint32_t>(nodes_.size() - 1);
  }

  template <std::size_t N, typename Operator>
  static const Operator* find_operator(const Operator (&table)[N], const Token& token) {
    // Names, numbers and strings are ruled out before any text is compared.
    if (token.kind != TokenKind::SYMBOL && token.kind != TokenKind::KEYWORD) return nullptr;
    const auto found = std::find_if(table, table + N, [&](const Operator& op) { return op.text == token.text; });
    return found == table + N ? nullptr : found;
  }

  const Token& peek() const noexcept { return tokens_[position_]; }
  void next() noexcept {
    // END is not passed, which keeps peek() within the vector however often this is called.
    if (tokens_[position_].kind != TokenKind::END) ++position_;
  }

  // True when the token `offset` places ahead is the symbol or keyword `text`.
  bool is_at(std::size_t offset, std::string_view text) const noexcept {
    // Looking beyond the last token lands on END, which is neither symbol nor keyword and so
    // matches nothing.
    const std::size_t index = std::min(position_ + offset, tokens_.size() - 1);
    const Token& token = tokens_[index];
    return (token.kind == TokenKind::SYMBOL || token.kind == TokenKind::KEYWORD) && token.text == text;
  }
  bool is(std::string_view text) const noexcept { return is_at(0, text); }
  // Consumes the token only on a match, so callers can test alternatives in turn.
  bool accept(std::string_view text) noexcept {
    if (!is(text)) return false;
    next();
    return true;
  }
  void expect(std::string_view text) {
    if (!accept(text)) fail();
  }

  [[noreturn]] void fail() const { throw_invalid_formula(text_); }
  [[noreturn]] static void throw_too_deep() {
    throw ValidationError("User-defined GMPE expression is nested too deeply.");
  }

  // Counts the open expression() calls, which every recursion of the parser passes through.
  class NestingGuard {
   public:
    explicit NestingGuard(int& nesting) : nesting_(nesting) {
      if (++nesting_ > MAX_FORMULA_DEPTH) throw_too_deep();
    }
    ~NestingGuard() { --nesting_; }
    // A copy would lower the count a second time on destruction.
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

   private:
    int& nesting_;
  };

  std::string_view text_;
  std::vector<Token> tokens_;
  std::size_t position_ = 0;
  int nesting_ = 0;
  std::vector<SyntaxNode> nodes_;
};

}  // namespace

SyntaxTree parse_formula(std::string_view text) { return Parser(text).parse(); }

}  // namespace velmora
