// The one output routine of plotting and printing: the bytes of a job go to the chosen port
// (LPT1, LPT2, COM1, COM2 through the platform's ports) or to a file in the start directory, or,
// for quenzel-cli and the tests, into a byte buffer.
//
// A FILE job is collected in memory and written when the job closes, through a temporary file
// renamed over the target, so a failed job never leaves a half-written file. A port job is
// written as it goes; the first failed write stops the sending and is kept as the job's error,
// which the caller shows. Calls the platform's ports, files, delays and the configuration.
//
// Owns PlotOutput (the output file's name, the port and the job in progress).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ports.h"

// Output ports as the configuration numbers them.
constexpr int PORT_LPT1 = 1, PORT_LPT2 = 2, PORT_COM1 = 3, PORT_COM2 = 4, PORT_FILE = 5;
// The longest output file name the OUTPUT dialog takes.
constexpr int kPlotFileNameMax = 9;
// The longest string sent in one piece; longer blocks are split.
constexpr int kSendChunk = 100;
// Pause after each string sent to a serial port (there is no handshake).
constexpr int kSerialPauseMs = 250;

struct PlotOutputState {
  std::string file_name = "PLOT.PRN";  // the FILE port's file, in the start directory
  std::string directory;               // the start directory ("" is the current one)
  // The job in progress.
  bool open = false;
  int port = PORT_LPT1;
  platform::PortConnection connection;
  std::vector<uint8_t> bytes;  // FILE and capture jobs: everything sent so far
  bool append = false;         // FILE: the job's bytes go after the file's present contents
  std::vector<uint8_t>* capture = nullptr;  // set: the job goes into this buffer
  bool failed = false;
  std::string error;  // after a failure: what failed, naming the port or the file
};
inline PlotOutputState PlotOutput;

// Back to the defaults (file name PLOT.PRN), no job open.
void ResetPlotOutput();

// Is the configured port (1..5) a serial one?
bool SerialPort(int port);
// "LPT1" .. "COM2", or the file name for FILE.
std::string PortLabel(int port);

// Opens the configured output port for a job; false, with PlotOutput.error naming the port, when
// it cannot be opened. With `append`, a FILE job adds to the file instead of replacing it.
bool OpenOutput(bool append = false);
// Starts a job that collects its bytes in *capture (quenzel-cli, tests); `port` only decides the
// serial pauses.
void OpenCapture(std::vector<uint8_t>* capture, int port = PORT_FILE);
// Ends the job: closes the port, or writes the FILE job's file. False when the job failed at any
// point (PlotOutput.error says what).
bool CloseOutput();

// Writes a string to the job; on a serial port a pause follows. Nothing once the job failed.
void SendString(std::string_view text);
// Raw bytes in strings of at most kSendChunk bytes.
void SendBlock(std::span<const uint8_t> bytes);
