// Fuzzes disccheck's reader of a program's version resource with files of any
// bytes: every string it returns is touched, so a bad offset shows at once.
#include <stddef.h>
#include <stdint.h>

#include "pe_version.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Pe_Version v;
  if (!Pe_Read_Version(data, size, &v)) return 0;
  size_t sum = 0;
  for (const Pe_Version_String& s : v.strings) sum += s.key.size() + s.value.size();
  const std::string* internal = Pe_Version_Value(v, "InternalName");
  if (internal) sum += internal->size();
  return sum == (size_t)-1;  // keeps the reads from being optimised away
}
