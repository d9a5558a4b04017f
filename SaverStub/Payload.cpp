#include "SaverStub/Payload.h"

#include <windows.h>

#include "SaverStub/frmMain.h"
#include "common/BlockCopy.h"
#include "common/PackageLayout.h"
#include "ui/CopyEnds.h"
#include "ui/Exception.h"
#include "ui/Handles.h"
#include "ui/ProgramFile.h"

std::wstring MakeTempFileName(const std::wstring& extension) {
    std::wstring result;
    wchar_t folder[MAX_PATH];
    wchar_t name[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    if (GetTempFileNameW(folder, L"~", 0, name) != 0) {
        result = name;
        size_t dot = result.rfind(L'.');
        size_t slash = result.find_last_of(L"\\/");
        if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash))
            result.erase(dot);
        result += extension;
    }
    return result;
}

void LoadPayload(TMainForm& window) {
    // Read access, no sharing; an open that fails makes every read fail and
    // so leaves the temporary file empty.
    ui::FileHandle program(CreateFileW(ui::ProgramFileName().c_str(), GENERIC_READ, 0, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER offset;
    offset.QuadPart = static_cast<LONGLONG>(tss::RuntimePayloadOffset);
    if (program) SetFilePointerEx(program.Get(), offset, nullptr, FILE_BEGIN);

    window.TempFileName = MakeTempFileName(L".tmp");
    ui::FileHandle temp(CreateFileW(window.TempFileName.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!temp) throw ui::FileCreateError(window.TempFileName, GetLastError());

    if (program) {
        // A read that fails counts as the end: the copy stops there.
        ui::FileSource source(program.Get(), L"", ui::ReadFailure::EndsCopy);
        ui::FileSink sink(temp.Get(), window.TempFileName);
        tss::copyInBlocks(source, sink);
    }
    program.Reset();
    temp.Reset();

    window.Flash->LoadMovie(0, window.TempFileName);
}
