// The scripted backend: headless, driven by a session script; time is virtual.
#pragma once

void InstallScriptedBackend();
