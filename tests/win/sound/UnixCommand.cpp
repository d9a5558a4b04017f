#include "UnixCommand.h"

#include <windows.h>

#include <fstream>

#include "support/Waiting.h"

namespace sound_test {

namespace {

bool FileExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// One argument of a Windows command line, as the C runtime splits it:
// backslashes count only before a quote.
std::wstring QuotedArgument(const std::string& text) {
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (char c : text) {
        if (c == '\\') {
            ++backslashes;
        } else {
            if (c == '"') out.append(backslashes + 1, L'\\');
            backslashes = 0;
        }
        out += wchar_t(static_cast<unsigned char>(c));
    }
    out.append(backslashes, L'\\');
    return out + L"\"";
}

}  // namespace

std::string ShellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::wstring WindowsPathOf(const std::string& unixPath) {
    std::wstring out = L"Z:";
    for (char c : unixPath) out += c == '/' ? L'\\' : wchar_t(static_cast<unsigned char>(c));
    return out;
}

namespace {

bool StartUnixCommand(const std::string& command) {
    std::wstring line = L"Z:\\bin\\sh -c " + QuotedArgument(command);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(L"Z:\\bin\\sh", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return false;
    if (process.hProcess) CloseHandle(process.hProcess);
    if (process.hThread) CloseHandle(process.hThread);
    return true;
}

// The scratch folder, removed when the test program ends.
struct ScratchFolder {
    std::string path = "/tmp/tss-sound-tests-" + std::to_string(GetCurrentProcessId());
    ScratchFolder() { CreateDirectoryW(WindowsPathOf(path).c_str(), nullptr); }
    ~ScratchFolder() { StartUnixCommand("rm -rf " + ShellQuoted(path)); }
};

}  // namespace

std::string UnixScratchFolder() {
    static const ScratchFolder folder;
    return folder.path;
}

std::optional<int> RunUnixCommand(const std::string& command, unsigned timeoutMs) {
    static int counter = 0;
    std::string status = UnixScratchFolder() + "/status-" + std::to_string(++counter);
    // Written under another name first, so the file is whole once it is there.
    std::string script =
        "(" + command + "); echo $? > " + status + ".part && mv " + status + ".part " + status;
    if (!StartUnixCommand(script)) return std::nullopt;
    std::wstring statusPath = WindowsPathOf(status);
    if (!wintest::WaitUntil([&] { return FileExists(statusPath); }, timeoutMs)) return std::nullopt;
    std::ifstream in(std::string(statusPath.begin(), statusPath.end()));
    int code = -1;
    in >> code;
    DeleteFileW(statusPath.c_str());
    return code;
}

}  // namespace sound_test
