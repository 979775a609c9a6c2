/* An LD_PRELOAD shim for the power-cut stage: it numbers the calls of the
 * whole process that write to a file system and stops every thread of the
 * process just before the chosen one, so that the volume can be copied as
 * a power cut at that moment would leave it.
 *
 * Counted: write, pwrite, writev, pwritev on regular files; fsync, fdatasync,
 * syncfs; opens that create or truncate; rename, unlink, rmdir, mkdir, link,
 * symlink, truncate, fallocate, chmod (and their *at forms); the extended
 * attribute writes and removals. Path calls are counted wherever they point:
 * the workload keeps everything it writes on the volume, so nearly all of
 * them land there.
 *
 * Environment:
 *   DEDUVUVU_CUT_AT=N          stop before the N-th counted call (from 1)
 *   DEDUVUVU_CUT_COUNT_FILE=F  write the number of calls counted to F when
 *                              counting ends
 *   DEDUVUVU_CUT_LOG=F         one line per counted call: its number, the
 *                              call and what it works on
 *   DEDUVUVU_CUT_BEGIN=NAME    count only after a folder of this name is made
 *   DEDUVUVU_CUT_END=NAME      stop counting when a folder of this name is made
 *   DEDUVUVU_CUT_COMMIT=NAME   when a folder whose name starts with this is
 *                              made, its file system commits all it holds
 * The first two marks let a scenario leave its own set-up and the runner's
 * clean-up out of the count. The third stands for time passing between two
 * steps: a file system commits on its own every few seconds (btrfs every 30 by
 * default), and what it committed outlasts a later cut; the volumes here are
 * mounted to wait minutes, so the scenario says when. The shim's own files
 * and that commit go through raw system calls, which it does not see, and the
 * marks are not counted. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

static long cut_at;
static long counted; /* only touched with __atomic builtins */
static int counting; /* likewise */
static int log_fd = -1;
static const char* count_file;
static const char* begin_mark;
static const char* end_mark;
static const char* commit_mark;

__attribute__((constructor)) static void read_settings(void) {
    const char* at = getenv("DEDUVUVU_CUT_AT");
    cut_at = at ? strtol(at, NULL, 10) : 0;
    count_file = getenv("DEDUVUVU_CUT_COUNT_FILE");
    begin_mark = getenv("DEDUVUVU_CUT_BEGIN");
    end_mark = getenv("DEDUVUVU_CUT_END");
    commit_mark = getenv("DEDUVUVU_CUT_COMMIT");
    counting = begin_mark == NULL;
    const char* log = getenv("DEDUVUVU_CUT_LOG");
    if (log) log_fd = (int)syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

static void write_raw(int fd, const char* text, size_t length) {
    while (length > 0) {
        const long moved = syscall(SYS_write, fd, text, length);
        if (moved <= 0) return;
        text += moved;
        length -= (size_t)moved;
    }
}

static void write_count(void) {
    if (!count_file) return;
    const int fd = (int)syscall(SYS_openat, AT_FDCWD, count_file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    char line[32];
    const int length = snprintf(line, sizeof line, "%ld\n", __atomic_load_n(&counted, __ATOMIC_SEQ_CST));
    write_raw(fd, line, (size_t)length);
    syscall(SYS_close, fd);
}

/* What an open descriptor names, for the log. */
static void name_of_fd(int fd, char* name, size_t size) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, name, size - 1);
    if (length < 0) {
        snprintf(name, size, "fd %d", fd);
        return;
    }
    name[length] = '\0';
}

static void name_at(int folder, const char* path, char* name, size_t size) {
    if (folder == AT_FDCWD || (path && path[0] == '/')) {
        snprintf(name, size, "%s", path ? path : "");
        return;
    }
    char held[PATH_MAX];
    name_of_fd(folder, held, sizeof held);
    snprintf(name, size, "%s/%s", held, path ? path : "");
}

static const char* last_name(const char* path) {
    const char* last = strrchr(path, '/');
    return last ? last + 1 : path;
}

static int is_mark(const char* path, const char* mark) { return mark && path && strcmp(last_name(path), mark) == 0; }

static int starts_with_mark(const char* path, const char* mark) {
    return mark && path && strncmp(last_name(path), mark, strlen(mark)) == 0;
}

