// The launcher as shipped, with one difference for the tests of the wait
// for the IDE that asked for the start: it stops just before it looks for
// the process that --ferraide-pid= names, until the test lets it go on. So
// a test can hand that process's id to a program started after the
// launcher, as Windows does once the IDE has ended, before the launcher
// looks, whatever the machine's pace.
//
// The handshake is files in the folder named by DUVIRADI_WAIT_HOLD: the
// launcher writes "opening" and goes on once "go" exists (or after a
// minute, so a test that died holds nothing).

#include <memory>
#include <string>

#include "tests/e2e/HeldLauncher.h"

namespace {

using namespace duviradi;

class HeldProcesses : public Processes {
 public:
  HeldProcesses(Processes& processes, std::wstring folder) : processes_(processes), folder_(std::move(folder)) {}

  StartResult Start(const std::string& program, const std::string& command_line) override {
    return processes_.Start(program, command_line);
  }
  EarlierProcess OpenEarlierProcess(std::int32_t process_id) override {
    // The test counts on the ids this launcher takes meanwhile: none.
    testkit::Note(folder_ + L"opening");
    testkit::HoldUntil(folder_ + L"go");
    return processes_.OpenEarlierProcess(process_id);
  }
  std::int32_t OwnProcessId() override { return processes_.OwnProcessId(); }

 private:
  Processes& processes_;
  const std::wstring folder_;
};

}  // namespace

int main() {
  return duviradi::testkit::HeldLauncherMain([](Platform& shipped) {
    HeldProcesses processes(shipped.processes, duviradi::testkit::HoldFolder(L"DUVIRADI_WAIT_HOLD"));
    Platform held = duviradi::testkit::Replacing(shipped, {.processes = &processes});
    return RunLauncherProgram(held);
  });
}
