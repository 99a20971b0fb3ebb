// The titles as each system shows them, and what the author meant (titles.h).
#include "titles.h"

#include <stdio.h>
#include <string.h>

#include "codepage.h"
#include "locfile.h"
#include "manuals/catalogue.h"
#include "utf8.h"

const Title_System Title_Systems[TITLE_SYSTEM_COUNT] = {
    {1252, "English"}, {932, "Japanese"}, {949, "Korean"}, {950, "Chinese (Traditional)"}, {874, "Thai"}};

std::vector<std::string> Title_Languages(int codePage) {
  std::vector<std::string> out;
  for (const std::string& code : Loc_Codes())
    if (Loc_Code_Page(code) == codePage) out.push_back(code);
  return out;
}

std::vector<int> Title_Addressed(const std::vector<std::string>& languageCodes) {
  std::vector<int> out;
  for (const Title_System& s : Title_Systems) {
    bool carried = s.codePage == 1252;  // English: every system without its own texts
    for (const std::string& code : languageCodes) carried = carried || Loc_Code_Page(code) == s.codePage;
    if (carried) out.push_back(s.codePage);
  }
  return out;
}

const Title_System* Title_System_Of(int codePage) {
  for (const Title_System& s : Title_Systems)
    if (s.codePage == codePage) return &s;
  return nullptr;
}

std::string Title_Code_Page_Name(int codePage) {
  if (codePage == TITLE_UTF8) return "UTF-8";
  const Title_System* s = Title_System_Of(codePage);
  return std::string(s ? s->name : "code page") + " (code page " + std::to_string(codePage) + ")";
}

bool Title_Listed(int codePage, const std::string& bytes) {
  return !Catalogue_Is_Hidden(bytes.c_str(), codePage == 932 ? JAPANESE_LANGUAGE_ID : 1033);
}

bool Title_Has_Control(const std::string& bytes) {
  for (unsigned char c : bytes)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

// ---- Decoding as the system does ----

static bool Lead_Byte(int codePage, unsigned char c) {
  switch (codePage) {
    case 932: return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    case 949: case 950: return c >= 0x81 && c <= 0xFE;
  }
  return false;
}

static bool Trail_Byte(int codePage, unsigned char c) {
  switch (codePage) {
    case 932: return c >= 0x40 && c <= 0xFC && c != 0x7F;
    case 949: return (c >= 0x41 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A) || (c >= 0x81 && c <= 0xFE);
    case 950: return (c >= 0x40 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFE);
  }
  return false;
}

// One character's bytes in the code page; false when they are none there. The
// five bytes 1252 leaves undefined are C1 controls on Windows (iconv refuses
// them): decided here so both builds agree.
static bool Decode_One(int codePage, const std::string& bytes, std::string* out) {
  if (codePage == 1252 && bytes.size() == 1) {
    unsigned char c = (unsigned char)bytes[0];
    if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) {
      out->clear();
      Utf8_Append(c, out);
      return true;
    }
  }
  if (!Cp_To_Utf8(codePage, bytes, out) || out->empty()) return false;
  // Windows maps the user-defined areas (950's 0xFA-0xFE leads, 932's
  // 0xF0-0xF9) to private-use characters no font draws; iconv refuses them.
  // Both are no character of the code page here.
  unsigned long cp = 0;
  Loc_Utf8_Char((const unsigned char*)out->data(), out->size(), &cp);
  return !(cp >= 0xE000 && cp <= 0xF8FF);
}

// Decodes the bytes character by character; *clean is false when any of them
// is no character in the code page (shown as the substitute).
static std::string Decode(int codePage, const std::string& bytes, bool forDisplay, bool* clean) {
  std::string out;
  *clean = true;
  const char* substitute = codePage == 932 ? "\xE3\x83\xBB" : "?";  // U+30FB on Japanese systems
  for (size_t i = 0; i < bytes.size();) {
    unsigned char c = (unsigned char)bytes[i];
    if (c < 0x80) {
      if (forDisplay && c == '\\' && codePage == 932) out += "\xC2\xA5";          // ¥
      else if (forDisplay && c == '\\' && codePage == 949) out += "\xE2\x82\xA9";  // ₩
      else out.push_back((char)c);
      i++;
      continue;
    }
    std::string one;
    if (Lead_Byte(codePage, c)) {
      if (i + 1 < bytes.size() && Trail_Byte(codePage, (unsigned char)bytes[i + 1])) {
        // A lead and a trail byte are one character, defined or not.
        if (Decode_One(codePage, bytes.substr(i, 2), &one)) out += one;
        else { out += substitute; *clean = false; }
        i += 2;
      } else {
        out += substitute;  // a lead byte without its trail: the next byte stands alone
        *clean = false;
        i++;
      }
      continue;
    }
    if (Decode_One(codePage, bytes.substr(i, 1), &one)) out += one;
    else { out += substitute; *clean = false; }
    i++;
  }
  return out;
}

