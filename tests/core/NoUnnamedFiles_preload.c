/* Loaded before the C library into the unit tests, it makes every open for an unnamed file
   (O_TMPFILE) fail as a file system without them fails it, so that the new file's other way,
   a hidden temporary with a name of its own, is tested on a machine whose file systems all
   have unnamed files. */
#define _GNU_SOURCE
/* Both names defined here, so neither may stand for the other. */
#undef _FILE_OFFSET_BITS
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>

typedef int (*open_fn)(const char*, int, ...);
typedef int (*openat_fn)(int, const char*, int, ...);

static int unnamed(int flags) { return (flags & O_TMPFILE) == O_TMPFILE; }

static mode_t mode_of(int flags, va_list args) {
    return (flags & O_CREAT) || unnamed(flags) ? (mode_t)va_arg(args, int) : 0;
}

#define OPEN(name)                                          \
    int name(const char* path, int flags, ...) {            \
        static open_fn real;                                \
        va_list args;                                       \
        va_start(args, flags);                              \
        const mode_t mode = mode_of(flags, args);           \
        va_end(args);                                       \
        if (unnamed(flags)) {                               \
            errno = EOPNOTSUPP;                             \
            return -1;                                      \
        }                                                   \
        if (!real) real = (open_fn)dlsym(RTLD_NEXT, #name); \
        return real(path, flags, mode);                     \
    }

#define OPENAT(name)                                          \
    int name(int folder, const char* path, int flags, ...) {  \
        static openat_fn real;                                \
        va_list args;                                         \
        va_start(args, flags);                                \
        const mode_t mode = mode_of(flags, args);             \
        va_end(args);                                         \
        if (unnamed(flags)) {                                 \
            errno = EOPNOTSUPP;                               \
            return -1;                                        \
        }                                                     \
        if (!real) real = (openat_fn)dlsym(RTLD_NEXT, #name); \
        return real(folder, path, flags, mode);               \
    }

OPEN(open)
OPEN(open64)
OPENAT(openat)
OPENAT(openat64)
