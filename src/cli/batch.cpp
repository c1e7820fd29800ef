// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/batch.h"

#include "cli/chunk.h"
#include "cli/pipeline.h"
#include "cli/reader.h"
#include "cli/valuer.h"
#include "cli/writer.h"

#include <cerrno>
#include <new>
#include <optional>

namespace tellurin::cli {

namespace {

// Runs a batch from header to result: the reader fills chunks, the valuer values them, and the
// writer puts them out, either through a pipeline of workers or in turn on the calling thread.
// Chunks come from a pool, and on the calling thread they go back to it once written. Failures end
// as an Error result made here, running out of memory included.
BatchResult failure(BatchError error) {
    BatchResult result;
    result.status = BatchResult::Status::Error;
    result.error = std::move(error);
    return result;
}

BatchResult run(ByteSource& in, ByteSink& out, const BatchOptions& options) {
    BatchReader reader(in, options.delimiter);
    if (std::optional<BatchError> e = reader.readHeader())
        return failure(std::move(*e));
    if (reader.guessed() && options.guessed)
        options.guessed(reader.format().delimiter);

    // Made after readHeader so that its byte count starts with what the header already took.
    BatchWriter writer(out, options, reader.bytesRead());
    if (!writer.writeHeading(reader.headerFields(), reader.header(), reader.format()))
        return failure(*writer.error());

    const Valuer valuer(reader.header(), reader.format(), options);
    ChunkPool pool(BatchReader::kChunkBytes);
    const auto work = [&](Chunk& c) {
        valuer.value(c);
        // A very long record's bytes are not needed once its line is made.
        if (c.raw.capacity() > 4 * BatchReader::kChunkBytes) {
            // Swapping with an empty string gives the memory back; clear() could keep the
            // capacity.
            std::string().swap(c.raw);
            c.records.shrink(0);
        }
    };
    // Declared after the writer, pool and work its callbacks refer to, so it is destroyed before
    // them.
    std::optional<Pipeline> pipeline;
    int workers = 0;
    if (options.jobs > 1) {
        pipeline.emplace(
            work, [&](Chunk& c) { return writer.write(c); }, pool, Pipeline::kMaxBytesInFlight,
            options.spawn);
        workers = pipeline->start(options.jobs);
        // No worker started: dropping the pipeline makes dispatch do the work itself.
        if (workers == 0)
            pipeline.reset();
    }
    // Without workers: read, value and write in turn on this thread.
    const auto dispatch = [&](std::unique_ptr<Chunk> c) {
        if (pipeline)
            return pipeline->submit(std::move(c));
        work(*c);
        const bool ok = writer.write(*c);
        pool.put(std::move(c));
        return ok;
    };
    for (;;) {
        auto c = pool.get();
        // Ends at the end of input, a read error or a refused chunk.
        if (!reader.next(*c) || !dispatch(std::move(c)))
            break;
    }
    // Must come before the writer's counts and error are read below.
    if (pipeline)
        pipeline->finish();
    if (pipeline && pipeline->outOfMemory())
        throw std::bad_alloc();

    BatchResult result;
    result.rows = writer.rows();
    result.failed = writer.failed();
    result.unreadablePrices = writer.unreadablePrices();
    result.workers = workers;
    // When both sides failed, the writer's error is the one reported.
    if (writer.error())
        return failure(*writer.error());
    if (reader.error())
        return failure(*reader.error());
    result.status = result.failed > 0 || result.unreadablePrices > 0
                        ? BatchResult::Status::SomeFailed
                        : BatchResult::Status::Valued;
    return result;
}

} // namespace

BatchResult runBatch(ByteSource& in, ByteSink& out, const BatchOptions& options) {
    try {
        return run(in, out, options);
    } catch (const std::bad_alloc&) {
        return failure(BatchError{BatchError::Stage::Start, ENOMEM, "not enough memory"});
    }
}

} // namespace tellurin::cli
