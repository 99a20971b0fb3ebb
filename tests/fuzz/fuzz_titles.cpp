// Fuzzes the titles' reading (titles.h) and mkloc's catalogue source with
// arbitrary bytes: every system's view of a title, the inference of what it
// means, the source parser and builder, and the dump of a catalogue. A dump
// that expresses every line must build back to the very bytes.
#include <stdint.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "catalogue_source.h"
#include "locfile.h"
#include "titles.h"

static const std::vector<int> kAll = {1252, 932, 949, 950, 874};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes((const char*)data, size);
  // The first byte picks the code pages the disc carries.
  std::vector<int> disc = {1252};
  if (!bytes.empty())
    for (int i = 1; i < 5; i++)
      if (bytes[0] & (1 << i)) disc.push_back(kAll[(size_t)i]);

  std::string title = bytes.substr(0, 254);
  Title_Meaning m = Title_Infer(title, disc);
  if (m.encoding != TITLE_UNKNOWN && !Loc_Valid_Utf8(m.meant)) abort();
  for (const Title_View& v : Title_Views(title, m, kAll)) {
    if (!Loc_Valid_Utf8(v.shows)) abort();
    if (v.garbled && !v.listed) abort();
  }

  int unexpressed = 0, rewritten = 0;
  std::string dump = Cat_Dump(bytes, disc, &unexpressed, &rewritten);
  if (!Loc_Valid_Utf8(dump)) abort();
  Cat_Source source;
  Loc_Messages msgs;
  std::string built;
  // Every line expressed, and the program's rules kept (no two same titles,
  // no line too long): the dump builds the catalogue back byte for byte.
  if (Cat_Parse("dump", dump, &source, &msgs) && Cat_Build("dump", &source, {}, &built, &msgs) &&
      unexpressed == 0 && rewritten == 0 && built != bytes)
    abort();

  Cat_Source raw;
  Loc_Messages rawMsgs;
  std::string out;
  if (Cat_Parse("src", bytes, &raw, &rawMsgs) && Cat_Build("src", &raw, disc, &out, &rawMsgs))
    Cat_Check_Shown("src", raw, disc, false, &rawMsgs);
  return 0;
}
