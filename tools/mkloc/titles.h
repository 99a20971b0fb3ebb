// The manual titles of doc\doc.ini as every system the disc addresses shows
// them: the bytes in the system's code page, the program's Japanese filter
// applied, against what the author meant (the UTF-8 source, or the code page
// the bytes were inferred to be written in). One implementation for mkloc,
// disccheck and, through disccheck --titles-json, discpreview. Portable: the
// code pages are read through codepage.h.
#pragma once
#include <string>
#include <vector>

// The systems the program tells apart, in this order: 1252, 932, 949, 950, 874.
struct Title_System {
  int codePage;
  const char* name;  // "English", "Japanese", ...
};
enum { TITLE_SYSTEM_COUNT = 5, TITLE_UTF8 = 65001 };
extern const Title_System Title_Systems[TITLE_SYSTEM_COUNT];

// The string file's language codes whose systems use this code page (Loc_Code_Page).
std::vector<std::string> Title_Languages(int codePage);
// The systems a disc addresses: English always, and every code page of these language codes.
std::vector<int> Title_Addressed(const std::vector<std::string>& languageCodes);
const Title_System* Title_System_Of(int codePage);
// "English (code page 1252)", "Korean (code page 949)"; "UTF-8" for TITLE_UTF8.
std::string Title_Code_Page_Name(int codePage);

// 1 when a system of this code page lists the title (the program's filter: a
// title holding "Japanese" only on Japanese systems).
bool Title_Listed(int codePage, const std::string& bytes);
// What the chooser shows on a system of this code page, in UTF-8: a byte that
// is no character there as the system's substitute ("・" on Japanese systems,
// "?" elsewhere), the backslash as the Japanese and Korean fonts draw it (¥, ₩).
std::string Title_Shows(int codePage, const std::string& bytes);
// Bytes below 0x20 or 0x7F: the list draws them as boxes on every system.
bool Title_Has_Control(const std::string& bytes);

enum Title_Encoding { TITLE_ASCII, TITLE_SOURCE, TITLE_INFERRED, TITLE_UNKNOWN };
const char* Title_Encoding_Name(Title_Encoding e);  // "ascii", "source", "inferred", "unknown"

struct Title_Meaning {
  Title_Encoding encoding = TITLE_UNKNOWN;
  int codePage = 0;          // the meant code page; 0 for ASCII and unknown
  std::string meant;         // UTF-8; empty when unknown
  std::vector<int> candidates;  // code pages whose reading qualified (for "unknown": why)
};

// A title without a source: ASCII means itself; otherwise the one code page
// among the disc's (and 932 for a title the filter keeps for Japanese systems)
// whose reading decodes cleanly and is all of that language's script. A title
// that is valid UTF-8 beyond ASCII was saved as UTF-8 (meant as such, shown
// garbled everywhere). No candidate or several: unknown.
Title_Meaning Title_Infer(const std::string& bytes, const std::vector<int>& discCodePages);
// 1 when every non-ASCII character of the UTF-8 text is of the script of the
// code page's language (the test a candidate passes).
bool Title_Is_Script(int codePage, const std::string& utf8);

// The bytes' reading as another script on a system of systemCodePage: the
// meant code page's ("Korean (code page 949)", "UTF-8") when it is another
// script's; for a title of unknown meaning the first of 949, 950, 874, 932 in
// which they are valid and mostly of its script; "" when none.
std::string Title_Reads_As(const std::string& bytes, int meantCodePage, int systemCodePage);

struct Title_View {
  int codePage = 0;
  bool listed = false;
  std::string shows;    // UTF-8
  bool garbled = false; // listed, meant known, and shown otherwise
  std::string readsAs;  // "" or "Korean (code page 949)": for a garbled title, or one of unknown meaning
};
std::vector<Title_View> Title_Views(const std::string& bytes, const Title_Meaning& meaning,
                                    const std::vector<int>& systems);

// The code page the program's rule gives a title of a UTF-8 source: 932 for
// one holding "Japanese" (any case), 1252 for every other.
int Title_Rule_Code_Page(const std::string& utf8Title);

// Messages shared by mkloc and disccheck, without the "file:line: " start.
// Control characters shown as escapes (\n, \xNN).
std::string Title_Printable(const std::string& utf8);
// 'title "MEANT" shows "SHOWN" on Korean systems (code page 949), where it reads as ...'
std::string Title_Garbled_Message(const Title_Meaning& meaning, const Title_View& view);
// Why a title's code page is unknown, with what every system shows.
std::string Title_Unknown_Message(const Title_Meaning& meaning, const std::vector<Title_View>& views);
// What shows right on every system (said once after garbled titles).
extern const char Title_Right_Everywhere[];
