// Operation codes of compiled formulas, shared by the formula compiler and the machine that runs
// the code. Internal to src/calc.
//
// Owns the operation codes; no state.
#pragma once

#include <cstdint>

namespace formula {

constexpr uint8_t OP_NUMBER = 0;  // followed by the 6-byte Real48 and 2 spare bytes
constexpr uint8_t OP_END = 3;
constexpr uint8_t OP_GROUP = 4;  // a parenthesised group: no effect
constexpr uint8_t OP_NEGATE = 8;
constexpr uint8_t OP_ADD = 9;
constexpr uint8_t OP_SUBTRACT = 10;
constexpr uint8_t OP_MULTIPLY = 11;
constexpr uint8_t OP_DIVIDE = 12;
constexpr uint8_t OP_POWER = 13;
constexpr uint8_t OP_EQUAL = 14;
constexpr uint8_t OP_NOT_EQUAL = 15;
constexpr uint8_t OP_LESS_EQUAL = 16;
constexpr uint8_t OP_GREATER_EQUAL = 17;
constexpr uint8_t OP_LESS = 18;
constexpr uint8_t OP_GREATER = 19;
constexpr uint8_t OP_AND = 20;
constexpr uint8_t OP_OR = 21;
constexpr uint8_t OP_NOT = 22;
constexpr uint8_t OP_PLUS = 23;       // unary plus: no effect
constexpr uint8_t OP_AMPERSAND = 24;  // no operation: a&b leaves both values, b on top
constexpr uint8_t OP_PERCENT = 25;    // suffix: no effect
constexpr uint8_t OP_FACTORIAL = 26;  // suffix "!": no effect
constexpr uint8_t OP_XOR = 27;        // #XOR#: bitwise exclusive or, like #AND# and #OR#
constexpr uint8_t OP_NA = 31;
constexpr uint8_t OP_ERR = 32;
constexpr uint8_t OP_ABS = 33;
constexpr uint8_t OP_INT = 34;
constexpr uint8_t OP_SQRT = 35;
constexpr uint8_t OP_LOG = 36;
constexpr uint8_t OP_LN = 37;
constexpr uint8_t OP_PI = 38;
constexpr uint8_t OP_SIN = 39;
constexpr uint8_t OP_COS = 40;
constexpr uint8_t OP_TAN = 41;
constexpr uint8_t OP_ATAN = 43;
constexpr uint8_t OP_ASIN = 44;
constexpr uint8_t OP_ACOS = 45;
constexpr uint8_t OP_EXP = 46;
constexpr uint8_t OP_MOD = 47;
constexpr uint8_t OP_X = 48;

constexpr int kNumberBytes = 9;

// Values an operation takes from the stack (0 for those that push one), or -1 for a code the
// machine does not know.
int OperandCount(uint8_t code);

}  // namespace formula
