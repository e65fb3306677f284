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
#include "interaction/file_browser.h"
#include "interaction/form_dialog.h"
#include "interaction/point_fixture.h"
#include "interaction/selection.h"
#include "interaction/status_lines.h"
#include "output/plot_commands.h"
#include "output/plot_port.h"
#include "output/printer.h"
#include "platform/files.h"
#include "platform/png_writer.h"
#include "platform/temp_directory.h"
#include "shell/config_file.h"
#include "shell/shell_commands.h"
#include "shell/shell_state.h"

namespace dialog_test {
namespace {

namespace fs = std::filesystem;
using platform::KEY_ENTER, platform::KEY_ESC;

class DiskFaultsTest : public PointTest {
 protected:
  void SetUp() override {
    PointTest::SetUp();
    Selection.get_window = GetWindow;
    Selection.get_point = GetPickPoint;
    Config.pick_window = true;  // window selection
    SetDrawingDirectory(dir_);
  }
  void TearDown() override {
    platform::InjectedFileFaults = {};
    PointTest::TearDown();
  }

  // The prompt line when the next question is asked, answered with its accept key.
  static void SeeAndAccept(std::string* seen) {
    Check([seen] { *seen = LastPrompt(); });
    Keys({'A'});
  }
  // The note shown (its title line, as the screen shows it), dismissed with a key.
  static void SeeNote(std::string* seen) {
    Check([seen] { *seen = ScreenText(1, FormDialog.panel.top, 80, true); });
    Keys({KEY_ENTER});
  }
  // A file named in the browser, taken with the browser's accept key.
  static void Choose(const std::string& name, uint16_t accept) {
    Keys({'N'});
    Type(name);
    Keys({KEY_ENTER, accept});
  }
  // A window round the drawing's last object (the circle at 20,10), then Esc ends the selection:
  // the last object stays last, so the store keeps its order.
  static void SelectTheCircle() {
    PickWindow();
    Keys({KEY_ESC});
  }
  // The two corners of a window round the circle.
  static void PickWindow() {
    MoveTo(15, Height() - 5);
    Keys({KEY_ENTER});
    MoveTo(25, Height() - 15);
    Keys({KEY_ENTER});
  }

  TempDirectory temp_;
  const std::string dir_ = temp_.path;  // ends with "/"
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
  // A command also raises the error flag; a writer of the platform only returns the message.
  bool error_flag = true;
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
      {"PLOT GO printing to FILE", "PRINT.PRN",
       [](const std::string& dir, bool) {
         std::string seen;
         Config.output_port = PORT_FILE;
         Config.plot_device = DEVICE_EPSONFX;
         PlotOutput.directory = dir;
         PlotOutput.file_name = "PRINT.PRN";
         Keys({'P'});  // PRINTER READY ?
         SeeNote(&seen);
         PlotGoCommand();
         return seen;
       }},
      {"PLOT EJECT to FILE, which adds to the file", "PLOT.PRN",
       [](const std::string& dir, bool) {
         std::string seen;
         Config.output_port = PORT_FILE;
         PlotOutput.directory = dir;
         PlotOutput.file_name = "PLOT.PRN";
         SeeNote(&seen);
         PlotEjectCommand();
         return seen;
       }},
      {"FILE/XTRACT DWG", "PART.VLX",
       [](const std::string&, bool directory) {
         std::string seen;
         Choose("PART", 'X');
         SelectTheCircle();
         Type("0,0");  // the reference point
         Keys({KEY_ENTER});
         if (!directory) Keys({'R'});
         SeeAndAccept(&seen);
         ExtractDrawingCommand();
         return seen;
       }},
      {"FILE/XTRACT PIC", "PART.PIC",
       [](const std::string&, bool directory) {
         std::string seen;
         Choose("PART", 'X');
         if (!directory) Keys({'R'});
         SeeNote(&seen);
         ExportPicCommand();
         return seen;
       }},
      {"FILE/XTRACT BSAVE", "PART.SCR",
       [](const std::string&, bool) {
         std::string seen;
         Choose("PART", 'X');
         PickWindow();
         SeeAndAccept(&seen);
         ExportScreenWindowCommand();
         return seen;
       }},
      {"FILE/XTRACT DXF", "PART.DXF",
       [](const std::string&, bool directory) {
         std::string seen;
         Choose("PART", 'X');
         SelectTheCircle();
         if (!directory) Keys({'R'});
         SeeAndAccept(&seen);
         ExportDxfCommand();
         return seen;
       }},
      {"a PNG picture (render, print preview, snap)", "PICTURE.PNG",
       [](const std::string& dir, bool) {
         const uint8_t rgb[2 * 2 * 3] = {0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0};
         std::string error;
         EXPECT_FALSE(platform::WritePngRgb(dir + "PICTURE.PNG", rgb, 2, 2, &error));
         return error;
       },
       false},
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
      ObjectRecord* circle = NewObject(OBJ_CIRCLE);
      circle->Xr = 20;
      circle->Yr = 10;
      circle->A = 2;
      const std::string drawing = StoreAsText();
      ClearErrorFlag();
      platform::InjectedFileFaults = fault.faults;
      const std::string seen = writer.run(dir_, fault.directory);
      platform::InjectedFileFaults = {};

      EXPECT_NE(seen.find(writer.file), std::string::npos) << seen;
      EXPECT_NE(seen.find(fault.cause), std::string::npos) << seen;
      EXPECT_EQ(ErrorFlag, writer.error_flag);
      if (fault.directory) {
        EXPECT_TRUE(fs::is_directory(path));
      } else {
        EXPECT_EQ(Contents(path), "the old file, which must stay whole");
      }
      EXPECT_EQ(TemporaryFilesIn(platform::DirectoryOf(path)), 0);
      EXPECT_EQ(StoreAsText(), drawing);
      script.steps.clear();
    }
  }
}

}  // namespace
}  // namespace dialog_test
