// Text for the user, in UTF-8: on a Windows console written through the
// console's wide-character output (any script shows as its font allows),
// to a file or pipe as the UTF-8 bytes.
#pragma once
#include <stdio.h>

#include <string>

void Tool_Write(FILE* stream, const std::string& utf8);
void Tool_Printf(FILE* stream, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
