/*
 * Reads the process's command line, variables and paths from Windows as UTF-16 and hands them back
 * through Narrow. Results of unknown length are either retried in a growing buffer or measured by
 * a first call and fetched by a second. Failure shows differently by method: an empty optional, a
 * fallback path or a thrown system text.
 */
#include "platform/win32/Win32Environment.h"

#include <stdexcept>

#include "platform/win32/LibrarySearch.h"
#include "platform/win32/Text.h"
#include "platform/win32/UniqueHandle.h"
#include "platform/win32/Win32Error.h"

namespace duviradi::win32 {
namespace {

constexpr int kLocalAppData = 0x001C;  // CSIDL_LOCAL_APPDATA
constexpr int kFlagCreate = 0x8000;    // CSIDL_FLAG_CREATE
using GetFolderPathW = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR);

}  // namespace

std::string Win32Environment::CommandLine() { return Narrow(GetCommandLineW()); }

std::optional<std::string> Win32Environment::Variable(const std::string& name) {
  const std::wstring wide_name = Widen(name);
  std::wstring value(256, L'\0');
  for (;;) {
    // An empty variable also gives length 0 and may leave the last error untouched, so a stale
    // ERROR_ENVVAR_NOT_FOUND would make it look unset.
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableW(wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string{};
    }
    if (length < value.size()) {
      value.resize(length);
      return Narrow(value);
    }
    // Too small a buffer yields the needed size with its null: a value of 256 characters returns
    // 257, and the next pass returns 256, which fits.
    value.resize(length);
  }
}

std::string Win32Environment::ModuleFileName() { return ModuleFileNameFrom(MAX_PATH); }

std::string ModuleFileNameFrom(std::size_t first_size) {
  std::wstring path(first_size, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // The dialog that reports it shows the system's reason alone.
    if (length == 0) throw std::runtime_error(SystemErrorText(GetLastError()));
    // A truncated path returns the full buffer size, so only a smaller length proves that it
    // fitted.
    if (length < path.size()) {
      path.resize(length);
      return Narrow(path);
    }
    // From 260 the size doubles up to 33280, the last one tried before giving up.
    if (path.size() >= 32768) {
      throw std::runtime_error(SystemErrorText(ERROR_INSUFFICIENT_BUFFER));
    }
    path.resize(path.size() * 2);
  }
}

std::string Win32Environment::CurrentDirectory() {
  const DWORD length = GetCurrentDirectoryW(0, nullptr);
  std::wstring directory(length, L'\0');
  // The first call counts the terminating null and the second does not, so this resize drops it:
  // 9, then 8 for "C:\Tools".
  directory.resize(GetCurrentDirectoryW(length, directory.data()));
  return Narrow(directory);
}

std::string Win32Environment::DriveCurrentDirectory(char drive) {
  // "D:" alone names the current directory the process keeps for drive D.
  const wchar_t name[] = {static_cast<wchar_t>(drive), L':', L'\0'};
  // Asked for its length first: with long paths enabled it may pass MAX_PATH.
  const DWORD needed = GetFullPathNameW(name, 0, nullptr, nullptr);
  std::wstring full(needed, L'\0');
  const DWORD length = needed == 0 ? 0 : GetFullPathNameW(name, needed, full.data(), nullptr);
  // On failure, or if the directory outgrew the buffer between the calls, the drive's root stands
  // in, such as "D:\".
  if (length == 0 || length >= needed) return std::string{drive, ':', '\\'};
  full.resize(length);
  return Narrow(full);
}

std::optional<std::string> Win32Environment::LocalAppDataFolder() {
  const UINT needed = GetSystemDirectoryW(nullptr, 0);
  std::wstring system_directory(needed, L'\0');
  const UINT length = needed == 0 ? 0 : GetSystemDirectoryW(system_directory.data(), needed);
  if (length == 0 || length >= needed) return std::nullopt;
  system_directory.resize(length);
  // The full path keeps the loader from searching other folders for a DLL of this name.
  const UniqueLibrary shfolder(LoadLibraryW((system_directory + L"\\shfolder.dll").c_str()));
  if (!shfolder) return std::nullopt;
  const auto get_folder_path = ProcAddress<GetFolderPathW>(shfolder.Get(), "SHGetFolderPathW");
  if (get_folder_path == nullptr) return std::nullopt;
  // The function's contract is a MAX_PATH buffer; the shell never returns more.
  wchar_t folder[MAX_PATH] = {};
  // The create flag has a missing folder made; any result but S_OK counts as no folder.
  if (get_folder_path(nullptr, kLocalAppData | kFlagCreate, nullptr, 0, folder) != 0) return std::nullopt;
  return Narrow(folder);
}

}  // namespace duviradi::win32
