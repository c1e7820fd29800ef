// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a batch reads its bytes from and writes them to: a file descriptor, or a string in the
// tests and benchmarks. Failures carry the system's errno.

#include <cstddef>
#include <string_view>

namespace tellurin::cli {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Bytes read into `buf`, 0 at the end of the input, or -errno on a read error.
    virtual long read(char* buf, std::size_t size) = 0;
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // 0 when every byte was written, else the errno of the failure.
    virtual int write(std::string_view bytes) = 0;
};

} // namespace tellurin::cli
