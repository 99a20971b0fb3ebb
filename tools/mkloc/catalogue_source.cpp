// mkloc --catalogue and --dump-catalogue (catalogue_source.h).
#include "catalogue_source.h"

#include <stdio.h>
#include <string.h>

#include <map>

#include "codepage.h"
#include "console.h"
#include "disc.h"
#include "manuals/catalogue.h"
#include "strfile_writer.h"
#include "titles.h"

// Written by Cat_Dump after a last line that had no line feed, and read by Cat_Parse as a
// directive: the last catalogue line is then built without its CR LF, so a dump and a rebuild give
// the same bytes.
static const char kNoFinalLineEnd[] = "%no-final-line-end";

// The prefix for every line message, e.g. At("doc.src", 7) gives "doc.src:7: ".
static std::string At(const std::string& path, int line) { return path + ":" + std::to_string(line) + ": "; }

// A marker is accepted only for a code page that Title_System_Of knows.
static bool Known_Code_Page(int cp) { return Title_System_Of(cp) != nullptr; }

// "cpNNN: " at the start of a line: the code page, and where the line goes on.
static int Marker(const std::string& text, size_t* rest) {
  // Returns 0 when the line has no marker. For example, "cp932: a.pdf=Title" reads digits until i
  // is 5, finds ": " there, sets *rest to 7 and returns 932.
  if (text.compare(0, 2, "cp") != 0) return 0;
  size_t i = 2;
  int cp = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i < 8) cp = cp * 10 + (text[i++] - '0');
  // "cp: " (no digits) and "cp932:x" (no space) are both unmarked. Their whole text becomes the
  // body.
  if (i == 2 || text.compare(i, 2, ": ") != 0) return 0;
  *rest = i + 2;
  return cp;
}

// An empty string also counts as blank, since find_first_not_of then returns npos.
static bool Blank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

bool Cat_Parse(const std::string& path, const std::string& text, Cat_Source* source, Loc_Messages* msgs) {
  // Errors from earlier calls may already be in msgs. Success means that no error was added during
  // this call.
  size_t errors = msgs->errors.size();
  size_t pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;  // an editor's byte-order mark
  bool directiveSeen = false;
  // Every physical line is counted, comments and blank ones included, so a message's number is the
  // line an editor shows.
  for (int number = 1; pos < text.size(); number++) {
    size_t end = text.find('\n', pos);
    std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? text.size() : end + 1;
    // Removing the CR lets sources saved with CR LF parse like LF ones.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!Loc_Valid_Utf8(line)) {
      msgs->errors.push_back(At(path, number) + "is not UTF-8");
      continue;
    }
    // A comment or blank line after the directive is allowed, because it is skipped before the
    // check below.
    if (line.empty() || line[0] == '#' || Blank(line)) continue;
    if (line == kNoFinalLineEnd) {
      directiveSeen = true;
      continue;
    }
    // Reported, but the line is still parsed, so its own errors are reported too.
    if (directiveSeen) msgs->errors.push_back(At(path, number) + std::string(kNoFinalLineEnd) + " must follow the last line");
    Cat_Line l;
    l.line = number;
    size_t rest = 0;
    l.marker = Marker(line, &rest);
    if (l.marker && !Known_Code_Page(l.marker)) {
      msgs->errors.push_back(At(path, number) + "cp" + std::to_string(l.marker) +
                             " is not a code page the program shows titles in (1252, 932, 949, 950, 874)");
      continue;
    }
    // With no marker, rest stays 0 and the body is the whole line.
    std::string body = line.substr(rest);
    // The first "=" splits the line, so a title may itself hold "=", but a file name cannot.
    size_t equals = body.find('=');
    if (equals == std::string::npos) {
      msgs->errors.push_back(At(path, number) + "has no \"=\" (a line is file name, \"=\", title)");
      continue;
    }
    l.name = body.substr(0, equals);
    l.title = body.substr(equals + 1);
    if (l.name.empty()) {
      msgs->errors.push_back(At(path, number) + "has no file name before \"=\" (the program would open the doc folder)");
      continue;
    }
    source->lines.push_back(l);
  }
  source->noFinalLineEnd = directiveSeen;
  // The "holds no catalogue line" message is added only when nothing else went wrong. This keeps
  // it from piling onto a file whose lines were all rejected.
  if (source->lines.empty() && msgs->errors.size() == errors)
    msgs->errors.push_back(path + ": holds no catalogue line (file name, \"=\", title)");
  return msgs->errors.size() == errors;
}

