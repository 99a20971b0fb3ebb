// ISO 9660 / Joliet reading: volume descriptors, directory records, names.
#include "iso9660.h"

#include <string.h>

#include <set>

#include "utf8.h"

// Volume descriptors begin at block 16 of 2048 bytes each; at most 64 of them are scanned for the
// primary and Joliet ones.
enum { SECTOR = 2048, FIRST_DESCRIPTOR = 16, MAX_DESCRIPTORS = 64 };

// ISO 9660 stores its numbers in both byte orders, and the little-endian half comes first, so
// these readers take that half.
static unsigned long Le32(const unsigned char* p) {
  return (unsigned long)p[0] | ((unsigned long)p[1] << 8) | ((unsigned long)p[2] << 16) |
         ((unsigned long)p[3] << 24);
}

static unsigned Le16(const unsigned char* p) { return (unsigned)p[0] | ((unsigned)p[1] << 8); }

// Joliet names are UCS-2 big-endian; pairs of surrogates are joined, a lone
// one becomes U+FFFD so the name stays valid UTF-8.
static std::string Joliet_Name(const unsigned char* p, size_t n) {
  // Reads big-endian 16-bit units. Utf16_Append's return value times 2 advances i, and next is -1
  // when no second unit follows. An odd last byte is ignored.
  std::string out;
  for (size_t i = 0; i + 1 < n;) {
    unsigned long c = ((unsigned long)p[i] << 8) | p[i + 1];
    long next = i + 3 < n ? (long)(((unsigned long)p[i + 2] << 8) | p[i + 3]) : -1;
    i += 2 * (size_t)Utf16_Append(c, next, &out);
  }
  return out;
}

// "NAME.EXT;1" -> "NAME.EXT"; "NAME.;1" -> "NAME" (a file without extension).
static void Drop_Version(std::string* name, int isDir) {
  if (isDir) return;
  size_t semi = name->rfind(';');
  if (semi != std::string::npos) name->erase(semi);
  if (!name->empty() && name->back() == '.') name->pop_back();
}

static int Is_Joliet(const unsigned char* d) {
  // Escape sequences %/@, %/C, %/E: UCS-2 levels 1 to 3.
  return d[88] == '%' && d[89] == '/' && (d[90] == '@' || d[90] == 'C' || d[90] == 'E');
}

struct Pending {
  unsigned long extent, size;
  std::string path;
  int depth;
};

// Picks the first primary descriptor and the first Joliet one. It stops at a terminator (type
// 255), at a block without "CD001", or at the end of the image. It then walks the folder tree from
// the root record with a stack, and any bad record or limit ends the read with out->error set.
int Iso_Read(const unsigned char* bytes, size_t size, int preferJoliet, Iso_Image* out) {
  out->joliet = 0;
  out->blockSize = SECTOR;
  out->entries.clear();
  out->error.clear();
  const unsigned char* primary = NULL;
  const unsigned char* joliet = NULL;
  for (size_t n = 0; n < MAX_DESCRIPTORS; n++) {
    size_t at = (FIRST_DESCRIPTOR + n) * (size_t)SECTOR;
    // Checking size < SECTOR first keeps size - SECTOR from wrapping.
    if (size < SECTOR || at > size - SECTOR) break;
    const unsigned char* d = bytes + at;
    if (memcmp(d + 1, "CD001", 5) != 0) break;
    if (d[0] == 255) break;
    if (d[0] == 1 && !primary) primary = d;
    if (d[0] == 2 && !joliet && Is_Joliet(d)) joliet = d;
  }
  if (!primary) {
    out->error = "no ISO 9660 primary volume descriptor at block 16";
    return 0;
  }
  // When Joliet is wanted but absent, the primary names are read.
  const unsigned char* use = (preferJoliet && joliet) ? joliet : primary;
  out->joliet = use == joliet;
  unsigned long block = Le16(use + 128);
  // Only 2048 is used on CD-ROMs; smaller powers of two are allowed by the format.
  if (block != 512 && block != 1024 && block != 2048) {
    out->error = "unsupported logical block size " + std::to_string(block);
    return 0;
  }
  out->blockSize = block;
  // The root directory record sits at byte 156 of the descriptor; its extent is at +2 and its
  // length at +10.
  const unsigned char* root = use + 156;
  std::vector<Pending> todo;
  todo.push_back(Pending{Le32(root + 2), Le32(root + 10), "", 0});
  std::set<unsigned long> seen;  // a folder reached twice would loop
  while (!todo.empty()) {
    Pending dir = todo.back();
    todo.pop_back();
    if (!seen.insert(dir.extent).second) continue;
    // Example: a 4096-byte image with 2048-byte blocks and extent 2 leaves no room, so any folder
    // size above 0 fails.
    if (dir.extent > size / block || dir.size > size - dir.extent * block) {
      out->error = "folder \"" + (dir.path.empty() ? std::string("/") : dir.path) +
                   "\" lies outside the image";
      return 0;
    }
    const unsigned char* p = bytes + dir.extent * block;
    size_t pos = 0;
    while (pos < dir.size) {
      unsigned len = p[pos];
      if (len == 0) {  // records never cross a block: the rest of this one is padding
        // Example: pos 2040 with 2048-byte blocks jumps to 2048.
        pos = (pos / block + 1) * block;
        continue;
      }
      // A record needs 33 fixed bytes plus the name whose length is at byte 32, and it must end
      // inside the folder.
      if (len < 34 || pos + len > dir.size || (size_t)33 + p[pos + 32] > len) {
        out->error = "bad directory record in \"" + (dir.path.empty() ? std::string("/") : dir.path) + "\"";
        return 0;
      }
      const unsigned char* r = p + pos;
      pos += len;
      unsigned nameLen = r[32];
      if (nameLen == 1 && (r[33] == 0 || r[33] == 1)) continue;  // "." and ".."
      Iso_Entry e;
      // Bit 1 of the flags byte marks a folder.
      e.isDir = (r[25] & 2) != 0;
      e.extent = Le32(r + 2);
      e.size = Le32(r + 10);
      e.name = out->joliet ? Joliet_Name(r + 33, nameLen) : std::string((const char*)r + 33, nameLen);
      Drop_Version(&e.name, e.isDir);
      e.path = dir.path.empty() ? e.name : dir.path + "/" + e.name;
      e.depth = dir.depth + 1;
      // The check comes before push_back, so entries never exceed ISO_MAX_ENTRIES.
      if (out->entries.size() >= ISO_MAX_ENTRIES) {
        out->error = "more than " + std::to_string((int)ISO_MAX_ENTRIES) + " entries";
        return 0;
      }
      out->entries.push_back(e);
      if (e.isDir) {
        if (e.depth >= ISO_MAX_DEPTH) {
          out->error = "folders nested deeper than " + std::to_string((int)ISO_MAX_DEPTH) + " levels";
          return 0;
        }
        todo.push_back(Pending{e.extent, e.size, e.path, e.depth});
      }
    }
  }
  return 1;
}

// Points into the caller's bytes without copying, so *data lives only as long as they do. A
// blockSize of 0 is read as 2048.
int Iso_File_Bytes(const unsigned char* bytes, size_t size, const Iso_Image& image,
                   const Iso_Entry& entry, const unsigned char** data, size_t* length) {
  *data = NULL;
  *length = 0;
  unsigned long block = image.blockSize ? image.blockSize : (unsigned long)SECTOR;
  if (entry.extent > size / block || entry.size > size - entry.extent * block) return 0;
  *data = bytes + entry.extent * block;
  *length = entry.size;
  return 1;
}
