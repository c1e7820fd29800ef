// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The batch's input and output: plain file descriptors, and an output file that appears under
// its name only once it is complete.

#include "cli/batch.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tellurin::cli {

class FdSource : public ByteSource {
public:
    explicit FdSource(int fd) : fd_(fd) {}
    long read(char* buf, std::size_t size) override;
    // The size of a regular file, for the progress bar.
    std::optional<std::uint64_t> size() const;

private:
    int fd_;
};

class FdSink : public ByteSink {
public:
    explicit FdSink(int fd) : fd_(fd) {}
    bool write(std::string_view bytes) override;

private:
    int fd_;
};

// Written to a temporary file in the target's folder and renamed over the target by commit().
// Until then the target is untouched; the temporary file is removed when the object goes
// without a commit, and also when SIGINT, SIGTERM or SIGHUP ends the program. A target that is
// no regular file (a device, a pipe) is written directly.
class AtomicFile : public ByteSink {
public:
    AtomicFile() = default;
    ~AtomicFile() override;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool open(const std::string& path, std::string& error);
    bool write(std::string_view bytes) override;
    bool commit(std::string& error);

private:
    void discard();
    std::string path_;
    std::string temp_;
    int fd_ = -1;
    bool direct_ = false;
};

// Opens a file for reading; -1 with the reason in `error`.
int openInput(const std::string& path, std::string& error);

} // namespace tellurin::cli
