/* Why tls_after_signal.c exists, shown without Wine: the main thread loads %fs with a TLS entry
   of its own, a second thread writes its own base into the same entry, then the main thread
   takes a signal. The kernel keeps TLS entries per thread: after the signal %fs still has the
   main thread's base (exit status 0). qemu 7.2's one table gives it the other thread's
   (exit status 1). Needs no libc:
     gcc -m32 -O1 -static -nostdlib -ffreestanding -fno-pic -fno-stack-protector -o t32 tls_repro.c
     qemu-i386-static ./t32 */
#define SYS_EXIT 1
#define SYS_WRITE 4
#define SYS_GETPID 20
#define SYS_CLONE 120
#define SYS_RT_SIGRETURN 173
#define SYS_RT_SIGACTION 174
#define SYS_SCHED_YIELD 158
#define SYS_GETTID 224
#define SYS_SET_THREAD_AREA 243
#define SYS_EXIT_GROUP 252
#define SYS_TGKILL 270
struct user_desc {
    unsigned entry_number, base_addr, limit;
    unsigned flags;
};
static long sys3(long n, long a, long b, long c) {
    long r;
    __asm__ volatile("int $0x80" : "=a"(r) : "a"(n), "b"(a), "c"(b), "d"(c) : "memory");
    return r;
}
static void out(const char* s) {
    int n = 0;
    while (s[n]) n++;
    sys3(SYS_WRITE, 1, (long)s, n);
}
static void hex(unsigned v) {
    char b[12];
    b[0] = '0';
    b[1] = 'x';
    for (int i = 0; i < 8; i++) {
        unsigned d = (v >> (28 - 4 * i)) & 15;
        b[2 + i] = d < 10 ? '0' + d : 'a' + d - 10;
    }
    b[10] = '\n';
    b[11] = 0;
    out(b);
}
static unsigned block_a[4] = {0xAAAAAAAA}, block_b[4] = {0xBBBBBBBB};
static volatile int child_ready;
static unsigned entry;
static struct user_desc desc(unsigned e, unsigned base) {
    struct user_desc d = {e, base, 0xfffff, 0x51};
    return d;
}
/* flags: seg_32bit=1 (bit0), contents=0, read_exec_only=0, limit_in_pages=1 (bit4), seg_not_present=0, useable=1 (bit6)
 */
__attribute__((used)) static void child_main(void) {
    struct user_desc d = desc(entry, (unsigned)block_b);
    sys3(SYS_SET_THREAD_AREA, (long)&d, 0, 0);
    child_ready = 1;
    for (;;) sys3(SYS_SCHED_YIELD, 0, 0, 0);
}
static void handler(int s) { (void)s; }
__attribute__((naked)) static void restorer(void) { __asm__("mov $173, %eax\n\tint $0x80"); }
static unsigned fs0(void) {
    unsigned v;
    __asm__ volatile("movl %%fs:0, %0" : "=r"(v));
    return v;
}
static char stack[65536] __attribute__((aligned(16)));
void _start(void) {
    struct user_desc d = desc(-1u, (unsigned)block_a);
    if (sys3(SYS_SET_THREAD_AREA, (long)&d, 0, 0) != 0) {
        out("set_thread_area failed\n");
        sys3(SYS_EXIT_GROUP, 2, 0, 0);
    }
    entry = d.entry_number;
    unsigned short sel = (entry << 3) | 3;
    __asm__ volatile("movw %0, %%fs" ::"r"(sel));
    out("before: ");
    hex(fs0());
    long r;
    __asm__ volatile("int $0x80\n\ttest %%eax,%%eax\n\tjnz 1f\n\tcall child_main\n1:"
                     : "=a"(r)
                     : "a"(SYS_CLONE), "b"(0x00000100 | 0x00000200 | 0x00000400 | 0x00000800 | 0x00010000 | 0x00040000),
                       "c"(stack + sizeof stack), "d"(0), "S"(0), "D"(0)
                     : "memory");
    while (!child_ready) sys3(SYS_SCHED_YIELD, 0, 0, 0);
    out("after the other thread set its base: ");
    hex(fs0());
    struct {
        void* h;
        unsigned long flags;
        void* restorer;
        unsigned mask[2];
    } sa = {(void*)handler, 0x04000004, (void*)restorer, {0, 0}};
    long rc;
    __asm__ volatile("int $0x80" : "=a"(rc) : "a"(SYS_RT_SIGACTION), "b"(10), "c"(&sa), "d"(0), "S"(8) : "memory");
    sys3(SYS_TGKILL, sys3(SYS_GETPID, 0, 0, 0), sys3(SYS_GETTID, 0, 0, 0), 10);
    unsigned v = fs0();
    out("after a signal: ");
    hex(v);
    sys3(SYS_EXIT_GROUP, v == 0xAAAAAAAA ? 0 : 1, 0, 0);
}
