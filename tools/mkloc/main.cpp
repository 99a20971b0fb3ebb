// mkloc: builds, checks and dumps DOCVIEW.EXE's string file ENGINE.LOC.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "catalogue_source.h"
#include "codepage.h"
#include "console.h"
#include "locfile.h"
#include "shown.h"
#include "strfile_writer.h"
#include "translations.h"

// The whole text is written in two cases: to stdout with exit status 0 when --help or -h is given
// and the command line parses, and to stderr after any command-line error with exit status 2.
static const char kUsage[] =
    "usage: mkloc SOURCE.txt ENGINE.LOC   build the string file from a UTF-8 source\n"
    "       mkloc --allow-cut SOURCE.txt ENGINE.LOC\n"
    "                                     build it even where the program cuts a text\n"
    "       mkloc --check ENGINE.LOC      read a finished file back and report problems\n"
    "       mkloc --dump ENGINE.LOC       print a finished file as UTF-8 source text\n"
    "       mkloc --export-po SOURCE.txt DIR [--lang ko,th]\n"
    "                                     write a gettext PO file for translators per\n"
    "                                     language the source carries (es fr de it ja\n"
    "                                     ko zh_TW pt th), and per language --lang\n"
    "                                     begins (PO names or codes: ko or KOR), and\n"
    "                                     the template engine_loc.pot into DIR\n"
    "       mkloc --import-po SOURCE.txt DIR -o NEW.txt\n"
    "                                     merge DIR's translated PO files into a copy of\n"
    "                                     the source (keys, English and comments from it)\n"
    "       mkloc --catalogue [--disc DIR] [--allow-garbled] TITLES.txt doc.ini\n"
    "                                     write the manual catalogue doc\\doc.ini from a\n"
    "                                     UTF-8 source (see below)\n"
    "       mkloc --dump-catalogue [--disc DIR] doc.ini\n"
    "                                     print a finished catalogue as such a source\n"
    "Options may stand anywhere on the command line; \"--\" ends them.\n"
    "\n"
    "Source format (UTF-8):\n"
    "  # comment lines and blank lines are ignored\n"
    "  [MSG_BUTTON_OK]\n"
    "  ENG: OK\n"
    "  FRA: OK\n"
    "\n"
    "\"[KEY]\" starts an entry (upper case, no spaces). \"CODE: text\" adds that\n"
    "language's text: everything after \": \", byte for byte; \\n stays backslash\n"
    "and n (the program shows a line break), ^0..^9 are placeholders. Every entry\n"
    "needs an ENG text. Codes and code pages: ENG SPN FRA GER ITL PRT 1252,\n"
    "JPN 932, KOR 949, MAN 950, TAI 874. A text must be representable in its code\n"
    "page, at most 510 bytes there, without zero bytes or \"^^\". Only\n"
    "MSG_MESSAGE_INSERTCD may hold a placeholder, one ^0 (the disc's name). What\n"
    "the program shows is checked in every language: a text over its 255 bytes,\n"
    "the reader offer (need-reader text, blank line, install question) over 255,\n"
    "the filled insert-disc text at 256 or more are errors (with --allow-cut,\n"
    "warnings).\n"
    "\n"
    "\n"
    "Catalogue source format (UTF-8):\n"
    "  # comment lines and blank lines are ignored\n"
    "  guide.pdf=User's Guide\n"
    "  guide_ja.pdf=Orbis Q7 \xE5\x8F\x96\xE6\x89\xB1\xE8\xAA\xAC\xE6\x98\x8E\xE6\x9B\xB8 (Japanese)\n"
    "  cp949: guide_ko.pdf=\xEC\x82\xAC\xEC\x9A\xA9 \xEC\x84\xA4\xEB\xAA\x85\xEC\x84\x9C\n"
    "The file name is everything before the first \"=\", the title everything\n"
    "after it. The program lists a title holding \"Japanese\" (any case) only on\n"
    "Japanese systems, so such a title is written in code page 932 and every\n"
    "other one in 1252; \"cpNNN: \" before a line writes it in code page NNN\n"
    "(1252 932 949 950 874) instead, for a title meant for one market. doc.ini\n"
    "gets CR LF line ends, no byte-order mark, no comments, each line within the\n"
    "254 bytes the program reads at once; \"%no-final-line-end\" after the last\n"
    "line leaves its line end out. The disc (--disc DIR, by default the folder\n"
    "above the doc folder doc.ini goes into) must hold every named file in doc;\n"
    "its ENGINE.LOC says which systems the disc addresses (English always, and\n"
    "Japanese 932, Korean 949, Chinese (Traditional) 950, Thai 874 for its\n"
    "languages; without one, all five). A title any of them shows other than\n"
    "written is an error (with --allow-garbled, a warning). Titles that show\n"
    "right everywhere: ASCII ones without a backslash (Japanese and Korean\n"
    "systems show it as a yen or won sign), and Japanese ones holding\n"
    "\"Japanese\". Lines the source cannot express are dumped as comments.\n"
    "\n"
    "Messages are UTF-8; on a Windows console they are written as the\n"
    "console's own characters, to a file or pipe as UTF-8.\n"
    "\n"
    "Exit status: 0 fine, 1 refused or problems found, 2 usage or file error.\n";

