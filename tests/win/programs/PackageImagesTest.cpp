// Every package reader finds its payload at a fixed offset: the build pads
// each program image to exactly that size, and the builder embeds the padded
// images.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "common/PackageLayout.h"

namespace {

unsigned long long fileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

TEST(PackageImages, ImagesAreExactlyTheirPayloadOffsets) {
    std::wstring dir = TSS_WIN_BINARY_DIR;
    EXPECT_EQ(fileSize(dir + L"\\SaverStub\\SaverStub.exe"), tss::RuntimePayloadOffset);
    EXPECT_EQ(fileSize(dir + L"\\install\\Install.exe"), tss::InstallerPayloadOffset);
}

TEST(PackageImages, BuilderCarriesBothImagesAsDataResources) {
    std::wstring builder = std::wstring(TSS_WIN_BINARY_DIR) + L"\\builder\\TamberScreenSaver.exe";
    HMODULE module = LoadLibraryExW(builder.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    struct Expected {
        const wchar_t* name;
        unsigned long long size;
    };
    for (Expected e : {Expected{L"SAVERSTUB", tss::RuntimePayloadOffset},
                       Expected{L"INSTALL", tss::InstallerPayloadOffset}}) {
        HRSRC resource = FindResourceW(module, e.name, L"DATA");
        ASSERT_NE(resource, nullptr) << "missing resource";
        EXPECT_EQ(SizeofResource(module, resource), e.size);
        // The embedded image is a program: it starts with the executable header.
        const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module, resource)));
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(bytes[0], 'M');
        EXPECT_EQ(bytes[1], 'Z');
    }
    FreeLibrary(module);
}

}  // namespace
