/*
 * Checks the formula evaluator against tables of texts with the value and error flag each must
 * give. Check evaluates each text, compares the error flag exactly and the value within a relative
 * tolerance, and skips the value when it is NaN. The fixture resets the formula state and clears
 * the error flag before and after every test, so X and the flag never carry over between tests.
 * The tables cover operator strength, signs, number forms, degree-based functions, comparisons and
 * bit logic, error cases and size limits. Further tests cover compiled code run again with changed
 * X, result text, and random texts.
 */
#include "calc/formula.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "database/error_flag.h"

namespace {

// Check skips the value comparison whenever the expected value is NaN, so cases with kAny check
// only the error flag.
constexpr double kAny = NAN;  // any value will do: only the error flag is checked

struct Case {
  const char* text;
  double value;
  bool error;
};

class FormulaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFormula();
    ClearErrorFlag();
  }
  void TearDown() override {
    ResetFormula();
    ClearErrorFlag();
  }

  static void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text);
      const double value = EvaluateFormula(c.text);
      EXPECT_EQ(ErrorFlag, c.error);
      if (!std::isnan(c.value)) {
        // The tolerance grows with the expected value: 1e-9 for values up to 1 in size, about
        // 1.2e-5 for 12345.5.
        EXPECT_NEAR(value, c.value, 1e-9 * std::max(1.0, std::fabs(c.value)));
      }
    }
  }
};

// Joins count copies of item with separator, so Repeat("1", "+", 3) gives "1+1+1"; a count of 1 or
// less gives item alone.
std::string Repeat(const std::string& item, const std::string& separator, int count) {
  std::string text = item;
  for (int i = 1; i < count; ++i) text += separator + item;
  return text;
}

TEST_F(FormulaTest, PrecedenceAndAssociativity) {
  Check({
      {"2+3*4", 14, false},
      {"2*3+4", 10, false},
      {"8/4/2", 1, false},
      {"2^3^2", 64, false},
      {"10-4-3", 3, false},
      {"10-4+3", 9, false},
      {"12/3*2", 8, false},
      {"2*(3+4)", 14, false},
      {"((2))", 2, false},
      {"1+2=3", 1, false},
      // Every comparison has its own strength: "=" binds less than "<", "<" less than ">".
      {"1=2<3", 1, false},
      {"0<2>1", 1, false},
      {"3>2>1", 0, false},
      {"1+1#AND#3", 2, false},
      {"1=1#OR#0", 1, false},
      // "&" binds most strongly and sets its left value aside.
      {"1&2", 2, false},
      {"1+2&5", 7, false},
  });
}

// A leading sign applies to the number before "^" does, so "-2^2" is (-2)^2 = 4, and "2^-2^2" is
// (2^-2)^2 = 0.0625 because "^" groups from the left.
TEST_F(FormulaTest, SignsBindAbovePower) {
  Check({
      {"-2^2", 4, false},
      {"-3^2", 9, false},
      {"3--2", 5, false},
      {"2^-1", 0.5, false},
      {"2^-2^2", 0.0625, false},
      {"-2*-3", 6, false},
      {"--2", 2, false},
      {"-(2+3)", -5, false},
      {"+5", 5, false},
      {"2*+3", 6, false},
      {"-2+5", 3, false},
  });
}

// "%" and "!" after a number leave it unchanged here: "50%" is 50, "2*50%+1" is 101.
TEST_F(FormulaTest, Numbers) {
  Check({
      {".5", 0.5, false},
      {"-.5", -0.5, false},
      {"1.5E+02", 150, false},
      {"1.5e-1", 0.15, false},
      {"2E3", 2000, false},
      {"50%", 50, false},
      {"5!", 5, false},
      {"(50)%", 50, false},
      {"2*50%+1", 101, false},
      {" 2 * 3 ", 6, false},
      {"1E-60", 0, false},  // below the format: zero, no fault
  });
  // Results are held as Real48.
  EXPECT_EQ(EvaluateFormula("0.1").value, Real48(0.1).value);
  EXPECT_EQ(EvaluateFormula("1/3").value, Real48(1.0 / 3.0).value);
}

