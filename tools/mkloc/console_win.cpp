// A console shows the bytes a program writes in its own code page (437, 850,
// 1252, 932...), never UTF-8: text for a console goes through WriteConsoleW.
// A file or pipe (GetConsoleMode fails) gets the UTF-8 bytes (console.h).
#include <windows.h>

#include "console.h"

void Tool_Write(FILE* stream, const std::string& utf8) {
  HANDLE h = stream == stdout ? GetStdHandle(STD_OUTPUT_HANDLE) : stream == stderr ? GetStdHandle(STD_ERROR_HANDLE) : NULL;
  DWORD mode;
  if (utf8.empty() || h == NULL || h == INVALID_HANDLE_VALUE || !GetConsoleMode(h, &mode)) {
    fwrite(utf8.data(), 1, utf8.size(), stream);
    return;
  }
  fflush(stream);  // what the C run-time holds comes first
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), NULL, 0);
  if (n <= 0) {
    fwrite(utf8.data(), 1, utf8.size(), stream);
    return;
  }
  std::wstring wide((size_t)n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), &wide[0], n);
  // A console takes a limited amount per call: write in pieces.
  for (size_t done = 0; done < wide.size();) {
    DWORD piece = (DWORD)(wide.size() - done < 8192 ? wide.size() - done : 8192);
    DWORD written = 0;
    if (!WriteConsoleW(h, wide.data() + done, piece, &written, NULL) || written == 0) return;
    done += written;
  }
}
