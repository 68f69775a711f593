/* Preloaded, with mmap_noreplace.c, into Wine's 32-bit processes under qemu's user-mode
 * emulation.
 *
 * qemu 7.2 keeps one descriptor table for all the threads of a process, so a TLS entry that
 * set_thread_area writes holds the base of the thread that wrote it last. A thread keeps its
 * own base while its %fs and %gs stay loaded, but qemu loads both again from the shared table
 * when a signal handler returns, and Wine's handlers load %fs again as they start. After a
 * signal the thread then runs on the newest thread's TEB and glibc thread pointer: it takes
 * that thread's server pipes and stack, and waits for ever or crashes. Wine's server signals a
 * thread to hand it a finished I/O request, as the open-file dialog's volume query makes one.
 * tls_repro.c beside this file shows the emulator's answer without Wine.
 *
 * Every handler the process installs runs here inside a wrapper that writes the interrupted
 * thread's own bases (its segment registers still hold them as the handler starts) into the
 * shared entries, before the handler and again before it returns.
 *
 * Built with -nostdlib and no libc header, as mmap_noreplace.c is: syscall() and dlsym() come
 * from the process's own libc at run time.
 */
#if defined(__i386__)

#define SYS_SET_THREAD_AREA 243
#define SYS_GET_THREAD_AREA 244
#define SA_SIGINFO 4
#define SIGNALS 65
#define TLS_FIRST_ENTRY 6
#define TLS_LAST_ENTRY 8
#define RTLD_NEXT ((void*)-1l)

long syscall(long number, ...);
void* dlsym(void* handle, const char* name);

/* The kernel's struct user_desc, its bit fields as one word. */
struct user_desc {
    unsigned int entry_number;
    unsigned int base_addr;
    unsigned int limit;
    unsigned int flags;
};

/* glibc's struct sigaction on i386. */
struct glibc_sigaction {
    void* handler;
    unsigned long mask[32];
    int flags;
    void (*restorer)(void);
};

typedef int (*sigaction_function)(int, const struct glibc_sigaction*, struct glibc_sigaction*);
typedef void (*plain_handler)(int);
typedef void (*info_handler)(int, void*, void*);

static void* handlers[SIGNALS]; /* what the process asked for, called by the wrapper */
static int handler_flags[SIGNALS];

static int is_tls_selector(unsigned short selector) {
    unsigned int entry = selector >> 3;
    return (selector & 7) == 3 && entry >= TLS_FIRST_ENTRY && entry <= TLS_LAST_ENTRY;
}

/* The base of %fs as Wine keeps it: the TEB, whose word at 0x18 points to itself. */
static unsigned int fs_base(void) {
    unsigned int self;
    __asm__ volatile("movl %%fs:0x18, %0" : "=r"(self));
    return self;
}

/* The base of %gs as glibc keeps it: the thread's control block, whose first word points to
   itself. */
static unsigned int gs_base(void) {
    unsigned int self;
    __asm__ volatile("movl %%gs:0, %0" : "=r"(self));
    return self;
}

/* Writes `base` into the shared entry that `selector` names, keeping its limit and flags. */
static void pin(unsigned short selector, unsigned int base) {
    struct user_desc entry = {selector >> 3, 0, 0, 0};
    if (!is_tls_selector(selector) || base == 0) return;
    if (syscall(SYS_GET_THREAD_AREA, &entry) != 0 || entry.base_addr == base) return;
    entry.base_addr = base;
    syscall(SYS_SET_THREAD_AREA, &entry);
}

static void wrapper(int signal, void* info, void* context) {
    unsigned short fs, gs;
    unsigned int own_fs = 0, own_gs = 0;
    void* handler = handlers[signal];
    __asm__ volatile("movw %%fs, %0" : "=r"(fs));
    __asm__ volatile("movw %%gs, %0" : "=r"(gs));
    if (is_tls_selector(fs)) own_fs = fs_base();
    if (is_tls_selector(gs)) own_gs = gs_base();
    pin(fs, own_fs);
    pin(gs, own_gs);
    if (handler_flags[signal] & SA_SIGINFO) ((info_handler)handler)(signal, info, context);
    else ((plain_handler)handler)(signal);
    /* The return loads both registers from the shared entries again. */
    pin(fs, own_fs);
    pin(gs, own_gs);
}

int sigaction(int signal, const struct glibc_sigaction* action, struct glibc_sigaction* previous) {
    static sigaction_function next;
    struct glibc_sigaction wrapped;
    void* old_handler;
    int old_flags, wrap, result;
    if (!next) next = (sigaction_function)dlsym(RTLD_NEXT, "sigaction");
    if (signal <= 0 || signal >= SIGNALS) return next(signal, action, previous);

    old_handler = handlers[signal];
    old_flags = handler_flags[signal];
    /* SIG_DFL and SIG_IGN are 0 and 1. */
    wrap = action && (unsigned long)action->handler > 1;
    if (wrap) {
        handlers[signal] = action->handler;
        handler_flags[signal] = action->flags;
        wrapped = *action;
        wrapped.handler = (void*)wrapper;
        wrapped.flags |= SA_SIGINFO;
        action = &wrapped;
    }
    result = next(signal, action, previous);
    if (result != 0 && wrap) {
        handlers[signal] = old_handler;
        handler_flags[signal] = old_flags;
    }
    if (result == 0 && previous && previous->handler == (void*)wrapper) {
        previous->handler = old_handler;
        previous->flags = old_flags;
    }
    return result;
}

#endif