// Angles are in degrees: SIN(-390) is SIN(-30) = -0.5. INT cuts toward zero (-2.7 gives -2), and
// MOD takes the sign of its first argument (MOD(-7,3) is -1).
TEST_F(FormulaTest, FunctionsWorkInDegrees) {
  constexpr double kPi = std::numbers::pi;
  Check({
      {"SIN(30)", 0.5, false},
      {"SIN(-390)", -0.5, false},
      {"COS(60)", 0.5, false},
      {"COS(90)", 0, false},
      {"TAN(45)", 1, false},
      {"ATAN(1)", 45, false},
      {"ASIN(0.5)", 30, false},
      {"ACOS(0.5)", 60, false},
      {"ACOS(0)", 90, false},
      {"ABS(-3)", 3, false},
      {"INT(-2.7)", -2, false},
      {"INT(2.7)", 2, false},
      {"SQRT(16)", 4, false},
      {"LOG(1000)", 3, false},
      {"LN(EXP(2))", 2, false},
      {"EXP(0)", 1, false},
      {"MOD(7,3)", 1, false},
      {"MOD(-7,3)", -1, false},
      {"MOD(7.5,2)", 1.5, false},
      {"MOD(2+5,1+2)", 1, false},
      {"PI", kPi, false},
      {"2*pi", 2 * kPi, false},
      {"NOT(0)", 1, false},
      {"NOT(5)", 0, false},
      {"sin(30)+Sqrt(4)", 2.5, false},
      {"2^0.5", std::sqrt(2.0), false},
      {"0^0", 0, false},
      {"0^-1", 0, false},
      {"5^0", 1, false},
      {"(-2)^3", -8, false},
      {"2^-2", 0.25, false},
  });
  // These must be exactly zero, not only near it, so the degree conversion cannot leave a tiny
  // remainder.
  EXPECT_EQ(EvaluateFormula("COS(90)").value, 0.0);
  EXPECT_EQ(EvaluateFormula("SIN(180)").value, 0.0);
}

// The bit operators work on integer operands: 6 AND 3 = 2, 6 OR 3 = 7, 6 XOR 3 = 5, and -1 AND 5 =
// 5. In "2.6#AND#3" the 2.6 becomes 3, since 2 AND 3 would give 2.
TEST_F(FormulaTest, ComparisonsAndBitwiseLogic) {
  Check({
      {"3=3", 1, false},
      {"3<>3", 0, false},
      {"3><4", 1, false},
      {"2<=3", 1, false},
      {"2=<3", 1, false},
      {"3>=4", 0, false},
      {"3=>3", 1, false},
      {"2<3", 1, false},
      {"2>3", 0, false},
      {"2<-1", 0, false},
      {"6#AND#3", 2, false},
      {"6#OR#3", 7, false},
      {"6#xor#3", 5, false},
      {"-1#AND#5", 5, false},
      {"2.6#AND#3", 3, false},
  });
}

// A trailing inch mark divides by 12 (6" is 0.5, 18 " is 1.5 with a blank before it), and X reads
// Formula.FormulaX.
TEST_F(FormulaTest, InchMarkAndX) {
  Formula.FormulaX = 2;
  Check({
      {"6\"", 0.5, false},
      {"1+6\"", 1.5, false},
      {"18 \"", 1.5, false},
      {"X*3", 6, false},
      {"x^2", 4, false},
      {"-X", -2, false},
  });
  // ResetFormula sets X back to 0, as the next case shows.
  ResetFormula();
  Check({{"X", 0, false}});
}

