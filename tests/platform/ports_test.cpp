// The output ports: paths from the environment, plain files standing in for devices, and the
// serial parameter byte.
#include "platform/ports.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/temp_directory.h"

namespace {

using platform::Parity;
using platform::Port;

TEST(SerialByte, Decoding) {
  struct Case {
    uint8_t byte;
    platform::SerialSettings line;
  };
  const Case cases[] = {
      {0xBA, {2400, Parity::EVEN, 1, 7}},  // the serial dialog's COM2 example
      {0xE7, {9600, Parity::NONE, 2, 8}},  // the default
      {0x00, {110, Parity::NONE, 1, 5}},  {0x2B, {150, Parity::ODD, 1, 8}},
      {0x52, {300, Parity::NONE, 1, 7}},  // parity bits 10: none
      {0x7D, {600, Parity::EVEN, 2, 6}},  {0x83, {1200, Parity::NONE, 1, 8}},
      {0xDE, {4800, Parity::EVEN, 2, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(platform::DecodeSerialByte(c.byte), c.line);
  }
}

class PortsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) unsetenv(name);
  }
  void TearDown() override {
    for (const char* name : kVariables) unsetenv(name);
  }
  std::vector<uint8_t> Contents(const std::string& name) const {
    std::vector<uint8_t> bytes;
    platform::ReadWholeFile(dir_ + name, &bytes);
    return bytes;
  }

  static constexpr const char* kVariables[] = {"QUENZEL_LPT1", "QUENZEL_LPT2", "QUENZEL_LPT3",
                                               "QUENZEL_COM1", "QUENZEL_COM2"};
  TempDirectory temp_;
  const std::string dir_ = temp_.path;
};

