// disccheck: checks a disc folder or an ISO image the way DOCVIEW.EXE will
// read it, and shows what the chooser lists on every system the disc addresses.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "check.h"
#include "console.h"
#include "disc.h"
#include "locfile.h"

// Printed to standard output for --help or -h (exit 0), and to standard error on any usage error
// (exit 2).
static const char kUsage[] =
    "usage: disccheck [--folder-length N] [--allow-garbled] [--titles-json] DIR|IMAGE.iso\n"
    "\n"
    "Checks a disc laid out for DOCVIEW.EXE (a folder, or an ISO 9660 image read\n"
    "by its Joliet names) the way the program reads it: ENGINE.LOC beside\n"
    "DOCVIEW.EXE and every text the program asks for, doc\\doc.ini and the\n"
    "manuals it names, the reader's installers in doc\\acrowin, the length of\n"
    "every path and command line the program builds (disc in drive D:, or\n"
    "copied to a folder of N characters, default 64), and the names as ISO 9660\n"
    "with Joliet stores them. Then lists what the chooser shows on every system\n"
    "the disc addresses: English (code page 1252) and those of the languages\n"
    "ENGINE.LOC carries: Japanese 932, Korean 949, Chinese (Traditional) 950,\n"
    "Thai 874.\n"
    "\n"
    "Each title is compared with what its author meant: ASCII means itself;\n"
    "other bytes are read in the code pages of the disc's languages (and 932\n"
    "for a title holding \"Japanese\"), and the one whose reading is all of its\n"
    "language's script is the one meant. A title that a system shows otherwise\n"
    "is an error (--allow-garbled: a warning), as is one whose code page cannot\n"
    "be told. mkloc --catalogue writes doc.ini from UTF-8 with these checks.\n"
    "\n"
    "--titles-json prints one JSON object on standard output and nothing else\n"
    "(the findings go to standard error), for tools that show the titles:\n"
    "  {\"systems\": [{\"code_page\": 1252, \"name\": \"English\", \"languages\": [\"ENG\", ...]}, ...],\n"
    "   \"titles\": [{\"line\": N, \"name\": \"guide.pdf\", \"bytes_hex\": \"...\",\n"
    "               \"meant\": \"...\" or null, \"meant_code_page\": N or null,\n"
    "               \"encoding\": \"ascii\"|\"source\"|\"inferred\"|\"unknown\",\n"
    "               \"control_characters\": false,\n"
    "               \"per_system\": {\"1252\": {\"listed\": true, \"shows\": \"...\",\n"
    "                               \"garbled\": false, \"reads_as\": null}, ...}}, ...],\n"
    "   \"missing\": [{\"line\": N, \"name\": \"gone.pdf\"}, ...]}\n"
    "systems in the order 1252, 932, 949, 950, 874; \"shows\" is what that\n"
    "system's chooser displays; \"listed\": false for a title its filter drops\n"
    "(the lines after one naming a missing manual are not shown either);\n"
    "\"missing\": the lines naming a manual that is not in doc. A title saved\n"
    "as UTF-8 has meant_code_page 65001.\n"
    "\n"
    "Each finding is one line, PATH[:LINE]: error|warning|note: message (a note\n"
    "is not a fault and is not counted). Output is UTF-8; on a Windows console\n"
    "it is written as the console's own characters, to a file or pipe as UTF-8.\n"
    "Exit status: 1 when an error was found, 0 otherwise, 2 on a usage error.\n";

// ---- --titles-json ----

static std::string Json_String(const std::string& text) {
  // Every string handed here is UTF-8 (decoded titles); anything else is escaped byte by byte.
  std::string s = text;
  // Invalid UTF-8 goes through Title_Printable before escaping.
  if (!Loc_Valid_Utf8(s)) s = Title_Printable(s);
  std::string out = "\"";
  for (unsigned char c : s) {
    char esc[8];
    if (c == '"') out += "\\\"";
    else if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20 || c == 0x7F) { snprintf(esc, sizeof esc, "\\u%04x", c); out += esc; }
    else out.push_back((char)c);
  }
  return out + "\"";
}

// Two lowercase digits per byte: "A\xff" becomes "41ff".
static std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

// A catalogue name as the meant code page (or 1252) reads it.
static std::string Name_Text(const std::string& name, int codePage) {
  return Title_Shows(codePage && codePage != TITLE_UTF8 ? codePage : 1252, name);
}

