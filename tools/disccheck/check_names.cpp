// Names as ISO 9660 and Joliet store them, and names Windows cannot tell apart.
#include <string.h>

#include <map>

#include "check_internal.h"

namespace disccheck {

namespace {

// UTF-16 units of a UTF-8 name; -1 when it is not UTF-8.
int Utf16_Length(const std::string& s) {
  // Counts UTF-16 units by reading each lead byte's high bits and checking that its continuation
  // bytes all start with bits 10. For example, "é" is C3 A9: C3 >> 5 is 6, so it is a 2-byte
  // sequence and counts as one unit.
  int units = 0;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = (unsigned char)s[i];
    // A stray continuation byte, or a lead byte of F8 or above, gets n 0 and the name is rejected.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return -1;
    for (size_t k = 1; k < n; k++)
      if (((unsigned char)s[i + k] >> 6) != 2) return -1;
    // A 4-byte sequence lies above U+FFFF and needs a surrogate pair, so it counts as two units.
    units += n == 4 ? 2 : 1;
    i += n;
  }
  return units;
}

// Splits the name at its first dot, so a second dot ends up in ext and fails. "README.TXT" passes;
// "A.B.C" fails (ext "B.C"); ".X" fails (empty base); lowercase letters fail.
bool Iso_Level1_Name(const std::string& name, bool dir) {
  size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3 || ext.find('.') != std::string::npos) return false;
  // A folder may hold no dot at all.
  if (dir && dot != std::string::npos) return false;
  for (char c : base + ext)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

}  // namespace

void Check_Names(const Disc& disc) {
  if (disc.isImage && !disc.joliet)
    Add(0, "", 0, "the image has no Joliet names: Windows shows its ISO 9660 names");
  for (const Disc_Entry& e : disc.entries) {
    int units = Utf16_Length(e.name);
    if (units < 0)
      Add(1, e.path, 0, "the name is not UTF-8: its Joliet name cannot be made from it");
    else if (units > 64)
      Add(1, e.path, 0, "the name is " + std::to_string(units) + " characters: Joliet keeps at most 64");
    for (unsigned char c : e.name)
      if (c < 0x20 || strchr("*/:;?\\", c)) {
        Add(1, e.path, 0, "the name holds a character Joliet does not allow (* / : ; ? \\ or a control character)");
        break;
      }
    // Example: a folder with depth 8 reports level 9.
    if (e.isDir && e.depth + 1 > 8)
      Add(1, e.path, 0, "folder at level " + std::to_string(e.depth + 1) + " (the root is 1): ISO 9660 allows 8");
  }
  // Two names Windows cannot tell apart.
  std::map<std::string, const Disc_Entry*> folded;
  // The key is the whole path with only ASCII letters lowered, so "Doc/A.pdf" and "doc/a.pdf"
  // collide. The first entry seen is kept and each later one is reported against it.
  for (const Disc_Entry& e : disc.entries) {
    std::string key = e.path;
    for (char& c : key)
      if (c >= 'A' && c <= 'Z') c = (char)(c + ('a' - 'A'));
    auto it = folded.find(key);
    if (it == folded.end())
      folded[key] = &e;
    else if (it->second->path != e.path)
      Add(1, e.path, 0, "differs from \"" + it->second->path + "\" only in case: Windows shows one of them");
  }
  // ISO level 1 (8.3, A-Z 0-9 _) matters only to systems that read no Joliet: one summary.
  std::vector<std::string> odd;
  if (disc.isImage) {
    for (const std::string& p : disc.primaryNames) {
      // Keeps what follows the last '/', or the whole path when there is none.
      std::string n = p.substr(p.rfind('/') == std::string::npos ? 0 : p.rfind('/') + 1);
      // Folders carry no ";1" and no dot in level 1; a dotless name passes either way.
      if (!Iso_Level1_Name(n, n.find('.') == std::string::npos)) odd.push_back(p);
    }
  } else {
    for (const Disc_Entry& e : disc.entries)
      if (!Iso_Level1_Name(e.name, e.isDir)) odd.push_back(e.path);
  }
  if (!odd.empty()) {
    std::string some;
    // Lists at most the first three names; ", ..." marks that more were found.
    for (size_t i = 0; i < odd.size() && i < 3; i++) some += (i ? ", " : "") + odd[i];
    Add(FINDING_NOTE, "", 0, std::to_string(odd.size()) + " names are not ISO 9660 level 1 (8.3, A-Z 0-9 _), e.g. " + some +
                      (odd.size() > 3 ? ", ..." : "") +
                      ": systems that read no Joliet see other names (Windows reads the Joliet names)");
  }
}

}  // namespace disccheck
