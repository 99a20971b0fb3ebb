// The catalogue: doc\doc.ini read line by line as the program reads it, the
// manuals it names, and what the chooser lists on every system the disc
// addresses (titles.h: what each shows against what the author meant).
#include <string.h>

#include <algorithm>

#include "base/buf.h"
#include "base/bytes.h"
#include "check_internal.h"
#include "codepage.h"
#include "locfile.h"
#include "manuals/catalogue.h"
#include "manuals/viewer.h"
#include "titles.h"

namespace disccheck {

namespace {

struct Piece {
  std::string raw;   // the bytes fgets delivered, zero bytes included
  std::string text;  // as the program sees it: up to the first zero byte
  int line;          // physical line of the file
};

// The catalogue's lines as the program's reader takes them (Bytes_Gets with
// CATALOGUE_READ_LIMIT), for the findings line by line; what the chooser lists
// comes from the catalogue's own reader (Simulate_Chooser).
std::vector<Piece> Read_Catalogue_Pieces(const std::string& bytes) {
  std::vector<Piece> pieces;
  Byte_Source src;
  Bytes_From_Memory(&src, bytes.data(), bytes.size());
  char line[CATALOGUE_READ_LIMIT];
  int physical = 1;
  size_t before = src.pos;
  while (Bytes_Gets(&src, line, (int)dimof(line)) != NULL) {
    Piece p;
    p.raw.assign(line, src.pos - before);  // memory sources count what they delivered
    p.text.assign(line, strnlen(line, p.raw.size()));
    p.line = physical;
    before = src.pos;
    pieces.push_back(p);
    if (!p.raw.empty() && p.raw.back() == '\n') physical++;
  }
  return pieces;
}

// 1 when the row would be listed and is named by an existing file.
struct Row {
  std::string name, title;
  int hasEquals, exists, line;
};

// What the chooser's reading lists, found by the catalogue's own reader over
// the catalogue's bytes: the existence probe answers from the disc's doc folder.
struct Chooser_Read {
  const Disc* disc;
  std::string docPath;
  int codePage;  // the system's, in which the program's file search reads the name
  std::vector<std::string> titles;
};

// The disc's names are Unicode (a folder's UTF-8 names, an image's Joliet
// names); the program searches for a catalogue name's bytes in the system's
// code page, so the same bytes find different files on different systems.
int Catalogue_Name_Exists(const Disc& disc, const std::string& docPath, const std::string& bytes, int codePage) {
  std::string name;
  return Cp_To_Utf8(codePage, bytes, &name) && !Disc_Match(disc, docPath, name).empty();
}

int Chooser_Exists(void* context, const char* /*folder*/, const char* pattern) {
  const Chooser_Read* read = (const Chooser_Read*)context;
  return Catalogue_Name_Exists(*read->disc, read->docPath, pattern, read->codePage);
}

void Chooser_Add(void* context, const char* title) { ((Chooser_Read*)context)->titles.push_back(title); }

void Simulate_Chooser(const Disc& disc, const std::string& docPath, const std::string& bytes,
                      const std::vector<Row>& rows, int languageId, const char* system, int codePage) {
  Chooser_List list;
  list.system = system;
  list.codePage = codePage;
  Chooser_Read read = {&disc, docPath, codePage, {}};
  Byte_Source src;
  Bytes_From_Memory(&src, bytes.data(), bytes.size());
  Catalogue_Read_Source(&src, "doc", languageId, Chooser_Exists, Chooser_Add, &read);
  // Same titles twice: name the lines, in the order the program reads them.
  for (size_t i = 0; i < read.titles.size(); i++)
    for (size_t j = 0; j < i; j++)
      if (read.titles[j] == read.titles[i]) {
        std::vector<int> lines;
        for (const Row& r : rows)
          if (r.title == read.titles[i] && !Catalogue_Is_Hidden(r.title.c_str(), languageId))
            lines.push_back(r.line);
        if (lines.size() >= 2)
          Add(1, "doc/doc.ini", lines[1],
              "title " + Quoted(read.titles[i]) + " is also the title of line " + std::to_string(lines[0]) +
                  ": choosing it opens line " + std::to_string(lines[0]) + "'s manual");
        break;
      }
  // The reader stops at 255 rows; anything it left unread would never be listed.
  char more[CATALOGUE_READ_LIMIT];
  if (ManualCount == MANUAL_ROW_COUNT && Bytes_Gets(&src, more, (int)dimof(more)) != NULL) {
    list.cut = 1;
    int line = 0;
    size_t listed = 0;
    for (const Row& r : rows) {
      if (!r.exists) break;
      if (Catalogue_Is_Hidden(r.title.c_str(), languageId)) continue;
      if (++listed > MANUAL_ROW_COUNT) {
        line = r.line;
        break;
      }
    }
    Add(1, "doc/doc.ini", line,
        std::string("the chooser holds 255 titles: on ") + system + " system this line and those after it are never listed");
  }
  const std::vector<std::string>& kept = read.titles;
  // The list box sorts by the system's collation; ASCII case-insensitive order
  // is the approximation (titles outside ASCII may sort differently).
  std::vector<std::string> titles(kept);
  std::stable_sort(titles.begin(), titles.end(), [](const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t j = 0; j < n; j++) {
      int x = (unsigned char)a[j], y = (unsigned char)b[j];
      if (x >= 'A' && x <= 'Z') x += 32;
      if (y >= 'A' && y <= 'Z') y += 32;
      if (x != y) return x < y;
    }
    return a.size() < b.size();
  });
  for (const std::string& t : titles) list.titles.push_back(Title_Printable(Title_Shows(codePage, t)));
  R->lists.push_back(list);
}

bool Has_High(const std::string& bytes) {
  for (unsigned char c : bytes)
    if (c >= 0x80) return true;
  return false;
}

// A line saved as UTF-8, which the program reads in the system's code page
// (1252 on Western systems; 932 for titles only Japanese systems list). Text
// in those code pages is valid UTF-8 only by accident of every non-ASCII
// character: in 1252 a letter from A-circumflex on followed by symbols from
// 0x80-0xBF, the very look of UTF-8 read as 1252 ("Ã©"); in Shift-JIS the
// common lead bytes 0x81-0x9F cannot start a UTF-8 sequence. A warning per line.
bool Check_Utf8_Line(const std::string& where, int line, const std::string& name, const std::string& title) {
  if (!Has_High(name + title) || !Loc_Valid_Utf8(name + title)) return false;
  bool japanese = Catalogue_Is_Hidden(title.c_str(), 1033);
  bool inTitle = Has_High(title);
  const std::string& part = inTitle ? title : name;
  Add(0, where, line, std::string("is UTF-8: ") + (japanese ? "a Japanese" : "an English") + " system " +
                          (inTitle ? "lists the title \"" : "looks for the file \"") +
                          Printable(part, japanese ? 932 : 1252) + "\", not \"" + Printable(part, 0) +
                          "\" (the program reads doc.ini in the system's code page: save it as Windows-1252, "
                          "or Shift-JIS for titles holding \"Japanese\")");
  return true;
}

// The title against what every addressed system shows: shown other than the
// author meant is an error (a warning with --allow-garbled), as is a title
// whose code page cannot be told.
void Check_Title(const std::string& where, const Row& r) {
  Title_Row t;
  t.line = r.line;
  t.name = r.name;
  t.bytes = r.title;
  t.meaning = Title_Infer(r.title, R->systems);
  t.views = Title_Views(r.title, t.meaning, R->systems);
  int severity = O->allowGarbled ? FINDING_WARNING : FINDING_ERROR;
  if (t.meaning.encoding == TITLE_UNKNOWN) {
    Add(severity, where, r.line, Title_Unknown_Message(t.meaning, t.views));
  } else {
    for (const Title_View& v : t.views)
      if (v.garbled) Add(severity, where, r.line, Title_Garbled_Message(t.meaning, v));
  }
  R->titles.push_back(t);
}

}  // namespace