static bool Has_Control(const std::string& utf8) { return Title_Has_Control(utf8); }

// The lines are encoded into the code page each one is written in. The resulting nameBytes,
// titleBytes and codePage are stored back into source, where Catalogue_Command and Cat_Check_Shown
// read them.
bool Cat_Build(const std::string& path, Cat_Source* source, const std::vector<int>& systems, std::string* bytes,
               Loc_Messages* msgs) {
  size_t errors = msgs->errors.size();
  bytes->clear();
  for (size_t i = 0; i < source->lines.size(); i++) {
    Cat_Line& l = source->lines[i];
    std::string at = At(path, l.line);
    // An unmarked line's code page comes from its title by the rule. The rule text in the messages
    // below says that a title holding "Japanese" gives 932 and every other title gives 1252.
    l.codePage = l.marker ? l.marker : Title_Rule_Code_Page(l.title);
    if (Has_Control(l.name) || Has_Control(l.title)) {
      msgs->errors.push_back(at + "holds a control character (a tab?): the chooser shows it as a box");
      continue;
    }
    std::string rule = l.marker ? "marked cp" + std::to_string(l.marker)
                                : l.codePage == 932 ? "a title holding \"Japanese\" is written in 932"
                                                    : "a title is written in 1252 unless it holds \"Japanese\"";
    std::string cannot = ", which code page " + std::to_string(l.codePage) + " cannot represent (";
    cannot += rule;
    if (!Cp_From_Utf8(l.codePage, l.name, &l.nameBytes)) {
      std::string m = at + "the file name holds " + Cp_First_Unheld(l.codePage, l.name);
      m += cannot;
      msgs->errors.push_back(m + ")");
      continue;
    }
    if (!Cp_From_Utf8(l.codePage, l.title, &l.titleBytes)) {
      std::string m = at + "the title holds " + Cp_First_Unheld(l.codePage, l.title);
      m += cannot;
      msgs->errors.push_back(m + "; a title meant for one market's systems only takes a marker, e.g. \"cp949: \")");
      continue;
    }
    // The line must reach the reader whole: CATALOGUE_READ_LIMIT holds the terminator too.
    bool last = i + 1 == source->lines.size();
    // For example, name "a.pdf" with title "Manual" gives "a.pdf=Manual\r\n", 14 bytes. Only the
    // last line drops its CR LF, and only under the directive.
    std::string lineBytes = l.nameBytes + "=" + l.titleBytes + (last && source->noFinalLineEnd ? "" : "\r\n");
    // The line end is counted in the length because the reader's buffer must hold the whole line
    // plus its terminator.
    if (lineBytes.size() > (size_t)CATALOGUE_READ_LIMIT - 1) {
      msgs->errors.push_back(at + "is " + std::to_string(lineBytes.size()) + " bytes with its line end in code page " +
                             std::to_string(l.codePage) + ": the program reads " +
                             std::to_string(CATALOGUE_READ_LIMIT - 1) +
                             " at once and takes the rest as a line of its own");
      continue;
    }
    if (l.title.empty()) msgs->warnings.push_back(at + "has an empty title: the chooser shows a blank row");
    *bytes += lineBytes;
  }
  // The per-system checks need every line's titleBytes. A line that failed above has none, so
  // these checks run only after a clean build.
  if (msgs->errors.size() != errors) return false;
  for (int cp : systems) {
    // The program compares titles as bytes and opens the first row with the chosen one.
    std::map<std::string, const Cat_Line*> seen;
    int listed = 0;
    for (const Cat_Line& l : source->lines) {
      // Each system counts only the titles Title_Listed accepts for it, so row counts and
      // duplicate titles can differ from one system to another.
      if (!Title_Listed(cp, l.titleBytes)) continue;
      // The test is ==, not >=, so only the first row past the limit is reported. Its message
      // covers the rows after it.
      if (++listed == MANUAL_ROW_COUNT + 1)
        msgs->errors.push_back(At(path, l.line) + "is title " + std::to_string(listed) + " on " +
                               Title_Code_Page_Name(cp) + " systems: the chooser holds 255, this one and those after "
                               "it are never listed");
      auto it = seen.find(l.titleBytes);
      if (it == seen.end()) {
        // The first line with given title bytes keeps the entry, matching the program, which opens
        // the first row with the chosen title.
        seen[l.titleBytes] = &l;
      } else {
        std::string m = At(path, l.line) + "title \"" + l.title + "\" is line " + std::to_string(it->second->line) +
                        "'s title too (the same bytes): choosing either opens " + it->second->name;
        // The same pair of lines produces the same message on each system. A message already
        // recorded is not added again.
        bool said = false;
        for (const std::string& e : msgs->errors) said = said || e == m;
        if (!said) msgs->errors.push_back(m);
      }
    }
  }
  return msgs->errors.size() == errors;
}

