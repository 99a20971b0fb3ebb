// Conversion between UTF-8 (the source of a string file) and the Windows code
// page of each language (the bytes the program shows). iconv natively,
// MultiByteToWideChar/WideCharToMultiByte on Windows.
#pragma once
#include <string>
#include <vector>

// UTF-8 -> code page. False when the text is not valid UTF-8 or holds a
// character the code page cannot represent exactly (no best-fit substitutes).
bool Cp_From_Utf8(int codePage, const std::string& utf8, std::string* out);
// Code page -> UTF-8. False when the bytes are not valid in that code page.
bool Cp_To_Utf8(int codePage, const std::string& bytes, std::string* out);

// Stdout passes bytes unchanged (no CR added on Windows) so a dump is the
// same file everywhere.
void Tool_Binary_Stdout();

// A character that the code page's own standard gives for bytes that Windows
// reads as another code of the same character: JIS X 0208 (Shift_JIS as Mac
// and Linux read it) has U+301C WAVE DASH at 81 60, which Windows reads as
// U+FF5E FULLWIDTH TILDE and every Japanese Windows shows as the same wave.
// Only such pairs: never an approximation (Windows' "best fit" turns a
// combining tilde into "~"), never a character the program reads as a mark
// (0x5C, which Japanese fonts show as a yen sign, is the program's backslash).
struct Cp_Same_Character {
  int codePage;
  unsigned long typed;    // as a translator's keyboard gives it
  unsigned long windows;  // what Windows reads its bytes as
};

// The table, one place for the native build and the Windows one.
const Cp_Same_Character* Cp_Same_Characters(size_t* count);

// utf8 with each typed character of codePage's pairs replaced by the one
// Windows reads back, which Cp_From_Utf8 converts exactly; the pairs used
// go to *used (each once, in text order) when it is given. Only well-formed
// characters are looked at; everything else is copied as it is.
std::string Cp_Windows_Form(int codePage, const std::string& utf8, std::vector<const Cp_Same_Character*>* used);

// "U+301C '〜'", a character as messages name it; its UTF-8.
std::string Cp_Character_Name(unsigned long codePoint);
// The first character of utf8 that codePage cannot hold, named as above;
// "a character" when there is none to name.
std::string Cp_First_Unheld(int codePage, const std::string& utf8);
std::string Cp_Utf8_Of(unsigned long codePoint);