// Builds the JSON by concatenation in the order the usage text gives. Under each system, "ENG" is
// listed whenever Title_Languages yields it; other codes are listed only when r.languages holds
// them, which Check_String_File fills from ENGINE.LOC.
static std::string Titles_Json(const Check_Report& r) {
  std::string j = "{\"systems\": [";
  for (size_t i = 0; i < r.systems.size(); i++) {
    int cp = r.systems[i];
    j += i ? ", " : "";
    j += "{\"code_page\": " + std::to_string(cp) + ", \"name\": " + Json_String(Title_System_Of(cp)->name) +
         ", \"languages\": [";
    int n = 0;
    for (const std::string& code : Title_Languages(cp)) {
      bool carried = code == "ENG";
      for (const std::string& c : r.languages) carried = carried || c == code;
      if (carried) j += (n++ ? ", " : "") + Json_String(code);
    }
    j += "]}";
  }
  j += "],\n \"titles\": [";
  for (size_t i = 0; i < r.titles.size(); i++) {
    const Title_Row& t = r.titles[i];
    const Title_Meaning& m = t.meaning;
    // An unknown encoding gives "meant": null, and a code page of 0 gives "meant_code_page": null.
    bool known = m.encoding != TITLE_UNKNOWN;
    j += i ? ",\n  " : "\n  ";
    j += "{\"line\": " + std::to_string(t.line) + ", \"name\": " + Json_String(Name_Text(t.name, m.codePage)) +
         ", \"bytes_hex\": \"" + Hex(t.bytes) + "\", \"meant\": " + (known ? Json_String(m.meant) : "null") +
         ", \"meant_code_page\": " + (m.codePage ? std::to_string(m.codePage) : "null") +
         ", \"encoding\": \"" + Title_Encoding_Name(m.encoding) + "\", \"control_characters\": " +
         (Title_Has_Control(t.bytes) ? "true" : "false") + ", \"per_system\": {";
    // Each view is keyed by its code page as a string, such as "1252".
    for (size_t k = 0; k < t.views.size(); k++) {
      const Title_View& v = t.views[k];
      j += (k ? ", \"" : "\"") + std::to_string(v.codePage) + "\": {\"listed\": " + (v.listed ? "true" : "false") +
           ", \"shows\": " + Json_String(v.shows) + ", \"garbled\": " + (v.garbled ? "true" : "false") +
           ", \"reads_as\": " + (v.readsAs.empty() ? "null" : Json_String(v.readsAs)) + "}";
    }
    j += "}}";
  }
  j += "],\n \"missing\": [";
  // Each missing pair is a line number and the name read as code page 1252.
  for (size_t i = 0; i < r.missing.size(); i++)
    j += (i ? ", " : "") + std::string("{\"line\": ") + std::to_string(r.missing[i].first) +
         ", \"name\": " + Json_String(Name_Text(r.missing[i].second, 1252)) + "}";
  return j + "]}\n";
}

int main(int argc, char** argv) {
  Check_Options options;
  bool json = false;
  const char* where = NULL;
  for (int i = 1; i < argc; i++) {
    if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
      Tool_Write(stdout, kUsage);
      return 0;
    }
    // With no value after it, --folder-length falls through to the '-' test below and is a usage
    // error. strtol's end pointer rejects values like "12x"; the accepted range is 3 to 255.
    if (strcmp(argv[i], "--folder-length") == 0 && i + 1 < argc) {
      char* end;
      long n = strtol(argv[++i], &end, 10);
      if (*end != '\0' || n < 3 || n > 255) {
        Tool_Printf(stderr, "disccheck: --folder-length takes a number from 3 to 255\n");
        return 2;
      }
      options.folderLength = (int)n;
    } else if (strcmp(argv[i], "--allow-garbled") == 0) {
      options.allowGarbled = true;
    } else if (strcmp(argv[i], "--titles-json") == 0) {
      json = true;
    } else if (argv[i][0] == '-' || where) {
      Tool_Write(stderr, kUsage);
      return 2;
    } else {
      where = argv[i];
    }
  }
  if (!where) {
    Tool_Write(stderr, kUsage);
    return 2;
  }
  // With --titles-json standard output carries the JSON alone.
  FILE* report = json ? stderr : stdout;
  // Trailing slashes are trimmed so finding paths join cleanly ("disc//" becomes "disc"), but a
  // lone "/" is kept.
  std::string base = where;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  Disc disc;
  std::string error;
  // On a disc that cannot be opened, the same summary line is still printed, and JSON mode still
  // writes an empty object, so a reader of either output always gets its usual shape.
  if (!Disc_Open(base, &disc, &error)) {
    Tool_Printf(report, "%s: error: %s\n", base.c_str(), error.c_str());
    Tool_Printf(report, "disccheck: 1 error, 0 warnings\n");
    if (json) Tool_Write(stdout, "{\"systems\": [], \"titles\": [], \"missing\": []}\n");
    return 1;
  }
  Check_Report r;
  Disc_Check(disc, options, &r);
  for (const Finding& f : r.findings) {
    // Finding paths are relative to the disc; an empty path names the disc itself.
    std::string path = f.path.empty() ? base : base + "/" + f.path;
    // Any value other than FINDING_NOTE and FINDING_ERROR is shown as a warning.
    const char* kind = f.error == FINDING_NOTE ? "note" : f.error == FINDING_ERROR ? "error" : "warning";
    if (f.line)
      Tool_Printf(report, "%s:%d: %s: %s\n", path.c_str(), f.line, kind, f.message.c_str());
    else
      Tool_Printf(report, "%s: %s: %s\n", path.c_str(), kind, f.message.c_str());
  }
  for (const Chooser_List& list : r.lists) {
    Tool_Printf(report, "\nThe chooser on %s system (%u titles; sorted here in ASCII order ignoring case, "
                "Windows sorts by the system's collation):\n",
                list.system.c_str(), (unsigned)list.titles.size());
    for (const std::string& t : list.titles) Tool_Printf(report, "  %s\n", t.c_str());
    if (list.cut) Tool_Printf(report, "  (cut at 255 rows)\n");
  }
  // Notes are not counted here; Add counts only errors and warnings.
  Tool_Printf(report, "\ndisccheck: %d error%s, %d warning%s\n", r.errors, r.errors == 1 ? "" : "s", r.warnings,
              r.warnings == 1 ? "" : "s");
  // The JSON comes last, after every finding has gone to standard error.
  if (json) Tool_Write(stdout, Titles_Json(r));
  // Warnings alone leave the exit status 0.
  return r.errors ? 1 : 0;
}
