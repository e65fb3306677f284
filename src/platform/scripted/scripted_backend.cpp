#include "platform/scripted/scripted_backend.h"

#include "platform/platform.h"

void InstallScriptedBackend() {}
