// The members of a workbook but its core properties (docProps/core.xml holds
// the time of writing), each with the SHA-256 of its bytes, as Python's
// zipfile reads them: two workbooks of equal content compare equal.
#pragma once

#include <filesystem>
#include <string>

#include "support/program_run.h"

namespace kelvarn::testing {

inline std::string workbook_members(const Sandbox& sandbox, const std::filesystem::path& workbook) {
  static constexpr const char* kMembers = R"(
import hashlib, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    for name in sorted(z.namelist()):
        if name != "docProps/core.xml":
            print(name, hashlib.sha256(z.read(name)).hexdigest())
)";
  const Outcome listed = sandbox.execute(KELVARN_PYTHON, {"-c", kMembers, workbook.string()});
  return listed.status == 0 ? listed.out : "unreadable: " + listed.err;
}

}  // namespace kelvarn::testing
