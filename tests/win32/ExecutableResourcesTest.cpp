/*
 * Checks the resources built into the launcher's executable: its icon, manifest and version data.
 * The fixture maps the file as data, and Resource copies a resource's bytes out for the tests to
 * inspect. The icon test follows the chain from the group's name to its directory entry, then by
 * the entry's id to the image itself. Version data is read through the file's path instead of the
 * mapped module.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/win32/Text.h"
#include "tests/support/WinePath.h"

namespace duviradi::win32 {
namespace {

#pragma pack(push, 2)
struct GroupIconHeader {
  WORD reserved;
  WORD type;
  WORD count;
};
// Packing to two bytes keeps this at 14 bytes, as stored in the file; default alignment would pad
// it to 16 and break the size check and the copy below.
struct GroupIconEntry {
  BYTE width;
  BYTE height;
  BYTE colours;
  BYTE reserved;
  WORD planes;
  WORD bits;
  DWORD size;
  WORD id;
};
#pragma pack(pop)

class ExecutableResourcesTest : public ::testing::Test {
 protected:
  ExecutableResourcesTest()
      : path_(Widen(testkit::WinePath(DUVIRADI_LAUNCHER_EXE))),
        module_(LoadLibraryExW(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
  ~ExecutableResourcesTest() override {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  // Gives an empty string when the resource is absent. The length comes from SizeofResource, as
  // the data need not end in a nul.
  std::string Resource(LPCWSTR name, LPCWSTR type) const {
    const HRSRC found = FindResourceW(module_, name, type);
    if (found == nullptr) return {};
    const auto* data = static_cast<const char*>(LockResource(LoadResource(module_, found)));
    return std::string(data, SizeofResource(module_, found));
  }

  // Must stay declared before module_, whose initialiser reads it.
  std::wstring path_;
  HMODULE module_;
};

BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR names) {
  // A resource may be named by a number carried in the pointer itself; reading that as text would
  // crash, so it is written as "#1".
  reinterpret_cast<std::vector<std::wstring>*>(names)->push_back(
      IS_INTRESOURCE(name) ? L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name)) : std::wstring(name));
  return TRUE;
}

TEST_F(ExecutableResourcesTest, HasExactlyOneIconGroupWithOne64PixelImage) {
  ASSERT_NE(module_, nullptr);
  std::vector<std::wstring> groups;
  EnumResourceNamesW(module_, RT_GROUP_ICON, &CollectName, reinterpret_cast<LONG_PTR>(&groups));
  EXPECT_EQ(groups, std::vector<std::wstring>{L"MAINICON"});

  const std::string group = Resource(L"MAINICON", RT_GROUP_ICON);
  ASSERT_EQ(group.size(), sizeof(GroupIconHeader) + sizeof(GroupIconEntry));
  GroupIconHeader header;
  GroupIconEntry entry;
  std::memcpy(&header, group.data(), sizeof header);
  std::memcpy(&entry, group.data() + sizeof header, sizeof entry);
  EXPECT_EQ(header.type, 1);
  EXPECT_EQ(header.count, 1);
  EXPECT_EQ(entry.width, 64);
  EXPECT_EQ(entry.height, 64);
  EXPECT_EQ(entry.bits, 32);

  const std::string image = Resource(MAKEINTRESOURCEW(entry.id), RT_ICON);
  ASSERT_EQ(image.size(), entry.size);
  BITMAPINFOHEADER bitmap;
  std::memcpy(&bitmap, image.data(), sizeof bitmap);
  EXPECT_EQ(bitmap.biWidth, 64);
  // An icon's bitmap header counts the colour rows and the mask rows together: 64 + 64.
  EXPECT_EQ(bitmap.biHeight, 128);
  EXPECT_EQ(bitmap.biBitCount, 32);
  // Header, four bytes a pixel, then a mask of one bit a pixel: 40 + 16384 + 512 = 16936 bytes.
  EXPECT_EQ(image.size(), 40u + 64 * 64 * 4 + 64 * 64 / 8);
}

TEST_F(ExecutableResourcesTest, CarriesAManifestAndNamesTheProduct) {
  ASSERT_NE(module_, nullptr);
  const std::string manifest = Resource(MAKEINTRESOURCEW(1), RT_MANIFEST);
  EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
  EXPECT_NE(manifest.find("PerMonitorV2"), std::string::npos);
  EXPECT_NE(manifest.find("asInvoker"), std::string::npos);

  DWORD ignored = 0;
  std::vector<char> version(GetFileVersionInfoSizeW(path_.c_str(), &ignored));
  // The size is 0 when the file has no version data, so this stops the test before the calls that
  // need a buffer.
  ASSERT_FALSE(version.empty());
  ASSERT_TRUE(GetFileVersionInfoW(path_.c_str(), 0, static_cast<DWORD>(version.size()), version.data()));
  wchar_t* product = nullptr;
  UINT length = 0;
  // On success product points into version, which must outlive its use.
  ASSERT_TRUE(VerQueryValueW(version.data(), L"\\StringFileInfo\\000004B0\\ProductName",
                             reinterpret_cast<void**>(&product), &length));
  EXPECT_EQ(std::wstring(product), L"Start DuvirADI");
}

}  // namespace
}  // namespace duviradi::win32
