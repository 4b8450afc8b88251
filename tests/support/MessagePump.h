#pragma once
// Waiting while the calling thread's windows stay answered.

#include <windows.h>

#include <functional>

// Runs the calling thread's messages until done() is true or timeoutMs has passed;
// done()'s last answer.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs);
void PumpFor(DWORD ms);
