// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/writer.h"

#include "cli/rows.h"
#include "listfile/writer.h"

namespace tellurin::cli {

// The first failure stays in error_: from then on put and write return false without touching the
// sink, so a later errno cannot replace the one that stopped the output.
bool BatchWriter::put(std::string_view bytes) {
    if (error_)
        return false;
    if (const int e = sink_.write(bytes); e != 0) {
        error_ = BatchError{BatchError::Stage::Write, e, {}};
        return false;
    }
    return true;
}

bool BatchWriter::writeHeading(const std::vector<std::string>& fields,
                               const listfile::Header& header, const listfile::Format& format) {
    std::string heading =
        format.bom && options_.keepBom ? std::string(listfile::kBom) : std::string();
    for (const std::string& f : fields) {
        listfile::appendField(heading, f, format.delimiter);
        heading.push_back(format.delimiter);
    }
    for (std::size_t i = 0; i < kResultHeadings.size(); ++i) {
        heading.append(kResultHeadings[i]);
        if (i + 1 < kResultHeadings.size())
            heading.push_back(format.delimiter);
    }
    if (header.price) {
        // Without a price each cell still carries its name, so the headings keep the order of the
        // rows' cells. Of the nine cells six are in the table, each led by its delimiter since the
        // loop above leaves none at the end.
        forEachPriceCell(nullptr, [&](const Cell& cell) {
            if (cell.inTable)
                heading.append(1, format.delimiter).append(cell.name);
        });
    }
    heading.append(listfile::lineBreakText(format.lineBreak));
    return put(heading);
}

bool BatchWriter::write(const Chunk& c) {
    if (error_)
        return false;
    if (options_.diagnostic) {
        std::string_view reports = c.diagnostics;
        while (!reports.empty()) {
            const std::size_t end = reports.find('\n');
            // The view points into the chunk's own text, so a callback that keeps a report must
            // copy it.
            options_.diagnostic(reports.substr(0, end));
            reports.remove_prefix(end == std::string_view::npos ? reports.size() : end + 1);
        }
    }
    // An oversized chunk stands for one row, and its records are never parsed, so their count
    // cannot be used.
    rows_ += c.oversized ? 1 : static_cast<long>(c.records.size());
    failed_ += c.failed;
    unreadablePrices_ += c.unreadablePrices;
    if (!put(c.out))
        return false;
    if (options_.progress)
        options_.progress(rows_, read_.load(std::memory_order_relaxed));
    return true;
}

} // namespace tellurin::cli
