// disccheck's checks: everything the program will meet on a disc, read the
// way the program reads it.
#pragma once
#include <string>
#include <vector>

#include "disc.h"
#include "titles.h"

enum { FINDING_WARNING = 0, FINDING_ERROR = 1, FINDING_NOTE = 2 };

struct Finding {
  std::string path;  // from the disc's root, '/'-joined; "" for the disc itself
  int line = 0;      // 0: no line
  int error = 0;     // FINDING_*: 1 error, 0 warning, 2 note (said once, not counted)
  std::string message;
};

struct Chooser_List {
  std::string system;               // "an English", "a Japanese", ...
  int codePage = 0;
  std::vector<std::string> titles;  // as the program lists them, sorted, in UTF-8 for the report
  int cut = 0;                      // 1 when the 255-row table would cut the list
};

struct Check_Options {
  int folderLength = 64;  // the folder the disc may be copied to, in characters
  bool allowGarbled = false;  // a title shown other than meant is a warning, not an error
};

// A catalogue line's title on every addressed system (for --titles-json).
struct Title_Row {
  int line = 0;
  std::string name, bytes;  // the file name and the title as stored
  Title_Meaning meaning;
  std::vector<Title_View> views;  // one per addressed system
};

struct Check_Report {
  std::vector<Finding> findings;
  std::vector<Chooser_List> lists;
  int errors = 0, warnings = 0;
  std::vector<std::string> languages;  // the language codes ENGINE.LOC carries
  std::vector<int> systems;            // the code pages of the systems the disc addresses
  std::vector<Title_Row> titles;
  std::vector<std::pair<int, std::string>> missing;  // lines naming a manual not in doc, with the name
};

void Disc_Check(const Disc& disc, const Check_Options& options, Check_Report* report);