TEST_F(PortsTest, DevicePathsAndTheirOverrides) {
  struct Case {
    Port port;
    const char* name;
    const char* device;
  };
  const Case cases[] = {
      {Port::LPT1, "LPT1", "/dev/lp0"},   {Port::LPT2, "LPT2", "/dev/lp1"},
      {Port::LPT3, "LPT3", "/dev/lp2"},   {Port::COM1, "COM1", "/dev/ttyS0"},
      {Port::COM2, "COM2", "/dev/ttyS1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(platform::PortName(c.port), c.name);
    EXPECT_EQ(platform::PortPath(c.port), c.device);
    const std::string variable = std::string("QUENZEL_") + c.name;
    setenv(variable.c_str(), "", 1);  // empty: the device still
    EXPECT_EQ(platform::PortPath(c.port), c.device);
    setenv(variable.c_str(), (dir_ + c.name).c_str(), 1);
    EXPECT_EQ(platform::PortPath(c.port), dir_ + c.name);
  }
}

TEST_F(PortsTest, PlainFilesAreCreatedAndAppendedTo) {
  for (Port port : {Port::LPT2, Port::COM1}) {
    const std::string name = platform::PortName(port);
    SCOPED_TRACE(name);
    setenv(("QUENZEL_" + name).c_str(), (dir_ + name).c_str(), 1);
    // A serial port that is no terminal takes the bytes without a line set-up.
    platform::PortConnection first = platform::OpenPort(port, 0xBA);
    ASSERT_GE(first.fd, 0) << first.error;
    EXPECT_TRUE(platform::WritePort(&first, std::vector<uint8_t>{'I', 'N', ';'}));
    EXPECT_TRUE(platform::ClosePort(&first));
    EXPECT_EQ(first.fd, -1);
    platform::PortConnection second = platform::OpenPort(port, 0xBA);
    const std::vector<uint8_t> form_feed = {12};
    EXPECT_TRUE(platform::WritePort(&second, form_feed));
    EXPECT_TRUE(platform::ClosePort(&second));
    EXPECT_EQ(Contents(name), (std::vector<uint8_t>{'I', 'N', ';', 12}));
  }
}

TEST_F(PortsTest, FailuresNameThePortAndThePath) {
  const std::string path = dir_ + "no/such/dir/plot";
  setenv("QUENZEL_COM2", path.c_str(), 1);
  platform::PortConnection connection = platform::OpenPort(Port::COM2, 0xE7);
  EXPECT_EQ(connection.fd, -1);
  EXPECT_NE(connection.error.find("COM2"), std::string::npos) << connection.error;
  EXPECT_NE(connection.error.find(path), std::string::npos) << connection.error;

  connection.error.clear();
  EXPECT_FALSE(platform::WritePort(&connection, std::vector<uint8_t>{1}));
  EXPECT_NE(connection.error.find("COM2"), std::string::npos) << connection.error;
  EXPECT_TRUE(platform::ClosePort(&connection));  // nothing to close

  // A default device that does not exist is not created.
  if (!platform::FileExists("/dev/lp2")) {
    const platform::PortConnection lpt3 = platform::OpenPort(Port::LPT3, 0);
    EXPECT_EQ(lpt3.fd, -1);
    EXPECT_NE(lpt3.error.find("LPT3 (/dev/lp2)"), std::string::npos) << lpt3.error;
    EXPECT_FALSE(platform::FileExists("/dev/lp2"));
  }
}

// A plain file that fills up during a job (here the file size limit stands for a full disk) is
// cut back to what it held before the job, and the error says so; a job that fits stays.
TEST_F(PortsTest, AFailedWritePutsAPlainFileBack) {
  const std::string path = dir_ + "LPT1";
  setenv("QUENZEL_LPT1", path.c_str(), 1);
  const std::vector<uint8_t> old = {'o', 'l', 'd', ' ', 'j', 'o', 'b', '\f'};
  {
    platform::PortConnection first = platform::OpenPort(Port::LPT1, 0);
    ASSERT_TRUE(platform::WritePort(&first, old)) << first.error;
    ASSERT_TRUE(platform::ClosePort(&first));
  }
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = old.size() + 10;  // room for ten more bytes
  const auto previous = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  platform::PortConnection job = platform::OpenPort(Port::LPT1, 0);
  const bool first_part = platform::WritePort(&job, std::vector<uint8_t>(6, 'a'));
  const bool second_part = platform::WritePort(&job, std::vector<uint8_t>(100, 'b'));
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  EXPECT_TRUE(platform::ClosePort(&job));
  EXPECT_TRUE(first_part);
  EXPECT_FALSE(second_part);
  EXPECT_NE(job.error.find("LPT1"), std::string::npos) << job.error;
  EXPECT_NE(job.error.find("the file is back to its 8 bytes"), std::string::npos) << job.error;
  EXPECT_EQ(Contents("LPT1"), old);
}

// Opens a pipe for reading after `seconds` unless dismissed first, so that an open that waits for
// a reader ends even where it would wait for ever, and the test fails instead of hanging.
class PipeWatchdog {
 public:
  PipeWatchdog(const std::string& pipe, int seconds)
      : thread_([this, pipe, seconds] {
          const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
          while (!done_ && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
          if (!done_) fd_ = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        }) {}
  ~PipeWatchdog() {
    done_ = true;
    thread_.join();
    if (fd_ >= 0) close(fd_);
  }

 private:
  std::atomic<bool> done_{false};
  int fd_ = -1;
  std::thread thread_;
};

// Counts the questions OpenPort asks while it waits for the pipe's reader; gives up at the
// question `cancel_at`, and opens a reader at the question `reader_at` (0: never).
struct WaitScript {
  std::string pipe;
  int asked = 0, cancel_at = 0, reader_at = 0;
  int reader = -1;
};
WaitScript wait_script;
bool CancelledWhileWaiting() {
  WaitScript& w = wait_script;
  ++w.asked;
  if (w.asked == w.reader_at) w.reader = open(w.pipe.c_str(), O_RDONLY | O_NONBLOCK);
  return w.asked == w.cancel_at;
}

// A port mapped to a pipe: nobody reads from it, the user gives up, or a reader comes while the
// open tries again. None of them waits for ever.
TEST_F(PortsTest, APipeWithoutAReaderIsAnErrorNotAHang) {
  const std::string pipe = dir_ + "PIPE";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  setenv("QUENZEL_LPT1", pipe.c_str(), 1);
  struct Case {
    const char* what;
    int cancel_at, reader_at;
    bool opened;
    const char* error;
    int asked;  // the questions asked
  };
  const Case cases[] = {
      {"nobody reads", 0, 0, false, "nothing reads from the pipe", platform::kPortReaderTries - 1},
      {"the user gives up", 2, 0, false, "cancelled while waiting for a reader", 2},
      {"a reader comes", 0, 3, true, "", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wait_script = WaitScript{pipe, 0, c.cancel_at, c.reader_at};
    PipeWatchdog watchdog(pipe, 20);
    platform::PortConnection connection = platform::OpenPort(Port::LPT1, 0, CancelledWhileWaiting);
    EXPECT_EQ(connection.fd >= 0, c.opened) << connection.error;
    EXPECT_EQ(wait_script.asked, c.asked);
    if (c.opened) {
      // The job's writes wait for the reader as a device's do.
      EXPECT_EQ(fcntl(connection.fd, F_GETFL) & O_NONBLOCK, 0);
      EXPECT_TRUE(platform::WritePort(&connection, std::vector<uint8_t>{'I', 'N', ';'}));
      char got[8] = {};
      EXPECT_EQ(read(wait_script.reader, got, sizeof got), 3);
      EXPECT_STREQ(got, "IN;");
      EXPECT_TRUE(platform::ClosePort(&connection));
    } else {
      EXPECT_EQ(connection.error, "LPT1 (" + pipe + "): " + c.error);
    }
    if (wait_script.reader >= 0) close(wait_script.reader);
  }
}

}  // namespace
