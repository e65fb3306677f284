// The formula compiler: turns a formula text into postfix code with an operator stack ordered by
// binding strength. Operands are numbers, names of the keyword table and parenthesised groups or
// function calls, which compile recursively. Errors are collected in the code and reported when it
// runs; compiling goes on after an error so that the code still yields a substitute value.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "calc/formula.h"
#include "calc/formula_codes.h"
#include "database/text_utils.h"

namespace {

using namespace formula;

// Operators in order of binding strength, weakest first: each binds more strongly than every one
// before it. The enumerator value is the strength.
enum Operator : uint8_t {
  END_OF_TEXT,
  COMMA,
  LONE_HASH,
  BIT_OR,
  BIT_AND,
  BIT_XOR,
  EQUAL,
  LESS,
  GREATER,
  NOT_EQUAL,
  LESS_EQUAL,
  GREATER_EQUAL,
  ADD,
  SUBTRACT,
  MULTIPLY,
  DIVIDE,
  POWER,
  UNARY_MINUS,
  UNARY_PLUS,
  AMPERSAND,
};

// The code each operator emits when it leaves the stack, in the order above; 0 for those that
// emit nothing (end of text, comma, lone "#").
constexpr uint8_t kOperatorCode[] = {
    0,
    0,
    0,
    OP_OR,
    OP_AND,
    OP_XOR,
    OP_EQUAL,
    OP_LESS,
    OP_GREATER,
    OP_NOT_EQUAL,
    OP_LESS_EQUAL,
    OP_GREATER_EQUAL,
    OP_ADD,
    OP_SUBTRACT,
    OP_MULTIPLY,
    OP_DIVIDE,
    OP_POWER,
    OP_NEGATE,
    OP_PLUS,
    OP_AMPERSAND,
};

static_assert(sizeof kOperatorCode == AMPERSAND + 1, "one code per operator");

struct Keyword {
  const char* name;
  uint8_t code;
  int arguments;
};

// The names an operand can spell. The operators of the table are recognised by the scanner.
constexpr Keyword kKeywords[] = {
    {"NOT", OP_NOT, 1},   {"%", OP_PERCENT, 0}, {"!", OP_FACTORIAL, 0}, {"NA", OP_NA, 0},
    {"ERR", OP_ERR, 0},   {"ABS", OP_ABS, 1},   {"INT", OP_INT, 1},     {"SQRT", OP_SQRT, 1},
    {"LOG", OP_LOG, 1},   {"LN", OP_LN, 1},     {"PI", OP_PI, 0},       {"SIN", OP_SIN, 1},
    {"COS", OP_COS, 1},   {"TAN", OP_TAN, 1},   {"ATAN", OP_ATAN, 1},   {"ASIN", OP_ASIN, 1},
    {"ACOS", OP_ACOS, 1}, {"EXP", OP_EXP, 1},   {"MOD", OP_MOD, 2},     {"X", OP_X, 0},
};

constexpr int kNotCalled = -1;  // a name used without parentheses

// Largest magnitude a Real48 holds: (2 - 2^-39) * 2^126.
constexpr double kReal48Max = 0x1.fffffffffep+126;

bool IsOperatorChar(char c) {
  return std::strchr(",#=<>+-*/^&", c) != nullptr && c != '\0';
}

bool IsNumberChar(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == '%' || c == '!';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// A decimal real: optional sign, digits, optional point with digits, optional exponent "E" with
// optional sign and digits. False for anything else and for values outside the Real48 range;
// values too small for it read as 0.
bool ParseNumber(std::string_view text, double* value) {
  size_t i = 0;
  const auto digits = [&] {
    const size_t start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i > start;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const size_t mantissa = i;
  if (!digits()) return false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  bool negative_exponent = false;
  if (i < text.size() && Upper(text[i]) == 'E') {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative_exponent = text[i++] == '-';
    if (!digits()) return false;
  }
  if (i != text.size()) return false;

  double magnitude = 0.0;
  const auto [end, ec] = std::from_chars(text.data() + mantissa, text.data() + text.size(),
                                         magnitude, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    if (!negative_exponent) return false;  // overflow
    magnitude = 0.0;                       // underflow
  } else if (ec != std::errc() || end != text.data() + text.size()) {
    return false;
  }
  if (magnitude > kReal48Max) return false;
  *value = text[0] == '-' ? -magnitude : magnitude;
  return true;
}

struct Compiler {
  std::string text;
  FormulaCode code;
  bool overflow = false;

  void Fail() { code.error = true; }

  // Keeps one byte free for the end code; code that does not fit is rejected as a whole.
  bool Room(int bytes) {
    if (code.length + bytes <= kFormulaCodeBytes - 1) return true;
    overflow = true;
    return false;
  }
  void Emit(uint8_t op) {
    if (op == 0 || !Room(1)) return;
    code.bytes[code.length++] = op;
  }
  void EmitNumber(double value) {
    if (!Room(kNumberBytes)) return;
    const Real48Bytes bytes = Real48(value).Bytes();
    code.bytes[code.length] = OP_NUMBER;
    std::memcpy(&code.bytes[code.length + 1], bytes.data(), bytes.size());
    code.bytes[code.length + 7] = 0;  // spare
    code.bytes[code.length + 8] = 0;
    code.length += kNumberBytes;
  }

  // The ")" that closes the "(" at `open`, before `end`; -1 when it is missing.
  int MatchingParen(int open, int end) const {
    int depth = 0;
    for (int i = open; i < end; ++i) {
      if (text[i] == '(') ++depth;
      if (text[i] == ')' && --depth == 0) return i;
    }
    return -1;
  }

  // Past a double quote at `i`: just after the next one, or `end`.
  int SkipQuoted(int i, int end) const {
    for (int j = i + 1; j < end; ++j) {
      if (text[j] == '"') return j + 1;
    }
    return end;
  }

  // The end of the operand that starts at `i`: the next operator character outside parentheses
  // and quotes. An exponent after the digits of a number keeps its sign.
  int ScanOperand(int i, int end) const {
    int j = i;
    while (j < end && IsNumberChar(text[j])) ++j;
    if (j > i && j < end && Upper(text[j]) == 'E') j = std::min(j + 2, end);
    while (j < end && !IsOperatorChar(text[j])) {
      if (text[j] == '"') {
        j = SkipQuoted(j, end);
      } else if (text[j] == '(') {
        const int close = MatchingParen(j, end);
        j = close < 0 ? end : close + 1;
      } else {
        ++j;
      }
    }
    return j;
  }

  // Reads the operator at `i`; returns its length in characters.
  int ReadOperator(int i, int end, Operator* op) {
    const char c = text[i];
    const char next = i + 1 < end ? text[i + 1] : '\0';
    switch (c) {
      case ',':
        *op = COMMA;
        return 1;
      case '+':
        *op = ADD;
        return 1;
      case '-':
        *op = SUBTRACT;
        return 1;
      case '*':
        *op = MULTIPLY;
        return 1;
      case '/':
        *op = DIVIDE;
        return 1;
      case '^':
        *op = POWER;
        return 1;
      case '&':
        *op = AMPERSAND;
        return 1;
      case '=':
        *op = next == '<' ? LESS_EQUAL : next == '>' ? GREATER_EQUAL : EQUAL;
        return *op == EQUAL ? 1 : 2;
      case '<':
        *op = next == '>' ? NOT_EQUAL : next == '=' ? LESS_EQUAL : LESS;
        return *op == LESS ? 1 : 2;
      case '>':
        *op = next == '<' ? NOT_EQUAL : next == '=' ? GREATER_EQUAL : GREATER;
        return *op == GREATER ? 1 : 2;
      default:
        break;
    }
    // "#": the keyword operators #AND#, #OR#, #XOR#, told apart by their first letter. A lone
    // "#" or a misspelt keyword is an error.
    const char* keyword = nullptr;
    switch (Upper(next)) {
      case 'A':
        *op = BIT_AND, keyword = "#AND#";
        break;
      case 'O':
        *op = BIT_OR, keyword = "#OR#";
        break;
      case 'X':
        *op = BIT_XOR, keyword = "#XOR#";
        break;
      default:
        Fail();
        *op = LONE_HASH;
        return 1;
    }
    const int length = std::min(static_cast<int>(std::strlen(keyword)), end - i);
    for (int k = 0; k < length; ++k) {
      if (Upper(text[i + k]) != keyword[k]) Fail();
    }
    if (length < static_cast<int>(std::strlen(keyword))) Fail();
    return length;
  }

  // A number or a name. `arguments` is the argument count of a call, or kNotCalled.
  void CompileAtom(int begin, int end, int arguments) {
    std::string atom = text.substr(begin, end - begin);
    if (atom.empty()) return Fail();
    const char first = atom[0];
    if (IsDigit(first) || first == '.' || first == '+' || first == '-') {
      if (arguments != kNotCalled) Fail();  // a number takes no arguments
      uint8_t suffix = 0;
      if (atom.back() == '%') suffix = OP_PERCENT;
      if (atom.back() == '!') suffix = OP_FACTORIAL;
      if (suffix) atom.pop_back();
      // ".5" and "-.5" read as "0.5" and "-0.5".
      if (!atom.empty() && atom[0] == '.') {
        atom = "0" + atom;
      } else if (atom.size() > 1 && (atom[0] == '+' || atom[0] == '-') && atom[1] == '.') {
        atom = atom.substr(0, 1) + "0" + atom.substr(1);
      }
      double value = 0.0;
      if (!ParseNumber(atom, &value)) {
        Fail();
        value = 0.0;
      }
      EmitNumber(value);
      Emit(suffix);
      return;
    }
    UpperCase(atom);
    for (const Keyword& k : kKeywords) {
      if (atom != k.name) continue;
      if (arguments == kNotCalled ? k.arguments != 0 : arguments != k.arguments) Fail();
      Emit(k.code);
      return;
    }
    Fail();  // not a name of the table
  }

  // An operand: an atom, or a group or function call followed by nothing, "%" or "!".
  void CompileOperand(int begin, int end) {
    int open = -1;
    for (int i = begin; i < end && open < 0;) {
      if (text[i] == '(') open = i;
      i = text[i] == '"' ? SkipQuoted(i, end) : i + 1;
    }
    if (open < 0) return CompileAtom(begin, end, kNotCalled);
    int close = MatchingParen(open, end);
    if (close < 0) {
      Fail();
      close = end;
    }
    const int commas = CompileRange(open + 1, close);
    if (open == begin) {
      if (commas > 0) Fail();  // a comma outside a function call
      Emit(OP_GROUP);
    } else {
      CompileAtom(begin, open, commas + 1);
    }
    const int rest = close + 1;
    if (rest >= end) return;
    // A suffix after the group applies to it; any other text there lacks an operator.
    const std::string_view tail(text.data() + rest, end - rest);
    if (tail != "%" && tail != "!") Fail();
    CompileOperand(rest, end);
  }

  // Compiles text[begin, end) as one expression; returns the number of commas at its own level.
  int CompileRange(int begin, int end) {
    int i = begin;
    if (i < end && text[i] == '+') ++i;  // a leading "+" has no effect
    if (i >= end) {
      Fail();  // nothing where an expression belongs: "()", "SIN()", "+"
      return 0;
    }
    std::vector<Operator> stack{END_OF_TEXT};  // bottom marker: binds least
    int commas = 0;
    while (true) {
      bool operand_expected = true;
      if (i < end && !IsOperatorChar(text[i])) {
        const int operand_end = ScanOperand(i, end);
        CompileOperand(i, operand_end);
        i = operand_end;
        operand_expected = false;
      }
      if (i >= end) {
        if (operand_expected) Fail();  // the text ends after an operator
        for (; stack.size() > 1; stack.pop_back()) Emit(kOperatorCode[stack.back()]);
        return commas;
      }
      Operator op;
      const int length = ReadOperator(i, end, &op);
      i += length;
      if (op == COMMA) ++commas;
      if (operand_expected) {
        // Only a sign may stand where an operand belongs; it waits for its operand, so nothing
        // before it is closed.
        if (op == SUBTRACT || op == ADD) {
          stack.push_back(op == SUBTRACT ? UNARY_MINUS : UNARY_PLUS);
        } else {
          Fail();
        }
        continue;
      }
      while (stack.back() >= op) {
        Emit(kOperatorCode[stack.back()]);
        stack.pop_back();
      }
      stack.push_back(op);
    }
  }
};

}  // namespace

FormulaCode CompileFormula(const std::string& text) {
  if (text.size() > static_cast<size_t>(kFormulaTextLength)) {
    FormulaCode rejected;
    rejected.error = true;
    return rejected;
  }
  Compiler c;
  c.text = RemoveBlanks(text);
  const size_t inch = c.text.find('"');
  if (inch != std::string::npos) c.text.replace(inch, 1, "/12");
  if (!c.text.empty()) {
    const int commas = c.CompileRange(0, static_cast<int>(c.text.size()));
    if (commas > 0) c.Fail();  // a comma outside a function call
  }
  if (c.overflow) {
    FormulaCode rejected;
    rejected.error = true;
    return rejected;
  }
  c.code.bytes[c.code.length++] = OP_END;
  return c.code;
}
