// What disccheck's checks share: the report they add to, how bytes are shown
// in it, and the places (drive D:, a copied folder) whose paths they measure.
// One check per concern: check_strings, check_catalogue, check_installers,
// check_paths and check_names; Disc_Check (check.cpp) runs them in order.
#pragma once
#include <stddef.h>

#include <string>
#include <vector>

#include "check.h"
#include "disc.h"

namespace disccheck {

extern Check_Report* R;  // the report of the check that runs
extern const Check_Options* O;  // and its options

void Add(int error, const std::string& path, int line, const std::string& message);
std::string Printable(const std::string& bytes, int codePage);
std::string Quoted(const std::string& s);
std::string Name_Shown(const std::string& bytes);
const char* Language_Name(const std::string& code);
const Disc_Entry* Find_Named(const Disc& disc, const std::string& folder, const char* name);

struct Root {
  std::string path;  // SourceRoot as the program holds it
  std::string how;   // "with the disc in drive D:", ...
};

void Check_Length(int ok, size_t length, const Root& root, const std::string& what,
                  const std::string& path, int line, const std::string& consequence);

void Check_String_File(const Disc& disc);
void Check_Program_Paths(const std::vector<Root>& roots);
void Check_Catalogue(const Disc& disc, const std::vector<Root>& roots);
void Check_Installers(const Disc& disc, const std::vector<Root>& roots);
void Check_Names(const Disc& disc);

}  // namespace disccheck
