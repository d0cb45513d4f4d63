// Another program that holds a file open, as a virus scanner or a second client may: it opens the file for reading
// and lets others only read it, so that nobody can write, rename or delete it meanwhile. It prints "holding" once it
// has the file and lets go of it when its input ends.
#include <cstdio>

#include "platform/win32.h"

#include <shellapi.h>

int main() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr || count != 2) {
    std::fputs("usage: file_holder FILE\n", stderr);
    return 2;
  }
  const HANDLE file =
      CreateFileW(arguments[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  LocalFree(arguments);
  if (file == INVALID_HANDLE_VALUE) {
    std::printf("failed %lu\n", static_cast<unsigned long>(GetLastError()));
    return 1;
  }
  std::puts("holding");
  std::fflush(stdout);
  char ignored[64];
  while (std::fgets(ignored, sizeof(ignored), stdin)) {
  }
  CloseHandle(file);
  return 0;
}
