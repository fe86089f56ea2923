// LD_PRELOAD shim for timed windowed runs of the real binary: at every buffer swap it notes the
// time and how many heap allocations the main thread made since the last swap, into memory mapped at
// start (the shim itself allocates nothing): all of them (malloc, calloc, realloc, which is mostly
// the GL driver's under a software renderer), those through C++'s operator new (the game's own, and
// the driver's shader compiler), and the game's own: those whose nearest caller outside the C and C++
// runtime libraries is the program itself (not the GL driver, SDL or another library it calls). At
// exit it writes one line a frame, "<interval ms> <allocations> <operator new> <the game's own>
// <main-thread CPU ms>", to the file named by SALVO_FRAME_SHIM_OUT: a long interval with little of
// the main thread's CPU in it was spent waiting (for the rasteriser's threads, or descheduled). With SALVO_FRAME_SHIM_TRACE set to a file it also writes
// there, for each of the game's own allocations, "<frame> <address> <address>..." (the program's
// return addresses, innermost first, as offsets into the program, for addr2line -e).
//   cc -O2 -shared -fPIC -o frame-shim.so bench/frame-shim.c -ldl
//   SALVO_FRAME_SHIM_OUT=frames.txt LD_PRELOAD=./frame-shim.so build/salvo --window 540x960 ...
#define _GNU_SOURCE
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);

#define MAX_FRAMES (1u << 20)
#define MAX_TRACES (1u << 18)
#define TRACE_DEPTH 24

struct Frame {
    double intervalMs;
    uint64_t allocations;
    uint64_t news;
    uint64_t ours;
    double cpuMs;
};

struct Trace {
    uint64_t frame;
    uint64_t depth;
    uintptr_t at[TRACE_DEPTH];
};

// Address ranges of loaded objects, noted at start (dl_iterate_phdr allocates nothing).
struct Range {
    uintptr_t begin, end;
};
enum { PROGRAM, RUNTIME_FIRST };
#define MAX_RANGES 16
static struct Range ranges[MAX_RANGES];  // [PROGRAM] the program, then the runtime libraries and this shim
static int rangeCount;
static uintptr_t programBase;

static struct Frame* frames;
static uint64_t frameCount;
static uint64_t pending;      // main-thread allocations since the last swap
static uint64_t pendingNews;  // of which through operator new
static uint64_t pendingOurs;  // of which the program's own
static double lastSwap;
static double lastCpu;
static pid_t mainThread;
static struct Trace* traces;
static uint64_t traceCount;
static int inside;  // set while the shim itself unwinds, so the unwinder's own allocations are not counted

static double NowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

static double ThreadCpuMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

static int OnMainThread(void) { return mainThread && !inside && (pid_t)syscall(SYS_gettid) == mainThread; }

static int In(int range, uintptr_t at) { return at >= ranges[range].begin && at < ranges[range].end; }

static int InRuntime(uintptr_t at) {
    for (int i = RUNTIME_FIRST; i < rangeCount; ++i)
        if (In(i, at)) return 1;
    return 0;
}

// Whether an allocation called from `caller` is the program's: the caller itself, or for an
// allocation made inside the runtime (a std::string's growth, strdup), the first frame outside it.
static int Ours(uintptr_t caller) {
    if (In(PROGRAM, caller) && !traces) return 1;
    if (!In(PROGRAM, caller) && !InRuntime(caller)) return 0;
    void* stack[TRACE_DEPTH + 8];
    inside = 1;
    int depth = backtrace(stack, TRACE_DEPTH + 8);
    inside = 0;
    int first = 0;
    while (first < depth && (InRuntime((uintptr_t)stack[first]) && !In(PROGRAM, (uintptr_t)stack[first]))) ++first;
    if (first >= depth || !In(PROGRAM, (uintptr_t)stack[first])) return 0;
    if (traces && traceCount < MAX_TRACES) {
        struct Trace* t = &traces[traceCount++];
        t->frame = frameCount;
        t->depth = 0;
        for (int i = first; i < depth && t->depth < TRACE_DEPTH; ++i)
            if (In(PROGRAM, (uintptr_t)stack[i])) t->at[t->depth++] = (uintptr_t)stack[i] - programBase - 1;
    }
    return 1;
}

static void Count(uintptr_t caller, int isNew) {
    if (!OnMainThread()) return;
    ++pending;
    if (isNew) ++pendingNews;
    if (Ours(caller)) ++pendingOurs;
}

