/*
 * Cuts the formula text into tokens in one left-to-right pass, choosing the kind of each token
 * from its first character or two. Each reader starts at position_ and leaves it just after what
 * it consumed, so the main loop need only skip blanks between calls. Text that fits no token ends
 * the pass with the same error the parser raises for bad grammar.
 */
#include "velmora/gmpe/user_defined/formula_lexer.hpp"

#include <array>
#include <optional>
#include <string>

#include "velmora/core/errors.hpp"
#include "velmora/core/text.hpp"

namespace velmora {
namespace {

constexpr std::array<std::string_view, 6> KEYWORDS{"and", "or", "not", "if", "else", "lambda"};
// Longest first, so that "**" is not read as two "*".
constexpr std::array<std::string_view, 8> TWO_CHARACTER_SYMBOLS{"**", "//", "<<", ">>", "<=", ">=", "==", "!="};
// "!" is absent because it is valid only as part of "!=", so a lone one is refused.
constexpr std::string_view ONE_CHARACTER_SYMBOLS = "+-*/%@&|^~<>()[]{},.:=";

bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }
// Explicit ranges keep the test independent of the locale and exclude the bytes of non-ASCII
// characters.
bool is_name_start(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_name_part(char c) noexcept { return is_name_start(c) || is_digit(c); }

class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  std::vector<Token> tokens() {
    std::vector<Token> tokens;
    while (true) {
      while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\t')) ++position_;
      if (position_ == text_.size()) break;
      tokens.push_back(next_token());
    }
    // The parser relies on this closing token to stop without bounds checks; blank text yields it
    // alone.
    tokens.push_back({TokenKind::END, text_.substr(text_.size())});
    return tokens;
  }

 private:
  // Past the end this gives '\0', which is no digit, letter or sign, so the scanning loops stop
  // there by themselves.
  char at(std::size_t index) const noexcept { return index < text_.size() ? text_[index] : '\0'; }

  Token next_token() {
    const char c = text_[position_];
    // A dot starts a number only before a digit: ".5" is one token, while the dot in "R.x" is a
    // symbol.
    if (is_digit(c) || (c == '.' && is_digit(at(position_ + 1)))) return number();
    if (is_name_start(c)) return name();
    if (c == '\'' || c == '"') return string_literal();
    return symbol();
  }

  // digits [. digits] [e|E [+|-] digits], or . digits [exponent]; an "e" without digits after it
  // is left for the next token.
  Token number() {
    const std::size_t start = position_;
    skip_digits();
    if (at(position_) == '.') {
      ++position_;
      skip_digits();
    }
    if (at(position_) == 'e' || at(position_) == 'E') {
      const std::size_t sign = at(position_ + 1) == '+' || at(position_ + 1) == '-' ? 1 : 0;
      // The digit is checked before anything is consumed. "2e-3" is one literal, but "2e+M" gives
      // 2, e, + and M.
      if (is_digit(at(position_ + 1 + sign))) {
        position_ += 1 + sign;
        skip_digits();
      }
    }
    const std::string_view literal = text_.substr(start, position_ - start);
    // Out-of-range literals round to infinity or zero, as IEEE arithmetic does.
    const std::optional<double> value = parse_decimal(literal);
    if (!value) throw_invalid_formula(text_);
    return {TokenKind::NUMBER, literal, *value};
  }

  Token name() {
    const std::size_t start = position_;
    while (is_name_part(at(position_))) ++position_;
    const std::string_view identifier = text_.substr(start, position_ - start);
    // Compared after the whole identifier is read, so "order" stays a name although it begins with
    // "or".
    for (const std::string_view keyword : KEYWORDS) {
      if (identifier == keyword) return {TokenKind::KEYWORD, identifier};
    }
    return {TokenKind::NAME, identifier};
  }

  // Read only to be refused by name; a backslash escapes the next character.
  Token string_literal() {
    const std::size_t start = position_;
    const char quote = text_[position_++];
    while (position_ < text_.size() && text_[position_] != quote) {
      if (text_[position_] == '\n' || text_[position_] == '\r') break;
      // Skipping an escaped character can carry position_ beyond the end when the text stops at a
      // backslash, which is why the check after the loop uses >=.
      position_ += text_[position_] == '\\' ? 2 : 1;
    }
    if (position_ >= text_.size() || text_[position_] != quote) throw_invalid_formula(text_);
    ++position_;
    return {TokenKind::STRING, text_.substr(start, position_ - start)};
  }

  Token symbol() {
    for (const std::string_view candidate : TWO_CHARACTER_SYMBOLS) {
      // On the last character substr yields a single character, which matches no pair.
      if (text_.substr(position_, 2) == candidate) {
        position_ += 2;
        return {TokenKind::SYMBOL, candidate};
      }
    }
    if (ONE_CHARACTER_SYMBOLS.find(text_[position_]) == std::string_view::npos) throw_invalid_formula(text_);
    // The post-increment takes the character at the old position and then steps past it.
    return {TokenKind::SYMBOL, text_.substr(position_++, 1)};
  }

  void skip_digits() noexcept {
    while (is_digit(at(position_))) ++position_;
  }

  std::string_view text_;
  std::size_t position_ = 0;
};

}  // namespace

std::vector<Token> tokenize(std::string_view text) { return Lexer(text).tokens(); }

// The message quotes the whole formula, not the place where reading stopped.
void throw_invalid_formula(std::string_view text) {
  throw ValidationError("Invalid user-defined GMPE expression: " + std::string(text));
}

}  // namespace velmora
