/*
 * Keeps one process-wide SessionHooks, built on first use and reset by replacement.
 */
#include "platform/session_hooks.h"

namespace platform {

SessionHooks& Session() {
  static SessionHooks hooks;
  return hooks;
}

void ResetSessionHooks() {
  // Assigning a fresh object also drops whatever the old hooks captured.
  Session() = SessionHooks{};
}

}  // namespace platform
