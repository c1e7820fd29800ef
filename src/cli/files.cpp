// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/files.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tellurin::cli {

namespace {

// The named temporary file a signal handler removes; one batch runs at a time.
char pendingTemp[4096];
volatile std::sig_atomic_t pending = 0;
void (*volatile clearScreen)() = nullptr;

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1};

extern "C" void cleanUpAndDie(int sig) {
    if (pending)
        ::unlink(pendingTemp);
    if (void (*clear)() = clearScreen)
        clear();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void installHandlers() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (int sig : kFatalSignals)
        std::signal(sig, cleanUpAndDie);
    std::signal(SIGXFSZ, SIG_IGN);
}

void guard(const std::string& temp) {
    const std::size_t n = std::min(temp.size(), sizeof pendingTemp - 1);
    std::memcpy(pendingTemp, temp.data(), n);
    pendingTemp[n] = '\0';
    pending = 1;
    installHandlers();
}

void unguard() {
    pending = 0;
}

int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// strerror_r comes in two forms: GNU's returns the text (in `buf` or a constant of its own), the
// POSIX one fills `buf` and returns 0 or an error.
[[maybe_unused]] const char* strerrorText(const char* text, const char* /*buf*/) {
    return text;
}
[[maybe_unused]] const char* strerrorText(int /*status*/, const char* buf) {
    return buf;
}

bool sameStat(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

void onFatalSignal(void (*clear)()) {
    if (clear)
        clearScreen = clear;
    installHandlers();
}

long FdSource::read(char* buf, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd_, buf, size);
        if (n >= 0)
            return static_cast<long>(n);
        if (errno != EINTR)
            return -static_cast<long>(errno);
    }
}

std::optional<std::uint64_t> FdSource::size() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

int FdSink::write(std::string_view bytes) {
    return writeAll(fd_, bytes);
}

std::string errorText(int error) {
    char buf[256] = {};
    return strerrorText(::strerror_r(error, buf, sizeof buf), buf);
}

int openInput(const std::string& path, int& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        error = EISDIR;
        return -1;
    }
    return fd;
}

bool sameFile(int inputFd, const std::string& outputPath) {
    struct stat in {};
    struct stat out {};
    return ::fstat(inputFd, &in) == 0 && ::stat(outputPath.c_str(), &out) == 0 &&
           S_ISREG(in.st_mode) && sameStat(in, out);
}

bool sameFile(int inputFd, int outputFd) {
    struct stat in {};
    struct stat out {};
    return ::fstat(inputFd, &in) == 0 && ::fstat(outputFd, &out) == 0 && S_ISREG(in.st_mode) &&
           sameStat(in, out);
}

AtomicFile::~AtomicFile() {
    discard();
}

void AtomicFile::discard() {
    if (fd_ < 0)
        return;
    ::close(fd_);
    fd_ = -1;
    if (!direct_ && !unnamed_) {
        ::unlink(temp_.c_str());
        unguard();
    }
}

int AtomicFile::open(const std::string& path) {
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        return EISDIR;
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or a pipe (-o /dev/null) is written in place: renaming over it would
        // replace it with a file.
        fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0)
            return errno;
        direct_ = true;
        return 0;
    }
    // Through a symbolic link to the file it names, so the link stays a link.
    path_ = path;
    if (char* real = exists ? ::realpath(path.c_str(), nullptr) : nullptr) {
        path_ = real;
        std::free(real);
    }
    const std::size_t slash = path_.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    // The mode a new file would get, or the one the file already has.
    if (exists) {
        mode_ = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode_ = 0666 & ~mask;
    }
    fd_ = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode_);
    if (fd_ >= 0) {
        unnamed_ = true;
    } else {
        // The file system has no unnamed files: a hidden one beside the target.
        std::string pattern = (slash == std::string::npos ? "" : dir) + "." + name + ".XXXXXX";
        fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd_ < 0)
            return errno;
        temp_ = pattern;
        guard(temp_);
    }
    if (::fchmod(fd_, mode_) != 0) {
        const int e = errno;
        discard();
        return e;
    }
    return 0;
}

int AtomicFile::write(std::string_view bytes) {
    return fd_ < 0 ? EBADF : writeAll(fd_, bytes);
}

int AtomicFile::commit() {
    if (fd_ < 0)
        return EBADF;
    if (direct_)
        return closeFile();
    if (::fdatasync(fd_) != 0) {
        const int e = errno;
        discard();
        return e;
    }
    if (unnamed_) {
        const int e = linkOverTarget();
        const int closed = closeFile();
        return e != 0 ? e : closed;
    }
    if (const int e = closeFile(); e != 0) {
        ::unlink(temp_.c_str());
        unguard();
        return e;
    }
    return renameOverTarget();
}

int AtomicFile::closeFile() {
    const int e = ::close(fd_) == 0 ? 0 : errno;
    fd_ = -1;
    return e;
}

int AtomicFile::linkOverTarget() {
    // The file gets a name of its own next to the target and is then renamed over it, so the
    // target changes in one step; for that instant only is a hidden name there.
    const std::string proc = "/proc/self/fd/" + std::to_string(fd_);
    if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, path_.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (const int e = errno; e != EEXIST)
        return e;
    if (const int e = linkHidden(proc); e != 0)
        return e;
    guard(temp_);
    return renameOverTarget();
}

int AtomicFile::linkHidden(const std::string& proc) {
    const std::size_t slash = path_.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : path_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    int e = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp_ = dir;
        temp_.append(".").append(name).append(".");
        temp_.append(std::to_string(::getpid())).append(".");
        temp_.append(std::to_string(attempt));
        if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, temp_.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        e = errno;
        temp_.clear();
        if (e != EEXIST)
            break;
    }
    return e;
}

int AtomicFile::renameOverTarget() {
    const int e = ::rename(temp_.c_str(), path_.c_str()) == 0 ? 0 : errno;
    if (e != 0)
        ::unlink(temp_.c_str());
    unguard();
    return e;
}

} // namespace tellurin::cli
