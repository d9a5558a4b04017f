// Waiting in a test that drives other programs: this thread's own messages
// keep flowing while it waits.
#pragma once

#include <windows.h>

#include <functional>

namespace wintest {

// Polls `condition`, pumping this thread's messages, until it holds or the
// timeout passes; returns whether it held.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs);

}  // namespace wintest