void Check_Catalogue(const Disc& disc, const std::vector<Root>& roots) {
  R->systems = Title_Addressed(R->languages);
  const Disc_Entry* doc = Find_Named(disc, "", "doc");
  if (!doc || !doc->isDir) {
    Add(1, "doc", 0, "missing: the program shows MSG_MESSAGE_NODOCINI2 and ends");
    return;
  }
  // Any entry counts, as for the program's first-match search (a folder too).
  if (Disc_Match(disc, doc->path, "*.pdf").empty()) Add(1, doc->path, 0, "holds no *.pdf: the program shows MSG_MESSAGE_NODOCINI2 and ends");
  for (const Root& root : roots) {
    char path[256];
    if (!BUF_FORMAT(path, "%s\\doc\\*.pdf", root.path.c_str()))
      Check_Length(0, (root.path + "\\doc\\*.pdf").size(), root, "the manuals' search", doc->path, 0,
                   "the program finds no manuals");
  }
  const Disc_Entry* ini = Find_Named(disc, doc->path, "doc.ini");
  if (!ini || ini->isDir) {
    Add(1, doc->path + "/doc.ini", 0, "missing: the program shows MSG_MESSAGE_NODOCINI2 instead of the chooser");
    return;
  }
  std::string bytes;
  if (!Disc_Read(disc, *ini, &bytes)) {
    Add(1, ini->path, 0, "cannot be read");
    return;
  }
  const std::string& where = ini->path;
  for (const Root& root : roots) {
    char path[256];
    if (!BUF_FORMAT(path, "%s\\doc\\doc.ini", root.path.c_str()))
      Check_Length(0, (root.path + "\\doc\\doc.ini").size(), root, "\"<root>\\doc\\doc.ini\"", where, 0,
                   "the program cannot open the catalogue");
  }
  std::vector<Piece> pieces = Read_Catalogue_Pieces(bytes);
  if (pieces.empty()) Add(1, where, 0, "is empty: the chooser lists nothing");
  const std::string kMark = "\xEF\xBB\xBF";
  bool mark = bytes.compare(0, kMark.size(), kMark) == 0;
  if (mark)
    Add(1, where, 1, "starts with a UTF-8 byte-order mark (EF BB BF): the program reads it as part of the first "
                     "file name (save doc.ini without it)");
  std::vector<Row> rows;
  int lastLongLine = 0;
  for (size_t i = 0; i < pieces.size(); i++) {
    const Piece& p = pieces[i];
    bool ends = !p.raw.empty() && p.raw.back() == '\n';
    bool last = i + 1 == pieces.size();
    if (p.text.size() != p.raw.size())
      Add(1, where, p.line, "holds a zero byte: the program's line ends there");
    if (!ends && !last && lastLongLine != p.line) {
      lastLongLine = p.line;
      Add(1, where, p.line, "is longer, with its line end, than the 254 characters the program reads at once: it reads the rest as a line of its own");
    }
    if (ends && (p.raw.size() < 2 || p.raw[p.raw.size() - 2] != '\r'))
      Add(1, where, p.line, "ends in a bare line feed: every system shows it as a box at the end of the title (end lines with CR LF)");
    if (!ends && last && lastLongLine != p.line)
      Add(0, where, p.line, "the last line does not end in CR LF (the program reads it all the same)");
    Row r;
    char name[MANUAL_TEXT_SIZE];
    char title[MANUAL_TEXT_SIZE];
    r.hasEquals = Catalogue_Split_Line(p.text.c_str(), p.text.size(), name, dimof(name), title, dimof(title));
    r.name = name;
    r.title = title;
    r.line = p.line;
    r.exists = Catalogue_Name_Exists(disc, doc->path, r.name, 1252);  // as an English system searches
    if (!r.hasEquals) {
      if (r.exists)
        Add(0, where, p.line, "has no \"=\": the manual is listed under its file name");
      else
        Add(1, where, p.line, "has no \"=\": the program takes the whole line, " + Name_Shown(r.name) +
                                  ", as a file name, finds no such file and stops the list here");
    } else if (!r.exists) {
      Add(1, where, p.line, "names " + Name_Shown(r.name) + ", which is not in doc: the program stops the list here (only the titles above it are shown)");
    }
    Check_Utf8_Line(where, p.line, i == 0 && mark ? r.name.substr(kMark.size()) : r.name, r.title);
    if (!r.exists) R->missing.push_back(std::make_pair(r.line, r.name));
    Check_Title(where, r);
    if (r.hasEquals && r.title.empty()) Add(0, where, p.line, "has an empty title: the chooser shows a blank row");
    for (const Root& root : roots) {
      char probe[256];
      char command[256];
      // The longest reader path the program accepts: its registry read holds 80 characters.
      static const std::string kReader = "C:\\READER\\" + std::string(66, 'R') + ".EXE";
      if (!BUF_FORMAT(probe, "%s\\doc\\%s", root.path.c_str(), r.name.c_str())) {
        Check_Length(0, (root.path + "\\doc\\" + r.name).size(), root, "\"<root>\\doc\\" + Printable(r.name, 0) + "\"",
                     where, p.line, "the program cannot find it");
        continue;  // one message per line and place
      }
      if (!Build_Open_Command(command, dimof(command), kReader.c_str(), root.path.c_str(), r.name.c_str()))
        Check_Length(0, ("\"" + kReader + "\" \"" + root.path + "\\doc\\" + r.name + "\"").size(), root,
                     "the reader's command line for " + Quoted(r.name) + " (with a reader path of 80 characters)",
                     where, p.line, "the program does not start the reader");
    }
    rows.push_back(r);
  }
  bool garbled = false;
  for (const Title_Row& t : R->titles)
    for (const Title_View& v : t.views) garbled = garbled || v.garbled || t.meaning.encoding == TITLE_UNKNOWN;
  if (garbled) Add(FINDING_NOTE, where, 0, Title_Right_Everywhere);
  for (int cp : R->systems) {
    const Title_System* s = Title_System_Of(cp);
    std::string system = (cp == 1252 ? "an " : "a ") + std::string(s->name);
    Simulate_Chooser(disc, doc->path, bytes, rows, cp == 932 ? JAPANESE_LANGUAGE_ID : 1033, system.c_str(), cp);
  }
}

}  // namespace disccheck
