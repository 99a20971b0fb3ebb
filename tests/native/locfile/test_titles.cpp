// The titles as each system shows them and what their author meant (titles.h),
// and mkloc's catalogue source: written, checked and dumped back (catalogue_source.h).
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "catalogue_source.h"
#include "codepage.h"
#include "titles.h"

namespace {

std::string In(int codePage, const std::string& utf8) {
  std::string bytes;
  EXPECT_TRUE(Cp_From_Utf8(codePage, utf8, &bytes)) << utf8;
  return bytes;
}

const std::vector<int> kWestern = {1252};
const std::vector<int> kAll = {1252, 932, 949, 950, 874};

const char kKorean[] = "\xEC\x98\xA4\xEB\xA5\xB4\xEB\xB9\x84\xEC\x8A\xA4 Q7 \xEC\x82\xAC\xEC\x9A\xA9 "
                       "\xEC\x84\xA4\xEB\xAA\x85\xEC\x84\x9C";                              // 오르비스 Q7 사용 설명서
const char kChinese[] = "Orbis Q7 \xE4\xBD\xBF\xE7\x94\xA8\xE6\x89\x8B\xE5\x86\x8A";        // 使用手冊
const char kThai[] = "Orbis Q7 \xE0\xB8\x84\xE0\xB8\xB9\xE0\xB9\x88\xE0\xB8\xA1\xE0\xB8\xB7\xE0\xB8\xAD"; // คู่มือ
const char kJapanese[] = "Orbis Q7 \xE5\x8F\x96\xE6\x89\xB1\xE8\xAA\xAC\xE6\x98\x8E\xE6\x9B\xB8";  // 取扱説明書

struct Infer_Case {
  const char* what;
  std::string bytes;
  std::vector<int> disc;
  Title_Encoding encoding;
  int codePage;
};

TEST(Titles, InfersTheCodePageTheAuthorWroteIn) {
  const Infer_Case cases[] = {
      {"ASCII means itself", "User's Guide", kAll, TITLE_ASCII, 0},
      {"German on a Western disc", In(1252, "Benutzerhandbuch f\xC3\xBCr X"), kWestern, TITLE_INFERRED, 1252},
      // "é" and the letter after it are one kanji in 932 and one Han character in 950.
      {"French among Asian code pages", In(1252, "Th\xC3\xA9orie et R\xC3\xA9" "f\xC3\xA9rence"), kAll, TITLE_INFERRED, 1252},
      {"en dash in 1252", In(1252, "Release Notes \xE2\x80\x93 Firmware 2.10"), kAll, TITLE_INFERRED, 1252},
      // Two accents in a row are one character in 932 and 950, one accent one Thai letter.
      {"Portuguese among Asian code pages", In(1252, "Guia de instala\xC3\xA7\xC3\xA3o"), kAll, TITLE_INFERRED, 1252},
      {"German among Asian code pages", In(1252, "Bedienungsanleitung Zubeh\xC3\xB6r"), kAll, TITLE_INFERRED, 1252},
      // 產品保固: its 1252 reading is all signs, its second bytes ASCII letters.
      {"Chinese with ASCII second bytes", In(950, "\xE7\x94\xA2\xE5\x93\x81\xE4\xBF\x9D\xE5\x9B\xBA"), kAll,
       TITLE_INFERRED, 950},
      // ข้อมูลความปลอดภัย, เครื่องวิเคราะห์สเปกตรัม: consonant runs, "-าะ".
      {"Thai with five consonants in a row",
       In(874, "\xE0\xB8\x82\xE0\xB9\x89\xE0\xB8\xAD\xE0\xB8\xA1\xE0\xB8\xB9\xE0\xB8\xA5\xE0\xB8\x84"
               "\xE0\xB8\xA7\xE0\xB8\xB2\xE0\xB8\xA1\xE0\xB8\x9B\xE0\xB8\xA5\xE0\xB8\xAD\xE0\xB8\x94"
               "\xE0\xB8\xA0\xE0\xB8\xB1\xE0\xB8\xA2"), kAll, TITLE_INFERRED, 874},
      {"Thai with SARA A after SARA AA",
       In(874, "\xE0\xB9\x80\xE0\xB8\x84\xE0\xB8\xA3\xE0\xB8\xB2\xE0\xB8\xB0\xE0\xB8\xAB\xE0\xB9\x8C"),
       kAll, TITLE_INFERRED, 874},
      // 950 reads these bytes as Han characters too: a title that reads as Hangul is Korean.
      {"Korean", In(949, kKorean), kAll, TITLE_INFERRED, 949},
      {"Chinese", In(950, kChinese), kAll, TITLE_INFERRED, 950},
      {"Thai", In(874, kThai), kAll, TITLE_INFERRED, 874},
      {"Japanese not marked", In(932, kJapanese), {1252, 932}, TITLE_INFERRED, 932},
      // Shown only on Japanese systems: Japanese even where JPN is not carried.
      {"Japanese marked", In(932, std::string(kJapanese) + " (Japanese)"), kWestern, TITLE_INFERRED, 932},
      {"Korean on a disc without Korean", In(949, kKorean), {1252, 932}, TITLE_UNKNOWN, 0},
      {"saved as UTF-8", "Guide de d\xC3\xA9marrage", kAll, TITLE_INFERRED, TITLE_UTF8},
      {"bytes no code page reads", "Guide \x81 x", kAll, TITLE_UNKNOWN, 0},
      // Thai vowel marks in an order the script never writes them.
      {"Thai out of order", std::string("\xE8\xA4"), {1252, 874}, TITLE_UNKNOWN, 0},
  };
  for (const Infer_Case& c : cases) {
    Title_Meaning m = Title_Infer(c.bytes, c.disc);
    EXPECT_EQ(c.encoding, m.encoding) << c.what;
    EXPECT_EQ(c.codePage, m.codePage) << c.what;
  }
}

struct Shows_Case {
  std::string bytes;
  int codePage;
  const char* shows;
};

TEST(Titles, ShowsWhatTheSystemShows) {
  const Shows_Case cases[] = {
      // An en dash of 1252: a lead byte without its trail in 932, 949 and 950.
      {In(1252, "Notes \xE2\x80\x93 2.10"), 932, "Notes \xE3\x83\xBB 2.10"},
      {In(1252, "Notes \xE2\x80\x93 2.10"), 949, "Notes ? 2.10"},
      {In(1252, "Notes \xE2\x80\x93 2.10"), 950, "Notes ? 2.10"},
      {In(1252, "Notes \xE2\x80\x93 2.10"), 874, "Notes \xE2\x80\x93 2.10"},
      // The backslash as the Japanese and Korean fonts draw it.
      {"Tools\\Setup", 932, "Tools\xC2\xA5Setup"},
      {"Tools\\Setup", 949, "Tools\xE2\x82\xA9Setup"},
      {"Tools\\Setup", 1252, "Tools\\Setup"},
      {In(949, kKorean), 1252, "\xC2\xBF\xC3\x80\xC2\xB8\xC2\xA3\xC2\xBA\xC3\xB1\xC2\xBD\xC2\xBA Q7 "
                               "\xC2\xBB\xC3\xA7\xC2\xBF\xC3\xAB \xC2\xBC\xC2\xB3\xC2\xB8\xC3\xAD\xC2\xBC\xC2\xAD"},
      {"a\nb", 1252, "a\nb"},
      {"\x81", 1252, "\xC2\x81"},  // undefined in 1252: Windows passes it as a C1 control
  };
  for (const Shows_Case& c : cases) EXPECT_EQ(c.shows, Title_Shows(c.codePage, c.bytes)) << c.bytes << " " << c.codePage;
}

TEST(Titles, GarbledPerSystemWithItsReading) {
  std::string bytes = In(949, kKorean);
  Title_Meaning m = Title_Infer(bytes, kAll);
  std::vector<Title_View> views = Title_Views(bytes, m, kAll);
  ASSERT_EQ(5u, views.size());
  for (const Title_View& v : views) {
    EXPECT_TRUE(v.listed);
    EXPECT_EQ(v.codePage != 949, v.garbled) << v.codePage;
    EXPECT_EQ(v.codePage != 949 ? "Korean (code page 949)" : "", v.readsAs) << v.codePage;
  }
  EXPECT_EQ("title \"" + std::string(kKorean) + "\" (Korean (code page 949)) shows \"" + views[0].shows +
                "\" on English systems (code page 1252), where it reads as Korean (code page 949)",
            Title_Garbled_Message(m, views[0]));

  // A marked Japanese title: listed on Japanese systems only, right there.
  bytes = In(932, std::string(kJapanese) + " (Japanese)");
  views = Title_Views(bytes, Title_Infer(bytes, kAll), kAll);
  for (const Title_View& v : views) {
    EXPECT_EQ(v.codePage == 932, v.listed) << v.codePage;
    EXPECT_FALSE(v.garbled) << v.codePage;
  }
  // ASCII with a backslash: right except where the font draws a currency sign.
  views = Title_Views("Tools\\Setup", Title_Infer("Tools\\Setup", kAll), kAll);
  for (const Title_View& v : views) EXPECT_EQ(v.codePage == 932 || v.codePage == 949, v.garbled) << v.codePage;
}

TEST(Titles, AddressedSystemsInTheirOrder) {
  EXPECT_EQ(std::vector<int>({1252}), Title_Addressed({}));
  EXPECT_EQ(std::vector<int>({1252}), Title_Addressed({"GER", "FRA"}));
  EXPECT_EQ(std::vector<int>({1252, 932, 949, 950, 874}), Title_Addressed({"TAI", "MAN", "KOR", "JPN"}));
}

// ---- The catalogue source ----

struct Built {
  bool ok = false;
  std::string bytes;
  Loc_Messages msgs;
  std::string all;  // every message, one a line
};

Built Build(const std::string& text, const std::vector<int>& systems, bool allowGarbled = false) {
  Built b;
  Cat_Source source;
  b.ok = Cat_Parse("t.txt", text, &source, &b.msgs) && Cat_Build("t.txt", &source, systems, &b.bytes, &b.msgs) &&
         Cat_Check_Shown("t.txt", source, systems, allowGarbled, &b.msgs);
  for (const std::string& e : b.msgs.errors) b.all += e + "\n";
  for (const std::string& w : b.msgs.warnings) b.all += "warning: " + w + "\n";
  return b;
}

std::string Dumped(const std::string& bytes, const std::vector<int>& disc, int* unexpressed) {
  int rewritten = 0;
  return Cat_Dump(bytes, disc, unexpressed, &rewritten);
}

TEST(CatalogueSource, BuildsEachTitleInItsCodePageAndDumpsItBack) {
  std::string source =
      "\xEF\xBB\xBF# the manuals\n"
      "guide.pdf=User's Guide\r\n"
      "\n"
      "guide_de.pdf=Benutzerhandbuch f\xC3\xBCr Orbis Q7\n"
      "guide_ja.pdf=" + std::string(kJapanese) + " (Japanese)\n"
      "cp1252: #1.pdf=Number=One\n";
  // A Western disc: Japanese systems, which show "ü" otherwise, are not addressed.
  Built b = Build(source, {1252});
  ASSERT_TRUE(b.ok) << b.all;
  EXPECT_EQ("guide.pdf=User's Guide\r\n"
            "guide_de.pdf=Benutzerhandbuch f\xFCr Orbis Q7\r\n"
            "guide_ja.pdf=" + In(932, kJapanese) + " (Japanese)\r\n"
            "#1.pdf=Number=One\r\n",
            b.bytes);
  int unexpressed = -1;
  std::string dump = Dumped(b.bytes, {1252}, &unexpressed);
  EXPECT_EQ(0, unexpressed) << dump;
  Built again = Build(dump, {1252});
  ASSERT_TRUE(again.ok) << again.all << dump;
  EXPECT_EQ(b.bytes, again.bytes);
  EXPECT_NE(std::string::npos, dump.find("cp1252: #1.pdf=Number=One\n")) << dump;
}

TEST(CatalogueSource, MarkersAndTheLastLineEnd) {
  std::string source = "cp949: ko.pdf=" + std::string(kKorean) + "\n%no-final-line-end\n";
  Built b = Build(source, {1252, 949}, true);  // garbled on English systems: allowed
  ASSERT_TRUE(b.ok) << b.all;
  EXPECT_EQ("ko.pdf=" + In(949, kKorean), b.bytes);
  EXPECT_NE(std::string::npos, b.all.find("warning: t.txt:1: title \"" + std::string(kKorean) +
                                          "\" shows \"")) << b.all;
  int unexpressed = -1;
  std::string dump = Dumped(b.bytes, {1252, 949}, &unexpressed);
  EXPECT_EQ(0, unexpressed);
  EXPECT_NE(std::string::npos, dump.find("cp949: ko.pdf=" + std::string(kKorean) + "\n%no-final-line-end\n")) << dump;
  Built again = Build(dump, {1252, 949}, true);
  EXPECT_EQ(b.bytes, again.bytes);
}

struct Refusal {
  const char* what;
  std::string source;
  std::vector<int> systems;
  const char* message;  // one of the messages starts with this
};

TEST(CatalogueSource, RefusesWhatNoSystemShowsAsWritten) {
  const Refusal cases[] = {
      {"Korean under the rule", "ko.pdf=" + std::string(kKorean) + "\n", {1252},
       "t.txt:1: the title holds U+C624 '\xEC\x98\xA4', which code page 1252 cannot represent"},
      {"Korean marked, seen by English and Japanese systems", "cp949: ko.pdf=" + std::string(kKorean) + "\n",
       {1252, 932, 949}, "t.txt:1: title \"\xEC\x98\xA4"},
      {"no equals", "guide.pdf User's Guide\n", {1252}, "t.txt:1: has no \"=\""},
      {"no name", "=Title\n", {1252}, "t.txt:1: has no file name"},
      {"marker outside the table", "cp1250: a.pdf=A\n", {1252}, "t.txt:1: cp1250 is not a code page"},
      {"tab", "a.pdf=A\tB\n", {1252}, "t.txt:1: holds a control character"},
      {"too long", "a.pdf=" + std::string(247, 'T') + "\n", {1252}, "t.txt:1: is 255 bytes with its line end"},
      {"same bytes twice", "a.pdf=Guide\nb.pdf=Guide\n", {1252}, "t.txt:2: title \"Guide\" is line 1's title too"},
      {"en dash on Korean systems", "n.pdf=Notes \xE2\x80\x93 2.10\n", {1252, 949},
       "t.txt:1: title \"Notes \xE2\x80\x93 2.10\" shows \"Notes ? 2.10\" on Korean systems (code page 949)"},
      {"not UTF-8", "a.pdf=Caf\xE9\n", {1252}, "t.txt:1: is not UTF-8"},
  };
  for (const Refusal& c : cases) {
    Built b = Build(c.source, c.systems);
    EXPECT_FALSE(b.ok) << c.what;
    bool found = false;
    for (const std::string& e : b.msgs.errors) found = found || e.compare(0, strlen(c.message), c.message) == 0;
    EXPECT_TRUE(found) << c.what << ":\n" << b.all;
  }
  // The longest line the program reads whole.
  EXPECT_TRUE(Build("a.pdf=" + std::string(246, 'T') + "\n", {1252}).ok);
}

// A title saved as UTF-8 comes back as a line a rebuild writes: Korean,
// which 1252 cannot hold, under the marker of the disc's Korean systems.
TEST(CatalogueSource, DumpOfAUtf8TitleRebuilds) {
  int unexpressed = -1, rewritten = 0;
  std::string dump = Cat_Dump("ko.pdf=" + std::string(kKorean) + "\r\n", {1252, 949}, &unexpressed, &rewritten);
  EXPECT_EQ(0, unexpressed) << dump;
  EXPECT_EQ(1, rewritten) << dump;
  EXPECT_NE(std::string::npos, dump.find("cp949: ko.pdf=" + std::string(kKorean) + "\n")) << dump;
  Built again = Build(dump, {1252, 949}, true);
  EXPECT_TRUE(again.ok) << again.all << dump;
  EXPECT_EQ("ko.pdf=" + In(949, kKorean) + "\r\n", again.bytes);
  // No system of the disc holds it: said, never promised.
  dump = Cat_Dump("ko.pdf=" + std::string(kKorean) + "\r\n", {1252}, &unexpressed, &rewritten);
  EXPECT_EQ(1, unexpressed) << dump;
  EXPECT_NE(std::string::npos, dump.find("no code page of the disc's systems holds it")) << dump;
}

TEST(CatalogueSource, DumpSaysWhyALineCannotBeExpressed) {
  int unexpressed = 0;
  std::string dump = Dumped("a.pdf=A\nb.pdf B\r\nc.pdf=\x81\x82\r\n", {1252}, &unexpressed);
  EXPECT_EQ(3, unexpressed) << dump;
  EXPECT_NE(std::string::npos, dump.find("# line 1 ends in a bare line feed")) << dump;
  EXPECT_NE(std::string::npos, dump.find("# line 2 has no \"=\"")) << dump;
  EXPECT_NE(std::string::npos, dump.find("# line 3 the title's code page is unknown")) << dump;
  // Its comments build nothing: the source holds no catalogue line at all.
  EXPECT_FALSE(Build(dump, {1252}).ok);
}

}  // namespace