/* syncfs on the file system that holds the folder the path is made in. */
static void commit_file_system(int folder, const char* path) {
    char holder[PATH_MAX];
    snprintf(holder, sizeof holder, "%s", path);
    char* last = strrchr(holder, '/');
    if (last) *last = '\0';
    const char* name = last ? holder : ".";
    if (last == holder) name = "/";
    const int fd = (int)syscall(SYS_openat, folder, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    syscall(SYS_syncfs, fd);
    syscall(SYS_close, fd);
}

/* Called before every counted call with what it works on. */
static void before_write(const char* call, const char* target) {
    if (!__atomic_load_n(&counting, __ATOMIC_SEQ_CST)) return;
    const long number = __atomic_add_fetch(&counted, 1, __ATOMIC_SEQ_CST);
    if (log_fd >= 0) {
        char line[PATH_MAX + 64];
        const int length = snprintf(line, sizeof line, "%ld %s %s\n", number, call, target);
        write_raw(log_fd, line, length < (int)sizeof line ? (size_t)length : sizeof line - 1);
    }
    /* Every thread stops, so none writes on while the volume is copied. */
    if (number == cut_at) kill(getpid(), SIGSTOP);
}

static void before_path_write(const char* call, int folder, const char* path) {
    if (!__atomic_load_n(&counting, __ATOMIC_SEQ_CST)) return;
    char target[PATH_MAX * 2];
    name_at(folder, path, target, sizeof target);
    before_write(call, target);
}

static void before_fd_write(const char* call, int fd) {
    if (!__atomic_load_n(&counting, __ATOMIC_SEQ_CST)) return;
    char target[PATH_MAX];
    name_of_fd(fd, target, sizeof target);
    before_write(call, target);
}

/* Writes to pipes, terminals and sockets leave the volume alone. */
static void before_data_write(const char* call, int fd) {
    if (!__atomic_load_n(&counting, __ATOMIC_SEQ_CST)) return;
    struct stat item;
    if (fstat(fd, &item) == 0 && !S_ISREG(item.st_mode)) return;
    before_fd_write(call, fd);
}

static int creates(int flags) { return (flags & (O_CREAT | O_TRUNC)) != 0 || (flags & O_TMPFILE) == O_TMPFILE; }

static int takes_mode(int flags) { return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE; }

static void before_mkdir(int folder, const char* path) {
    if (is_mark(path, begin_mark)) {
        __atomic_store_n(&counting, 1, __ATOMIC_SEQ_CST);
        return;
    }
    if (is_mark(path, end_mark) && __atomic_exchange_n(&counting, 0, __ATOMIC_SEQ_CST)) {
        write_count();
        return;
    }
    if (starts_with_mark(path, commit_mark)) {
        commit_file_system(folder, path);
        return;
    }
    before_path_write("mkdir", folder, path);
}

__attribute__((destructor)) static void count_at_exit(void) {
    if (__atomic_load_n(&counting, __ATOMIC_SEQ_CST)) write_count();
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

#define OPEN_WRAPPER(name)                                            \
    int name(const char* path, int flags, ...) {                      \
        mode_t mode = 0;                                              \
        if (takes_mode(flags)) {                                      \
            va_list rest;                                             \
            va_start(rest, flags);                                    \
            mode = va_arg(rest, mode_t);                              \
            va_end(rest);                                             \
        }                                                             \
        if (creates(flags)) before_path_write(#name, AT_FDCWD, path); \
        return NEXT(name)(path, flags, mode);                         \
    }
#define OPENAT_WRAPPER(name)                                        \
    int name(int folder, const char* path, int flags, ...) {        \
        mode_t mode = 0;                                            \
        if (takes_mode(flags)) {                                    \
            va_list rest;                                           \
            va_start(rest, flags);                                  \
            mode = va_arg(rest, mode_t);                            \
            va_end(rest);                                           \
        }                                                           \
        if (creates(flags)) before_path_write(#name, folder, path); \
        return NEXT(name)(folder, path, flags, mode);               \
    }
/* The checked forms that _FORTIFY_SOURCE calls when no mode is given. */
#define OPEN_CHECKED_WRAPPER(name)                                    \
    int name(const char* path, int flags) {                           \
        if (creates(flags)) before_path_write(#name, AT_FDCWD, path); \
        return NEXT(name)(path, flags);                               \
    }
#define OPENAT_CHECKED_WRAPPER(name)                                \
    int name(int folder, const char* path, int flags) {             \
        if (creates(flags)) before_path_write(#name, folder, path); \
        return NEXT(name)(folder, path, flags);                     \
    }

OPEN_WRAPPER(open)
OPEN_WRAPPER(open64)
OPENAT_WRAPPER(openat)
OPENAT_WRAPPER(openat64)
int __open_2(const char* path, int flags);
int __open64_2(const char* path, int flags);
int __openat_2(int folder, const char* path, int flags);
int __openat64_2(int folder, const char* path, int flags);
OPEN_CHECKED_WRAPPER(__open_2)
OPEN_CHECKED_WRAPPER(__open64_2)
OPENAT_CHECKED_WRAPPER(__openat_2)
OPENAT_CHECKED_WRAPPER(__openat64_2)

int creat(const char* path, mode_t mode) {
    before_path_write("creat", AT_FDCWD, path);
    return NEXT(creat)(path, mode);
}
int creat64(const char* path, mode_t mode) {
    before_path_write("creat64", AT_FDCWD, path);
    return NEXT(creat64)(path, mode);
}

ssize_t write(int fd, const void* bytes, size_t size) {
    before_data_write("write", fd);
    return NEXT(write)(fd, bytes, size);
}
ssize_t pwrite(int fd, const void* bytes, size_t size, off_t offset) {
    before_data_write("pwrite", fd);
    return NEXT(pwrite)(fd, bytes, size, offset);
}
ssize_t pwrite64(int fd, const void* bytes, size_t size, off64_t offset) {
    before_data_write("pwrite64", fd);
    return NEXT(pwrite64)(fd, bytes, size, offset);
}
ssize_t writev(int fd, const struct iovec* parts, int count) {
    before_data_write("writev", fd);
    return NEXT(writev)(fd, parts, count);
}
ssize_t pwritev(int fd, const struct iovec* parts, int count, off_t offset) {
    before_data_write("pwritev", fd);
    return NEXT(pwritev)(fd, parts, count, offset);
}
int ftruncate(int fd, off_t length) {
    before_fd_write("ftruncate", fd);
    return NEXT(ftruncate)(fd, length);
}
int fallocate(int fd, int mode, off_t offset, off_t length) {
    before_fd_write("fallocate", fd);
    return NEXT(fallocate)(fd, mode, offset, length);
}

int fsync(int fd) {
    before_fd_write("fsync", fd);
    return NEXT(fsync)(fd);
}
int fdatasync(int fd) {
    before_fd_write("fdatasync", fd);
    return NEXT(fdatasync)(fd);
}
int syncfs(int fd) {
    before_fd_write("syncfs", fd);
    return NEXT(syncfs)(fd);
}

int rename(const char* from, const char* to) {
    before_path_write("rename", AT_FDCWD, to);
    return NEXT(rename)(from, to);
}
int renameat(int from_folder, const char* from, int to_folder, const char* to) {
    before_path_write("renameat", to_folder, to);
    return NEXT(renameat)(from_folder, from, to_folder, to);
}
int renameat2(int from_folder, const char* from, int to_folder, const char* to, unsigned int flags) {
    before_path_write("renameat2", to_folder, to);
    return NEXT(renameat2)(from_folder, from, to_folder, to, flags);
}
int unlink(const char* path) {
    before_path_write("unlink", AT_FDCWD, path);
    return NEXT(unlink)(path);
}
int unlinkat(int folder, const char* path, int flags) {
    before_path_write("unlinkat", folder, path);
    return NEXT(unlinkat)(folder, path, flags);
}
int rmdir(const char* path) {
    before_path_write("rmdir", AT_FDCWD, path);
    return NEXT(rmdir)(path);
}
int mkdir(const char* path, mode_t mode) {
    before_mkdir(AT_FDCWD, path);
    return NEXT(mkdir)(path, mode);
}
int mkdirat(int folder, const char* path, mode_t mode) {
    before_mkdir(folder, path);
    return NEXT(mkdirat)(folder, path, mode);
}
int link(const char* from, const char* to) {
    before_path_write("link", AT_FDCWD, to);
    return NEXT(link)(from, to);
}
int linkat(int from_folder, const char* from, int to_folder, const char* to, int flags) {
    before_path_write("linkat", to_folder, to);
    return NEXT(linkat)(from_folder, from, to_folder, to, flags);
}
int symlink(const char* target, const char* path) {
    before_path_write("symlink", AT_FDCWD, path);
    return NEXT(symlink)(target, path);
}
int symlinkat(const char* target, int folder, const char* path) {
    before_path_write("symlinkat", folder, path);
    return NEXT(symlinkat)(target, folder, path);
}
int truncate(const char* path, off_t length) {
    before_path_write("truncate", AT_FDCWD, path);
    return NEXT(truncate)(path, length);
}
int chmod(const char* path, mode_t mode) {
    before_path_write("chmod", AT_FDCWD, path);
    return NEXT(chmod)(path, mode);
}
int fchmod(int fd, mode_t mode) {
    before_fd_write("fchmod", fd);
    return NEXT(fchmod)(fd, mode);
}
int fchmodat(int folder, const char* path, mode_t mode, int flags) {
    before_path_write("fchmodat", folder, path);
    return NEXT(fchmodat)(folder, path, mode, flags);
}

int setxattr(const char* path, const char* name, const void* value, size_t size, int flags) {
    before_path_write("setxattr", AT_FDCWD, path);
    return NEXT(setxattr)(path, name, value, size, flags);
}
int lsetxattr(const char* path, const char* name, const void* value, size_t size, int flags) {
    before_path_write("lsetxattr", AT_FDCWD, path);
    return NEXT(lsetxattr)(path, name, value, size, flags);
}
int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
    before_fd_write("fsetxattr", fd);
    return NEXT(fsetxattr)(fd, name, value, size, flags);
}
int removexattr(const char* path, const char* name) {
    before_path_write("removexattr", AT_FDCWD, path);
    return NEXT(removexattr)(path, name);
}
int lremovexattr(const char* path, const char* name) {
    before_path_write("lremovexattr", AT_FDCWD, path);
    return NEXT(lremovexattr)(path, name);
}
int fremovexattr(int fd, const char* name) {
    before_fd_write("fremovexattr", fd);
    return NEXT(fremovexattr)(fd, name);
}
