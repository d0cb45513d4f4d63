// Loaded into Wine's loader when that runs under QEMU 7.2, to get around two of the emulator's shortcomings.
// It is built without 32-bit headers or start files, so that it needs no further packages.

void* dlsym(void* library, const char* name);
void free(void* block);
void* malloc(unsigned size);
void* mmap(void* address, unsigned size, int protection, int flags, int file, long offset);
long syscall(long number, ...);
int unsetenv(const char* name);

// 1. Without a preloader, Wine reserves the address ranges that Windows programs need by trial and error, which takes
// QEMU most of a minute for every process. We reserve them in two calls and tell Wine so, as a preloader would.

struct range {
  unsigned start, size;
};
extern const struct range* wine_main_preload_info;

static void reserve_addresses(void) {
  enum { kNoAccess = 0, kPrivate = 0x2, kFixed = 0x10, kAnonymous = 0x20, kNoReserve = 0x4000 };
  // QEMU has put the loader, its libraries and its stack into the gap between the two.
  static const struct range ranges[] = {{0x00010000, 0x2fff0000}, {0x7f000000, 0x80ff0000}, {0, 0}};
  for (const struct range* range = ranges; range->size != 0; ++range) {
    mmap((void*)range->start, range->size, kNoAccess, kPrivate | kFixed | kAnonymous | kNoReserve, -1, 0);
  }
  wine_main_preload_info = ranges;
}

// 2. Linux gives each thread its own global descriptors for thread-local storage, but QEMU has one set for all, so a
// thread that reloads FS or GS gets the storage of the newest thread. We give each thread local descriptors instead.

enum { kModifyLdt = 123, kSigprocmask = 175, kSchedYield = 158, kSetThreadArea = 243 };
enum { kSetMask = 2, kWriteLdt = 0x11, kFlatDataSegment = 0x51 };
// Wine takes its own local descriptors from the bottom of the table.
enum { kFirstSlot = 4096, kSlots = 4096 };

struct descriptor {
  unsigned entry, base, limit, flags;
};

struct thread_start {
  void* (*run)(void*);
  void* argument;
  unsigned long long signals;
};

static unsigned global_selector;
static unsigned slot_bases[kSlots];
static unsigned slots_taken;
static char locked;
static int (*real_pthread_create)(void*, const void*, void* (*)(void*), void*);

static void lock(void) {
  while (__atomic_test_and_set(&locked, __ATOMIC_ACQUIRE)) syscall(kSchedYield);
}

static void unlock(void) {
  __atomic_clear(&locked, __ATOMIC_RELEASE);
}

static void set_signals(const unsigned long long* blocked, unsigned long long* before) {
  syscall(kSigprocmask, kSetMask, blocked, before, sizeof *blocked);
}

static struct descriptor own_storage(unsigned entry) {
  unsigned base;
  __asm__ volatile("mov %%gs:0, %0" : "=r"(base));
  return (struct descriptor){entry, base, 0xfffff, kFlatDataSegment};
}

static void load_gs(unsigned selector) {
  __asm__ volatile("mov %w0, %%gs" : : "r"(selector) : "memory");
}

// Called under the lock. Storage at an address that was seen before belongs to a new thread, which inherits the slot.
static void use_local_descriptor(void) {
  struct descriptor storage = own_storage(0);
  unsigned slot = 0;
  while (slot < kSlots && slot_bases[slot] != storage.base) ++slot;
  if (slot == kSlots) slot = slots_taken++ % kSlots;
  slot_bases[slot] = storage.base;
  storage.entry = kFirstSlot + slot;
  syscall(kModifyLdt, kWriteLdt, &storage, sizeof storage);
  load_gs(storage.entry << 3 | 7);
}

static void* start_thread(void* block) {
  const struct thread_start start = *(struct thread_start*)block;
  lock();
  use_local_descriptor();
  unlock();
  free(block);
  set_signals(&start.signals, 0);
  return start.run(start.argument);
}

// The C library can only make a thread from one that uses the global descriptor. While either of the two does, it
// must get no signal, because returning from one reloads the segment registers.
int pthread_create(void* thread, const void* attributes, void* (*run)(void*), void* argument) {
  enum { kTryAgain = 11 };
  struct thread_start* start = malloc(sizeof *start);
  if (!start) return kTryAgain;
  const unsigned long long all = ~0ull;
  unsigned long long signals;
  set_signals(&all, &signals);
  *start = (struct thread_start){run, argument, signals};

  lock();
  struct descriptor storage = own_storage(global_selector >> 3);
  syscall(kSetThreadArea, &storage);
  load_gs(global_selector);
  const int error = real_pthread_create(thread, attributes, start_thread, start);
  use_local_descriptor();
  unlock();

  set_signals(&signals, 0);
  if (error) free(start);
  return error;
}

static void separate_threads(void) {
  void* const next_library = (void*)-1;
  real_pthread_create = dlsym(next_library, "pthread_create");
  __asm__ volatile("mov %%gs, %0" : "=r"(global_selector));
  global_selector &= 0xffff;
  use_local_descriptor();
  // When no global descriptor is left, Wine itself falls back to local ones for FS.
  for (;;) {
    struct descriptor any_free = own_storage(~0u);
    if (syscall(kSetThreadArea, &any_free) != 0) break;
  }
}

__attribute__((constructor)) static void prepare(void) {
  reserve_addresses();
  separate_threads();
  // The native programs that Wine starts could not load this library.
  unsetenv("LD_PRELOAD");
}
