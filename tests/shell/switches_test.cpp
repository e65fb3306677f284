/*
 * Checks the command-line helpers against tables of inputs. BuildCommandLine joins parameters into
 * one bounded, upper-cased line. ParseSwitchFlags and SwitchFontFileName read the screen, help,
 * keyboard and font switches back out of such a line. StartDirectoryFrom and CurrentStartDirectory
 * give a start directory. Each test is independent and needs no set-up.
 */
#include "shell/switches.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(CommandLine, EachParameterAfterOneBlankInUpperCase) {
  EXPECT_EQ(BuildCommandLine({}), "");
  EXPECT_EQ(BuildCommandLine({"/ev", "/fnt=myfont"}), " /EV /FNT=MYFONT");
  EXPECT_EQ(BuildCommandLine({"a\xE4z"}), " A\xE4Z");  // only a..z change
  // Two 70-character parameters make 142 characters with their blanks; the expected result keeps 1
  // + 70 + 1 + 48, so kCommandLineMax is 120 and the cut falls inside the second parameter.
  const std::string line = BuildCommandLine({std::string(70, 'x'), std::string(70, 'y')});
  EXPECT_EQ(line.size(), kCommandLineMax);
  EXPECT_EQ(line, " " + std::string(70, 'X') + " " + std::string(48, 'Y'));
}

struct SwitchCase {
  const char* command_line;
  ScreenSwitches screen;  // att, hercules, ega, vga, colour (-1: none)
  bool no_help, no_keyboard;
  const char* font;  // from "nfont.fnt"
};

TEST(Switches, Table) {
  constexpr ScreenSwitches kNone{}, kEga{false, false, true, false, -1};
  // Per these rows, /SET keeps only its first digit (12 gives 1) and ignores a non-digit or empty
  // value. A switch may follow another without a blank. A dotless font name is cut to eight
  // characters before ".fnt", a dotted one to 13 characters. ';' ends the name, and an empty name
  // keeps the default.
  const SwitchCase cases[] = {
      {"", kNone, false, false, "nfont.fnt"},
      {" /SET=12", {false, false, false, false, 1}, false, false, "nfont.fnt"},
      {" /SET=0", {false, false, false, false, 0}, false, false, "nfont.fnt"},
      {" /SET=A", kNone, false, false, "nfont.fnt"},
      {" /SET=", kNone, false, false, "nfont.fnt"},
      {" /SET=7/E", {false, false, true, false, 7}, false, false, "nfont.fnt"},
      {" /FNT=MYFONT /E", kEga, false, false, "MYFONT.fnt"},
      {" /EV", {false, false, true, true, -1}, false, false, "nfont.fnt"},
      {" /ATT /H /NT /NH", {true, true, false, false, -1}, true, true, "nfont.fnt"},
      {" /FNT=LONGFONTNAME", kNone, false, false, "LONGFONT.fnt"},
      {" /FNT=ABCDEFGHIJKLMNOPQ", kNone, false, false, "ABCDEFGH.fnt"},
      {" /FNT=ABCDEFGHIJ.FNTXYZ", kNone, false, false, "ABCDEFGHIJ.FN"},
      {" /FNT=A.B", kNone, false, false, "A.B"},
      {" /FNT=X/NH", kNone, true, false, "X.fnt"},
      {" /FNT=X;Y", kNone, false, false, "X.fnt"},
      {" /FNT=", kNone, false, false, "nfont.fnt"},
      {" /FNT= /E", kEga, false, false, "nfont.fnt"},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.command_line);
    const SwitchFlags f = ParseSwitchFlags(c.command_line);
    EXPECT_EQ(f.screen.att, c.screen.att);
    EXPECT_EQ(f.screen.hercules, c.screen.hercules);
    EXPECT_EQ(f.screen.ega, c.screen.ega);
    EXPECT_EQ(f.screen.vga, c.screen.vga);
    EXPECT_EQ(f.screen.colour, c.screen.colour);
    EXPECT_EQ(f.no_help, c.no_help);
    EXPECT_EQ(f.no_keyboard, c.no_keyboard);
    EXPECT_EQ(SwitchFontFileName(c.command_line, "nfont.fnt"), c.font);
  }
}

TEST(StartDirectory, SeparatorAppendedToLongerPaths) {
  EXPECT_EQ(StartDirectoryFrom(""), "");
  EXPECT_EQ(StartDirectoryFrom("/"), "/");
  EXPECT_EQ(StartDirectoryFrom("a"), "a");
  EXPECT_EQ(StartDirectoryFrom("/home/u"), "/home/u/");
  EXPECT_EQ(StartDirectoryFrom("/home/u/"), "/home/u/");

  // equivalent is used instead of string equality because the returned path may end with a
  // separator.
  const std::string current = CurrentStartDirectory();
  ASSERT_FALSE(current.empty());
  EXPECT_TRUE(std::filesystem::equivalent(current, std::filesystem::current_path()));
}

}  // namespace