// Notes come first, then warnings prefixed with "warning: ", then errors, all on stderr. Errors
// therefore end up nearest the closing "not written" or exit line. Each command calls this whether
// it succeeded or not.
static void Print(const Loc_Messages& msgs) {
  for (const std::string& n : msgs.notes) Tool_Printf(stderr, "%s\n", n.c_str());
  for (const std::string& w : msgs.warnings) Tool_Printf(stderr, "warning: %s\n", w.c_str());
  for (const std::string& e : msgs.errors) Tool_Printf(stderr, "%s\n", e.c_str());
}

// Returns 2 when the source cannot be read or the output cannot be written, 1 when parsing or
// checking refuses the source, and 0 after writing. Nothing is written unless every step succeeds,
// because the whole file is first built in memory.
static int Build(const char* sourcePath, const char* outPath, bool allowCut) {
  std::string source;
  if (Read_Bytes(sourcePath, &source) != 1) {
    Tool_Printf(stderr, "mkloc: cannot read %s\n", sourcePath);
    return 2;
  }
  std::vector<Loc_Entry> entries;
  Loc_Messages msgs;
  std::string file;
  // The && chain stops at the first failing step, so later checks never run on entries an earlier
  // step rejected. The third argument of Loc_Check_Shown is true unless --allow-cut was given; the
  // usage text says cut texts then become warnings instead of errors.
  bool ok = Loc_Parse_Source(sourcePath, source.data(), source.size(), &entries, &msgs) &&
            Loc_Check_Shown(sourcePath, entries, !allowCut, &msgs) && Loc_Build(outPath, entries, &file, &msgs);
  Print(msgs);
  if (!ok) {
    Tool_Printf(stderr, "mkloc: %s not written\n", outPath);
    return 1;
  }
  if (!Write_Bytes(outPath, file)) {
    Tool_Printf(stderr, "mkloc: cannot write %s\n", outPath);
    remove(outPath);  // never leave a half-written file for the disc
    return 2;
  }
  // The counts are cast to unsigned to match %u. Example: 120 entries and a 9000-byte file print
  // "120 keys, 9000 bytes".
  Tool_Printf(stdout, "mkloc: wrote %s: %u keys, %u bytes\n", outPath, (unsigned)entries.size(), (unsigned)file.size());
  return 0;
}

