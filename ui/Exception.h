// The framework's errors. Every failure that the framework reports is one of
// these; a guarded block catches ui::Exception (or a narrower kind) and takes
// its fallback, anything else reaches Application's error box.
#pragma once

#include <windows.h>

#include <exception>
#include <string>

namespace ui {

class Exception : public std::exception {
public:
    explicit Exception(std::wstring message);
    const std::wstring& Message() const noexcept { return message_; }
    // UTF-8 form of Message().
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    std::wstring message_;
    std::string utf8_;
};

// A value could not be converted (text to number, a registry value of the wrong type).
class ConvertError : public Exception {
public:
    using Exception::Exception;
};

// A call into the system failed; the message carries the system's own reason.
class SystemError : public Exception {
public:
    SystemError(std::wstring message, DWORD code);
    DWORD Code() const noexcept { return code_; }

private:
    DWORD code_;
};

// File errors name the file and the system's reason.
class FileError : public SystemError {
public:
    FileError(std::wstring message, std::wstring fileName, DWORD code);
    const std::wstring& FileName() const noexcept { return fileName_; }

private:
    std::wstring fileName_;
};
class FileOpenError : public FileError {
public:
    FileOpenError(const std::wstring& fileName, DWORD code);
};
class FileCreateError : public FileError {
public:
    FileCreateError(const std::wstring& fileName, DWORD code);
};
class ReadError : public FileError {
public:
    ReadError(const std::wstring& fileName, DWORD code);
};
class WriteError : public FileError {
public:
    WriteError(const std::wstring& fileName, DWORD code);
};

class ResourceError : public Exception {
public:
    using Exception::Exception;
};

class RegistryError : public Exception {
public:
    using Exception::Exception;
};

// Message has the form "message (file, line N)".
class AssertionError : public Exception {
public:
    AssertionError(const std::wstring& message, const std::wstring& file, int line);
};

// The system's text for an error code (FormatMessage), without the trailing line break.
std::wstring SystemErrorText(DWORD code);

// Throws SystemError for GetLastError(), the message being what + ": " + the reason.
[[noreturn]] void ThrowLastError(const std::wstring& what);

}  // namespace ui

// Raises ui::AssertionError naming this source position when cond is false.
#define UI_ASSERT(cond, message)                                                    \
    do {                                                                            \
        if (!(cond)) throw ::ui::AssertionError((message), L"" __FILE__, __LINE__); \
    } while (0)
