// The output ports: device paths, the serial line set-up and all-or-error writes.
#include "platform/ports.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/platform.h"

namespace platform {

namespace {

struct PortInfo {
  const char* name;
  const char* device;
};

constexpr PortInfo kPorts[] = {
    {"LPT1", "/dev/lp0"},   {"LPT2", "/dev/lp1"},   {"LPT3", "/dev/lp2"},
    {"COM1", "/dev/ttyS0"}, {"COM2", "/dev/ttyS1"},
};

const PortInfo& Info(Port port) {
  return kPorts[static_cast<int>(port)];
}

std::string EnvironmentPath(Port port) {
  return EnvironmentValue(("QUENZEL_" + std::string(Info(port).name)).c_str());
}

bool IsSerial(Port port) {
  return port == Port::COM1 || port == Port::COM2;
}

// Records the failure of `what` with the system's reason (errno).
bool Fail(PortConnection* connection, const char* what) {
  connection->error = std::string(PortName(connection->port)) + " (" + connection->path +
                      "): " + what + ": " + std::strerror(errno);
  return false;
}

speed_t SpeedConstant(int baud) {
  switch (baud) {
    case 110:
      return B110;
    case 150:
      return B150;
    case 300:
      return B300;
    case 600:
      return B600;
    case 1200:
      return B1200;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    default:
      return B9600;
  }
}

bool SetUpSerialLine(int fd, const SerialSettings& line) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return false;
  cfmakeraw(&t);
  if (cfsetispeed(&t, SpeedConstant(line.baud)) != 0 ||
      cfsetospeed(&t, SpeedConstant(line.baud)) != 0) {
    return false;
  }
  constexpr tcflag_t kDataBits[] = {CS5, CS6, CS7, CS8};
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  t.c_cflag |= CLOCAL | CREAD | kDataBits[line.data_bits - 5];
  if (line.parity != Parity::NONE) t.c_cflag |= PARENB;
  if (line.parity == Parity::ODD) t.c_cflag |= PARODD;
  if (line.stop_bits == 2) t.c_cflag |= CSTOPB;
  t.c_iflag &= ~(IXON | IXOFF | IXANY);
  return tcsetattr(fd, TCSANOW, &t) == 0;
}

bool IsPipe(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

}  // namespace

const char* PortName(Port port) {
  return Info(port).name;
}

std::string PortPath(Port port) {
  const std::string path = EnvironmentPath(port);
  return path.empty() ? Info(port).device : path;
}

SerialSettings DecodeSerialByte(uint8_t byte) {
  constexpr int kBaud[] = {110, 150, 300, 600, 1200, 2400, 4800, 9600};
  SerialSettings line{};
  line.baud = kBaud[byte >> 5];
  line.parity = !(byte & 0x08) ? Parity::NONE : (byte & 0x10) ? Parity::EVEN : Parity::ODD;
  line.stop_bits = (byte & 0x04) ? 2 : 1;
  line.data_bits = 5 + (byte & 0x03);
  return line;
}

PortConnection OpenPort(Port port, uint8_t serial_byte, bool (*cancelled)()) {
  PortConnection connection;
  connection.port = port;
  connection.path = PortPath(port);
  // Only a path from the environment may be a plain file to create; a missing device is an
  // error, not a file to make in /dev.
  int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC;
  if (!EnvironmentPath(port).empty()) flags |= O_CREAT | O_APPEND;
  // Not blocking: a serial device may wait for the carrier (the line is set to ignore it
  // afterwards), and a pipe waits for its reader, maybe for ever. A printer device keeps the
  // checks (paper, on line) its driver makes at a blocking open.
  if (IsSerial(port) || IsPipe(connection.path)) flags |= O_NONBLOCK;
  if (!MayWriteAt(connection.path)) {
    errno = EACCES;
    Fail(&connection, "cannot open");
    return connection;
  }
  int fd = open(connection.path.c_str(), flags, 0666);
  for (int tries = 1; fd < 0 && errno == ENXIO && IsPipe(connection.path); ++tries) {
    // ENXIO: the pipe has no reader yet.
    if (tries >= kPortReaderTries) {
      errno = ENXIO;
      connection.error =
          std::string(PortName(port)) + " (" + connection.path + "): nothing reads from the pipe";
      return connection;
    }
    if (cancelled && cancelled()) {
      connection.error = std::string(PortName(port)) + " (" + connection.path +
                         "): cancelled while waiting for a reader";
      return connection;
    }
    DelayMs(kPortReaderPauseMs);
    fd = open(connection.path.c_str(), flags, 0666);
  }
  if (fd < 0) {
    Fail(&connection, "cannot open");
    return connection;
  }
  connection.fd = fd;
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) connection.file_start = st.st_size;
  if (IsSerial(port) && isatty(fd)) {
    if (!SetUpSerialLine(fd, DecodeSerialByte(serial_byte))) {
      Fail(&connection, "cannot set up the line");
      close(fd);
      connection.fd = -1;
      return connection;
    }
  }
  // The job's writes wait for the device as they always did.
  if (flags & O_NONBLOCK) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return connection;
}

bool WritePort(PortConnection* connection, std::span<const uint8_t> bytes) {
  if (connection->fd < 0) {
    errno = EBADF;
    return Fail(connection, "not open");
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(connection->fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      Fail(connection, "cannot write");
      if (connection->file_start >= 0) {
        const bool back = ftruncate(connection->fd, connection->file_start) == 0;
        connection->error +=
            back ? "; the file is back to its " + std::to_string(connection->file_start) + " bytes"
                 : "; the file keeps a part of the job";
      }
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool ClosePort(PortConnection* connection) {
  if (connection->fd < 0) return true;
  const int result = close(connection->fd);
  connection->fd = -1;
  return result == 0 || Fail(connection, "cannot close");
}

}  // namespace platform
