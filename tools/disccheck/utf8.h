// UTF-8 for the tools' reports: one code point, and one character of UTF-16
// (Joliet names, version resources). mkloc reads the disc through this folder
// too, so its code-page tables use it as well.
#pragma once
#include <string>

inline void Utf8_Append(unsigned long c, std::string* out) {
  if (c < 0x80) {
    out->push_back((char)c);
  } else if (c < 0x800) {
    out->push_back((char)(0xC0 | (c >> 6)));
    out->push_back((char)(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back((char)(0xE0 | (c >> 12)));
    out->push_back((char)(0x80 | ((c >> 6) & 0x3F)));
    out->push_back((char)(0x80 | (c & 0x3F)));
  } else {
    out->push_back((char)(0xF0 | (c >> 18)));
    out->push_back((char)(0x80 | ((c >> 12) & 0x3F)));
    out->push_back((char)(0x80 | ((c >> 6) & 0x3F)));
    out->push_back((char)(0x80 | (c & 0x3F)));
  }
}

// The UTF-16 unit c, with the unit after it (next, or -1 when there is none),
// as UTF-8: a high surrogate and a low one are joined, a lone surrogate
// becomes U+FFFD so the text stays valid UTF-8. Returns the units used, 1 or 2.
inline int Utf16_Append(unsigned long c, long next, std::string* out) {
  if (c >= 0xD800 && c < 0xDC00 && next >= 0xDC00 && next < 0xE000) {
    Utf8_Append(0x10000 + ((c - 0xD800) << 10) + ((unsigned long)next - 0xDC00), out);
    return 2;
  }
  Utf8_Append(c >= 0xD800 && c < 0xE000 ? 0xFFFD : c, out);
  return 1;
}
