// The report the checks add to, and how a title's or a name's bytes are shown
// in it.
#include <string.h>

#include "base/buf.h"
#include "check_internal.h"
#include "codepage.h"

namespace disccheck {

Check_Report* R;
const Check_Options* O;

void Add(int error, const std::string& path, int line, const std::string& message) {
  // Both places (drive D:, copied) and both systems may meet the same fault: say it once.
  for (const Finding& old : R->findings)
    if (old.path == path && old.line == line && old.message == message) return;
  Finding f;
  f.path = path;
  f.line = line;
  f.error = error;
  f.message = message;
  R->findings.push_back(f);
  if (error == FINDING_NOTE) return;  // not a fault: not counted
  (error ? R->errors : R->warnings)++;
}

// Bytes of a title or name as the report shows them: control characters and
// bytes that are not valid in the code page as escapes.
std::string Printable(const std::string& bytes, int codePage) {
  std::string utf8;
  bool clean = true;
  for (unsigned char c : bytes) clean = clean && c >= 0x20 && c != 0x7F;
  if (clean && (codePage == 0 || Cp_To_Utf8(codePage, bytes, &utf8))) return codePage ? utf8 : bytes;
  std::string out;
  for (unsigned char c : bytes) {
    char esc[8];
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c < 0x20 || c >= 0x7F) { BUF_FORMAT(esc, "\\x%02X", c); out += esc; }
    else out.push_back((char)c);
  }
  return out;
}

std::string Quoted(const std::string& s) { return "\"" + Printable(s, 0) + "\""; }

// A catalogue's file name as an English system searches for it: a byte-order
// mark or UTF-8 bytes show as the characters they are there (a mark as "ï»¿").
std::string Name_Shown(const std::string& bytes) { return "\"" + Printable(bytes, 1252) + "\""; }

const char* Language_Name(const std::string& code) {
  static const char* const kNames[][2] = {
      {"ENG", "English"}, {"SPN", "Spanish"}, {"FRA", "French"},  {"GER", "German"},
      {"ITL", "Italian"}, {"JPN", "Japanese"}, {"KOR", "Korean"}, {"MAN", "Chinese (Traditional)"},
      {"PRT", "Portuguese"}, {"TAI", "Thai"}};
  for (const auto& row : kNames)
    if (code == row[0]) return row[1];
  return "unknown-language";
}

// A name the program asks for by name: found regardless of case (Windows), but
// ISO names keep their case, so a different case is worth a warning.
const Disc_Entry* Find_Named(const Disc& disc, const std::string& folder, const char* name) {
  const Disc_Entry* e = Disc_Find(disc, folder, name);
  if (e && e->name != name)
    Add(0, e->path, 0,
        "stored as \"" + e->name + "\"; the program asks for \"" + name +
            "\" (fine on Windows, which ignores case, but the image keeps the stored case)");
  return e;
}

void Check_Length(int ok, size_t length, const Root& root, const std::string& what,
                  const std::string& path, int line, const std::string& consequence) {
  if (ok) return;
  // A path too long with the disc in D: is too long when copied too: report the first place only.
  for (const Finding& old : R->findings)
    if (old.path == path && old.line == line && old.message.find(", " + what + " is ") != std::string::npos) return;
  Add(1, path, line, root.how + ", " + what + " is " + std::to_string(length) +
                         " characters (the program holds 255): " + consequence);
}

}  // namespace disccheck
