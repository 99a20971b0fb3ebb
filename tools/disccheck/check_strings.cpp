// The string file: ENGINE.LOC beside the program, read with mkloc's own
// reader, and every text the program asks for in every language it carries.
#include <algorithm>

#include "check_internal.h"
#include "locfile.h"
#include "shown.h"

namespace disccheck {

void Check_String_File(const Disc& disc) {
  const Disc_Entry* program = Find_Named(disc, "", "DOCVIEW.EXE");
  if (!program || program->isDir)
    Add(1, "DOCVIEW.EXE", 0, "missing: the disc's root must hold the program");
  const Disc_Entry* loc = Find_Named(disc, "", "ENGINE.LOC");
  if (!loc || loc->isDir) {
    Add(1, "ENGINE.LOC", 0,
        "missing beside DOCVIEW.EXE: unless the user's C:\\install\\data\\ or C:\\ holds one, the "
        "program shows \"Can't find ENGINE.LOC\" and ends");
    return;
  }
  std::string bytes;
  if (!Disc_Read(disc, *loc, &bytes)) {
    Add(1, loc->path, 0, "cannot be read");
    return;
  }
  // mkloc --check: the program's reading of the file, its messages start with the name.
  std::vector<Loc_Entry> entries;
  Loc_Messages msgs;
  const std::string name = "\x01";
  // What the user sees (placeholders, cut texts) only of a file the program reads as written.
  if (Loc_Read(name, bytes.data(), bytes.size(), &entries, &msgs)) Loc_Check_Shown(name, entries, true, &msgs);
  for (int error = 1; error >= 0; error--)
    for (const std::string& m : error ? msgs.errors : msgs.warnings) {
      std::string text = m.compare(0, name.size() + 2, name + ": ") == 0 ? m.substr(name.size() + 2) : m;
      Add(error, loc->path, 0, text);
    }
  std::vector<std::string> codes;  // every language the file carries
  for (const Loc_Entry& e : entries)
    for (const Loc_Text& t : e.texts)
      if (std::find(codes.begin(), codes.end(), t.code) == codes.end()) codes.push_back(t.code);
  R->languages = codes;  // the systems the disc addresses (the catalogue's check)
  for (const Loc_Key_Use& use : Loc_Asked_Keys) {
    const char* key = use.key;
    const Loc_Entry* entry = NULL;
    for (const Loc_Entry& e : entries)
      if (e.key == key && !entry) entry = &e;
    if (!entry) {
      Add(1, loc->path, 0, std::string("no ") + key + ": the program shows an empty text in its place");
      continue;
    }
    for (const std::string& code : codes) {
      const Loc_Text* text = NULL;
      for (const Loc_Text& t : entry->texts)
        if (t.code == code) text = &t;
      if (!text && code != "ENG")
        Add(0, loc->path, 0, std::string(key) + " has no " + code + " text: " + Language_Name(code) +
                                 " systems see the English one");
    }
  }
}

}  // namespace disccheck
