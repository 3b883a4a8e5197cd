#pragma once

// A second machine over the same folders: a Wine prefix of its own, with a
// server of its own, that reaches the same drive C: as this one. Programs
// started there share none of this machine's windows, mutexes or share
// modes; byte-range locks on the files both reach are seen by both, as on a
// folder two machines share.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace duviradi::testkit {

class OtherMachine {
 public:
  // Brings the machine up: made next to this one's prefix, its server
  // started and its desktop made, so that a program starts there at once.
  // `work_folder` (on C:) holds the files of the handshake.
  explicit OtherMachine(const std::string& work_folder);
  ~OtherMachine();
  OtherMachine(const OtherMachine&) = delete;
  OtherMachine& operator=(const OtherMachine&) = delete;

  bool Up() const { return up_; }
  // Starts `program` (a path on C:) there with its arguments and these
  // variables; returns at once.
  void Start(const std::string& program, const std::vector<std::string>& arguments,
             const std::map<std::string, std::string>& environment);
  // The exit status of what Start started, once it ended within `timeout_ms`.
  std::optional<std::uint32_t> WaitForEnd(std::uint32_t timeout_ms) const;

 private:
  // Runs a shell script there and waits up to `timeout_ms` for it to end.
  bool RunScript(const std::string& name, const std::string& body, std::uint32_t timeout_ms) const;

  std::string work_folder_;
  std::string unix_work_folder_;
  std::string prefix_;
  bool up_ = false;
};

}  // namespace duviradi::testkit
