// The translators' round trip: a string file's UTF-8 source out to one gettext
// PO file per language (and a template), and translated PO files merged back
// into the source. Everything in memory here; the commands around it read and
// write the files.
#pragma once
#include <stddef.h>

#include <string>
#include <vector>

#include "locfile.h"

// A translation language's PO file.
struct Po_Language {
  const char* code;    // "GER"
  const char* file;    // "de.po"
  const char* name;    // "German"
  const char* plural;  // its Plural-Forms
};
// The nine languages beside English, in code order; count in *count.
const Po_Language* Po_Languages(size_t* count);

struct Po_Output {
  std::string file;  // "de.po", "engine_loc.pot"
  std::string text;
};

// The language a PO file's name or Language header gives ("de", "de_DE",
// "pt-BR", "zh_Hant", any letter case), or one of the program's codes
// ("KOR") when codes is true. NULL when none, with the reason in *why
// ("zh_CN is Simplified Chinese; ...").
const Po_Language* Po_Language_Of_Tag(const std::string& tag, bool codes, std::string* why);

// The PO files of a source: one per translation language it carries and per
// language in begun (codes, "KOR"), each entry's msgstr empty where the
// source has no text in it, and the template. date
// ("2024-05-01 12:00+0000") goes into the headers. The source must be one
// mkloc builds. Errors and warnings are full lines.
bool Loc_Export_Po(const std::string& sourceName, const char* data, size_t size, const std::string& date,
                   const std::vector<std::string>& begun, std::vector<Po_Output>* files, Loc_Messages* msgs);

struct Po_Input {
  std::string code;   // the language, "GER"
  std::string name;   // the file as messages name it ("po/de.po")
  std::string bytes;
};

// Merges the translations of inputs (each language at most once) into the
// source: keys, English texts, comments and layout from the source, each
// input language's texts from its file; a language without an input keeps
// its texts. The merged source, named outName in messages about it, passes
// mkloc's own checks. notes gets the keys left untranslated per file. True
// with *merged set when there was no error.
bool Loc_Import_Po(const std::string& sourceName, const char* data, size_t size,
                   const std::vector<Po_Input>& inputs, const std::string& outName, std::string* merged,
                   Loc_Messages* msgs, std::vector<std::string>* notes);

// A folder's files that are translations, matched to their languages by
// name. Every ".po" file is accounted for: read, or a warning saying why not.
// Two files for one language are an error naming both. False on an error.
struct Po_Folder_File {
  std::string file;  // as it is named in the folder
  const Po_Language* lang;
};
bool Po_Match_Files(const std::string& dir, const std::vector<std::string>& names,
                    std::vector<Po_Folder_File>* matched, Loc_Messages* msgs);

// The commands: mkloc --export-po SOURCE DIR [--lang LIST], mkloc --import-po
// SOURCE DIR -o NEW. LIST: languages to begin, comma-separated, PO names or
// codes ("ko,th", "KOR"); NULL for none. Exit status 0, 1 (refused) or 2 (a
// file could not be read or written, or a LIST that names no language).
int Po_Export_Command(const char* sourcePath, const char* dir, const char* langs);
int Po_Import_Command(const char* sourcePath, const char* dir, const char* outPath);
