// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The batch's input and output: plain file descriptors, and an output file that appears under
// its name only once it is complete.

#include "cli/stream.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tellurin::cli {

class FdSource : public ByteSource {
public:
    explicit FdSource(int fd) : fd_(fd) {}
    long read(char* buf, std::size_t size) override;
    // The size of a regular file, for the progress bar.
    [[nodiscard]] std::optional<std::uint64_t> size() const;

private:
    int fd_;
};

class FdSink : public ByteSink {
public:
    explicit FdSink(int fd) : fd_(fd) {}
    int write(std::string_view bytes) override;

private:
    int fd_;
};

// Written to an unnamed temporary file in the target's folder (O_TMPFILE) and given the
// target's name by commit(), so nothing is ever left behind, whatever ends the program. Where
// the file system has no unnamed files, a hidden named one is used and removed when the object
// goes without a commit, and also when a signal that can be caught ends the program. Until the
// commit the target is untouched. A target that is no regular file (a device, a pipe) is
// written directly.
class AtomicFile : public ByteSink {
public:
    AtomicFile() = default;
    ~AtomicFile() override;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // 0, or the errno of the failure.
    int open(const std::string& path);
    int write(std::string_view bytes) override;
    int commit();
    // The file has no name until the commit.
    [[nodiscard]] bool unnamed() const { return unnamed_; }

private:
    void discard();
    // Each 0 or the errno of the failure. Closes the file.
    int closeFile();
    // Gives the unnamed file the target's name: links it there, or over a target that exists,
    // links it to a hidden name beside the target and renames that over it.
    int linkOverTarget();
    // Links the file to the first free hidden name ".<name>.<pid>.<n>" beside the target
    // (temp_, left empty when none could be made).
    int linkHidden(const std::string& proc);
    // Renames temp_ over the target, removing it if that fails; the signal guard ends.
    int renameOverTarget();
    std::string path_;
    std::string temp_;
    int fd_ = -1;
    mode_t mode_ = 0;
    bool direct_ = false;
    bool unnamed_ = false;
};

// The C library's text for an errno, as strerror gives it, but safe while other threads run
// (strerror's buffer is shared by every thread).
[[nodiscard]] std::string errorText(int error);

// Opens a file for reading; -1 with the errno in `error` (EISDIR for a folder).
int openInput(const std::string& path, int& error);

// The output names the same file as the open input (a link, another path, the same name):
// writing it would destroy the input. False when the output does not exist yet.
bool sameFile(int inputFd, const std::string& outputPath);
bool sameFile(int inputFd, int outputFd);

// Runs `clear` (async-signal-safe; none with nullptr) when SIGINT, SIGTERM, SIGHUP, SIGQUIT or
// SIGUSR1 ends the program, before it ends by that signal; SIGXFSZ is ignored, so that a file over
// the size limit fails its write (EFBIG) instead of ending the program.
void onFatalSignal(void (*clear)());

} // namespace tellurin::cli
