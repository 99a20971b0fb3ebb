// disccheck's checks, in the order a report lists them. The catalogue, the
// command lines and the string file are read by the program's own code
// (catalogue.cpp, viewer.cpp, bytes.cpp and mkloc's Loc_Read and
// Loc_Check_Shown), so the tool and the program cannot disagree.
#include "check.h"

#include "check_internal.h"

using namespace disccheck;

void Disc_Check(const Disc& disc, const Check_Options& options, Check_Report* report) {
  R = report;
  O = &options;
  std::vector<Root> roots;
  roots.push_back(Root{"D:", "with the disc in drive D:"});
  int n = options.folderLength < 3 ? 3 : options.folderLength;
  // A copied disc's SourceRoot is the program's folder, upper-cased: "C:\FFF...".
  roots.push_back(Root{"C:\\" + std::string((size_t)n - 3, 'F'),
                       "copied to a folder of " + std::to_string(n) + " characters"});
  Check_String_File(disc);
  Check_Program_Paths(roots);
  Check_Catalogue(disc, roots);
  Check_Installers(disc, roots);
  Check_Names(disc);
}