bool Cat_Check_Shown(const std::string& path, const Cat_Source& source, const std::vector<int>& systems,
                     bool allowGarbled, Loc_Messages* msgs) {
  size_t errors = msgs->errors.size();
  bool any = false;
  for (const Cat_Line& l : source.lines) {
    Title_Meaning meaning;
    meaning.encoding = TITLE_SOURCE;
    meaning.codePage = l.codePage;
    meaning.meant = l.title;
    // Each garbled view is reported once per system and line, as an error or, with allowGarbled,
    // as a warning.
    for (const Title_View& v : Title_Views(l.titleBytes, meaning, systems)) {
      if (!v.garbled) continue;
      any = true;
      std::string m = At(path, l.line) + Title_Garbled_Message(meaning, v);
      (allowGarbled ? msgs->warnings : msgs->errors).push_back(m);
    }
  }
  // Added once per file. Print recognises it by this suffix and prints it last.
  if (any) msgs->warnings.push_back(path + ": " + Title_Right_Everywhere);
  return msgs->errors.size() == errors;
}

// ---- The dump ----

static std::string Escaped(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    char esc[8];
    // Printable ASCII, backslash included, is kept as it is. Any other byte becomes "\xNN", e.g.
    // CR LF becomes "\x0D\x0A".
    if (c >= 0x20 && c < 0x7F) out.push_back((char)c);
    else { snprintf(esc, sizeof esc, "\\x%02X", c); out += esc; }
  }
  return out;
}

// A line's text the source would take otherwise than as a catalogue line.
static bool Needs_Marker(const std::string& name) {
  size_t rest;
  // These are the texts Cat_Parse would take as a blank line, a comment, the directive or a
  // marker. Putting a marker before them makes Cat_Parse read the rest as a name.
  return name.empty() || name[0] == '#' || name[0] == '%' || Blank(name) || Marker(name, &rest) != 0;
}

// The code page a rebuild writes a title saved as UTF-8 in: the rule's when it
// holds the title, else (a marker) the first of the disc's whose script the
// title is; 0 when none holds it, so the dump never promises a line that
// mkloc --catalogue then refuses.
static int Utf8_Title_Code_Page(const std::string& utf8, int rule, const std::vector<int>& discCodePages) {
  std::string bytes;
  if (Cp_From_Utf8(rule, utf8, &bytes)) return rule;
  // Code pages are tried in Title_Systems order, not in the disc's order. A code page is used only
  // when the disc has it, the title is in its script and it can encode the title.
  for (const Title_System& s : Title_Systems)
    for (int cp : discCodePages)
      if (cp == s.codePage && Title_Is_Script(cp, utf8) && Cp_From_Utf8(cp, utf8, &bytes)) return cp;
  return 0;
}

