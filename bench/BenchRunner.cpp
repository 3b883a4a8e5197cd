// Runs the launch benchmarks inside Wine and prints their figures.
//   bench_runner.exe BENCH_DIR ROUNDS [PROGRAM...]
// (PROGRAM: a name as printed, e.g. "bare-splash"; only those run, and the
// scaling rows are left out.)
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
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

std::wstring g_dir;
double g_ticks_per_ms = 0;

// Pause before every start, so that each one begins on a machine that has
// finished with the one before: Wine tears a process down, and the X server
// and the window manager take its windows away, after the runner has seen
// it end. Without it a start overlapped the last one's teardown, by an
// amount that depended on which program came before.
constexpr DWORD kSettleMs = 250;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? -1 : (n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

std::wstring Quote(const std::wstring& path) { return L"\"" + path + L"\""; }

struct Spread {
  double median, low, high;
};

Spread SpreadOf(const std::vector<double>& values) {
  if (values.empty()) return {-1, -1, -1};
  return {Median(values), *std::min_element(values.begin(), values.end()),
          *std::max_element(values.begin(), values.end())};
}

// One program of the comparison, with every time it took in this run.
struct Program {
  const char* name;
  std::wstring command_line;
  const wchar_t* splash_class;  // its splash window's class; null: none
  std::vector<double> to_first_instruction;
  std::vector<double> to_visible;
  std::wstring last_command_line;  // as the stand-in received it
};

// Starts the program and polls, every millisecond, for its splash window to
// be visible on the screen: the same test for the launcher and its reference.
void MeasureOnce(Program& program, const std::wstring& directory = g_dir) {
  Sleep(kSettleMs);
  const std::wstring stamp = g_dir + L"\\stamp.txt";
  DeleteFileW(stamp.c_str());
  SetEnvironmentVariableW(L"BENCH_STAMP", stamp.c_str());
  std::wstring writable = program.command_line;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  LARGE_INTEGER start;
  QueryPerformanceCounter(&start);
  if (!CreateProcessW(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, nullptr, directory.c_str(), &startup,
                      &info)) {
    return;
  }
  double visible = -1;
  while (WaitForSingleObject(info.hProcess, program.splash_class != nullptr && visible < 0 ? 1 : 60000) ==
         WAIT_TIMEOUT) {
    if (program.splash_class == nullptr || visible >= 0) continue;
    const HWND window = FindWindowW(program.splash_class, nullptr);
    if (window == nullptr || !IsWindowVisible(window)) continue;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    visible = static_cast<double>(now.QuadPart - start.QuadPart) / g_ticks_per_ms;
  }
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
  std::ifstream file(stamp.c_str(), std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
  const auto line_end = text.find(L'\n');
  if (line_end == std::wstring::npos) return;
  program.to_first_instruction.push_back(static_cast<double>(std::stoll(text.substr(0, line_end)) - start.QuadPart) /
                                         g_ticks_per_ms);
  if (visible >= 0) program.to_visible.push_back(visible);
  program.last_command_line = text.substr(line_end + 1);
}

// Every program runs once per round, in an order drawn afresh each round
// (a fixed seed): what a program inherits from the one before it (a
// window's teardown, a warm cache) then varies from round to round and
// shows in the interval, instead of biasing one program in every round as
// a fixed neighbour did. Each reference's figure is the same in every row
// it appears in.
void RunRounds(std::vector<Program>& programs, int rounds) {
  for (Program& program : programs) MeasureOnce(program);  // warm-up: cache, server, display
  for (Program& program : programs) {
    program.to_first_instruction.clear();
    program.to_visible.clear();
  }
  std::vector<std::size_t> order(programs.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::mt19937 random(7);
  for (int round = 0; round < rounds; ++round) {
    std::shuffle(order.begin(), order.end(), random);
    for (std::size_t i : order) MeasureOnce(programs[i]);
  }
}

void PrintProgram(const Program& program) {
  const Spread first = SpreadOf(program.to_first_instruction);
  std::printf("%-22s first instruction %6.1f ms (%.1f-%.1f)", program.name, first.median, first.low, first.high);
  if (!program.to_visible.empty()) {
    const Spread visible = SpreadOf(program.to_visible);
    std::printf("  splash visible %6.1f ms (%.1f-%.1f)", visible.median, visible.low, visible.high);
  }
  std::printf("  runs=%zu\n", program.to_first_instruction.size());
}

// How far the median of the rounds' ratios can be trusted: the 2.5th and
// 97.5th percentiles of the medians of 2,000 resamples of the rounds (a
// fixed seed, so that a run prints the same interval for the same times).
Spread BootstrapInterval(const std::vector<double>& ratios) {
  std::mt19937 random(20261216);
  std::uniform_int_distribution<std::size_t> pick(0, ratios.size() - 1);
  std::vector<double> medians;
  std::vector<double> sample(ratios.size());
  for (int resample = 0; resample < 2000; ++resample) {
    for (double& value : sample) value = ratios[pick(random)];
    medians.push_back(Median(sample));
  }
  std::sort(medians.begin(), medians.end());
  return {Median(ratios), medians[medians.size() * 25 / 1000], medians[medians.size() * 975 / 1000]};
}

// The median of the per-round ratios A/B, their spread, and the interval in
// which the median lies with 95 % confidence.
void PrintRatio(const char* name, const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) ratios.push_back(a[i] / b[i]);
  if (ratios.empty()) return;
  const Spread spread = SpreadOf(ratios);
  const Spread interval = BootstrapInterval(ratios);
  std::printf("%-44s ratio=%.3f (%.3f-%.3f)  95%% interval %.3f-%.3f\n", name, spread.median, spread.low, spread.high,
              interval.low, interval.high);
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
    Program program{"scaling", Quote(launcher) + L" --nsc" + arguments, nullptr, {}, {}, {}};
    bool exact = true;
    for (int round = 0; round < 5; ++round) {
      MeasureOnce(program, files);
      exact = exact && program.last_command_line == expected;
    }
    const double median = Median(program.to_first_instruction);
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
  std::vector<Program> programs = {
      {"launcher --nsc", Quote(launcher) + L" --nsc", nullptr, {}, {}, {}},
      // The same program twice a round, apart: what two identical programs
      // read against each other is the floor under every ratio.
      {"bare-query again", bare(L"bare_query.exe"), nullptr, {}, {}, {}},
      {"launcher with splash", Quote(launcher), L"StartDuvirADI.Splash", {}, {}, {}},
      {"bare-spawn", bare(L"bare_spawn.exe"), nullptr, {}, {}, {}},
      {"bare-gui", bare(L"bare_gui.exe"), nullptr, {}, {}, {}},
      {"bare-splash", bare(L"bare_splash.exe"), L"BareSplashPopup", {}, {}, {}},
      {"bare-launch", bare(L"bare_launch.exe"), L"BareSplashPopup", {}, {}, {}},
      {"bare-query", bare(L"bare_query.exe"), nullptr, {}, {}, {}},
  };
  // A focused run names the programs to keep: fewer a round, more rounds
  // in the same time, for one comparison.
  if (argc > 3) {
    std::vector<Program> kept;
    for (Program& program : programs) {
      for (int i = 3; i < argc; ++i) {
        const std::wstring name = argv[i];
        if (std::equal(name.begin(), name.end(), program.name, program.name + std::strlen(program.name))) {
          kept.push_back(std::move(program));
          break;
        }
      }
    }
    programs = std::move(kept);
  }
  RunRounds(programs, rounds);
  for (const Program& program : programs) PrintProgram(program);
  const auto named = [&programs](const char* name) -> const Program* {
    for (const Program& program : programs) {
      if (std::strcmp(program.name, name) == 0) return &program;
    }
    return nullptr;
  };
  const auto ratio = [&named](const char* title, const char* a, const char* b, bool visible) {
    const Program* first = named(a);
    const Program* second = named(b);
    if (first == nullptr || second == nullptr) return;
    PrintRatio(title, visible ? first->to_visible : first->to_first_instruction,
               visible ? second->to_visible : second->to_first_instruction);
  };
  ratio("splash visible: launcher vs bare-splash", "launcher with splash", "bare-splash", true);
  ratio("first instruction: splash vs bare-launch", "launcher with splash", "bare-launch", false);
  ratio("first instruction: splash vs bare-splash", "launcher with splash", "bare-splash", false);
  ratio("first instruction: --nsc vs bare-query", "launcher --nsc", "bare-query", false);
  ratio("first instruction: --nsc vs bare-gui", "launcher --nsc", "bare-gui", false);
  ratio("first instruction: --nsc vs bare-spawn", "launcher --nsc", "bare-spawn", false);
  ratio("first instruction: bare-query again vs bare-query", "bare-query again", "bare-query", false);
  if (argc == 3) Scaling(launcher, installed_ide);
  return 0;
}