std::string Title_Shows(int codePage, const std::string& bytes) {
  bool clean;
  return Decode(codePage, bytes, true, &clean);
}

// ---- Scripts ----

static std::vector<unsigned long> Code_Points(const std::string& utf8) {
  std::vector<unsigned long> out;
  for (size_t i = 0, n; i < utf8.size(); i += n) {
    unsigned long cp = 0;
    n = Loc_Utf8_Char((const unsigned char*)utf8.data() + i, utf8.size() - i, &cp);
    if (n == 0) return std::vector<unsigned long>();
    out.push_back(cp);
  }
  return out;
}

static bool Han(unsigned long c) {
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF);
}
static bool Kana(unsigned long c) { return c >= 0x3041 && c <= 0x30FF; }
static bool Hangul(unsigned long c) { return c >= 0xAC00 && c <= 0xD7A3; }
static bool Thai_Letter(unsigned long c) { return c >= 0x0E01 && c <= 0x0E5B; }
// Punctuation of East Asian text: the CJK symbols, full-width forms, the middle dot.
static bool Cjk_Punctuation(unsigned long c) {
  return (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF5E) || c == 0x00B7 || c == 0x30FB ||
         c == 0x2018 || c == 0x2019 || c == 0x201C || c == 0x201D || c == 0x2026;
}
// Typographic punctuation and symbols of Western titles.
static bool Western_Punctuation(unsigned long c) {
  static const unsigned long kMarks[] = {0x00A0, 0x00A1, 0x00A9, 0x00AB, 0x00AE, 0x00B0, 0x00B2, 0x00B3,
                                         0x00B7, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00A3, 0x00A7,
                                         0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E,
                                         0x2022, 0x2026, 0x2039, 0x203A, 0x20AC, 0x2122};
  for (unsigned long m : kMarks)
    if (c == m) return true;
  return false;
}
static bool Latin_Letter(unsigned long c) {
  if (c >= 0x00C0 && c <= 0x00FF) return c != 0x00D7 && c != 0x00F7;
  return c == 0x00AA || c == 0x00BA || c == 0x0152 || c == 0x0153 || c == 0x0160 || c == 0x0161 ||
         c == 0x0178 || c == 0x017D || c == 0x017E;
}

// Thai in an order the script allows: a vowel or tone mark above or below
// stands on a consonant (or on another such mark), a vowel written before its
// consonant has one after it, and a following vowel comes after a letter.
// Other code pages' bytes read as Thai break these, or bring what modern Thai
// does not write: the obsolete letters KHO KHUAT and KHO KHON, NIKHAHIT on
// its own, a Thai digit against a letter, seven consonants without a vowel,
// fewer than one vowel to six consonants.
static bool Thai_Order(const std::vector<unsigned long>& cps) {
  unsigned long prev = 0;
  int consonants = 0, allConsonants = 0, vowels = 0;
  for (size_t i = 0; i < cps.size(); i++) {
    unsigned long c = cps[i];
    if ((c >= 0x0E30 && c <= 0x0E39) || (c >= 0x0E40 && c <= 0x0E45) || c == 0x0E47) vowels++;
    if (c >= 0x0E01 && c <= 0x0E2E) allConsonants++;
    bool consonant = c >= 0x0E01 && c <= 0x0E2E;
    bool mark = c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E);
    bool following = c == 0x0E30 || c == 0x0E32 || c == 0x0E33 || c == 0x0E45;
    bool digit = c >= 0x0E50 && c <= 0x0E59;
    bool prevConsonant = prev >= 0x0E01 && prev <= 0x0E2E;
    bool prevMark = prev == 0x0E31 || (prev >= 0x0E34 && prev <= 0x0E3A) || (prev >= 0x0E47 && prev <= 0x0E4E);
    bool prevLeading = prev >= 0x0E40 && prev <= 0x0E44;
    bool prevDigit = prev >= 0x0E50 && prev <= 0x0E59;
    if (c == 0x0E03 || c == 0x0E05 || c == 0x0E4D) return false;
    if (prevLeading && !consonant) return false;
    if (mark && !prevConsonant && !prevMark) return false;
    if (following && !prevConsonant && !prevMark && prev != 0x0E32) return false;  // SARA A after SARA AA: "เ-าะ"
    if ((digit && (prevConsonant || prevMark)) || (prevDigit && (consonant || mark))) return false;
    consonants = consonant ? consonants + 1 : 0;
    if (consonants == 7) return false;
    prev = c;
  }
  return !(prev >= 0x0E40 && prev <= 0x0E44) && vowels * 6 >= allConsonants;
}