std::string Cat_Dump(const std::string& bytes, const std::vector<int>& discCodePages, int* unexpressed,
                     int* rewritten) {
  *unexpressed = 0;
  *rewritten = 0;
  std::string out =
      "# doc.ini as a source for mkloc --catalogue (UTF-8): file name, \"=\", title.\n"
      "# \"cpNNN: \" before a line writes its title in code page NNN; without it a title\n"
      "# holding \"Japanese\" is written in 932, every other one in 1252.\n";
  // Each raw line keeps its line feed, so its line end can be judged and it can be echoed in a
  // comment.
  size_t pos = 0;
  for (int number = 1; pos < bytes.size(); number++) {
    size_t lf = bytes.find('\n', pos);
    std::string raw = bytes.substr(pos, lf == std::string::npos ? std::string::npos : lf + 1 - pos);
    pos = lf == std::string::npos ? bytes.size() : lf + 1;
    std::string why;
    bool hasLf = !raw.empty() && raw.back() == '\n';
    bool crlf = hasLf && raw.size() >= 2 && raw[raw.size() - 2] == '\r';
    std::string text = raw.substr(0, raw.size() - (crlf ? 2 : hasLf ? 1 : 0));
    size_t equals = text.find('=');
    // Only the first problem found is given. The tests run from line ends, through zero bytes, CR
    // and "=", to length and control characters.
    if (hasLf && !crlf) why = "ends in a bare line feed, which every system shows at the end of the title";
    else if (text.find('\0') != std::string::npos) why = "holds a zero byte, where the program's line ends";
    else if (text.find('\r') != std::string::npos) why = "holds a carriage return inside, where the program's title ends";
    else if (equals == std::string::npos) why = text.empty() ? "is empty: the program stops the list here"
                                                             : "has no \"=\": the program takes it all as a file name";
    else if (raw.size() > (size_t)CATALOGUE_READ_LIMIT - 1) why = "is longer than the 254 bytes the program reads at once";
    else if (Title_Has_Control(text)) why = "holds a control character";
    std::string name = equals == std::string::npos ? "" : text.substr(0, equals);
    std::string title = equals == std::string::npos ? "" : text.substr(equals + 1);
    Title_Meaning meaning;
    if (why.empty()) {
      // Only now is the title interpreted. Title_Infer picks which of the disc's code pages, ASCII
      // or UTF-8, it is read in.
      meaning = Title_Infer(title, discCodePages);
      if (meaning.encoding == TITLE_UNKNOWN)
        why = "the title's code page is unknown (" +
              std::string(meaning.candidates.empty() ? "none of the disc's code pages reads it as its script"
                                                     : "several code pages read it as their script") + ")";
    }
    int cp = 0;
    std::string nameUtf8, titleUtf8;
    if (why.empty()) {
      titleUtf8 = meaning.meant;
      int rule = Title_Rule_Code_Page(titleUtf8);
      // ASCII titles take the rule's code page, so they need no marker. UTF-8 titles take the code
      // page a rebuild would write.
      cp = meaning.encoding == TITLE_ASCII ? rule
           : meaning.codePage == TITLE_UTF8 ? Utf8_Title_Code_Page(titleUtf8, rule, discCodePages)
                                            : meaning.codePage;
      if (!cp) why = "the title was saved as UTF-8, and no code page of the disc's systems holds it";
      else if (!Cp_To_Utf8(cp, name, &nameUtf8)) why = "the file name is not text in code page " + std::to_string(cp);
    }
    std::string back;
    // A UTF-8 title is changed on purpose by a rebuild. It is counted as rewritten, and the
    // round-trip test below is skipped for it.
    if (why.empty() && meaning.codePage == TITLE_UTF8) {
      // Fixed by a rebuild: the title goes into the code page the program reads.
      out += "# line " + std::to_string(number) + ": the title was saved as UTF-8; mkloc --catalogue writes it in code page " +
             std::to_string(cp) + "\n";
      ++*rewritten;
    } else if (why.empty() && (!Cp_From_Utf8(cp, titleUtf8, &back) || back != title ||
                               !Cp_From_Utf8(cp, nameUtf8, &back) || back != name)) {
      why = "its bytes do not come back from UTF-8 in code page " + std::to_string(cp);
    }
    if (!why.empty()) {
      out += "# line " + std::to_string(number) + " " + why + ": " + Escaped(raw) + "\n";
      ++*unexpressed;
      continue;
    }
    int rule = Title_Rule_Code_Page(titleUtf8);
    // The marker is written only when the rule would choose another code page, or when the name
    // would not parse without one.
    if (cp != rule || Needs_Marker(nameUtf8)) out += "cp" + std::to_string(cp) + ": ";
    out += nameUtf8;
    out += "=";
    out += titleUtf8;
    out += "\n";
    // Only the final line can lack a line feed, so the directive always ends the dump.
    if (!hasLf) out += std::string(kNoFinalLineEnd) + "\n";
  }
  return out;
}

// ---- The commands ----

