// The version resource of a Windows program, read from the file's bytes
// without Windows: what disccheck tells the stand-in installer by. Any bytes
// are safe input (fuzzed): a file that is no program, or a damaged one,
// gives "no version resource".
#pragma once
#include <stddef.h>

#include <string>
#include <vector>

struct Pe_Version_String {
  std::string key, value;  // UTF-8
};

struct Pe_Version {
  int fixed = 0;  // 1 when VS_FIXEDFILEINFO was there
  unsigned long fileVersionMs = 0, fileVersionLs = 0;
  std::vector<Pe_Version_String> strings;  // every string table's strings, in file order
};

// 1 with the program's first version resource; 0 when the bytes are no PE
// program or hold none.
int Pe_Read_Version(const unsigned char* data, size_t size, Pe_Version* out);

// The first value of key (ASCII case ignored, as Windows matches keys) in any
// string table; NULL when there is none.
const std::string* Pe_Version_Value(const Pe_Version& version, const char* key);
