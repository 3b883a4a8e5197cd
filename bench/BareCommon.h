#pragma once

// What every reference program shares: the start of a child, and the hidden
// window that any program that may show a dialog creates.
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

#include <string>

inline int SpawnAndWait(const wchar_t* program) {
  std::wstring command_line = std::wstring(L"\"") + program + L"\" --no-splash-screen";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
    return 1;
  }
  WaitForSingleObject(info.hProcess, INFINITE);
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
  return 0;
}

inline HWND CreateHiddenWindow() {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &DefWindowProcW;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"BareHidden";
  RegisterClassExW(&window_class);
  return CreateWindowExW(0, L"BareHidden", L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr),
                         nullptr);
}

// What the launcher must ask the shell for its configuration folder: the
// local application-data folder, from the system folder's shfolder.dll.
inline void AskTheShellForLocalAppData() {
  wchar_t system_directory[MAX_PATH];
  GetSystemDirectoryW(system_directory, MAX_PATH);
  const HMODULE shfolder = LoadLibraryW((std::wstring(system_directory) + L"\\shfolder.dll").c_str());
  using GetFolderPathW = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR);
  const auto get_folder_path =
      reinterpret_cast<GetFolderPathW>(reinterpret_cast<void*>(GetProcAddress(shfolder, "SHGetFolderPathW")));
  wchar_t folder[MAX_PATH];
  if (get_folder_path != nullptr) get_folder_path(nullptr, 0x001C | 0x8000, nullptr, 0, folder);
}
