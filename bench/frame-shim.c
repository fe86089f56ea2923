// LD_PRELOAD shim for timed windowed runs of the real binary: at every buffer swap it notes the
// time and how many heap allocations the main thread made since the last swap, into memory mapped at
// start (the shim itself allocates nothing): all of them (malloc, calloc, realloc, which is mostly
// the GL driver's under a software renderer) and those through C++'s operator new (the game's own,
// and the driver's shader compiler). At exit it writes one line a frame,
// "<interval ms> <allocations> <operator new>", to the file named by SALVO_FRAME_SHIM_OUT.
//   cc -O2 -shared -fPIC -o frame-shim.so bench/frame-shim.c -ldl
//   SALVO_FRAME_SHIM_OUT=frames.txt LD_PRELOAD=./frame-shim.so build/salvo --window 540x960 ...
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);

#define MAX_FRAMES (1u << 20)

struct Frame {
    double intervalMs;
    uint64_t allocations;
    uint64_t news;
};

static struct Frame* frames;
static uint64_t frameCount;
static uint64_t pending;      // main-thread allocations since the last swap
static uint64_t pendingNews;  // of which through operator new
static double lastSwap;
static pid_t mainThread;

static double NowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

static int OnMainThread(void) { return mainThread && (pid_t)syscall(SYS_gettid) == mainThread; }

static void Count(void) {
    if (OnMainThread()) ++pending;
}

static void* New(size_t size) {
    if (OnMainThread()) {
        ++pending;
        ++pendingNews;
    }
    void* p = __libc_malloc(size ? size : 1);
    if (!p) abort();
    return p;
}

// operator new(size_t) and operator new[](size_t); the aligned forms are rare and left to the library.
void* _Znwm(size_t size) { return New(size); }
void* _Znam(size_t size) { return New(size); }

void* malloc(size_t size) {
    Count();
    return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
    Count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) {
    Count();
    return __libc_realloc(p, size);
}

void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*);
    if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    real(window);
    const double now = NowMs();
    if (frames && frameCount < MAX_FRAMES) {
        frames[frameCount].intervalMs = lastSwap > 0 ? now - lastSwap : 0;
        frames[frameCount].allocations = pending;
        frames[frameCount].news = pendingNews;
        ++frameCount;
    }
    pending = 0;
    pendingNews = 0;
    lastSwap = now;
}

__attribute__((constructor)) static void Start(void) {
    void* memory =
        mmap(NULL, MAX_FRAMES * sizeof(struct Frame), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    frames = memory == MAP_FAILED ? NULL : (struct Frame*)memory;
    mainThread = getpid();
}

__attribute__((destructor)) static void Stop(void) {
    const char* path = getenv("SALVO_FRAME_SHIM_OUT");
    if (!path || !frames || frameCount == 0) return;  // a process that never swapped (a wrapper) writes nothing
    mainThread = 0;
    FILE* out = fopen(path, "w");
    if (!out) return;
    for (uint64_t i = 0; i < frameCount; ++i)
        fprintf(out, "%.3f %llu %llu\n", frames[i].intervalMs, (unsigned long long)frames[i].allocations,
                (unsigned long long)frames[i].news);
    fclose(out);
}
