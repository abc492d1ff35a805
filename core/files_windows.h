// What the Windows counterparts in core/ and platform/ share: the game's UTF-8 paths as the wide
// strings Windows takes and back, and Windows' error codes as errno values.
#pragma once

#include <windows.h>

#include <string>

std::wstring WidePath(const char* utf8);    // "" when the text cannot be converted
std::string Utf8Path(const wchar_t* wide);  // backslashes become forward slashes

int ErrnoOf(DWORD error);  // GetLastError's code as the nearest errno value (EIO when none fits)

// A handle as a C stream with mode ("rb", "wb"), the handle now the stream's; nullptr with errno
// set, the handle closed.
FILE* StreamOfHandle(HANDLE handle, const char* mode);
