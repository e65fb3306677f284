// The output ports of plotters and printers. The parallel ports LPT1..LPT3 and the serial ports
// COM1 and COM2 map to device paths (/dev/lp0, /dev/lp1, /dev/lp2, /dev/ttyS0, /dev/ttyS1), which
// the environment variables QUENZEL_LPT1 ... QUENZEL_COM2 override; those may also name plain
// files, which are then created when missing and appended to, so that a session's output can be
// kept and compared. A serial port that is a terminal device is set up from the serial parameter
// byte of the configuration.
//
// Owns no state: a job holds its own PortConnection.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform {

enum class Port { LPT1, LPT2, LPT3, COM1, COM2 };

// "LPT1" ... "COM2".
const char* PortName(Port port);
// Where the port writes: QUENZEL_<name> when it is set and not empty, else the default device.
std::string PortPath(Port port);

enum class Parity { NONE, ODD, EVEN };
struct SerialSettings {
  int baud;
  Parity parity;
  int stop_bits;
  int data_bits;
  bool operator==(const SerialSettings&) const = default;
};
// The line a serial parameter byte asks for: bits 7-5 the speed (0..7: 110, 150, 300, 600, 1200,
// 2400, 4800, 9600 baud), bits 4-3 the parity (x0 none, 01 odd, 11 even), bit 2 the stop bits
// (0 one, 1 two), bits 1-0 the data bits (00 five ... 10 seven, 11 eight).
SerialSettings DecodeSerialByte(uint8_t byte);

struct PortConnection {
  Port port = Port::LPT1;
  std::string path;   // where the bytes go
  int fd = -1;        // the open port; -1 when closed or not opened
  std::string error;  // after a failure: the port, its path and the reason, for the user
  // A plain file standing in for the device: its length when it was opened; -1 for a device.
  int64_t file_start = -1;
};

// How long OpenPort waits for a pipe's reader: tries, and the pause between two of them.
constexpr int kPortReaderTries = 50;
constexpr int kPortReaderPauseMs = 100;

// Opens the port for writing. A COM port that is a terminal is set to the line `serial_byte`
// asks for (raw bytes, no handshake). The open of a pipe or a serial port does not block: a port
// mapped to a pipe that nobody reads yet is tried again for about five seconds (kPortReaderTries
// pauses of kPortReaderPauseMs), asking `cancelled` (when given) between the tries, so that a
// reader that never comes is an error and the user may give up sooner. On failure the connection's
// fd is -1 and its error says why, naming the port and the path.
PortConnection OpenPort(Port port, uint8_t serial_byte, bool (*cancelled)() = nullptr);
// Writes all the bytes; false, with the error set, when the port is not open or a write fails.
// A plain file is then cut back to the length it had when it was opened, so that it keeps no
// part of the job (a full disk), and the error says whether that worked.
bool WritePort(PortConnection* connection, std::span<const uint8_t> bytes);
// Closes the port (nothing when it is not open); false, with the error set, when closing reports
// a failure (a file whose last bytes could not be written).
bool ClosePort(PortConnection* connection);

}  // namespace platform
