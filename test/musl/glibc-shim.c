/* What Debian's libstdc++ and libgcc_s need of glibc beyond musl, so that Bun's musl build, whose
   C++ runtime no musl package here provides, runs in a root whose C library is musl. On x64 built
   as ld-linux-x86-64.so.2, the one glibc library libstdc++ names that musl does not stand in for;
   on arm64, where libstdc++ names none, preloaded. The addon under test needs none of this: only
   musl's libc.so. */
#include <locale.h>
#include <pthread.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/auxv.h>
#include <sys/random.h>
#include <time.h>

char __libc_single_threaded = 0;

uint32_t arc4random(void) {
  uint32_t value = 0;
  while (getrandom(&value, sizeof value, 0) != sizeof value) {
  }
  return value;
}
void arc4random_buf(void* buffer, size_t size) {
  char* at = buffer;
  while (size > 0) {
    ssize_t got = getrandom(at, size, 0);
    if (got > 0) {
      at += got;
      size -= (size_t)got;
    }
  }
}
uint32_t arc4random_uniform(uint32_t bound) { return bound ? arc4random() % bound : 0; }

unsigned long __getauxval(unsigned long type) { return getauxval(type); }

size_t __strftime_l(char* s, size_t max, const char* format, const struct tm* tm, locale_t locale) {
  return strftime_l(s, max, format, tm, locale);
}

// Destructors of thread_local objects, run when their thread ends.
struct thread_dtor {
  void (*fn)(void*);
  void* obj;
  struct thread_dtor* next;
};
static pthread_key_t dtor_key;
static pthread_once_t dtor_once = PTHREAD_ONCE_INIT;
static void run_dtors(void* list) {
  for (struct thread_dtor *d = list, *next; d; d = next) {
    next = d->next;
    d->fn(d->obj);
    free(d);
  }
}
static void make_key(void) { pthread_key_create(&dtor_key, run_dtors); }
int __cxa_thread_atexit_impl(void (*fn)(void*), void* obj, void* dso) {
  (void)dso;
  pthread_once(&dtor_once, make_key);
  struct thread_dtor* d = malloc(sizeof *d);
  if (!d) return -1;
  d->fn = fn;
  d->obj = obj;
  d->next = pthread_getspecific(dtor_key);
  pthread_setspecific(dtor_key, d);
  return 0;
}

// "Not found": libgcc's unwinder then searches the loaded objects with dl_iterate_phdr.
struct dl_find_object;
int _dl_find_object(void* pc, struct dl_find_object* result) {
  (void)pc;
  (void)result;
  return -1;
}

// No processor features known: libgcc takes its generic code paths.
struct {
  unsigned int vendor, type, subtype;
  unsigned int features[1];
} __cpu_model;
int __cpu_indicator_init(void) { return 0; }
