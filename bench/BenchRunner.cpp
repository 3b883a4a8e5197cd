// Runs the launch benchmarks inside Wine and prints their figures.
//   bench_runner.exe BENCH_DIR ROUNDS
// BENCH_DIR holds Launcher\startduviradi.exe with the stand-in as
// Launcher\app\duviradi.exe, the bare-* references, first_instruction.exe
// and an empty folder "files". Each figure is the time from just before
// CreateProcessW to the stand-in's first instruction.
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::wstring g_dir;
double g_ticks_per_ms = 0;

struct Measured {
  double ms = -1;
  std::wstring command_line;
};

Measured Measure(const std::wstring& command_line, const std::wstring& directory) {
  const std::wstring stamp = g_dir + L"\\stamp.txt";
  DeleteFileW(stamp.c_str());
  SetEnvironmentVariableW(L"BENCH_STAMP", stamp.c_str());
  std::wstring writable = command_line;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  LARGE_INTEGER start;
  QueryPerformanceCounter(&start);
  if (!CreateProcessW(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, nullptr, directory.c_str(), &startup,
                      &info)) {
    return {};
  }
  WaitForSingleObject(info.hProcess, 60000);
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
  std::ifstream file(stamp.c_str(), std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
  const auto line_end = text.find(L'\n');
  if (line_end == std::wstring::npos) return {};
  const long long reached = std::stoll(text.substr(0, line_end));
  return {static_cast<double>(reached - start.QuadPart) / g_ticks_per_ms, text.substr(line_end + 1)};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? -1 : (n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

std::wstring Quote(const std::wstring& path) { return L"\"" + path + L"\""; }

// Runs A and B in alternating order and reports both medians and the median
// of the per-pair ratios A/B.
void Pair(const char* name, const std::wstring& a, const std::wstring& b, int rounds) {
  std::vector<double> times_a, times_b, ratios;
  for (int round = 0; round < rounds; ++round) {
    Measured first, second;
    if (round % 2 == 0) {
      first = Measure(a, g_dir);
      second = Measure(b, g_dir);
    } else {
      second = Measure(b, g_dir);
      first = Measure(a, g_dir);
    }
    if (first.ms < 0 || second.ms < 0) continue;
    times_a.push_back(first.ms);
    times_b.push_back(second.ms);
    ratios.push_back(first.ms / second.ms);
  }
  std::printf("%-34s pairs=%zu  launcher=%.1f ms  reference=%.1f ms  ratio=%.3f\n", name, ratios.size(),
              Median(times_a), Median(times_b), Median(ratios));
}

void Scaling(const std::wstring& launcher, const std::wstring& ide) {
  const std::wstring files = g_dir + L"\\files";
  std::vector<std::wstring> names;
  for (int i = 1; i <= 1000; ++i) {
    wchar_t name[32];
    std::swprintf(name, 32, L"source file %04d.txt", i);
    names.push_back(name);
    const HANDLE file = CreateFileW((files + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    CloseHandle(file);
  }
  double one = 0;
  for (int count : {1, 100, 1000}) {
    std::wstring arguments, expected_names;
    for (int i = 0; i < count; ++i) {
      arguments += L" " + Quote(names[i]);
      expected_names += (i == 0 ? L"" : L" ") + Quote(names[i]);
    }
    const std::wstring expected =
        ide + L" --no-splash-screen --started-by-startferraide " + expected_names + L" --debug-log=";
    std::vector<double> times;
    bool exact = true;
    for (int round = 0; round < 5; ++round) {
      const Measured measured = Measure(Quote(launcher) + L" --nsc" + arguments, files);
      times.push_back(measured.ms);
      exact = exact && measured.command_line == expected;
    }
    const double median = Median(times);
    if (count == 1) one = median;
    std::printf("scaling files=%-5d median=%.1f ms  per-argument=%.3f ms  exact=%s\n", count, median,
                count == 1 ? 0.0 : (median - one) / (count - 1), exact ? "yes" : "NO");
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  g_dir = argv[1];
  const int rounds = std::stoi(argv[2]);
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  g_ticks_per_ms = static_cast<double>(frequency.QuadPart) / 1000.0;

  const std::wstring launcher = g_dir + L"\\Launcher\\startduviradi.exe";
  const std::wstring ide = g_dir + L"\\first_instruction.exe";
  const std::wstring installed_ide = g_dir + L"\\Launcher\\app/duviradi.exe";
  auto bare = [&](const wchar_t* name) { return Quote(g_dir + L"\\" + name) + L" " + Quote(ide); };

  SetEnvironmentVariableW(L"BENCH_IDE_SLEEP_MS", nullptr);
  Measure(Quote(launcher) + L" --nsc", g_dir);  // warm the file cache and the server
  Pair("launch --nsc vs bare-gui", Quote(launcher) + L" --nsc", bare(L"bare_gui.exe"), rounds);
  Pair("launch with splash vs bare-splash", Quote(launcher), bare(L"bare_splash.exe"), rounds);
  Pair("launch --nsc vs bare-spawn", Quote(launcher) + L" --nsc", bare(L"bare_spawn.exe"), rounds);
  Pair("bare-gui vs bare-spawn", bare(L"bare_gui.exe"), bare(L"bare_spawn.exe"), rounds);
  Scaling(launcher, installed_ide);
  return 0;
}
