// Reads a PE program's version resource from its bytes: the headers to the
// resource directory, the directory to the first RT_VERSION entry, then the
// VS_VERSIONINFO blocks. Every offset is checked against the bytes it points
// into before it is read; sizes are computed in 64 bits so that no sum wraps
// on a 32-bit build (disccheck.exe).
#include "pe_version.h"

#include "utf8.h"

namespace {

typedef unsigned long long u64;

struct Bytes {
  const unsigned char* p;
  size_t n;
};

int U16(const Bytes& b, u64 at, unsigned* v) {
  if (at > b.n || b.n - at < 2) return 0;
  *v = (unsigned)b.p[at] | (unsigned)b.p[at + 1] << 8;
  return 1;
}

int U32(const Bytes& b, u64 at, unsigned long* v) {
  if (at > b.n || b.n - at < 4) return 0;
  *v = (unsigned long)b.p[at] | (unsigned long)b.p[at + 1] << 8 | (unsigned long)b.p[at + 2] << 16 |
       (unsigned long)b.p[at + 3] << 24;
  return 1;
}

u64 Align4(u64 at) { return (at + 3) & ~(u64)3; }

struct Pe {
  Bytes file;
  u64 sections = 0;  // offset of the section table
  unsigned count = 0;
};

// The bytes at an address of the loaded program (an RVA), up to the end of
// its section's data in the file.
int Map(const Pe& pe, u64 rva, Bytes* out) {
  for (unsigned i = 0; i < pe.count; i++) {
    u64 s = pe.sections + (u64)i * 40;
    unsigned long va, raw, at;
    if (!U32(pe.file, s + 12, &va) || !U32(pe.file, s + 16, &raw) || !U32(pe.file, s + 20, &at)) return 0;
    if (rva < va || rva - va >= raw) continue;
    u64 from = at + (rva - va);
    if (from >= pe.file.n) return 0;
    u64 left = raw - (rva - va);
    out->p = pe.file.p + from;
    out->n = (size_t)(pe.file.n - from < left ? pe.file.n - from : left);
    return 1;
  }
  return 0;
}

// In the resource directory at RVA dir, the entry with the given id (any
// entry when id is negative) that leads to a subdirectory (wantDir 1) or to
// data (0); *target is its offset from the resource root.
int Find_Entry(const Pe& pe, u64 dir, long id, int wantDir, unsigned long* target) {
  Bytes d;
  unsigned named, ids;
  if (!Map(pe, dir, &d) || !U16(d, 12, &named) || !U16(d, 14, &ids)) return 0;
  for (unsigned i = 0; i < named + ids; i++) {
    unsigned long name, data;
    if (!U32(d, 16 + (u64)i * 8, &name) || !U32(d, 20 + (u64)i * 8, &data)) return 0;
    if (id >= 0 && ((name & 0x80000000UL) || name != (unsigned long)id)) continue;
    if (((data & 0x80000000UL) != 0) != (wantDir != 0)) continue;
    *target = data & 0x7FFFFFFFUL;
    return 1;
  }
  return 0;
}

// The version resource's bytes.
int Version_Bytes(const Pe& pe, u64 root, Bytes* out) {
  const long kRtVersion = 16;
  unsigned long type, name, language, rva, size;
  Bytes entry;
  if (!Find_Entry(pe, root, kRtVersion, 1, &type) || !Find_Entry(pe, root + type, -1, 1, &name) ||
      !Find_Entry(pe, root + name, -1, 0, &language) || !Map(pe, root + language, &entry) ||
      !U32(entry, 0, &rva) || !U32(entry, 4, &size) || !Map(pe, rva, out))
    return 0;
  if (out->n > size) out->n = size;
  return 1;
}

// A zero-ended UTF-16 text from at, before end, as UTF-8 (a lone surrogate
// as U+FFFD); *after is past its zero. 0 when no zero comes before end.
int Utf16_Text(const Bytes& v, u64 at, u64 end, std::string* out, u64* after) {
  out->clear();
  unsigned c, low;
  while (at + 2 <= end && U16(v, at, &c)) {
    if (c == 0) {
      *after = at + 2;
      return 1;
    }
    long next = at + 4 <= end && U16(v, at + 2, &low) ? (long)low : -1;
    at += 2 * (u64)Utf16_Append(c, next, out);
  }
  return 0;
}

// One block of VS_VERSIONINFO: wLength, wValueLength, wType, its key, its
// value and its children, each 32-bit aligned from the resource's start.
struct Block {
  u64 end = 0, value = 0, children = 0;
  unsigned valueLength = 0, type = 0;
  std::string key;
};

int Read_Block(const Bytes& v, u64 at, u64 limit, Block* b) {
  unsigned length;
  if (!U16(v, at, &length) || !U16(v, at + 2, &b->valueLength) || !U16(v, at + 4, &b->type)) return 0;
  if (length < 6 || at > limit || length > limit - at) return 0;
  b->end = at + length;
  u64 after;
  if (!Utf16_Text(v, at + 6, b->end, &b->key, &after)) return 0;
  b->value = Align4(after);
  // A text value's length counts characters, a binary one's bytes.
  b->children = Align4(b->value + (b->type == 1 ? 2 * (u64)b->valueLength : b->valueLength));
  return 1;
}

void Read_Strings(const Bytes& v, const Block& table, Pe_Version* out) {
  Block s;
  for (u64 at = table.children; at < table.end && Read_Block(v, at, table.end, &s); at = Align4(s.end)) {
    Pe_Version_String one;
    one.key = s.key;
    u64 after;
    // The value up to its zero, whatever wValueLength claims (tools count it differently).
    if (s.value < s.end && !Utf16_Text(v, s.value, s.end, &one.value, &after)) one.value.clear();
    out->strings.push_back(one);
  }
}

}  // namespace

