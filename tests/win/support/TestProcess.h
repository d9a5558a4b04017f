// A program started by a test; ended if still running when it goes out of
// scope.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace wintest {

class Program {
public:
    // extraEnvironment: "NAME=value" pairs added to this process's environment.
    Program(const std::wstring& path, const std::wstring& arguments,
            const std::vector<std::wstring>& extraEnvironment = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    DWORD Id() const { return process_.dwProcessId; }
    bool Running() const;
    // Waits for the end, pumping this thread's messages; false on timeout.
    bool WaitForExit(DWORD timeoutMs);
    DWORD ExitCode() const;

private:
    PROCESS_INFORMATION process_{};
};

}  // namespace wintest
