#include "platform/win32/FileHolders.h"

#include <restartmanager.h>

#include <memory>

#include "platform/win32/LibrarySearch.h"
#include "platform/win32/Text.h"
#include "platform/win32/UniqueHandle.h"

namespace duviradi::win32 {
namespace {

using RmStartSessionFunction = DWORD(WINAPI*)(DWORD*, DWORD, WCHAR[]);
using RmEndSessionFunction = DWORD(WINAPI*)(DWORD);
using RmRegisterResourcesFunction = DWORD(WINAPI*)(DWORD, UINT, LPCWSTR[], UINT, RM_UNIQUE_PROCESS[], UINT, LPCWSTR[]);
using RmGetListFunction = DWORD(WINAPI*)(DWORD, UINT*, UINT*, RM_PROCESS_INFO[], LPDWORD);

// Shared by the caller and the thread that asks: whichever lets go last
// frees it, so a caller that stopped waiting leaves nothing behind.
struct Question {
  LONG users = 2;
  HoldersQuestion ask = nullptr;
  std::vector<std::wstring> paths;
  std::vector<FileHolder> holders;

  void LetGo() {
    if (InterlockedDecrement(&users) == 0) delete this;
  }
};

constexpr UINT kListed = 8;

DWORD WINAPI AskOnItsOwn(void* parameter) {
  auto* question = static_cast<Question*>(parameter);
  question->holders = question->ask(question->paths);
  question->LetGo();
  return 0;
}

}  // namespace

std::vector<FileHolder> AskRestartManager(const std::vector<std::wstring>& paths) {
  const UniqueLibrary library(LoadLibraryW(L"rstrtmgr.dll"));
  if (!library) return {};
  const auto start = ProcAddress<RmStartSessionFunction>(library.Get(), "RmStartSession");
  const auto end = ProcAddress<RmEndSessionFunction>(library.Get(), "RmEndSession");
  const auto add = ProcAddress<RmRegisterResourcesFunction>(library.Get(), "RmRegisterResources");
  const auto list = ProcAddress<RmGetListFunction>(library.Get(), "RmGetList");
  if (start == nullptr || end == nullptr || add == nullptr || list == nullptr) return {};

  DWORD session = 0;
  WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
  if (start(&session, 0, key) != ERROR_SUCCESS) return {};
  std::vector<LPCWSTR> names;
  for (const std::wstring& path : paths) names.push_back(path.c_str());
  std::vector<FileHolder> holders;
  if (add(session, static_cast<UINT>(names.size()), names.data(), 0, nullptr, 0, nullptr) == ERROR_SUCCESS) {
    // More holders than this are rare; then the line is left out.
    auto found = std::make_unique<RM_PROCESS_INFO[]>(kListed);
    UINT needed = 0;
    UINT count = kListed;
    DWORD reasons = 0;
    if (list(session, &needed, &count, found.get(), &reasons) == ERROR_SUCCESS) {
      for (UINT i = 0; i < count; ++i) holders.push_back({Narrow(found[i].strAppName), found[i].Process.dwProcessId});
    }
  }
  end(session);
  return holders;
}

std::vector<FileHolder> HoldersOf(const std::vector<std::string>& paths, DWORD wait_ms, HoldersQuestion ask) {
  if (paths.empty()) return {};
  auto* question = new Question;
  question->ask = ask;
  for (const std::string& path : paths) question->paths.push_back(Widen(path));
  const UniqueHandle thread(CreateThread(nullptr, 0, AskOnItsOwn, question, 0, nullptr));
  if (!thread) {
    delete question;
    return {};
  }
  std::vector<FileHolder> holders;
  if (WaitForSingleObject(thread.Get(), wait_ms) == WAIT_OBJECT_0) holders = std::move(question->holders);
  question->LetGo();
  return holders;
}

}  // namespace duviradi::win32
