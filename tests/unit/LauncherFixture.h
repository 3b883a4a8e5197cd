#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cmdline/DebugOutput.h"
#include "config/PrimaryConfig.h"
#include "launcher/CorvaneManager.h"
#include "splash/Splash.h"
#include "tests/fakes/FakePlatform.h"

namespace duviradi::testing {

inline const std::string kLauncherExe = "C:\\Tools\\Launcher\\startduviradi.exe";
inline const std::string kDefaultExe = "C:\\Tools\\Launcher\\app/duviradi.exe";
inline const std::string kCustomExe = "C:\\Users\\U\\AppData\\Local\\corvane\\bin\\app/duviradi.exe";

// A launcher wired to the fakes; debug lines without a log file land in
// `standard_output`, which the real program does not have.
class LauncherTest : public ::testing::Test {
 protected:
  ~LauncherTest() override {
    manager.reset();
    EXPECT_EQ(SplashForm, nullptr);
  }

  void SetArguments(const std::string& arguments) {
    fake.environment.command_line = kLauncherExe + (arguments.empty() ? "" : " " + arguments);
  }

  // StartUp and Run, as the program entry calls them.
  int StartAndRun() {
    manager->StartUp();
    return manager->Run();
  }

  std::vector<std::string> StartedCommandLines() const {
    std::vector<std::string> lines;
    for (const auto& run : fake.processes.runs) lines.push_back(run.command_line);
    return lines;
  }

  FakePlatform fake;
  std::vector<std::string> standard_output;
  DebugOutput debug_output{fake.files, fake.environment, fake.application,
                           [this](const std::string& line) { standard_output.push_back(line); }};
  PrimaryConfig primary_config{fake.environment, debug_output};
  std::unique_ptr<TCorvaneManager> manager =
      std::make_unique<TCorvaneManager>(fake.platform, debug_output, primary_config);
};

}  // namespace duviradi::testing