#define CALLER ((uintptr_t)__builtin_extract_return_addr(__builtin_return_address(0)))

static void* New(size_t size, uintptr_t caller) {
    Count(caller, 1);
    void* p = __libc_malloc(size ? size : 1);
    if (!p) abort();
    return p;
}

// operator new(size_t) and operator new[](size_t); the aligned forms are rare and left to the library.
void* _Znwm(size_t size) { return New(size, CALLER); }
void* _Znam(size_t size) { return New(size, CALLER); }

void* malloc(size_t size) {
    Count(CALLER, 0);
    return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
    Count(CALLER, 0);
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) {
    Count(CALLER, 0);
    return __libc_realloc(p, size);
}

void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*);
    if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    real(window);
    const double now = NowMs();
    const double cpu = ThreadCpuMs();
    if (frames && frameCount < MAX_FRAMES) {
        frames[frameCount].cpuMs = lastSwap > 0 ? cpu - lastCpu : 0;
        frames[frameCount].intervalMs = lastSwap > 0 ? now - lastSwap : 0;
        frames[frameCount].allocations = pending;
        frames[frameCount].news = pendingNews;
        frames[frameCount].ours = pendingOurs;
        ++frameCount;
    }
    pending = 0;
    pendingNews = 0;
    pendingOurs = 0;
    lastSwap = now;
    lastCpu = cpu;
}

static int NoteRange(struct dl_phdr_info* info, size_t size, void* data) {
    (void)size;
    (void)data;
    const char* name = info->dlpi_name;
    const int program = !name || !name[0];
    static const char* runtime[] = {"libstdc++", "libc.so", "libgcc_s", "libm.so", "ld-linux", "frame-shim"};
    int isRuntime = 0;
    for (size_t i = 0; i < sizeof runtime / sizeof *runtime && !program; ++i)
        if (strstr(name, runtime[i])) isRuntime = 1;
    if (!program && !isRuntime) return 0;
    struct Range r = {UINTPTR_MAX, 0};
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)* p = &info->dlpi_phdr[i];
        if (p->p_type != PT_LOAD) continue;
        const uintptr_t begin = info->dlpi_addr + p->p_vaddr;
        if (begin < r.begin) r.begin = begin;
        if (begin + p->p_memsz > r.end) r.end = begin + p->p_memsz;
    }
    if (program && !ranges[PROGRAM].end) {
        ranges[PROGRAM] = r;
        programBase = info->dlpi_addr;
    } else if (!program && rangeCount < MAX_RANGES) {
        ranges[rangeCount++] = r;
    }
    return 0;
}

__attribute__((constructor)) static void Start(void) {
    void* memory =
        mmap(NULL, MAX_FRAMES * sizeof(struct Frame), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    frames = memory == MAP_FAILED ? NULL : (struct Frame*)memory;
    rangeCount = RUNTIME_FIRST;
    dl_iterate_phdr(NoteRange, NULL);
    void* warm[2];
    backtrace(warm, 2);  // loads the unwinder now, so no later unwind allocates
    if (getenv("SALVO_FRAME_SHIM_TRACE")) {
        memory = mmap(NULL, MAX_TRACES * sizeof(struct Trace), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                      -1, 0);
        traces = memory == MAP_FAILED ? NULL : (struct Trace*)memory;
    }
    mainThread = getpid();
}

__attribute__((destructor)) static void Stop(void) {
    const char* path = getenv("SALVO_FRAME_SHIM_OUT");
    if (!path || !frames || frameCount == 0) return;  // a process that never swapped (a wrapper) writes nothing
    mainThread = 0;
    FILE* out = fopen(path, "w");
    if (!out) return;
    for (uint64_t i = 0; i < frameCount; ++i)
        fprintf(out, "%.3f %llu %llu %llu %.3f\n", frames[i].intervalMs, (unsigned long long)frames[i].allocations,
                (unsigned long long)frames[i].news, (unsigned long long)frames[i].ours, frames[i].cpuMs);
    fclose(out);
    const char* tracePath = getenv("SALVO_FRAME_SHIM_TRACE");
    if (!tracePath || !traces) return;
    out = fopen(tracePath, "w");
    if (!out) return;
    for (uint64_t i = 0; i < traceCount; ++i) {
        fprintf(out, "%llu", (unsigned long long)traces[i].frame + 1);
        for (uint64_t d = 0; d < traces[i].depth; ++d) fprintf(out, " %llx", (unsigned long long)traces[i].at[d]);
        fputc('\n', out);
    }
    fclose(out);
}
