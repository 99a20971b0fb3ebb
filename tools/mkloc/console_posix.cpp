// Terminals here take UTF-8 as it is (console.h).
#include "console.h"

void Tool_Write(FILE* stream, const std::string& utf8) { fwrite(utf8.data(), 1, utf8.size(), stream); }
