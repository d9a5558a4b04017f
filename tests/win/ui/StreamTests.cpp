// File and resource streams: failures are framework errors that name the
// file and give the system's reason.
#include <gtest/gtest.h>

#include <functional>

#include "ui/Exception.h"
#include "ui/Streams.h"
#include "ui/Text.h"

namespace {

// The path Windows returns ends in a backslash, so a file name can be appended directly.
std::wstring TempDir() {
    wchar_t buffer[MAX_PATH];
    GetTempPathW(MAX_PATH, buffer);
    return buffer;
}

bool Contains(const std::wstring& text, const std::wstring& part) {
    return text.find(part) != std::wstring::npos;
}

TEST(StreamTest, WritesReadsSeeksAndMeasuresAFile) {
    std::wstring name = TempDir() + L"ui 스트림 시험.bin";
    {
        // The inner block ends the writer's life before the same file is opened for reading.
        ui::FileStream out(name, ui::FileMode::Create);
        out.Write("abcdefgh", 8);
        EXPECT_EQ(out.Size(), 8);
    }
    ui::FileStream in(name, ui::FileMode::OpenRead);
    EXPECT_EQ(in.Size(), 8);
    EXPECT_EQ(in.Seek(3, ui::SeekOrigin::Begin), 3);
    // The buffer is zeroed so the bytes read form a terminated string. From offset 3 of 8, a
    // request for 16 bytes gets the remaining 5.
    char buffer[16] = {};
    EXPECT_EQ(in.Read(buffer, sizeof buffer), 5u);
    EXPECT_STREQ(buffer, "defgh");
    EXPECT_EQ(in.Read(buffer, sizeof buffer), 0u) << "no bytes at the end";
    EXPECT_EQ(in.Seek(-2, ui::SeekOrigin::End), 6);
    // The position is 6, so two bytes are left. Read would return a short count, but ReadBuffer
    // must deliver all three or throw.
    EXPECT_THROW(in.ReadBuffer(buffer, 3), ui::ReadError);
    DeleteFileW(name.c_str());
}

TEST(StreamTest, ErrorsNameTheFileAndTheSystemsReason) {
    std::wstring missing = TempDir() + L"없는 파일.swf";
    // Here the folder is missing, not just the file, which Windows reports with a different code.
    std::wstring noFolder = TempDir() + L"없는 폴더\\새 파일.scr";
    struct Case {
        const char* what;
        // The stream is opened only when the action is called, inside the try block below.
        std::function<void()> action;
        std::wstring file;
        DWORD code;
    };
    const Case cases[] = {
        {"open a missing file", [&] { ui::FileStream s(missing, ui::FileMode::OpenRead); }, missing,
         ERROR_FILE_NOT_FOUND},
        {"create in a missing folder", [&] { ui::FileStream s(noFolder, ui::FileMode::Create); },
         noFolder, ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.action();
            // Records the failure without leaving the loop, so the other case still runs.
            ADD_FAILURE() << "no error";
        } catch (const ui::FileError& e) {
            EXPECT_EQ(e.FileName(), c.file);
            EXPECT_EQ(e.Code(), c.code);
            EXPECT_TRUE(Contains(e.Message(), c.file)) << ui::WideToUtf8(e.Message());
            // The expected reason is looked up from the code at run time, so the check holds in
            // any system language.
            EXPECT_TRUE(Contains(e.Message(), ui::SystemErrorText(c.code)));
            const ui::Exception& base = e;  // one framework type catches every error
            EXPECT_FALSE(base.Message().empty());
        }
    }
}

TEST(StreamTest, WritingToAFileOpenedForReadingNamesTheFile) {
    std::wstring name = TempDir() + L"읽기 전용.bin";
    { ui::FileStream create(name, ui::FileMode::Create); }
    // The empty file was created just above, so opening succeeds and the write alone can raise the
    // error.
    ui::FileStream in(name, ui::FileMode::OpenRead);
    try {
        in.Write("x", 1);
        ADD_FAILURE() << "no error";
    } catch (const ui::WriteError& e) {
        EXPECT_TRUE(Contains(e.Message(), name));
        EXPECT_TRUE(Contains(e.Message(), ui::SystemErrorText(e.Code())));
    }
    DeleteFileW(name.c_str());
}

TEST(StreamTest, AMissingResourceIsAFrameworkError) {
    // The null module handle stands for the running test program, which holds no resource of this
    // name.
    EXPECT_THROW(ui::ResourceStream(GetModuleHandleW(nullptr), L"SAVERSTUB", L"DATA"),
                 ui::ResourceError);
}

}  // namespace
