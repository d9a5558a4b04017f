/*
 * Builds the exceptions for failed system calls and failed assertions. Each constructor composes
 * its whole message and passes it down to the base, which keeps it in wide and UTF-8 form. File
 * errors also carry the file name and the system code, whose readable text comes from
 * SystemErrorText.
 */
#include "ui/Exception.h"

#include "ui/Text.h"

namespace ui {

// The conversion reads message_ because the parameter has been moved from; message_ must therefore
// be declared before utf8_.
Exception::Exception(std::wstring message)
    : message_(std::move(message)), utf8_(WideToUtf8(message_)) {}

SystemError::SystemError(std::wstring message, DWORD code)
    : Exception(std::move(message)), code_(code) {}

FileError::FileError(std::wstring message, std::wstring fileName, DWORD code)
    : SystemError(std::move(message), code), fileName_(std::move(fileName)) {}

FileOpenError::FileOpenError(const std::wstring& fileName, DWORD code)
    : FileError(L"Cannot open file \"" + fileName + L"\". " + SystemErrorText(code), fileName,
                code) {}

FileCreateError::FileCreateError(const std::wstring& fileName, DWORD code)
    : FileError(L"Cannot create file \"" + fileName + L"\". " + SystemErrorText(code), fileName,
                code) {}

ReadError::ReadError(const std::wstring& fileName, DWORD code)
    : FileError(L"Cannot read file \"" + fileName + L"\". " + SystemErrorText(code), fileName,
                code) {}

WriteError::WriteError(const std::wstring& fileName, DWORD code)
    : FileError(L"Cannot write file \"" + fileName + L"\". " + SystemErrorText(code), fileName,
                code) {}

AssertionError::AssertionError(const std::wstring& message, const std::wstring& file, int line)
    : Exception(message + L" (" + file + L", line " + std::to_wstring(line) + L")") {}

std::wstring SystemErrorText(DWORD code) {
    wchar_t* buffer = nullptr;
    // The system allocates the text and stores its address through the cast pointer, so LocalFree
    // must release it. Ignoring inserts matters because no arguments are passed.
    DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text;
    if (n != 0 && buffer != nullptr) text.assign(buffer, n);
    if (buffer != nullptr) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    // A code without a system text, say 99999, gives "System error 99999".
    if (text.empty()) text = L"System error " + std::to_wstring(code);
    return text;
}

void ThrowLastError(const std::wstring& what) {
    // Taken first, since building the strings could change the thread's last error.
    DWORD code = GetLastError();
    throw SystemError(what + L": " + SystemErrorText(code), code);
}

}  // namespace ui
