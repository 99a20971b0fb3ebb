// mkloc --catalogue and --dump-catalogue: doc\doc.ini written from a UTF-8
// source, each title in the code page the program shows it in, checked on
// every system the disc addresses; and a finished doc.ini dumped back as such
// a source.
#pragma once
#include <string>
#include <vector>

#include "locfile.h"

struct Cat_Line {
  int line = 0;         // source line
  int marker = 0;       // "cpNNN: " before the line: its code page; 0 for the rule
  std::string name;     // UTF-8
  std::string title;    // UTF-8
  int codePage = 0;     // once built: the marker's or the rule's
  std::string nameBytes, titleBytes;
};

struct Cat_Source {
  std::vector<Cat_Line> lines;
  bool noFinalLineEnd = false;  // "%no-final-line-end": the last line without CR LF
};

// Parses a source: "#" comments, blank lines, "name=title" lines, each
// optionally after a marker "cpNNN: ", and the directive line
// "%no-final-line-end". True when no error was found.
bool Cat_Parse(const std::string& path, const std::string& text, Cat_Source* source, Loc_Messages* msgs);

// Encodes every line and checks what the program reads of it (line length,
// characters the code page lacks, the 255 rows, titles that are the same
// bytes). The systems are the code pages the disc addresses. True when no error.
bool Cat_Build(const std::string& path, Cat_Source* source, const std::vector<int>& systems,
               std::string* bytes, Loc_Messages* msgs);

// Every title against what every system shows: a title shown other than
// written is an error (a warning with allowGarbled). True when no error.
bool Cat_Check_Shown(const std::string& path, const Cat_Source& source, const std::vector<int>& systems,
                     bool allowGarbled, Loc_Messages* msgs);

// A finished catalogue as source text. The code pages of the disc's languages
// decide the titles' readings (titles.h); a line the source cannot express
// becomes a comment that says why.
// unexpressed: how many lines became comments; rewritten: how many titles
// saved as UTF-8 the source gives in the code page a rebuild writes.
std::string Cat_Dump(const std::string& bytes, const std::vector<int>& discCodePages, int* unexpressed,
                     int* rewritten);

// The commands (exit status 0, 1 refused or problems, 2 usage or file error).
// disc: the disc's root, "" for the default (the folder above the "doc" folder
// of doc.ini).
int Catalogue_Command(const std::string& sourcePath, const std::string& outPath, const std::string& disc,
                      bool allowGarbled);
int Dump_Catalogue_Command(const std::string& path, const std::string& disc);