bool Title_Is_Script(int codePage, const std::string& utf8) {
  std::vector<unsigned long> cps = Code_Points(utf8);
  if (cps.empty()) return false;
  int letters = 0;
  for (unsigned long c : cps) {
    if (c < 0x80) continue;
    bool letter = false, punctuation = false;
    switch (codePage) {
      case 1252: letter = Latin_Letter(c); punctuation = Western_Punctuation(c); break;
      case 932: letter = Han(c) || Kana(c); punctuation = Cjk_Punctuation(c); break;
      case 949: letter = Hangul(c); punctuation = Cjk_Punctuation(c); break;
      case 950: letter = Han(c); punctuation = Cjk_Punctuation(c); break;
      case 874: letter = Thai_Letter(c); punctuation = Western_Punctuation(c); break;
    }
    if (!letter && !punctuation) return false;
    letters += letter;
  }
  if (letters == 0 && codePage != 1252) return false;  // punctuation alone says no script
  return codePage != 874 || Thai_Order(cps);
}

// An accented Latin letter followed by an ASCII letter makes one double-byte
// character in 932 and 950 ("Th\xE9orie"), two accented letters in a row one
// in 949 too ("instala\xE7\xE3o"), and an accented letter alone is one Thai
// character in 874 ("Zubeh\xF6r"). A reading in which such a character stands
// against an ASCII letter is the usual look of Western text, rare in East
// Asian and Thai titles. Used only to part several candidates.
static bool Looks_Like_Latin_Misread(int codePage, const std::string& bytes) {
  auto letter = [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (codePage == 874) {
    for (size_t i = 0; i < bytes.size(); i++)
      if ((unsigned char)bytes[i] >= 0xA1 && ((i > 0 && letter((unsigned char)bytes[i - 1])) ||
                                              (i + 1 < bytes.size() && letter((unsigned char)bytes[i + 1]))))
        return true;
    return false;
  }
  if (codePage != 932 && codePage != 950 && codePage != 949) return false;
  bool prevLetter = false;  // the character before was an ASCII letter (not a second byte)
  for (size_t i = 0; i < bytes.size();) {
    unsigned char c = (unsigned char)bytes[i];
    if (i + 1 < bytes.size() && Lead_Byte(codePage, c) && Trail_Byte(codePage, (unsigned char)bytes[i + 1])) {
      unsigned char trail = (unsigned char)bytes[i + 1];
      bool after = i + 2 < bytes.size() && letter((unsigned char)bytes[i + 2]);
      if ((letter(trail) && (prevLetter || after)) || (prevLetter && after)) return true;
      prevLetter = false;
      i += 2;
    } else {
      prevLetter = letter(c);
      i++;
    }
  }
  return false;
}

// Western text has letters among its accents; a 1252 reading of nothing but
// signs and symbols (\xB2\xA3\xAB~\xABO\xA9T) is other bytes. Used only to
// part several candidates.
static bool Looks_Like_Symbols(const std::string& utf8) {
  int letters = 0, others = 0;
  for (unsigned long c : Code_Points(utf8))
    if (c >= 0x80) (Latin_Letter(c) ? letters : others)++;
  return others >= 2 && letters == 0;
}

// Korean text is written in the 2,350 syllables of KS X 1001 (first bytes
// 0xB0-0xC8, second 0xA1-0xFE); the rarer syllables 949 adds below them are
// where Shift-JIS kana land ("\x83\x4B" reads as one). Most must be common.
static bool Common_Korean(const std::string& bytes) {
  int common = 0, rare = 0;
  for (size_t i = 0; i + 1 < bytes.size();) {
    unsigned char lead = (unsigned char)bytes[i], trail = (unsigned char)bytes[i + 1];
    if (lead < 0x81) {
      i++;
      continue;
    }
    if (lead >= 0xB0 && lead <= 0xC8 && trail >= 0xA1) common++;
    else rare++;
    i += 2;
  }
  return common > rare;
}

static bool Is_Ascii(const std::string& bytes) {
  for (unsigned char c : bytes)
    if (c >= 0x80) return false;
  return true;
}

static bool Has_Code_Page(const std::vector<int>& list, int cp) {
  for (int c : list)
    if (c == cp) return true;
  return false;
}

Title_Meaning Title_Infer(const std::string& bytes, const std::vector<int>& discCodePages) {
  Title_Meaning m;
  if (Is_Ascii(bytes)) {
    m.encoding = TITLE_ASCII;
    m.meant = bytes;
    return m;
  }
  // Saved as UTF-8: valid UTF-8 beyond ASCII that reads as some script's text
  // is no accident of the code pages' text (see disccheck's UTF-8 check; a
  // Korean syllable's two bytes can form one Latin Extended letter); the
  // author meant the UTF-8 reading.
  if (Loc_Valid_Utf8(bytes) && (Title_Is_Script(1252, bytes) || Title_Is_Script(932, bytes) ||
                                Title_Is_Script(949, bytes) || Title_Is_Script(874, bytes))) {
    m.encoding = TITLE_INFERRED;
    m.codePage = TITLE_UTF8;
    m.meant = bytes;
    m.candidates.push_back(TITLE_UTF8);
    return m;
  }
  std::vector<int> pages;
  bool japanese = !Title_Listed(1252, bytes);  // the filter keeps it for Japanese systems
  if (japanese) pages.push_back(932);
  for (const Title_System& s : Title_Systems)
    if ((s.codePage == 1252 || Has_Code_Page(discCodePages, s.codePage)) && !Has_Code_Page(pages, s.codePage))
      pages.push_back(s.codePage);
  std::vector<std::string> readings;
  for (int cp : pages) {
    bool clean;
    std::string utf8 = Decode(cp, bytes, false, &clean);
    if (clean && Title_Is_Script(cp, utf8) && (cp != 949 || Common_Korean(bytes))) {
      m.candidates.push_back(cp);
      readings.push_back(utf8);
    }
  }
  // Shown only on Japanese systems: read as Japanese when it reads so.
  if (japanese && !m.candidates.empty() && m.candidates[0] == 932) {
    m.candidates.resize(1);
    readings.resize(1);
  }
  // Korean syllables in 949 are pairs of bytes from 0xA1 up, most of which
  // 950 reads as common Han characters; Chinese text rarely reads as nothing
  // but Hangul (its Han leads from 0xC9 on are Hanja in 949, its second bytes
  // often below 0x80). So a title that reads as both is Korean.
  // Thai letters are single bytes from 0xA1 up, which 950 reads pairwise as
  // Han characters; Chinese text read as Thai breaks its order. So a title
  // that reads as both is Thai.
  if (Has_Code_Page(m.candidates, 950) && (Has_Code_Page(m.candidates, 949) || Has_Code_Page(m.candidates, 874))) {
    for (size_t i = 0; i < m.candidates.size(); i++)
      if (m.candidates[i] == 950) {
        m.candidates.erase(m.candidates.begin() + (long)i);
        readings.erase(readings.begin() + (long)i);
        break;
      }
  }
  if (m.candidates.size() > 1) {
    std::vector<int> kept;
    std::vector<std::string> keptReadings;
    for (size_t i = 0; i < m.candidates.size(); i++)
      if (!Looks_Like_Latin_Misread(m.candidates[i], bytes) &&
          !(m.candidates[i] == 1252 && Looks_Like_Symbols(readings[i]))) {
        kept.push_back(m.candidates[i]);
        keptReadings.push_back(readings[i]);
      }
    if (kept.size() == 1) {
      m.candidates = kept;
      readings = keptReadings;
    }
  }
  if (m.candidates.size() == 1) {
    m.encoding = TITLE_INFERRED;
    m.codePage = m.candidates[0];
    m.meant = readings[0];
  }
  return m;
}

// Mostly of the code page's script: valid there, and more than half of the
// non-ASCII characters are its letters.
static bool Mostly_Script(int codePage, const std::string& bytes) {
  bool clean;
  std::string utf8 = Decode(codePage, bytes, false, &clean);
  if (!clean) return false;
  int others = 0, letters = 0;
  for (unsigned long c : Code_Points(utf8)) {
    if (c < 0x80) continue;
    bool letter = codePage == 949 ? Hangul(c)
                  : codePage == 950 ? Han(c)
                  : codePage == 874 ? Thai_Letter(c)
                  : codePage == 932 ? Han(c) || Kana(c)
                                    : false;
    (letter ? letters : others)++;
  }
  return letters > others && (codePage != 874 || Thai_Order(Code_Points(utf8)));
}

std::string Title_Reads_As(const std::string& bytes, int meantCodePage, int systemCodePage) {
  if (Is_Ascii(bytes) || meantCodePage == systemCodePage || meantCodePage == 1252) return "";
  if (meantCodePage == TITLE_UTF8) return "UTF-8";
  if (meantCodePage) return Title_Code_Page_Name(meantCodePage);
  // Meaning unknown: the first script the bytes mostly read as.
  const int order[] = {949, 950, 874, 932};
  for (int cp : order)
    if (cp != systemCodePage && !Looks_Like_Latin_Misread(cp, bytes) && Mostly_Script(cp, bytes) &&
        (cp != 949 || Common_Korean(bytes)))
      return Title_Code_Page_Name(cp);
  return "";
}

std::vector<Title_View> Title_Views(const std::string& bytes, const Title_Meaning& meaning,
                                    const std::vector<int>& systems) {
  std::vector<Title_View> views;
  for (int cp : systems) {
    Title_View v;
    v.codePage = cp;
    v.listed = Title_Listed(cp, bytes);
    v.shows = Title_Shows(cp, bytes);
    v.garbled = v.listed && meaning.encoding != TITLE_UNKNOWN && v.shows != meaning.meant;
    if (v.garbled || (v.listed && meaning.encoding == TITLE_UNKNOWN)) v.readsAs = Title_Reads_As(bytes, meaning.codePage, cp);
    views.push_back(v);
  }
  return views;
}

const char* Title_Encoding_Name(Title_Encoding e) {
  switch (e) {
    case TITLE_ASCII: return "ascii";
    case TITLE_SOURCE: return "source";
    case TITLE_INFERRED: return "inferred";
    case TITLE_UNKNOWN: break;
  }
  return "unknown";
}

int Title_Rule_Code_Page(const std::string& utf8Title) {
  // The filter upper-cases ASCII letters only: the same test on the UTF-8 text.
  return Title_Listed(1252, utf8Title) ? 1252 : 932;
}

// ---- Messages ----

std::string Title_Printable(const std::string& utf8) {
  std::string out;
  for (unsigned char c : utf8) {
    char esc[8];
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20 || c == 0x7F) { snprintf(esc, sizeof esc, "\\x%02X", c); out += esc; }
    else out.push_back((char)c);
  }
  return out;
}

