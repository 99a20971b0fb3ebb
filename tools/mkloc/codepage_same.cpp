// Characters a code page's standard and Windows name by different codes (see
// codepage.h). Found by reading every byte sequence of each code page with
// Windows' table and with the standard ones (Shift_JIS and EUC-JP for JIS X
// 0208, EUC-KR, Big5, TIS-620, ISO 8859-1), and kept where the two are one
// character as the user sees it.
#include <stdio.h>

#include "codepage.h"
#include "locfile.h"
#include "utf8.h"

namespace {

const Cp_Same_Character kSame[] = {
    // JIS X 0208's codes, as Mac and Linux input gives them; Windows' codes.
    {932, 0x301C, 0xFF5E},  // 〜 wave dash, 81 60
    {932, 0x2016, 0x2225},  // ‖ double vertical line, 81 61
    {932, 0x2212, 0xFF0D},  // − minus sign, 81 7C
    {932, 0x00A2, 0xFFE0},  // ¢ cent sign, 81 91
    {932, 0x00A3, 0xFFE1},  // £ pound sign, 81 92
    {932, 0x00AC, 0xFFE2},  // ¬ not sign, 81 CA
    {932, 0x2014, 0x2015},  // — em dash (Mac's code for 81 5C), 81 5C
    // Big5's codes in Unicode's own Big5 table, where Windows' conversion
    // also takes them to these bytes; Windows' codes.
    {950, 0x00A5, 0xFFE5},  // ¥ yen sign, A2 44
    {950, 0x00A2, 0xFFE0},  // ¢ cent sign, A2 46
    {950, 0x00A3, 0xFFE1},  // £ pound sign, A2 47
    // Left out: Big5's other differences from Windows (U+2022 bullet for the
    // hyphenation point, U+2641 earth and U+2609 sun for circled plus and
    // dot, U+223C tilde operator, U+FF0F and U+FF3C, which code page 950
    // holds elsewhere): other characters, or not needed. 949 (KS X 1001 as
    // EUC-KR), 874 (TIS-620) and 1252 (ISO 8859-1) give Windows' codes for
    // every character both tables have.
};

}  // namespace

const Cp_Same_Character* Cp_Same_Characters(size_t* count) {
  *count = sizeof kSame / sizeof kSame[0];
  return kSame;
}

std::string Cp_Windows_Form(int codePage, const std::string& utf8, std::vector<const Cp_Same_Character*>* used) {
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    unsigned long cp = 0;
    size_t len = Loc_Utf8_Char((const unsigned char*)utf8.data() + i, utf8.size() - i, &cp);
    const Cp_Same_Character* pair = nullptr;
    if (len > 1)
      for (const Cp_Same_Character& s : kSame)
        if (s.codePage == codePage && s.typed == cp) pair = &s;
    if (!pair) {
      out.append(utf8, i, len ? len : 1);
      i += len ? len : 1;
      continue;
    }
    Utf8_Append(pair->windows, &out);
    if (used) {
      bool seen = false;
      for (const Cp_Same_Character* u : *used) seen = seen || u == pair;
      if (!seen) used->push_back(pair);
    }
    i += len;
  }
  return out;
}

std::string Cp_Utf8_Of(unsigned long codePoint) {
  std::string out;
  Utf8_Append(codePoint, &out);
  return out;
}

std::string Cp_Character_Name(unsigned long codePoint) {
  char name[16];
  snprintf(name, sizeof name, "U+%04lX", codePoint);
  bool visible = codePoint >= 0x20 && !(codePoint >= 0x7F && codePoint < 0xA0);
  if (!visible) return name;
  std::string ch;
  Utf8_Append(codePoint, &ch);
  return std::string(name) + " '" + ch + "'";
}

std::string Cp_First_Unheld(int codePage, const std::string& utf8) {
  for (size_t i = 0, n; i < utf8.size(); i += n) {
    unsigned long cp = 0;
    n = Loc_Utf8_Char((const unsigned char*)utf8.data() + i, utf8.size() - i, &cp);
    if (n == 0) break;
    std::string bytes;
    if (!Cp_From_Utf8(codePage, utf8.substr(i, n), &bytes)) return Cp_Character_Name(cp);
  }
  return "a character";
}
