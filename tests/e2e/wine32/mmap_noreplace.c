/* Preloaded into Wine's 32-bit processes when they run under qemu's user-mode emulation.
 *
 * qemu takes MAP_FIXED_NOREPLACE as a mere hint: when the asked-for range is taken, it maps
 * the pages somewhere else and reports success. Wine (which here has no preloader to reserve
 * its ranges first) then keeps asking for the same address and spins in mmap until it gives
 * up with "failed to map the shared user data". The kernel's answer is EEXIST; this gives it.
 * noreplace_repro.c beside this file shows the emulator's answer without Wine.
 *
 * Built with -nostdlib and no libc header (no 32-bit libc development files are needed):
 * syscall(), munmap() and __errno_location() come from the process's own libc at run time.
 * The 64-bit twin is built from this file too and is empty, so that one LD_PRELOAD naming
 * ".../$LIB/..." suits the 64-bit loader and the 32-bit processes it starts.
 */
#if defined(__i386__)

#define SYS_MMAP2 192
#define MAP_FIXED_NOREPLACE 0x100000
#define MAP_FAILED ((void*)-1)
#define PAGE_SHIFT 12
#define E_EXIST 17

typedef __SIZE_TYPE__ size_t;

long syscall(long number, ...);
int munmap(void* address, size_t length);
int* __errno_location(void);

static void* map(void* address, size_t length, int protection, int flags, int fd, long long offset) {
    void* got;
    if (offset & ((1 << PAGE_SHIFT) - 1)) {
        *__errno_location() = 22; /* EINVAL, as the kernel says for an unaligned offset */
        return MAP_FAILED;
    }
    got = (void*)syscall(SYS_MMAP2, address, length, protection, flags, fd, (long)(offset >> PAGE_SHIFT));
    if (got != MAP_FAILED && (flags & MAP_FIXED_NOREPLACE) && got != address) {
        munmap(got, length);
        *__errno_location() = E_EXIST;
        return MAP_FAILED;
    }
    return got;
}

void* mmap(void* address, size_t length, int protection, int flags, int fd, long offset) {
    return map(address, length, protection, flags, fd, offset);
}

void* mmap64(void* address, size_t length, int protection, int flags, int fd, long long offset) {
    return map(address, length, protection, flags, fd, offset);
}

#endif
