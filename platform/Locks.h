#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace duviradi {

// One folder's lock, opened but not yet taken. Held from a successful Take
// until destroyed.
class FolderLock {
 public:
  virtual ~FolderLock() = default;
  // Takes the lock, waiting up to `wait_ms` for it (0: one look; the
  // largest value: as long as it takes) while windows keep answering. True:
  // held from now on. A holder that ended without letting go holds nothing.
  virtual bool Take(std::uint32_t wait_ms) = 0;
  // Why the lock file can't be made or locked (a folder this user may not
  // change, a share that refuses byte-range locks); "" when it can. The
  // lock then keeps only the launchers of this session apart.
  virtual const std::string& FileFailure() const = 0;
  // What the lock file says of the launcher that holds it, while another one
  // does and the file says anything.
  virtual std::string Holder() = 0;
};

class Locks {
 public:
  virtual ~Locks() = default;
  // The lock `name`, which every launcher of the user's session sees, joined
  // with a byte-range lock on the file at `file` (made when missing), which
  // every session and machine that reaches the folder sees; older launchers
  // know the first only. `about_me` is written into the file while this
  // launcher holds it. Nothing when the system can make neither.
  virtual std::unique_ptr<FolderLock> Open(const std::string& name, const std::string& file,
                                           const std::string& about_me) = 0;
};

}  // namespace duviradi
