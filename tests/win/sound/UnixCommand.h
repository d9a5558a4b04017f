// Linux programs (lame, pactl, parec) run from a Windows test under Wine.
// Wine starts a Linux program it is asked to, but hands back no process to
// wait on; the command leaves its exit status in a file, which the test
// waits for.
#pragma once

#include <optional>
#include <string>

namespace sound_test {

// Runs `command` with /bin/sh and waits for it; its exit status, or nothing
// when it could not start or did not end in time.
std::optional<int> RunUnixCommand(const std::string& command, unsigned timeoutMs);

// A Unix path of a scratch folder for this test program, made on first use.
std::string UnixScratchFolder();
// The Windows path of a Unix path (Wine maps Z: to /).
std::wstring WindowsPathOf(const std::string& unixPath);

// `text` quoted for the shell.
std::string ShellQuoted(const std::string& text);

}  // namespace sound_test