static std::string Systems_Name(int codePage) {
  const Title_System* s = Title_System_Of(codePage);
  return std::string(s ? s->name : "other") + " systems (code page " + std::to_string(codePage) + ")";
}

std::string Title_Garbled_Message(const Title_Meaning& meaning, const Title_View& view) {
  std::string meantIn = meaning.encoding == TITLE_SOURCE ? "" :
                        meaning.codePage ? " (" + Title_Code_Page_Name(meaning.codePage) + ")" : "";
  std::string text = "title \"" + Title_Printable(meaning.meant) + "\"" + meantIn + " shows \"" +
                     Title_Printable(view.shows) + "\" on " + Systems_Name(view.codePage);
  if (!view.readsAs.empty()) text += ", where it reads as " + view.readsAs;
  return text;
}

std::string Title_Unknown_Message(const Title_Meaning& meaning, const std::vector<Title_View>& views) {
  std::string why;
  if (meaning.candidates.empty()) {
    why = "none of the disc's code pages reads it as its own script";
  } else {
    why = "it reads as the script of several code pages (";
    for (size_t i = 0; i < meaning.candidates.size(); i++)
      why += (i ? ", " : "") + std::to_string(meaning.candidates[i]);
    why += ")";
  }
  std::string text = "cannot tell which code page the title's bytes were written in (" + why + "):";
  for (size_t i = 0; i < views.size(); i++) {
    text += (i ? ";" : "") + std::string(" ") + Systems_Name(views[i].codePage) +
            (views[i].listed ? " show \"" + Title_Printable(views[i].shows) + "\"" : " do not list it");
  }
  return text + " (write the catalogue with mkloc --catalogue from UTF-8)";
}

const char Title_Right_Everywhere[] =
    "titles that show right on every system: ASCII ones (without a backslash, which Japanese and Korean "
    "systems show as \xC2\xA5 and \xE2\x82\xA9), and Japanese ones holding \"Japanese\" in Shift-JIS "
    "(listed on Japanese systems only)";
