// The benchmark's stand-in IDE: its first act is to write the performance
// counter and its command line to the file named by BENCH_STAMP; then it
// sleeps BENCH_IDE_SLEEP_MS (if set) and exits with 0.
#include <windows.h>

#include <string>

int main() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  wchar_t stamp_path[MAX_PATH];
  if (GetEnvironmentVariableW(L"BENCH_STAMP", stamp_path, MAX_PATH) > 0) {
    const HANDLE file =
        CreateFileW(stamp_path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const std::wstring text = std::to_wstring(now.QuadPart) + L"\n" + GetCommandLineW();
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, nullptr);
    CloseHandle(file);
  }
  wchar_t sleep_text[32];
  if (GetEnvironmentVariableW(L"BENCH_IDE_SLEEP_MS", sleep_text, 32) > 0) Sleep(std::stoul(sleep_text));
  return 0;
}
