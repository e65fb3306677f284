// Reading and writing quenzel.cfg through the platform's file door.
#include "shell/config_file.h"

#include <vector>

#include "database/error_flag.h"
#include "platform/files.h"

bool ReadConfiguration(const std::string& start_dir) {
  bool taken = false;
  std::vector<uint8_t> bytes;
  // A file that cannot be read skips the switch entirely and keeps Config and the error flag as
  // they were.
  if (platform::ReadWholeFile(start_dir + kConfigFileName, &bytes)) {
    switch (TakeConfigFile(bytes, &Config)) {
      case CONFIG_FILE_TAKEN:
        taken = true;
        break;
      case CONFIG_FILE_DAMAGED:
        SetErrorFlag();
        break;
      case CONFIG_FILE_FOREIGN:
        break;
    }
  }
  // This runs on every path, including a missing or damaged file.
  ResetRotateAngle(&Config);
  return taken;
}

bool WriteConfiguration(const std::string& start_dir, bool* opened) {
  const ConfigBytes bytes = EncodeConfigBlock(Config);
  // Only a failed write reaches SetErrorFlag; *opened is filled by WriteFileReplacing.
  if (platform::WriteFileReplacing(start_dir + kConfigFileName, bytes, opened)) return true;
  SetErrorFlag();
  return false;
}