// A literal below the number format becomes 0 without a flag (Numbers test), but a computed result
// such as 10^-400 is flagged.
TEST_F(FormulaTest, ErrorsSetTheFlag) {
  Check({
      // Substitute values the evaluator gives.
      {"SQRT(-4)", 2, true},
      {"LOG(-5)", -5, true},
      {"LN(0)", 0, true},
      {"NA", 0, true},
      {"ERR+1", kAny, true},
      // An error in a value set aside by "&" still counts.
      {"SQRT(-4)&2", 2, true},
      // Names, arguments, commas, parentheses.
      {"FOO", kAny, true},
      {"SIN", kAny, true},
      {"PI(1)", kAny, true},
      {"SIN()", kAny, true},
      {"()", kAny, true},
      {"MOD(7)", kAny, true},
      {"MOD(1,2,3)", kAny, true},
      {"10,20", kAny, true},
      {"(1,2)", kAny, true},
      {"SIN(30", kAny, true},
      {"2)", kAny, true},
      // Operators where an operand belongs, missing operators.
      {"1+", kAny, true},
      {"*2", kAny, true},
      {"2**3", kAny, true},
      {"2(3)", kAny, true},
      {"(2)3", kAny, true},
      {"1#2", kAny, true},
      {"6#ANX#3", kAny, true},
      {"6#AND", kAny, true},
      {"%", kAny, true},
      // Malformed numbers.
      {"1..5", kAny, true},
      {"5%%", kAny, true},
      {"1E+", kAny, true},
      {"1E39", kAny, true},
      {"6\"\"", kAny, true},
      // Arithmetic faults.
      {"1/0", kAny, true},
      {"MOD(7,0)", kAny, true},
      {"TAN(90)", kAny, true},
      {"TAN(-270)", kAny, true},
      {"ASIN(1)", kAny, true},
      {"ACOS(-1)", kAny, true},
      {"ASIN(2)", kAny, true},
      {"(-8)^(1/3)", kAny, true},
      {"EXP(100)", kAny, true},
      {"1E38*10", kAny, true},
      {"2^200", kAny, true},
      {"10^-400", kAny, true},
      {"40000#AND#1", kAny, true},
      // Characters that belong to no formula.
      {"@", kAny, true},
      {"1$2", kAny, true},
      {"3\t", kAny, true},
      {"\xC3\xA9", kAny, true},
  });
}

// The flag is set first so these cases show that an empty or blank text also clears it.
TEST_F(FormulaTest, EmptyFormulaIsZeroWithoutError) {
  SetErrorFlag();
  Check({{"", 0, false}, {"   ", 0, false}});
  // A successful evaluation clears a flag left by earlier work.
  SetErrorFlag();
  EXPECT_EQ(EvaluateFormula("1+1").value, 2.0);
  EXPECT_FALSE(ErrorFlag);
}

TEST_F(FormulaTest, OversizedFormulasAreRejected) {
  // With X at 3, the "&" chains below must give 3, the value of their last X.
  Formula.FormulaX = 3;
  Check({
      // Twelve numbers fill the 120 code bytes exactly; a thirteenth does not fit.
      {Repeat("1", "+", 12).c_str(), 12, false},
      {Repeat("1", "+", 13).c_str(), 0, true},
      // "&" keeps every value on the stack: 21 fit, 22 do not.
      {Repeat("X", "&", 21).c_str(), 3, false},
      {Repeat("X", "&", 22).c_str(), 0, true},
      // Deep nesting and texts longer than a string holds.
      {(std::string(127, '(') + "1" + std::string(127, ')')).c_str(), 0, true},
      {("1" + std::string(300, ' ')).c_str(), 0, true},
  });
}

// One compile serves many runs: each run reads the X current at that moment, e.g. X = 30 gives
// 50*SIN(30) = 25.
TEST_F(FormulaTest, CompiledCodeRunsWithTheCurrentX) {
  const FormulaCode code = CompileFormula("50*SIN(X)");
  EXPECT_FALSE(code.error);
  const struct { double x, value; } steps[] = {{0, 0}, {30, 25}, {90, 50}, {-90, -50}};
  for (const auto& s : steps) {
    Formula.FormulaX = s.x;
    EXPECT_NEAR(RunFormula(code), s.value, 1e-9) << s.x;
    EXPECT_FALSE(ErrorFlag);
  }
  // A compile error is reported by every run of the code, whatever the flag was before.
  const FormulaCode bad = CompileFormula("X+FOO");
  EXPECT_TRUE(bad.error);
  // The flag is cleared before each run, so each run of the bad code must raise it again.
  for (int i = 0; i < 2; ++i) {
    ClearErrorFlag();
    RunFormula(bad);
    EXPECT_TRUE(ErrorFlag);
  }
}

