// The output routine of plots and prints.
#include "output/plot_port.h"

#include "database/config_block.h"
#include "database/error_flag.h"
#include "graphics/display.h"
#include "graphics/render.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace {

// LPT2, COM1 and COM2 map to their own ports; every other value, LPT1 and FILE included, maps to
// LPT1.
platform::Port PlatformPort(int port) {
  switch (port) {
    case PORT_LPT2:
      return platform::Port::LPT2;
    case PORT_COM1:
      return platform::Port::COM1;
    case PORT_COM2:
      return platform::Port::COM2;
    default:
      return platform::Port::LPT1;
  }
}

// Only the first failure of an output is kept. Later errors neither replace the message nor set
// the error flag again.
void Fail(const std::string& error) {
  if (PlotOutput.failed) return;
  PlotOutput.failed = true;
  PlotOutput.error = error;
  SetErrorFlag();
}

// While the port waits for a pipe's reader: says so once, and lets Esc give up.
bool port_wait_shown = false;
// OpenPort calls this while it waits. The message appears only once per open because OpenOutput
// clears `port_wait_shown`.
bool CancelledWhileWaiting() {
  if (!port_wait_shown) {
    port_wait_shown = true;
    ShowPromptLine("Waiting for " + PortLabel(PlotOutput.port) + "... (Esc cancels)", 1);
    platform::Present();
  }
  return EscPressed();
}

}  // namespace

void ResetPlotOutput() {
  PlotOutput = PlotOutputState{};
}

bool SerialPort(int port) {
  return port == PORT_COM1 || port == PORT_COM2;
}

std::string PortLabel(int port) {
  if (port == PORT_FILE) return PlotOutput.file_name;
  return platform::PortName(PlatformPort(port));
}

bool OpenOutput(bool append) {
  PlotOutputState& o = PlotOutput;
  // A port number outside LPT1..FILE falls back to LPT1.
  o.port = Config.output_port >= PORT_LPT1 && Config.output_port <= PORT_FILE ? Config.output_port
                                                                              : PORT_LPT1;
  o.bytes.clear();
  o.capture = nullptr;
  o.append = append;
  o.failed = false;
  o.error.clear();
  // All per-job state is cleared first, so nothing from an earlier job, including its failure,
  // carries over.
  o.connection = platform::PortConnection{};
  if (o.port == PORT_FILE) {
    // The name is a plain file name of the start directory, never a path.
    const std::string& name = o.file_name;
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
      Fail("FILE: '" + name + "' is not a file name");
      return false;
    }
    // A FILE port opens nothing here. Bytes are collected in memory and written only by
    // CloseOutput.
    o.open = true;
    return true;
  }
  port_wait_shown = false;
  o.connection =
      platform::OpenPort(PlatformPort(o.port), Config.serial_params, CancelledWhileWaiting);
  // A negative descriptor means the port could not be opened, and the connection's own error text
  // is kept.
  if (o.connection.fd < 0) {
    Fail(o.connection.error);
    return false;
  }
  o.open = true;
  return true;
}

// Capture opens no port and no file; the port is recorded only so that SendString can apply the
// serial pause.
void OpenCapture(std::vector<uint8_t>* capture, int port) {
  PlotOutput.port = port;
  PlotOutput.capture = capture;
  PlotOutput.bytes.clear();
  PlotOutput.failed = false;
  PlotOutput.error.clear();
  PlotOutput.open = true;
}

bool CloseOutput() {
  PlotOutputState& o = PlotOutput;
  // Closing an output that is not open still reports an earlier failure, such as one from
  // OpenOutput.
  if (!o.open) return !o.failed;
  o.open = false;
  if (o.capture) {
    o.capture = nullptr;
    return !o.failed;
  }
  if (o.port != PORT_FILE) {
    if (!platform::ClosePort(&o.connection)) Fail(o.connection.error);
    return !o.failed;
  }
  // After a failure nothing is written, and any existing file is left untouched.
  if (o.failed) return false;
  const std::string path = platform::JoinPath(o.directory, o.file_name);
  std::vector<uint8_t> contents;
  // A directory of that name is left to the write, which refuses it and gives the cause.
  if (o.append && platform::FileExists(path) && !platform::IsDirectory(path) &&
      !platform::ReadWholeFile(path, &contents)) {
    Fail("FILE: cannot read " + o.file_name);
    return false;
  }
  contents.insert(contents.end(), o.bytes.begin(), o.bytes.end());
  o.bytes.clear();
  if (!platform::WriteFileReplacing(path, contents)) {
    // The name alone, as the OUTPUT dialog shows it: with the start directory the cause would
    // not fit the note's line.
    Fail("FILE: cannot write " + o.file_name + ": " + platform::LastWriteCause());
    return false;
  }
  return true;
}

void SendString(std::string_view text) {
  PlotOutputState& o = PlotOutput;
  // Text sent after a failure, or while nothing is open, is dropped without notice.
  if (!o.open || o.failed) return;
  const auto* data = reinterpret_cast<const uint8_t*>(text.data());
  if (o.capture) {
    o.capture->insert(o.capture->end(), data, data + text.size());
  } else if (o.port == PORT_FILE) {
    o.bytes.insert(o.bytes.end(), data, data + text.size());
  } else if (!platform::WritePort(&o.connection, {data, text.size()})) {
    Fail(o.connection.error);
    return;
  }
  // A serial port pauses after every string, and in capture mode as well when the recorded port is
  // serial.
  if (SerialPort(o.port)) platform::DelayMs(kSerialPauseMs);
}

void SendBlock(std::span<const uint8_t> bytes) {
  // The block goes out in kSendChunk pieces, each through SendString, so a serial port pauses
  // after every piece. A block two and a half chunks long makes three calls.
  for (size_t at = 0; at < bytes.size(); at += kSendChunk) {
    const size_t n = std::min<size_t>(kSendChunk, bytes.size() - at);
    SendString({reinterpret_cast<const char*>(bytes.data() + at), n});
  }
}
