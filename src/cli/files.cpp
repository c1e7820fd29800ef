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

// The temporary file a signal handler removes; one batch runs at a time.
char pendingTemp[4096];
volatile std::sig_atomic_t pending = 0;

extern "C" void removeTempAndDie(int sig) {
    if (pending)
        ::unlink(pendingTemp);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void guard(const std::string& temp) {
    const std::size_t n = std::min(temp.size(), sizeof pendingTemp - 1);
    std::memcpy(pendingTemp, temp.data(), n);
    pendingTemp[n] = '\0';
    pending = 1;
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        std::signal(sig, removeTempAndDie);
}

void unguard() {
    pending = 0;
}

std::string reason() {
    return std::strerror(errno);
}

} // namespace

long FdSource::read(char* buf, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd_, buf, size);
        if (n >= 0 || errno != EINTR)
            return static_cast<long>(n);
    }
}

std::optional<std::uint64_t> FdSource::size() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

bool FdSink::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

int openInput(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = reason();
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        error = "is a folder";
        return -1;
    }
    return fd;
}

AtomicFile::~AtomicFile() {
    discard();
}

void AtomicFile::discard() {
    if (fd_ >= 0 && direct_) {
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(temp_.c_str());
        unguard();
        fd_ = -1;
    }
}

bool AtomicFile::open(const std::string& path, std::string& error) {
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        error = "is a folder";
        return false;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or a pipe (-o /dev/null) is written in place: renaming over it would
        // replace it with a file.
        fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0) {
            error = reason();
            return false;
        }
        direct_ = true;
        return true;
    }
    // Through a symbolic link to the file it names, so the link stays a link.
    path_ = path;
    if (char* real = exists ? ::realpath(path.c_str(), nullptr) : nullptr) {
        path_ = real;
        std::free(real);
    }
    const std::size_t slash = path_.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : path_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    // The mode a new file would get, or the one the file already has.
    mode_t mode = 0;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    std::string pattern = dir + "." + name + ".XXXXXX";
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) {
        error = reason();
        return false;
    }
    temp_ = pattern;
    guard(temp_);
    if (::fchmod(fd_, mode) != 0) {
        error = reason();
        discard();
        return false;
    }
    return true;
}

bool AtomicFile::write(std::string_view bytes) {
    return fd_ >= 0 && FdSink(fd_).write(bytes);
}

bool AtomicFile::commit(std::string& error) {
    if (fd_ < 0) {
        error = "not open";
        return false;
    }
    if (direct_) {
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        if (!closed)
            error = reason();
        return closed;
    }
    if (::fdatasync(fd_) != 0 || ::close(fd_) != 0) {
        error = reason();
        fd_ = -1;
        ::unlink(temp_.c_str());
        unguard();
        return false;
    }
    fd_ = -1;
    if (::rename(temp_.c_str(), path_.c_str()) != 0) {
        error = reason();
        ::unlink(temp_.c_str());
        unguard();
        return false;
    }
    unguard();
    return true;
}

} // namespace tellurin::cli
