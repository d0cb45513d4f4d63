// Loaded into Wine's loader when that runs under QEMU. Without a preloader, Wine reserves the address ranges that
// Windows programs need by trial and error, which takes QEMU most of a minute for every process. This reserves them
// in two calls and tells Wine so, in the way a preloader would.
//
// It is built without 32-bit headers or start files, so that it needs no further packages.

struct range {
  unsigned long start;
  unsigned long size;
};

extern const struct range* wine_main_preload_info;
void* mmap(void* address, unsigned long size, int protection, int flags, int file, long offset);
int unsetenv(const char* name);

enum { kNoAccess = 0, kPrivate = 0x2, kFixed = 0x10, kAnonymous = 0x20, kNoReserve = 0x4000 };

// QEMU has put the loader, its libraries and its stack into the gap between the two.
static const struct range ranges[] = {{0x00010000, 0x2fff0000}, {0x7f000000, 0x80ff0000}, {0, 0}};

__attribute__((constructor)) static void reserve(void) {
  for (const struct range* range = ranges; range->size != 0; ++range) {
    mmap((void*)range->start, range->size, kNoAccess, kPrivate | kFixed | kAnonymous | kNoReserve, -1, 0);
  }
  wine_main_preload_info = ranges;
  // The native programs that Wine starts could not load this library.
  unsetenv("LD_PRELOAD");
}