// Serves both --check and --dump. Exit status is 2 for an open or read error, 1 for any reported
// problem, and 0 otherwise.
static int Check_Or_Dump(const char* path, bool dump) {
  // The file is read as the program reads it: a stream opened "rb", seeked
  // and read through the String store's own reading code.
  FILE* f = fopen(path, "rb");
  if (!f) {
    Tool_Printf(stderr, "mkloc: cannot read %s\n", path);
    return 2;
  }
  Byte_Source src;
  Bytes_From_File(&src, f);
  std::vector<Loc_Entry> entries;
  Loc_Messages msgs;
  bool ok = Loc_Read(path, &src, &entries, &msgs);
  // The shown-text check runs only for --check and only after a successful read. It is always
  // strict here, so a cut text is an error.
  if (ok && !dump) ok = Loc_Check_Shown(path, entries, true, &msgs);  // what the user would see
  // ferror is sampled before fclose, because the stream cannot be queried afterwards. A read error
  // returns 2 before Print, so any messages collected so far are not shown.
  bool readError = ferror(f) != 0;
  fclose(f);
  if (readError) {
    Tool_Printf(stderr, "mkloc: cannot read %s\n", path);
    return 2;
  }
  if (dump) {
    std::string source;
    // Loc_Dump is called before "&& ok", so a dump is still attempted after Loc_Read reported
    // problems. ok stays false if either step failed.
    ok = Loc_Dump(path, entries, &source, &msgs) && ok;
    Tool_Binary_Stdout();
    Tool_Write(stdout, source);
  }
  Print(msgs);
  // Only --check prints the summary line; --dump keeps stdout for the source text alone.
  if (!dump && ok) {
    unsigned texts = 0;
    for (const Loc_Entry& e : entries) texts += (unsigned)e.texts.size();
    Tool_Printf(stdout, "mkloc: %s is fine: %u keys, %u texts\n", path, (unsigned)entries.size(), texts);
  }
  return ok ? 0 : 1;
}

// The command line: options and operands in any order, one parser for all of
// them. A mode option picks the command; each option says which commands take it.
struct Options {
  // Holds the matched row's name, a string literal, so it stays valid after Parse_Options returns
  // even though the rows table is local.
  const char* mode = nullptr;  // "--check", "--catalogue", ...; nullptr: build
  bool help = false, allowCut = false, allowGarbled = false;
  // These stay empty unless their option is given; main reads an empty lang as "no --lang" and an
  // empty output as "-o missing".
  std::string disc, output, lang;
  std::vector<std::string> operands;
};

// Each row is a mode (isMode), a flag (flag set) or a valued option (value set). An empty modes
// string passes no Takes test, but mode rows and --help never reach that test.
struct Option_Row {
  const char* name;
  bool isMode;             // picks the command
  bool* flag;              // a flag option sets this
  std::string* value;      // a valued option stores its value here
  const char* modes;       // the commands taking it ("build" for the plain build), space-separated
};

// Both sides are padded with spaces so one name cannot match inside another. mode + 2 drops the
// leading "--", and a null mode stands for "build". Example: modes "catalogue dump-catalogue" with
// mode "--dump-catalogue" searches " dump-catalogue " in " catalogue dump-catalogue " and finds
// it.
static bool Takes(const char* modes, const char* mode) {
  std::string list = std::string(" ") + modes + " ";
  return list.find(std::string(" ") + (mode ? mode + 2 : "build") + " ") != std::string::npos;
}

