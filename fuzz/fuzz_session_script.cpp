// The session-script parser of `quenzel-cli play`: any text is parsed or refused with a message.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/scripted/session_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SessionScript script;
  std::string error;
  const bool ok = ParseSessionScript(std::string(reinterpret_cast<const char*>(data), size),
                                     "fuzz.qks", &script, &error);
  if (!ok && error.empty()) __builtin_trap();  // a refusal always says why
  return 0;
}
