// The paths the program builds outside the catalogue: its own name and
// ENGINE.LOC beside it.
#include "base/buf.h"
#include "check_internal.h"

namespace disccheck {

void Check_Program_Paths(const std::vector<Root>& roots) {
  for (const Root& root : roots) {
    char path[256];
    // The program's own name is read with a limit of 255: one that fills it is unusable.
    std::string program = root.path + "\\DOCVIEW.EXE";
    if (program.size() >= 255)
      Add(1, "DOCVIEW.EXE", 0, root.how + ", the program's own path is " + std::to_string(program.size()) +
                                   " characters (the program reads 254): it finds neither its ENGINE.LOC nor the manuals beside it");
    if (!BUF_FORMAT(path, "%s\\ENGINE.LOC", root.path.c_str()))
      Check_Length(0, (root.path + "\\ENGINE.LOC").size(), root, "\"<root>\\ENGINE.LOC\"", "ENGINE.LOC", 0,
                   "the program does not look for its texts there");
  }
}

}  // namespace disccheck
