/* Why mmap_noreplace.c exists, shown without Wine: maps one page at a fixed address, then asks
   for it again with MAP_FIXED_NOREPLACE. The kernel answers EEXIST (-17, exit status 0); qemu
   7.2 maps the page elsewhere (exit status 1). Needs no libc:
     gcc -m32 -O1 -static -nostdlib -ffreestanding -fno-pic -o r32 noreplace_repro.c
     qemu-i386-static ./r32   (or a 64-bit build, natively and under qemu-x86_64-static) */
#define PROT_RW 3
#define MAP_PRIVATE_ANON 0x22
#define MAP_FIXED 0x10
#define MAP_FIXED_NOREPLACE 0x100000
static long sys6(long n, long a, long b, long c, long d, long e, long f) {
    long r;
#if defined(__i386__)
    /* mmap2 takes its sixth argument in ebp */
    __asm__ volatile("push %%ebp; mov %7, %%ebp; int $0x80; pop %%ebp"
                     : "=a"(r)
                     : "a"(n), "b"(a), "c"(b), "d"(c), "S"(d), "D"(e), "m"(f)
                     : "memory");
#else
    register long r10 __asm__("r10") = d, r8 __asm__("r8") = e, r9 __asm__("r9") = f;
    __asm__ volatile("syscall"
                     : "=a"(r)
                     : "a"(n), "D"(a), "S"(b), "d"(c), "r"(r10), "r"(r8), "r"(r9)
                     : "rcx", "r11", "memory");
#endif
    return r;
}
#if defined(__i386__)
#define SYS_MMAP 192
#define SYS_WRITE 4
#define SYS_EXIT 1
#else
#define SYS_MMAP 9
#define SYS_WRITE 1
#define SYS_EXIT 60
#endif
static void say(const char* s, unsigned long v) {
    char buf[64];
    int n = 0;
    while (*s) buf[n++] = *s++;
    for (int i = (int)sizeof(long) * 2 - 1; i >= 0; --i) buf[n++] = "0123456789abcdef"[(v >> (i * 4)) & 15];
    buf[n++] = '\n';
    sys6(SYS_WRITE, 1, (long)buf, n, 0, 0, 0);
}
void _start(void) {
    long want = 0x20000000;
    long first = sys6(SYS_MMAP, want, 4096, PROT_RW, MAP_PRIVATE_ANON | MAP_FIXED, -1, 0);
    long again = sys6(SYS_MMAP, want, 4096, PROT_RW, MAP_PRIVATE_ANON | MAP_FIXED_NOREPLACE, -1, 0);
    say("first mapping at  0x", (unsigned long)first);
    say("NOREPLACE answer  0x", (unsigned long)again);
    sys6(SYS_EXIT, again == -17 ? 0 : 1, 0, 0, 0, 0, 0);
    for (;;) {
    }
}