int Pe_Read_Version(const unsigned char* data, size_t size, Pe_Version* out) {
  *out = Pe_Version();
  Pe pe;
  pe.file.p = data;
  pe.file.n = size;
  unsigned long lfanew, signature;
  unsigned optionalSize, magic;
  if (size < 64 || data[0] != 'M' || data[1] != 'Z' || !U32(pe.file, 60, &lfanew) ||
      !U32(pe.file, lfanew, &signature) || signature != 0x00004550UL || !U16(pe.file, lfanew + 6, &pe.count) ||
      !U16(pe.file, lfanew + 20, &optionalSize) || !U16(pe.file, lfanew + 24, &magic))
    return 0;
  u64 optional = (u64)lfanew + 24;
  // PE32 and PE32+ differ in where the data directories start.
  u64 directories = magic == 0x10B ? 96 : magic == 0x20B ? 112 : 0;
  unsigned long directoryCount, resources;
  if (!directories || !U32(pe.file, optional + directories - 4, &directoryCount) || directoryCount < 3 ||
      directories + (u64)3 * 8 > optionalSize || !U32(pe.file, optional + directories + (u64)2 * 8, &resources) ||
      resources == 0)
    return 0;
  pe.sections = optional + optionalSize;
  Bytes v;
  if (!Version_Bytes(pe, resources, &v)) return 0;
  Block root;
  if (!Read_Block(v, 0, v.n, &root) || root.key != "VS_VERSION_INFO") return 0;
  unsigned long signatureFixed;
  if (root.valueLength >= 52 && root.value + 52 <= root.end && U32(v, root.value, &signatureFixed) &&
      signatureFixed == 0xFEEF04BDUL && U32(v, root.value + 8, &out->fileVersionMs) &&
      U32(v, root.value + 12, &out->fileVersionLs))
    out->fixed = 1;
  Block info, table;
  for (u64 at = root.children; at < root.end && Read_Block(v, at, root.end, &info); at = Align4(info.end)) {
    if (info.key != "StringFileInfo") continue;  // VarFileInfo: the languages only
    for (u64 t = info.children; t < info.end && Read_Block(v, t, info.end, &table); t = Align4(table.end))
      Read_Strings(v, table, out);
  }
  return 1;
}

const std::string* Pe_Version_Value(const Pe_Version& version, const char* key) {
  for (const Pe_Version_String& s : version.strings) {
    size_t i = 0;
    for (; i < s.key.size() && key[i]; i++) {
      char a = s.key[i], b = key[i];
      if (a >= 'A' && a <= 'Z') a = (char)(a + 32);
      if (b >= 'A' && b <= 'Z') b = (char)(b + 32);
      if (a != b) break;
    }
    if (!key[i] && i == s.key.size()) return &s.value;
  }
  return NULL;
}
