// Another program that holds a file open, as a virus scanner or a second client may: it opens the file for reading
// and lets others only read it, so that nobody can write, rename or delete it meanwhile. With "write" after the file
// it opens it as a writer that shares it, as the runtime's own writers do: others may read and write it, but not
// rename over it or delete it. It prints "holding" once it has the file and lets go of it when its input ends.
#include <cstdio>

#include "platform/win32.h"

#include <shellapi.h>

int main() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr || count < 2 || count > 3 || (count == 3 && lstrcmpW(arguments[2], L"write") != 0)) {
    std::fputs("usage: file_holder FILE [write]\n", stderr);
    return 2;
  }
  const bool writer = count == 3;
  const HANDLE file = CreateFileW(arguments[1], writer ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                                  writer ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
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