TEST_F(FormulaTest, ResultText) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1.0 / 3.0, "0.33333333"},
      {2, "2.00000000"},
      {-0.5, "-0.50000000"},
      {12345.5, "12345.50000000"},
  };
  // The text always has eight decimals, whether the value is whole, negative or large.
  for (const auto& c : cases) EXPECT_EQ(FormulaResultText(c.value), c.text) << c.value;
}

// Random texts built from pieces of formulas and stray bytes: the evaluator must never crash, must
// give a value the format holds, must not depend on the flag left by earlier work, and must flag
// any character no formula uses.
TEST_F(FormulaTest, RandomTextsAreHandledSafely) {
  // Pieces are chosen so that random joins make both valid formulas and every kind of syntax
  // fault.
  static const char* const kPieces[] = {
      "0",    "1",     "2.5", ".5", "7",   "1E+3", "E",   "X",    "PI",    "+",     "-",
      "*",    "/",     "^",   "(",  ")",   "=",    "<",   ">",    "<>",    "#AND#", "#OR#",
      "#",    "&",     "%",   "!",  ",",   "\"",   " ",   "SIN(", "SQRT(", "MOD(",  "NOT(",
      "LOG(", "ATAN(", "NA",  "x",  "ERR", "9999", "0.0", "^-",   "--",
  };
  // A stray byte outside this set can occur in no formula, so a text holding one must set the
  // flag.
  static const char kAllowed[] = "0123456789.+-*/^()=<>#&%!,\" EXPISNQRTMODLGAxR";
  constexpr double kReal48Max = 0x1.fffffffffep+126;
  // A fixed seed makes every run of the test build the same texts.
  std::mt19937 random(20240611);
  for (int n = 0; n < 4000; ++n) {
    // Every hundredth text takes up to 119 pieces, the rest up to 11, so some texts exceed
    // kFormulaTextLength.
    const int pieces = static_cast<int>(random() % (n % 100 == 0 ? 120 : 12));
    std::string text;
    bool foreign = false;
    for (int i = 0; i < pieces; ++i) {
      // About one piece in 30 is a random byte from 1 to 255; zero is left out, so strchr never
      // matches the set's terminator.
      if (random() % 30 == 0) {
        const char c = static_cast<char>(1 + random() % 255);
        foreign = foreign || std::strchr(kAllowed, c) == nullptr;
        text += c;
      } else {
        text += kPieces[random() % std::size(kPieces)];
      }
    }
    SCOPED_TRACE(text);
    // The first run starts with the flag set and the second with it cleared; equal flags and equal
    // bits show the result does not depend on the flag's earlier state.
    SetErrorFlag();
    const double first = EvaluateFormula(text);
    const bool first_flag = ErrorFlag;
    ClearErrorFlag();
    const double second = EvaluateFormula(text);
    EXPECT_EQ(ErrorFlag, first_flag);
    // memcmp compares the bits, so a NaN result or a changed sign of zero also counts as a
    // difference.
    EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0);
    EXPECT_TRUE(std::isfinite(first) && std::fabs(first) <= kReal48Max);
    // The value must survive a round trip through Real48 unchanged, i.e. already be held in that
    // format.
    EXPECT_EQ(Real48(first).value, first);
    if (foreign || static_cast<int>(text.size()) > kFormulaTextLength) {
      EXPECT_TRUE(first_flag);
    }
    // Compiling and then running must agree with EvaluateFormula in both flag and bits.
    const double run = RunFormula(CompileFormula(text));
    EXPECT_EQ(ErrorFlag, first_flag);
    EXPECT_EQ(std::memcmp(&first, &run, sizeof first), 0);
  }
}

}  // namespace
