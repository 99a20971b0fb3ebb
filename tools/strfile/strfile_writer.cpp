// Builds string files in memory for mkloc and the tests (see strfile_writer.h).
#include "strfile_writer.h"

#include <errno.h>
#include <stdio.h>

static const char kLineBreak[] = "\r\n";

// Returns the entry that Pair, Count and In_Given_Order change. With no entry yet, or a raw piece
// last, it appends an entry with an empty key, so such pairs are written on a line with no key.
StrFile::Entry& StrFile::Current() {
  if (entries_.empty() || entries_.back().is_raw) entries_.push_back(Entry());  // pairs before any key
  return entries_.back();
}

StrFile& StrFile::Key(const std::string& key) {
  Entry e;
  e.key = key;
  for (char& c : e.key)
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
  entries_.push_back(e);
  return *this;
}

StrFile& StrFile::Text(const std::string& code, const std::string& text) {
  // Offsets count from the start of the text area, not the file; Text_Base gives the file position
  // to add.
  long offset = (long)texts_.size();
  texts_ += text;
  texts_ += "^^";
  texts_ += kLineBreak;
  return Pair(code, offset);
}

StrFile& StrFile::Pair(const std::string& code, long offset) {
  Current().pairs.push_back(Pair_Item{code, offset});
  return *this;
}

StrFile& StrFile::In_Given_Order() {
  Current().given_order = true;
  return *this;
}

StrFile& StrFile::Count(const std::string& token) {
  Entry& e = Current();
  e.has_count = true;
  e.count = token;
  return *this;
}

StrFile& StrFile::Raw_Index(const std::string& bytes) {
  Entry e;
  e.is_raw = true;
  e.raw = bytes;
  entries_.push_back(e);
  return *this;
}

long StrFile::Raw_Text(const std::string& bytes) {
  long offset = (long)texts_.size();
  texts_ += bytes;
  return offset;
}

std::string StrFile::Index_Body() const {
  std::string body;
  for (const Entry& e : entries_) {
    if (e.is_raw) {
      body += e.raw;
      continue;
    }
    // "ENG" pairs are copied first, then the rest in added order; pairs FRA, ENG come out as ENG,
    // FRA. With given_order the first loop is skipped and the second takes every pair.
    std::vector<Pair_Item> pairs;
    if (!e.given_order)
      for (const Pair_Item& p : e.pairs)
        if (p.code == "ENG") pairs.push_back(p);
    for (const Pair_Item& p : e.pairs)
      if (e.given_order || p.code != "ENG") pairs.push_back(p);

    body += e.key + " ";
    // The count is the number of pairs written, unless Count set a token, which is written even if
    // it disagrees.
    body += (e.has_count ? e.count : std::to_string(pairs.size())) + " ";
    for (const Pair_Item& p : pairs) body += p.code + " " + std::to_string(p.offset) + " ";
    body += kLineBreak;
  }
  // A header of 0 would stand for a 30000-byte block: keep N at least 1.
  if (body.empty()) body = kLineBreak;
  return body;
}

// 8 is the six header digits plus the two-byte line break.
long StrFile::Text_Base() const { return 8 + (long)Index_Body().size(); }

std::string StrFile::Bytes() const {
  std::string body = Index_Body();
  char header[16];
  snprintf(header, sizeof header, "%06lu", (unsigned long)body.size());
  std::string file(header, 6);
  file += kLineBreak;
  file += body;
  std::string texts = texts_;
  while (texts.size() < 2) texts += kLineBreak[texts.size()];  // the loader reads N + 10 bytes
  file += texts;
  return file;
}

int Write_Bytes(const std::string& path, const std::string& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return 0;
  size_t n = fwrite(bytes.data(), 1, bytes.size(), f);
  int ok = fclose(f) == 0 && n == bytes.size();
  return ok;
}

int Replace_Bytes(const std::string& path, const std::string& bytes) {
  std::string part = path + ".mkloc-part";
  if (!Write_Bytes(part, bytes)) {
    remove(part.c_str());
    return 0;
  }
  // Success here also covers the case where no file was at path.
  if (rename(part.c_str(), path.c_str()) == 0) return 1;
  // Windows' rename does not replace an existing file.
  if (remove(path.c_str()) == 0 && rename(part.c_str(), path.c_str()) == 0) return 1;
  // The part file is left on disk holding the bytes.
  return -1;
}

int Read_Bytes(const std::string& path, std::string* out) {
  FILE* f = fopen(path.c_str(), "rb");
  // Only a missing file gives 0; any other open failure gives -1.
  if (!f) return errno == ENOENT ? 0 : -1;
  out->clear();
  char chunk[65536];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) out->append(chunk, n);
  int ok = !ferror(f);
  fclose(f);
  return ok ? 1 : -1;
}
