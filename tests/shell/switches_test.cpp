#include "shell/switches.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(CommandLine, EachParameterAfterOneBlankInUpperCase) {
  EXPECT_EQ(BuildCommandLine({}), "");
  EXPECT_EQ(BuildCommandLine({"/ev", "/fnt=myfont"}), " /EV /FNT=MYFONT");
  EXPECT_EQ(BuildCommandLine({"a\xE4z"}), " A\xE4Z");  // only a..z change
  const std::string line = BuildCommandLine({std::string(70, 'x'), std::string(70, 'y')});
  EXPECT_EQ(line.size(), kCommandLineMax);
  EXPECT_EQ(line, " " + std::string(70, 'X') + " " + std::string(48, 'Y'));
}

struct SwitchCase {
  const char* command_line;
  SwitchFlags flags;  // att, hercules, ega, vga, no_help, no_keyboard
  int color;          // from a COLOR of 5
  const char* font;   // from "nfont.fnt"
};

TEST(Switches, Table) {
  const SwitchCase cases[] = {
      {"", {}, 5, "nfont.fnt"},
      {" /SET=12", {}, 1, "nfont.fnt"},
      {" /SET=A", {}, 5, "nfont.fnt"},
      {" /SET=", {}, 5, "nfont.fnt"},
      {" /SET=7/E", {false, false, true, false, false, false}, 7, "nfont.fnt"},
      {" /FNT=MYFONT /E", {false, false, true, false, false, false}, 5, "MYFONT.fnt"},
      {" /EV", {false, false, true, true, false, false}, 5, "nfont.fnt"},
      {" /ATT /H /NT /NH", {true, true, false, false, true, true}, 5, "nfont.fnt"},
      {" /FNT=LONGFONTNAME", {}, 5, "LONGFONT.fnt"},
      {" /FNT=ABCDEFGHIJKLMNOPQ", {}, 5, "ABCDEFGH.fnt"},
      {" /FNT=ABCDEFGHIJ.FNTXYZ", {}, 5, "ABCDEFGHIJ.FN"},
      {" /FNT=A.B", {}, 5, "A.B"},
      {" /FNT=X/NH", {false, false, false, false, true, false}, 5, "X.fnt"},
      {" /FNT=X;Y", {}, 5, "X.fnt"},
      {" /FNT=", {}, 5, "nfont.fnt"},
      {" /FNT= /E", {false, false, true, false, false, false}, 5, "nfont.fnt"},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.command_line);
    const SwitchFlags f = ParseSwitchFlags(c.command_line);
    EXPECT_EQ(f.att, c.flags.att);
    EXPECT_EQ(f.hercules, c.flags.hercules);
    EXPECT_EQ(f.ega, c.flags.ega);
    EXPECT_EQ(f.vga, c.flags.vga);
    EXPECT_EQ(f.no_help, c.flags.no_help);
    EXPECT_EQ(f.no_keyboard, c.flags.no_keyboard);
    EXPECT_EQ(SwitchColor(c.command_line, 5), c.color);
    EXPECT_EQ(SwitchFontFileName(c.command_line, "nfont.fnt"), c.font);
  }
}

TEST(StartDirectory, SeparatorAppendedToLongerPaths) {
  EXPECT_EQ(StartDirectoryFrom(""), "");
  EXPECT_EQ(StartDirectoryFrom("/"), "/");
  EXPECT_EQ(StartDirectoryFrom("a"), "a");
  EXPECT_EQ(StartDirectoryFrom("/home/u"), "/home/u/");
  EXPECT_EQ(StartDirectoryFrom("/home/u/"), "/home/u/");

  const std::string current = CurrentStartDirectory();
  ASSERT_FALSE(current.empty());
  EXPECT_TRUE(std::filesystem::equivalent(current, std::filesystem::current_path()));
}

}  // namespace