// "" when the command line is sound, else what is wrong with it.
static std::string Parse_Options(int argc, char** argv, Options* o) {
  // Option names are matched exactly against this table; there are no abbreviations and no
  // bundling of short options.
  const Option_Row rows[] = {
      {"--help", false, &o->help, nullptr, ""},
      {"-h", false, &o->help, nullptr, ""},
      {"--check", true, nullptr, nullptr, ""},
      {"--dump", true, nullptr, nullptr, ""},
      {"--export-po", true, nullptr, nullptr, ""},
      {"--import-po", true, nullptr, nullptr, ""},
      {"--catalogue", true, nullptr, nullptr, ""},
      {"--dump-catalogue", true, nullptr, nullptr, ""},
      {"--allow-cut", false, &o->allowCut, nullptr, "build"},
      {"--allow-garbled", false, &o->allowGarbled, nullptr, "catalogue"},
      {"--disc", false, nullptr, &o->disc, "catalogue dump-catalogue"},
      {"-o", false, nullptr, &o->output, "import-po"},
      {"--lang", false, nullptr, &o->lang, "export-po"},
  };
  // Rows already seen, for refusing a repeated option. --help and -h are separate rows, so giving
  // both together is accepted.
  std::vector<const Option_Row*> used;
  bool operandsOnly = false;
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i];
    // A lone "-" and anything not starting with "-" is an operand, as is every argument after
    // "--".
    if (operandsOnly || arg.size() < 2 || arg[0] != '-') {
      o->operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      operandsOnly = true;
      continue;
    }
    std::string inlineValue;
    bool hasInline = false;
    size_t eq = arg.find('=');
    // Only long options accept "=value". Example: "--disc=D:\x" gives arg "--disc" and value
    // "D:\x", while "-o=x" is looked up whole and reported unknown.
    if (arg.compare(0, 2, "--") == 0 && eq != std::string::npos) {
      inlineValue = arg.substr(eq + 1);
      arg.resize(eq);
      hasInline = true;
    }
    const Option_Row* row = nullptr;
    for (const Option_Row& r : rows)
      if (arg == r.name) row = &r;
    if (!row) return "unknown option " + arg;
    for (const Option_Row* u : used)
      if (u == row) return arg + " given twice";
    used.push_back(row);
    if (row->isMode) {
      // Only one command may be chosen, e.g. "--check and --dump together".
      if (o->mode) return std::string(o->mode) + " and " + arg + " together";
      if (hasInline) return arg + " takes no value";
      o->mode = row->name;
    } else if (row->flag) {
      if (hasInline) return arg + " takes no value";
      *row->flag = true;
    } else if (hasInline) {
      *row->value = inlineValue;
    } else if (i + 1 < argc) {
      *row->value = argv[++i];
    } else {
      return arg + " needs a value";
    }
  }
  // With --help, the fitting check and main's operand count are skipped. Unknown or repeated
  // options have already returned an error by this point.
  if (o->help) return "";
  // Each flag or valued option must belong to the chosen command. Example: --allow-cut with
  // --check gives "--allow-cut does not go with --check"; --lang without a mode gives "... does
  // not go with a build".
  for (const Option_Row* u : used)
    if (!u->isMode && !Takes(u->modes, o->mode))
      return std::string(u->name) + " does not go with " + (o->mode ? o->mode : "a build");
  return "";
}

int main(int argc, char** argv) {
  Options o;
  std::string error = Parse_Options(argc, argv, &o);
  // A parse error takes precedence over --help: the error and usage go to stderr with status 2.
  if (error.empty() && o.help) {
    Tool_Write(stdout, kUsage);
    return 0;
  }
  const std::vector<std::string>& a = o.operands;
  std::string mode = o.mode ? o.mode : "";
  // Reading and dumping commands take one file; build, export, import and catalogue take two.
  size_t wanted = mode == "--check" || mode == "--dump" || mode == "--dump-catalogue" ? 1 : 2;
  if (error.empty() && a.size() != wanted)
    error = a.size() < wanted ? "missing file operand" : "too many file operands";
  // Checked only once the operand count is right, so only one error is reported at a time.
  if (error.empty() && mode == "--import-po" && o.output.empty()) error = "--import-po needs -o NEW.txt";
  if (!error.empty()) {
    Tool_Printf(stderr, "mkloc: %s\n\n", error.c_str());
    Tool_Write(stderr, kUsage);
    return 2;
  }
  if (mode == "--check") return Check_Or_Dump(a[0].c_str(), false);
  if (mode == "--dump") return Check_Or_Dump(a[0].c_str(), true);
  // An empty --lang, including "--lang=", is passed as nullptr, the same as not giving it.
  if (mode == "--export-po") return Po_Export_Command(a[0].c_str(), a[1].c_str(), o.lang.empty() ? nullptr : o.lang.c_str());
  if (mode == "--import-po") return Po_Import_Command(a[0].c_str(), a[1].c_str(), o.output.c_str());
  if (mode == "--catalogue") return Catalogue_Command(a[0], a[1], o.disc, o.allowGarbled);
  if (mode == "--dump-catalogue") return Dump_Catalogue_Command(a[0], o.disc);
  // Without a mode option, the command is the plain build.
  return Build(a[0].c_str(), a[1].c_str(), o.allowCut);
}
