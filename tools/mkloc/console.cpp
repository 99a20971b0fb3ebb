// Tool_Printf's formatting, the same everywhere (console.h).
#include <stdarg.h>

#include "console.h"

// printf-style, as the tools' messages have always been written.
void Tool_Printf(FILE* stream, const char* format, ...) {  // NOLINT(cert-dcl50-cpp)
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int n = vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text;
  if (n > 0) {
    text.resize((size_t)n + 1);
    vsnprintf(&text[0], text.size(), format, again);
    text.resize((size_t)n);
  }
  va_end(again);
  Tool_Write(stream, text);
}