// The line-by-line messages first, what shows right everywhere after them.
static void Print(const Loc_Messages& msgs) {
  // The message ending in Title_Right_Everywhere is held back, so it follows every line's warnings
  // and errors.
  std::string note;
  for (const std::string& w : msgs.warnings)
    if (w.size() >= strlen(Title_Right_Everywhere) && w.compare(w.size() - strlen(Title_Right_Everywhere),
                                                                 std::string::npos, Title_Right_Everywhere) == 0)
      note = w;
    else
      Tool_Printf(stderr, "warning: %s\n", w.c_str());
  for (const std::string& e : msgs.errors) Tool_Printf(stderr, "%s\n", e.c_str());
  if (!note.empty()) Tool_Printf(stderr, "note: %s\n", note.c_str());
}

static std::string Folder_Of(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  // For example, "doc.ini" gives ".", "/doc.ini" gives "/", and "d/doc/doc.ini" gives "d/doc".
  // Both slash kinds count.
  return slash == std::string::npos ? "." : slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

static std::string Base_Name(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

static bool Same_Ignoring_Case(const std::string& a, const char* b) {
  if (a.size() != strlen(b)) return false;
  for (size_t i = 0; i < a.size(); i++) {
    // Only a is lowered, so b must be given in lower case, as "doc" is.
    char x = a[i] >= 'A' && a[i] <= 'Z' ? (char)(a[i] + 32) : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

// Filled by Open_Disc. systems decides which code pages every check and the dump use. doc is the
// disc's doc folder entry, set only when a disc opened.
struct Disc_Info {
  bool open = false;
  std::string root;       // as given or found, "" without a disc
  Disc disc;
  const Disc_Entry* doc = nullptr;
  bool hasLoc = false;
  std::vector<std::string> codes;  // the languages ENGINE.LOC carries
  std::vector<int> systems;
  std::string how;        // which systems and why, for the report
};

// The disc root: given, or the folder above the "doc" folder the catalogue is in.
static int Open_Disc(const std::string& given, const std::string& catalogue, Disc_Info* info) {
  std::string root = given;
  if (root.empty()) {
    std::string folder = Folder_Of(catalogue);
    // The disc root is guessed only when the catalogue sits in a folder named doc in any case. Its
    // parent is then the root.
    if (Same_Ignoring_Case(Base_Name(folder), "doc")) root = Folder_Of(folder);
  }
  std::vector<std::string> all;
  for (const Title_System& s : Title_Systems)
    for (const std::string& c : Title_Languages(s.codePage)) all.push_back(c);
  if (root.empty()) {
    // With no disc, the code pages come from every language of every known system.
    info->systems = Title_Addressed(all);
    info->how = "no disc (" + catalogue + " is not in a folder named doc; --disc DIR names one): the files were not "
                "checked, the titles on every system the program knows";
    return 1;
  }
  std::string error;
  if (!Disc_Open(root, &info->disc, &error)) {
    Tool_Printf(stderr, "mkloc: %s\n", error.c_str());
    // A disc that was named or found but cannot be opened fails the command. This differs from
    // having no disc at all.
    return 0;
  }
  info->open = true;
  info->root = root;
  info->doc = Disc_Find(info->disc, "", "doc");
  if (!info->doc || !info->doc->isDir) {
    Tool_Printf(stderr, "mkloc: %s has no doc folder\n", root.c_str());
    return 0;
  }
  const Disc_Entry* loc = Disc_Find(info->disc, "", "ENGINE.LOC");
  std::string bytes;
  if (loc && !loc->isDir && Disc_Read(info->disc, *loc, &bytes)) {
    std::vector<Loc_Entry> entries;
    Loc_Messages ignored;  // mkloc --check and disccheck judge the string file
    Loc_Read(loc->path, bytes.data(), bytes.size(), &entries, &ignored);
    for (const Loc_Entry& e : entries)
      for (const Loc_Text& t : e.texts) {
        bool known = false;
        // Language codes are kept once each, in the order ENGINE.LOC first has them.
        for (const std::string& c : info->codes) known = known || c == t.code;
        if (!known) info->codes.push_back(t.code);
      }
    info->hasLoc = true;
  }
  // Without a readable ENGINE.LOC, every known language decides the systems, as when there is no
  // disc.
  info->systems = Title_Addressed(info->hasLoc ? info->codes : all);
  info->how = info->hasLoc ? "the languages of " + root + "/ENGINE.LOC"
                           : "no ENGINE.LOC in " + root + ": every system the program knows";
  return 1;
}

static std::string Systems_List(const std::vector<int>& systems) {
  std::string out;
  // The names are joined with ", " for the success report.
  for (size_t i = 0; i < systems.size(); i++) out += (i ? ", " : "") + Title_Code_Page_Name(systems[i]);
  return out;
}

int Catalogue_Command(const std::string& sourcePath, const std::string& outPath, const std::string& discRoot,
                      bool allowGarbled) {
  std::string text;
  if (Read_Bytes(sourcePath, &text) != 1) {
    Tool_Printf(stderr, "mkloc: cannot read %s\n", sourcePath.c_str());
    return 2;
  }
  Disc_Info info;
  // The default root is found from where doc.ini is written, not from where the source is.
  if (!Open_Disc(discRoot, outPath, &info)) return 2;
  Cat_Source source;
  Loc_Messages msgs;
  std::string bytes;
  bool ok = Cat_Parse(sourcePath, text, &source, &msgs) && Cat_Build(sourcePath, &source, info.systems, &bytes, &msgs);
  // File names are checked against the disc only after parsing and building succeed, because the
  // checks need nameBytes.
  if (ok && info.open) {
    // Every system looks for the name's bytes in its own code page, before its
    // filter: a Japanese manual's name too must be found on every one.
    for (const Cat_Line& l : source.lines) {
      // The name must first exist as typed. Each system's check is skipped for a name that does
      // not.
      if (Disc_Match(info.disc, info.doc->path, l.name).empty()) {
        msgs.errors.push_back(At(sourcePath, l.line) + "names \"" + l.name + "\", which is not in " + info.root +
                              "/doc: the program stops the list there");
        ok = false;
        continue;
      }
      for (int cp : info.systems) {
        std::string seen;
        // Each system reads nameBytes in its own code page. A 932 name read as 1252, for example,
        // is other text and must still match a file.
        if (Cp_To_Utf8(cp, l.nameBytes, &seen) && !Disc_Match(info.disc, info.doc->path, seen).empty()) continue;
        msgs.errors.push_back(At(sourcePath, l.line) + Title_System_Of(cp)->name + " systems (code page " +
                              std::to_string(cp) + ") look for \"" +
                              Title_Shows(cp, l.nameBytes) + "\", not \"" + l.name +
                              "\": the program stops the list there (give the file an ASCII name)");
        ok = false;
      }
    }
  }
  // How titles show on each system is checked last, and only when everything before it passed.
  if (ok) ok = Cat_Check_Shown(sourcePath, source, info.systems, allowGarbled, &msgs);
  Print(msgs);
  if (!ok) {
    Tool_Printf(stderr, "mkloc: %s not written\n", outPath.c_str());
    return 1;
  }
  // Written beside it first: a failed write leaves the disc's catalogue as it was.
  int written = Replace_Bytes(outPath, bytes);
  // Replace_Bytes gives 1 on success. A negative result means the new bytes were left in the
  // .mkloc-part file beside the catalogue.
  if (written != 1) {
    Tool_Printf(stderr, "mkloc: cannot write %s%s\n", outPath.c_str(),
                written < 0 ? " (the new catalogue is beside it, in .mkloc-part)" : "");
    return 2;
  }
  Tool_Printf(stdout, "mkloc: wrote %s: %u titles, %u bytes; checked on %s (%s)\n", outPath.c_str(),
              (unsigned)source.lines.size(), (unsigned)bytes.size(), Systems_List(info.systems).c_str(),
              info.how.c_str());
  return 0;
}

int Dump_Catalogue_Command(const std::string& path, const std::string& discRoot) {
  std::string bytes;
  if (Read_Bytes(path, &bytes) != 1) {
    Tool_Printf(stderr, "mkloc: cannot read %s\n", path.c_str());
    return 2;
  }
  Disc_Info info;
  if (!Open_Disc(discRoot, path, &info)) return 2;
  int unexpressed = 0, rewritten = 0;
  std::string source = Cat_Dump(bytes, info.systems, &unexpressed, &rewritten);
  // Set before any output, so the dump's LF line ends reach stdout unchanged.
  Tool_Binary_Stdout();
  Tool_Write(stdout, source);
  if (unexpressed)
    Tool_Printf(stderr, "mkloc: %d line%s of %s left as comments (see why there)\n", unexpressed,
                unexpressed == 1 ? "" : "s", path.c_str());
  // The dump is still written in full. Exit status 1 only says that some lines became comments.
  return unexpressed ? 1 : 0;
}
