#include "output/plot_commands.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "database/config_block.h"
#include "output/plot_port.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/ports.h"
#include "platform/temp_directory.h"

namespace {

TEST(ControlStrings, EncodeAndDecodeTheBackslashCodes) {
  struct Case {
    std::string stored, shown;
  };
  for (const Case& c : {Case{"\x1bZ", "\\027Z"}, Case{"\x1b\x33\x17", "\\0273\\023"},
                        Case{"\x1b*b", "\\027*b"}, Case{" A\r\n", "\\032A\\013\\010"},
                        Case{std::string(1, '\0'), "\\000"}, Case{"W", "W"}, Case{"", ""}}) {
    EXPECT_EQ(EncodeControlString(c.stored), c.shown);
    EXPECT_EQ(DecodeControlString(c.shown), c.stored) << c.shown;
  }
  // Digits that are no number add nothing for them; a number beyond a byte neither.
  EXPECT_EQ(DecodeControlString("A\\0x1B"), "AB");
  EXPECT_EQ(DecodeControlString("\\300Z"), "Z");
  EXPECT_EQ(DecodeControlString("Z\\02"), "Z");
  // Characters above 32 stand as themselves, backslash included when not followed by digits.
  EXPECT_EQ(EncodeControlString("\\!~"), "\\!~");
}

TEST(SerialByte, EachGroupSetsItsOwnBits) {
  // COM2, 2400 baud, EVEN, 1 BIT, 7 BIT from the default 9600, NONE, 2 BIT, 8 BIT.
  uint8_t byte = 0xE7;
  byte = WithSerialSpeed(byte, 6);
  byte = WithSerialParity(byte, 3);
  byte = WithSerialStopBits(byte, 1);
  byte = WithSerialDataBits(byte, 7);
  EXPECT_EQ(byte, 0xBA);
  EXPECT_EQ(platform::DecodeSerialByte(byte),
            (platform::SerialSettings{2400, platform::Parity::EVEN, 1, 7}));
  EXPECT_EQ(WithSerialParity(0xFF, 1), 0xEF);  // ODD 01
  EXPECT_EQ(WithSerialParity(0xFF, 2), 0xE7);  // NONE 00
  EXPECT_EQ(WithSerialSpeed(0x1F, 1), 0x1F);   // 110 baud
  EXPECT_EQ(WithSerialStopBits(0, 2), 0x04);
  EXPECT_EQ(WithSerialDataBits(0, 8), 0x03);
}

class PortJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetConfig();
    ResetPlotOutput();
    PlotOutput.directory = dir_.path;
  }
  void TearDown() override {
    unsetenv("QUENZEL_LPT1");
    ResetPlotOutput();
  }
  std::vector<uint8_t> Read(const std::string& name) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(platform::ReadWholeFile(dir_.path + name, &bytes)) << name;
    return bytes;
  }
  TempDirectory dir_;
};

TEST_F(PortJobTest, EjectSendsOneFormFeedToTheParallelPort) {
  const std::string path = dir_.path + "lpt1.out";
  setenv("QUENZEL_LPT1", path.c_str(), 1);
  Config.output_port = PORT_LPT1;
  PlotEjectCommand();
  EXPECT_EQ(Read("lpt1.out"), std::vector<uint8_t>{12});
  PlotEjectCommand();  // a port is appended to
  EXPECT_EQ(Read("lpt1.out"), (std::vector<uint8_t>{12, 12}));
}

TEST_F(PortJobTest, FileJobsAreWrittenWholeAndEjectAddsToThem) {
  Config.output_port = PORT_FILE;
  PlotOutput.file_name = "OUT.PRN";
  ASSERT_TRUE(OpenOutput());
  SendString("PU;");
  // Nothing is in the file until the job ends.
  EXPECT_FALSE(platform::FileExists(dir_.path + "OUT.PRN"));
  ASSERT_TRUE(CloseOutput());
  EXPECT_EQ(Read("OUT.PRN"), (std::vector<uint8_t>{'P', 'U', ';'}));
  // A new job replaces the file; EJECT adds its form feed after it.
  ASSERT_TRUE(OpenOutput());
  SendString("IN;");
  ASSERT_TRUE(CloseOutput());
  PlotEjectCommand();
  EXPECT_EQ(Read("OUT.PRN"), (std::vector<uint8_t>{'I', 'N', ';', 12}));
}

TEST_F(PortJobTest, APortThatCannotBeOpenedIsNamed) {
  const std::string path = dir_.path + "no/such/dir";
  setenv("QUENZEL_LPT1", path.c_str(), 1);
  Config.output_port = PORT_LPT1;
  EXPECT_FALSE(OpenOutput());
  EXPECT_NE(PlotOutput.error.find("LPT1"), std::string::npos) << PlotOutput.error;
  EXPECT_NE(PlotOutput.error.find(path), std::string::npos) << PlotOutput.error;
  // A file name that is a path is refused.
  Config.output_port = PORT_FILE;
  PlotOutput.file_name = "../x";
  EXPECT_FALSE(OpenOutput());
  EXPECT_FALSE(platform::FileExists(dir_.path + "../x"));
}

}  // namespace
