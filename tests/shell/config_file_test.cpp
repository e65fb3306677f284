// quenzel.cfg in the start directory: read whole or not at all, written without losing the old
// file.
#include "shell/config_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <vector>

#include "database/error_flag.h"
#include "graphics/display.h"
#include "graphics/view.h"
#include "platform/files.h"
#include "shell/setup.h"
#include "shell/startup.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own directory under the system temp path, named from the run's random seed
// and the test's name. start_dir_ is that directory with a trailing slash, which is the form
// ReadConfiguration and WriteConfiguration are given.
class ConfigFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("quenzel-config-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removing before creating clears whatever an earlier run with the same seed and name left
    // there, so no test reads a stale config file.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    start_dir_ = dir_.string() + "/";
    // Config and ErrorFlag are globals shared by all tests, so both are reset here to let each
    // test start from the defaults with the flag clear.
    ResetConfig();
    ClearErrorFlag();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes raw bytes, so tests can lay down truncated, foreign or oversized files that
  // EncodeConfigBlock would never produce.
  void WriteFile(const std::vector<uint8_t>& bytes) {
    std::ofstream out(dir_ / kConfigFileName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  std::vector<uint8_t> ReadFile() {
    std::ifstream in(dir_ / kConfigFileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Copies the encoded block into a vector so it can be cut short, extended, or compared with
  // ReadFile's result.
  static std::vector<uint8_t> Vector(const ConfigBytes& bytes) {
    return {bytes.begin(), bytes.end()};
  }

  fs::path dir_;
  std::string start_dir_;
};

TEST_F(ConfigFile, MissingFileKeepsTheDefaults) {
  // rotate_angle is changed first, yet Config must still encode as the default block afterwards; a
  // read that finds no file leaves Config at its defaults either way.
  Config.rotate_angle = 3.0;
  EXPECT_FALSE(ReadConfiguration(start_dir_));
  EXPECT_FALSE(ErrorFlag);
  EXPECT_EQ(EncodeConfigBlock(Config), EncodeConfigBlock(DefaultConfigBlock()));
}

TEST_F(ConfigFile, ForeignSignatureIsIgnoredEntirely) {
  ConfigBlock other = DefaultConfigBlock();
  // WriteConfiguration writes the signature bytes 0x94, 0x00, so 149 marks a foreign file. The
  // read returns false without setting ErrorFlag, and none of the other fields are taken.
  other.signature = 149;
  other.unit_code = 1;
  other.font_file = "OTHER.FNT";
  WriteFile(Vector(EncodeConfigBlock(other)));
  EXPECT_FALSE(ReadConfiguration(start_dir_));
  EXPECT_FALSE(ErrorFlag);
  EXPECT_EQ(EncodeConfigBlock(Config), EncodeConfigBlock(DefaultConfigBlock()));
}

TEST_F(ConfigFile, ShortOrEmptyFileSetsTheErrorFlagAndKeepsTheDefaults) {
  ConfigBlock other = DefaultConfigBlock();
  other.unit_code = 1;  // offset 24: inside the part that is present
  const std::vector<uint8_t> full = Vector(EncodeConfigBlock(other));
  // 1, 500 and 977 bytes are one byte, a middle cut and one byte short of the 978-byte block. Each
  // must be refused as a whole, so unit_code at offset 24 is not applied even when the cut file
  // contains it.
  for (std::size_t size : {std::size_t{1}, std::size_t{500}, std::size_t{977}}) {
    SCOPED_TRACE(size);
    ResetConfig();
    ClearErrorFlag();
    WriteFile({full.begin(), full.begin() + size});
    EXPECT_FALSE(ReadConfiguration(start_dir_));
    EXPECT_TRUE(ErrorFlag);
    EXPECT_EQ(EncodeConfigBlock(Config), EncodeConfigBlock(DefaultConfigBlock()));
  }
}

TEST_F(ConfigFile, ReadTakesTheBlockAndResetsTheRotateAngle) {
  ConfigBlock saved = DefaultConfigBlock();
  saved.rotate_angle = 1.0;
  saved.unit_code = 1;
  saved.font_file = "SAVED.FNT";
  std::vector<uint8_t> bytes = Vector(EncodeConfigBlock(saved));
  bytes.push_back(0xFF);  // bytes after the block are not read
  WriteFile(bytes);
  EXPECT_TRUE(ReadConfiguration(start_dir_));
  EXPECT_FALSE(ErrorFlag);
  EXPECT_EQ(Config.unit_code, 1);
  EXPECT_EQ(Config.font_file, "SAVED.FNT");
  // The rotate_angle of 1.0 saved in the file comes back as pi/2, and the check below finds it at
  // byte offset 30 of the encoded block in Real48 form.
  EXPECT_EQ(Config.rotate_angle.value, Real48(std::numbers::pi / 2).value);
  const ConfigBytes now = EncodeConfigBlock(Config);
  const Real48Bytes half_pi = DoubleToReal48(std::numbers::pi / 2);
  EXPECT_TRUE(std::equal(half_pi.begin(), half_pi.end(), now.begin() + 30));
}

TEST_F(ConfigFile, WriteThenReadRoundTrips) {
  Config.unit_code = 4;
  Config.text_height = 2.5;
  Config.toggles[TOGGLE_COORD] = 1;
  Config.printer_codes[PRINTER_RASTER][PRINTER_HIGH] = "\x1B*t600R";
  // The block is 978 bytes, so a result of exactly 978 shows the 2000-byte file was replaced and
  // not overwritten in place. The single directory entry checked below shows no temporary file was
  // left behind.
  WriteFile(std::vector<uint8_t>(2000, 0xEE));  // an older, longer file is replaced
  ASSERT_TRUE(WriteConfiguration(start_dir_));
  EXPECT_FALSE(ErrorFlag);
  const std::vector<uint8_t> file = ReadFile();
  ASSERT_EQ(file.size(), 978u);
  EXPECT_EQ(file[0], 0x94);
  EXPECT_EQ(file[1], 0x00);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  const ConfigBytes written = EncodeConfigBlock(Config);
  ResetConfig();
  ASSERT_TRUE(ReadConfiguration(start_dir_));
  EXPECT_EQ(EncodeConfigBlock(Config), written);
  EXPECT_EQ(Config.unit_code, 4);
  EXPECT_EQ(Config.printer_codes[PRINTER_RASTER][PRINTER_HIGH], "\x1B*t600R");
}

TEST_F(ConfigFile, FailedWriteKeepsTheOldFile) {
  const std::vector<uint8_t> old(978, 0x11);
  WriteFile(old);
  Config.unit_code = 2;
  // Making the temporary file's creation fail must leave the old bytes untouched. The fault is
  // cleared right after the call so it cannot reach the later steps.
  platform::InjectedFileFaults.create = ENOSPC;  // the temporary file cannot be created
  EXPECT_FALSE(WriteConfiguration(start_dir_));
  platform::InjectedFileFaults = {};
  EXPECT_TRUE(ErrorFlag);
  EXPECT_EQ(ReadFile(), old);

  ClearErrorFlag();
  // A start directory that does not exist also fails and sets the flag.
  EXPECT_FALSE(WriteConfiguration(start_dir_ + "no-such-directory/"));
  EXPECT_TRUE(ErrorFlag);
}

// The settings read from the file are put into force: the mode's pixel aspect (GLOBAL DEFAULTS
// ASPECT) unless it is no positive number, and FEET for a damaged unit code.
TEST(ApplyConfiguration, PutsTheSettingsIntoForce) {
  struct Case {
    double aspect;
    double expected;
  };
  // A positive aspect of 2.0 is taken, while 0.0 and -3.0 leave the 1.1 that InitView set. ScaleY
  // follows as the Real48 reciprocal of the aspect in force. unit_code 42 is no valid code and
  // becomes 6.
  for (const Case& c : {Case{2.0, 2.0}, Case{0.0, 1.1}, Case{-3.0, 1.1}}) {
    SCOPED_TRACE(c.aspect);
    // Display, view and config state are reset before each case and after the loop, so no case
    // sees another's display mode or view.
    ResetAllState();
    ASSERT_TRUE(SetupDisplay(SCREEN_VGA));
    InitView(1.1);
    Config.display_aspect[SCREEN_VGA - 1] = c.aspect;
    Config.unit_code = 42;
    ApplyConfiguration();
    EXPECT_EQ(View.Aspect, Real48(c.expected));
    EXPECT_EQ(View.ScaleY, Real48(1.0 / Real48(c.expected)));
    EXPECT_EQ(Config.unit_code, 6);
  }
  ResetAllState();
}

}  // namespace
