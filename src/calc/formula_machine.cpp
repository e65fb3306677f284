// The formula machine: runs compiled code on a value stack of Real48 entries, each with its own
// error mark. A failed step sets the error flag; the machine folds the flag into the mark of the
// step's result and clears it, so that at the end any mark left on the stack reports the error.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "calc/formula.h"
#include "calc/formula_codes.h"
#include "database/error_flag.h"
#include "database/text_utils.h"

namespace formula {

int OperandCount(uint8_t code) {
  switch (code) {
    case OP_NUMBER:
    case OP_NA:
    case OP_ERR:
    case OP_PI:
    case OP_X:
      return 0;
    case OP_GROUP:
    case OP_NEGATE:
    case OP_NOT:
    case OP_PLUS:
    case OP_AMPERSAND:
    case OP_PERCENT:
    case OP_FACTORIAL:
    case OP_ABS:
    case OP_INT:
    case OP_SQRT:
    case OP_LOG:
    case OP_LN:
    case OP_SIN:
    case OP_COS:
    case OP_TAN:
    case OP_ATAN:
    case OP_ASIN:
    case OP_ACOS:
    case OP_EXP:
      return 1;
    case OP_ADD:
    case OP_SUBTRACT:
    case OP_MULTIPLY:
    case OP_DIVIDE:
    case OP_POWER:
    case OP_EQUAL:
    case OP_NOT_EQUAL:
    case OP_LESS_EQUAL:
    case OP_GREATER_EQUAL:
    case OP_LESS:
    case OP_GREATER:
    case OP_AND:
    case OP_OR:
    case OP_XOR:
    case OP_MOD:
      return 2;
    default:
      return -1;
  }
}

}  // namespace formula

namespace {

using namespace formula;

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180.0;
constexpr double kReal48Max = 0x1.fffffffffep+126;

// A failed step: the error flag, and 0 as the step's value.
double Fault() {
  SetErrorFlag();
  return 0.0;
}

double Divide(double a, double b) {
  return b == 0.0 ? Fault() : a / b;
}

// Sine of an angle in degrees; exact at multiples of 90 degrees, so that the cosine of 90 is 0
// and the tangent there is a division by zero.
double SinDegrees(double degrees) {
  double d = std::fmod(degrees, 360.0);
  if (d < 0.0) d += 360.0;
  if (d == 0.0 || d == 180.0) return 0.0;
  if (d == 90.0) return 1.0;
  if (d == 270.0) return -1.0;
  return std::sin(d * kDegree);
}

double CosDegrees(double degrees) {
  return SinDegrees(std::fmod(degrees, 360.0) + 90.0);
}

// Arc sine in degrees as the arc tangent of x / sqrt(1 - x^2): 1 and -1 divide by zero.
double AsinDegrees(double x) {
  const double square = 1.0 - x * x;
  if (square < 0.0) return Fault();
  return std::atan(Divide(x, std::sqrt(square))) / kDegree;
}

// a^n for an integer n >= 1, by repeated squaring.
double IntegerPower(double a, uint32_t n) {
  if (n == 1) return a;
  const double half = IntegerPower(a, n / 2);
  return n % 2 ? half * half * a : half * half;
}

double Power(double a, double b) {
  if (a == 0.0) return 0.0;
  if (b == 0.0) return 1.0;
  if (b != std::trunc(b)) {
    if (a < 0.0) return Fault();  // the logarithm of a negative base
    return std::exp(b * std::log(a));
  }
  const double n = std::fabs(b);
  const double power = n <= 4294967295.0 ? IntegerPower(a, static_cast<uint32_t>(n))
                                         : std::pow(a, n);  // only 0, 1 or an overflow
  if (!std::isfinite(power) || std::fabs(power) > kReal48Max) return Fault();
  return b > 0.0 ? power : 1.0 / power;
}

// #AND#, #OR#, #XOR#: operands rounded to 16-bit integers (out of range: 1 and the error flag).
double Bitwise(uint8_t op, double a, double b) {
  const int16_t x = RoundToInt16(a);
  const int16_t y = RoundToInt16(b);
  const int16_t r = op == OP_AND ? (x & y) : op == OP_OR ? (x | y) : (x ^ y);
  return r;
}

double Unary(uint8_t op, double x) {
  switch (op) {
    case OP_NEGATE:
      return -x;
    case OP_NOT:
      return x == 0.0 ? 1.0 : 0.0;
    case OP_ABS:
      return std::fabs(x);
    case OP_INT:
      return std::trunc(x);
    case OP_SQRT:
      if (x < 0.0) SetErrorFlag();  // the root of the magnitude is used
      return std::sqrt(std::fabs(x));
    case OP_LOG:
    case OP_LN:
      if (x <= 0.0) {
        SetErrorFlag();
        return x;  // the operand stays
      }
      return op == OP_LN ? std::log(x) : std::log(x) / 2.302585093;
    case OP_SIN:
      return SinDegrees(x);
    case OP_COS:
      return CosDegrees(x);
    case OP_TAN:
      return Divide(SinDegrees(x), CosDegrees(x));
    case OP_ATAN:
      return std::atan(x) / kDegree;
    case OP_ASIN:
      return AsinDegrees(x);
    case OP_ACOS:
      return 90.0 - AsinDegrees(x);
    case OP_EXP:
      return std::exp(x);
    default:
      return x;  // group, unary plus, "&", "%", "!"
  }
}

double Binary(uint8_t op, double a, double b) {
  switch (op) {
    case OP_ADD:
      return a + b;
    case OP_SUBTRACT:
      return a - b;
    case OP_MULTIPLY:
      return a * b;
    case OP_DIVIDE:
      return Divide(a, b);
    case OP_POWER:
      return Power(a, b);
    case OP_EQUAL:
      return a == b;
    case OP_NOT_EQUAL:
      return a != b;
    case OP_LESS_EQUAL:
      return a <= b;
    case OP_GREATER_EQUAL:
      return a >= b;
    case OP_LESS:
      return a < b;
    case OP_GREATER:
      return a > b;
    case OP_MOD:
      return a - std::trunc(Divide(a, b)) * b;
    default:
      return Bitwise(op, a, b);
  }
}

// A step's value as the stack holds it: a Real48, or 0 and the error flag when it overflowed the
// format or is not a number.
Real48 Stored(double value) {
  if (!std::isfinite(value) || std::fabs(value) > kReal48Max) return Real48(Fault());
  return Real48(value);
}

struct Entry {
  Real48 value;
  bool mark = false;
};

}  // namespace

