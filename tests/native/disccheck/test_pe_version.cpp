// disccheck's version-resource reader on programs built here byte by byte:
// PE32 and PE32+, the resource tree walked by type, several string tables,
// UTF-16 beyond ASCII, and every damaged or cut copy refused without a read
// outside the bytes (ASan).
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "pe_version.h"

namespace {

typedef std::vector<unsigned char> Bytes;

void Put16(Bytes* b, size_t at, unsigned v) {
  (*b)[at] = (unsigned char)v;
  (*b)[at + 1] = (unsigned char)(v >> 8);
}

void Put32(Bytes* b, size_t at, unsigned long v) {
  for (int i = 0; i < 4; i++) (*b)[at + i] = (unsigned char)(v >> (8 * i));
}

void Pad4(Bytes* b) {
  while (b->size() % 4) b->push_back(0);
}

void Utf16(Bytes* b, const std::u16string& s) {
  for (char16_t c : s) {
    b->push_back((unsigned char)c);
    b->push_back((unsigned char)(c >> 8));
  }
  b->push_back(0);
  b->push_back(0);
}

// One VS_VERSIONINFO block as resource compilers write it: a text value's
// length counts characters with its zero.
Bytes Block(const std::u16string& key, const Bytes& value, unsigned type, unsigned valueLength,
            const std::vector<Bytes>& children) {
  Bytes b(6, 0);
  Utf16(&b, key);
  Pad4(&b);
  b.insert(b.end(), value.begin(), value.end());
  Pad4(&b);
  for (const Bytes& c : children) {
    b.insert(b.end(), c.begin(), c.end());
    Pad4(&b);
  }
  Put16(&b, 0, (unsigned)b.size());
  Put16(&b, 2, valueLength);
  Put16(&b, 4, type);
  return b;
}

Bytes String(const std::u16string& key, const std::u16string& value) {
  Bytes v;
  Utf16(&v, value);
  return Block(key, v, 1, (unsigned)value.size() + 1, {});
}

Bytes Version(const std::vector<std::vector<Bytes>>& tables) {
  Bytes fixed(52, 0);
  Put32(&fixed, 0, 0xFEEF04BDUL);
  Put32(&fixed, 8, 0x00020000UL);  // 2.0
  Put32(&fixed, 12, 0x00030004UL);  // .3.4
  std::vector<Bytes> stringTables;
  for (const std::vector<Bytes>& strings : tables) stringTables.push_back(Block(u"040904E4", {}, 1, 0, strings));
  Bytes translation = {0x09, 0x04, 0xE4, 0x04};
  return Block(u"VS_VERSION_INFO", fixed, 0, 52,
               {Block(u"VarFileInfo", {}, 1, 0, {Block(u"Translation", translation, 0, 4, {})}),
                Block(u"StringFileInfo", {}, 1, 0, stringTables)});
}

// A program with one section, .rsrc at RVA 0x2000 (file offset 0x400), whose
// resource tree holds an icon type first, then RT_VERSION / 1 / 0x409.
Bytes Program(bool plus, const Bytes& version) {
  const size_t kHeader = 0x80, kRaw = 0x400;
  const unsigned long kRva = 0x2000;
  unsigned optionalSize = plus ? 240 : 224;
  Bytes b(kRaw, 0);
  b[0] = 'M';
  b[1] = 'Z';
  Put32(&b, 60, kHeader);
  Put32(&b, kHeader, 0x00004550UL);
  Put16(&b, kHeader + 4, plus ? 0x8664 : 0x14C);
  Put16(&b, kHeader + 6, 1);
  Put16(&b, kHeader + 20, optionalSize);
  size_t optional = kHeader + 24, directories = optional + (plus ? 112 : 96);
  Put16(&b, optional, plus ? 0x20B : 0x10B);
  Put32(&b, directories - 4, 16);
  Put32(&b, directories + 16, kRva);
  // The resource tree: root (two types), the icon type, the version type, its
  // name, its language, the data entry, then the data.
  Bytes r(0x80, 0);
  Put16(&r, 14, 2);
  Put32(&r, 16, 3);
  Put32(&r, 20, 0x80000000UL | 0x20);
  Put32(&r, 24, 16);
  Put32(&r, 28, 0x80000000UL | 0x38);
  Put16(&r, 0x20 + 14, 0);  // the icon type: empty
  Put16(&r, 0x38 + 14, 1);
  Put32(&r, 0x38 + 16, 1);
  Put32(&r, 0x38 + 20, 0x80000000UL | 0x50);
  Put16(&r, 0x50 + 14, 1);
  Put32(&r, 0x50 + 16, 0x409);
  Put32(&r, 0x50 + 20, 0x68);
  Put32(&r, 0x68, kRva + 0x80);
  Put32(&r, 0x6C, (unsigned long)version.size());
  r.insert(r.end(), version.begin(), version.end());
  Put32(&b, directories + 20, (unsigned long)r.size());
  size_t section = optional + optionalSize;
  memcpy(&b[section], ".rsrc", 5);
  Put32(&b, section + 8, (unsigned long)r.size());
  Put32(&b, section + 12, kRva);
  Put32(&b, section + 16, (unsigned long)r.size());
  Put32(&b, section + 20, kRaw);
  b.insert(b.end(), r.begin(), r.end());
  return b;
}

const std::vector<Bytes> kStandIn = {String(u"CompanyName", u"Tamlo International"),
                                     String(u"InternalName", u"DocViewer stand-in"),
                                     String(u"OriginalFilename", u"standin.exe")};

TEST(PeVersion, ReadsPe32AndPe32Plus) {
  for (bool plus : {false, true}) {
    Bytes exe = Program(plus, Version({kStandIn}));
    Pe_Version v;
    ASSERT_EQ(1, Pe_Read_Version(exe.data(), exe.size(), &v)) << plus;
    EXPECT_EQ(1, v.fixed);
    EXPECT_EQ(0x00020000UL, v.fileVersionMs);
    EXPECT_EQ(0x00030004UL, v.fileVersionLs);
    ASSERT_EQ(3u, v.strings.size());
    EXPECT_EQ("OriginalFilename", v.strings[2].key);
    const std::string* internal = Pe_Version_Value(v, "internalname");
    ASSERT_NE(nullptr, internal);
    EXPECT_EQ("DocViewer stand-in", *internal);
    EXPECT_EQ(nullptr, Pe_Version_Value(v, "InternalNam"));
    EXPECT_EQ(nullptr, Pe_Version_Value(v, "ProductName"));
  }
}

TEST(PeVersion, EveryTableAndTextBeyondAscii) {
  // A second table; a value with a surrogate pair and one with a lone surrogate.
  Bytes exe = Program(false, Version({{String(u"ProductName", u"Caf\u00e9 \U0001F4BF")},
                                      {String(u"Comments", u"a\xD800z"), String(u"Empty", u"")}}));
  Pe_Version v;
  ASSERT_EQ(1, Pe_Read_Version(exe.data(), exe.size(), &v));
  ASSERT_EQ(3u, v.strings.size());
  EXPECT_EQ("Caf\xC3\xA9 \xF0\x9F\x92\xBF", v.strings[0].value);
  EXPECT_EQ("a\xEF\xBF\xBDz", v.strings[1].value);
  EXPECT_EQ("", v.strings[2].value);
}

TEST(PeVersion, RefusesWhatIsNoVersionResource) {
  Bytes good = Program(true, Version({kStandIn}));
  Bytes noResources = good;
  Put32(&noResources, 0x80 + 24 + 112 + 16, 0);
  Bytes notPe = good;
  notPe[0x80] = 'X';
  Bytes tooLong = Program(false, Version({kStandIn}));
  Put16(&tooLong, 0x400 + 0x80, 0xFFFF);  // the root block claims more than the resource holds
  Bytes farHeader = good;
  Put32(&farHeader, 60, 0xFFFFFFFFUL);
  Bytes bigTable = good;
  Put16(&bigTable, 0x400 + 12, 0xFFFF);  // 65535 named entries the bytes do not hold,
  Put16(&bigTable, 0x400 + 14, 0xFFFF);  // and no RT_VERSION among those they do
  Put32(&bigTable, 0x400 + 24, 5);
  Bytes noVersion = good;
  Put32(&noVersion, 0x400 + 24, 6);  // the second type is no longer RT_VERSION
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {{"empty", {}},
               {"text", Bytes{'M', 'Z', 'h', 'i'}},
               {"no resource directory", noResources},
               {"no PE signature", notPe},
               {"a block longer than its resource", tooLong},
               {"a header offset past the end", farHeader},
               {"a directory with more entries than bytes", bigTable},
               {"no RT_VERSION", noVersion},
               {"an empty version resource", Program(false, Bytes{})}};
  for (const auto& c : cases) {
    Pe_Version v;
    EXPECT_EQ(0, Pe_Read_Version(c.bytes.data(), c.bytes.size(), &v)) << c.name;
    EXPECT_TRUE(v.strings.empty()) << c.name;
  }
  // Every cut copy: refused, or read without a string the cut removed.
  for (size_t n = 0; n < good.size(); n++) {
    Pe_Version v;
    Bytes cut(good.begin(), good.begin() + n);
    Pe_Read_Version(cut.data(), cut.size(), &v);
    EXPECT_EQ(nullptr, Pe_Version_Value(v, "OriginalFilename")) << n;
  }
}

}  // namespace
