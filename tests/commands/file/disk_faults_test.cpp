// Every writer of the program when the disk fills up part way, the place is read-only or a
// directory has the file's name: the old file stays whole, the user is told the file and the
// cause, and the drawing in memory is untouched.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "commands/file/drawing_file_commands.h"
#include "commands/file/interchange_commands.h"
#include "commands/symbol/font_commands.h"
#include "database/config_block.h"
#include "database/error_flag.h"
#include "database/object_dump.h"
#include "database/object_store.h"
#include "interaction/dialog_fixture.h"
#include "interaction/file_browser.h"
#include "interaction/status_lines.h"
#include "output/plot_port.h"
#include "platform/files.h"
#include "shell/config_file.h"
#include "shell/shell_commands.h"
#include "shell/shell_state.h"

namespace dialog_test {
namespace {

namespace fs = std::filesystem;
using platform::KEY_ENTER;

class DiskFaultsTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    SizeObjectStore();
    char pattern[] = "/tmp/quenzel-faults-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = std::string(pattern) + "/";
    SetDrawingDirectory(dir_);
  }
  void TearDown() override {
    platform::InjectedFileFaults = {};
    fs::remove_all(dir_);
    DialogTest::TearDown();
  }

  // The prompt line when the next question is asked, answered with its accept key.
  static void SeeAndAccept(std::string* seen) {
    Check([seen] { *seen = LastPrompt(); });
    Keys({'A'});
  }

  std::string dir_;
};

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Writer {
  const char* what;
  const char* file;
  // Runs the writer over an existing file (or a directory of that name); returns what the user
  // was shown.
  std::function<std::string(const std::string& dir, bool directory)> run;
};

TEST_F(DiskFaultsTest, EveryWriterKeepsTheOldFileAndSaysWhy) {
  const std::vector<Writer> writers = {
      {"FILE SAVE", "PLAN.VLX",
       [](const std::string&, bool directory) {
         std::string seen;
         Keys({'N'});
         Type("PLAN");
         Keys({KEY_ENTER, 'S'});
         if (!directory) Keys({'R'});  // replace the file that is there
         SeeAndAccept(&seen);
         SaveDrawingCommand();
         return seen;
       }},
      {"FILE CONFIG", "quenzel.cfg",
       [](const std::string& dir, bool) {
         std::string seen;
         Shell.StartDirectory = dir;
         SeeAndAccept(&seen);
         SaveConfiguration();
         return seen;
       }},
      {"SYMBOL/FONT WRITE", "F.FNT",
       [](const std::string& dir, bool) {
         std::string seen;
         SeeAndAccept(&seen);
         WriteFontFile(dir + "F.FNT");
         return seen;
       }},
      {"PLOT GO to FILE", "PLOT.PRN",
       [](const std::string& dir, bool) {
         Config.output_port = PORT_FILE;
         PlotOutput.directory = dir;
         PlotOutput.file_name = "PLOT.PRN";
         EXPECT_TRUE(OpenOutput());
         SendString("IN;SP1;PU0,0;PD100,100;");
         CloseOutput();
         return PlotOutput.error;
       }},
  };
  struct Fault {
    const char* what;
    platform::FileFaults faults;
    bool directory;  // a directory has the file's name
    const char* cause;
  };
  const Fault faults[] = {
      {"the disk full after 10 bytes", {0, ENOSPC, 10, 0}, false, "No space left on device"},
      {"the disk full after 10 bytes, written in place",
       {EACCES, ENOSPC, 10, 0},
       false,
       "No space left on device"},
      {"a read-only file system", {EROFS, 0, 0, EROFS}, false, "Read-only file system"},
      {"a directory of that name", {}, true, "Is a directory"},
  };
  for (const Writer& writer : writers) {
    for (const Fault& fault : faults) {
      SCOPED_TRACE(std::string(writer.what) + ", " + fault.what);
      const std::string path = dir_ + writer.file;
      fs::remove_all(path);
      if (fault.directory) {
        fs::create_directory(path);
      } else {
        std::ofstream(path) << "the old file, which must stay whole";
      }
      FreeStoreObjects();
      NewObject(OBJ_LINE)->DX = 5;
      NewObject(OBJ_CIRCLE)->A = 2;
      const std::string drawing = StoreAsText();
      ClearErrorFlag();
      platform::InjectedFileFaults = fault.faults;
      const std::string seen = writer.run(dir_, fault.directory);
      platform::InjectedFileFaults = {};

      EXPECT_NE(seen.find(writer.file), std::string::npos) << seen;
      EXPECT_NE(seen.find(fault.cause), std::string::npos) << seen;
      EXPECT_TRUE(ErrorFlag);
      if (fault.directory) {
        EXPECT_TRUE(fs::is_directory(path));
      } else {
        EXPECT_EQ(Contents(path), "the old file, which must stay whole");
      }
      EXPECT_FALSE(fs::exists(path + ".tmp"));
      EXPECT_EQ(StoreAsText(), drawing);
      script.steps.clear();
    }
  }
}

}  // namespace
}  // namespace dialog_test