void ResetFormula() {
  Formula = FormulaState{};
}

Real48 RunFormula(const FormulaCode& code) {
  ClearErrorFlag();
  Entry stack[kFormulaStackEntries];
  int depth = 0;
  bool failed = code.error;  // compile errors, a missing operand, an overflowing stack
  const int length = std::min(code.length, kFormulaCodeBytes);
  for (int pc = 0; pc < length;) {
    const uint8_t op = code.bytes[pc++];
    if (op == OP_END) break;
    const int operands = OperandCount(op);
    if (operands < 0 || depth < operands) {  // unknown code or a missing operand
      failed = true;
      if (op == OP_NUMBER) break;
      continue;
    }
    if (operands == 0) {
      if (depth == kFormulaStackEntries) {  // rejected: the formula needs a deeper stack
        failed = true;
        depth = 0;
        break;
      }
      Entry& e = stack[depth++];
      e.mark = false;
      if (op == OP_NUMBER) {
        if (pc + kNumberBytes - 1 > length) {
          failed = true;
          --depth;
          break;
        }
        Real48Bytes bytes;
        std::memcpy(bytes.data(), &code.bytes[pc], bytes.size());
        e.value = Real48::FromBytes(bytes);
        pc += kNumberBytes - 1;
      } else if (op == OP_PI) {
        e.value = Real48(kPi);
      } else if (op == OP_X) {
        e.value = Formula.FormulaX;
      } else {  // NA, ERR: a value marked as an error
        e.value = Real48(0.0);
        e.mark = true;
      }
      continue;
    }
    if (operands == 1) {
      stack[depth - 1].value = Stored(Unary(op, stack[depth - 1].value));
    } else {
      const Entry left = stack[depth - 2];
      const Entry right = stack[depth - 1];
      --depth;
      stack[depth - 1] = {Stored(Binary(op, left.value, right.value)), left.mark || right.mark};
    }
    Entry& result = stack[depth - 1];
    result.mark = result.mark || ErrorFlag;
    ClearErrorFlag();
  }
  // Every mark left counts: a value put aside by "&" may carry an error too.
  for (int i = 0; i < depth; ++i) failed = failed || stack[i].mark;
  if (failed) SetErrorFlag();
  return depth > 0 ? stack[depth - 1].value : Real48(0.0);
}

Real48 EvaluateFormula(const std::string& text) {
  ClearErrorFlag();
  return RunFormula(CompileFormula(text));
}

std::string FormulaResultText(Real48 value) {
  return RemoveBlanks(FixedText(value, 7, 8));
}
