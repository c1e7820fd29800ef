// SPDX-License-Identifier: GPL-3.0-or-later
#include "watchlist/listio.h"

#include "cli/files.h"
#include "listfile/listfile.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace tellurin::watchlist {

namespace {

// Why a record of the wrong width is not valued, as the batch says it.
std::string widthProblem(const ListLayout& layout, const listfile::Record& record) {
    const std::size_t width = layout.header.size();
    const std::size_t count = record.fields.size();
    if (count == width)
        return {};
    std::string counts =
        std::to_string(count) + " fields where the header has " + std::to_string(width);
    // Relies on the five figures' roles being consecutive from Earnings to Yield. A short record
    // is a problem only if it ends before one of their columns: with 7 header columns and 4
    // fields, a figure in column index 4 is reported missing, while a missing column of another
    // kind passes.
    for (std::size_t r = static_cast<std::size_t>(Role::Earnings);
         r <= static_cast<std::size_t>(Role::Yield); ++r) {
        if (static_cast<std::size_t>(layout.column[r]) >= count)
            return "no " + std::string(kRoleNames[r]) + " field (" + counts + ")";
    }
    // Extra fields count only when one holds text, so trailing delimiters alone do no harm. For a
    // short record this loop does not run.
    for (std::size_t i = width; i < count; ++i) {
        if (!record.fields[i].empty())
            return counts;
    }
    return {};
}

} // namespace

std::optional<LoadedList> readList(std::string_view bytes, std::string& error) {
    listfile::ListFile file = listfile::readListFile(bytes, std::nullopt);
    if (file.records.empty()) {
        error = "no header row";
        return std::nullopt;
    }
    listfile::Record& head = file.records.front();
    if (head.problem) {
        error = head.problem.text();
        return std::nullopt;
    }
    // Without a layout nothing can be loaded. layoutFor's own reason stands unless the format hint
    // below recognises a more basic cause, such as UTF-16 bytes.
    std::optional<ListLayout> layout = layoutFor(head.fields, error);
    if (!layout) {
        if (const listfile::FormatHint hint = listfile::formatHint(bytes, file.format.delimiter)) {
            switch (hint.kind) {
            case listfile::FormatHint::Kind::Utf16:
                error = "the file is UTF-16; save it as UTF-8";
                break;
            case listfile::FormatHint::Kind::DoubledBom:
                error = "the file begins with two byte-order marks";
                break;
            default:
                break;
            }
        }
        return std::nullopt;
    }
    LoadedList list{std::move(*layout), {}};
    list.layout.format = file.format;
    list.layout.after = std::move(file.after);
    // head refers into file.records, so it is moved out only after layoutFor has used its fields.
    // Record 0 is not read again; the rows start at 1.
    list.layout.headerRecord = std::move(head);
    const auto width = static_cast<std::size_t>(list.layout.fileWidth());
    list.rows.reserve(file.records.size() - 1);
    for (std::size_t r = 1; r < file.records.size(); ++r) {
        listfile::Record& record = file.records[r];
        ListRow row;
        // Must come before the fields are cut to width and padded below, since widthProblem counts
        // the fields as they were read. A parsing problem takes precedence over a width problem.
        row.problem = record.problem ? record.problem.text() : widthProblem(list.layout, record);
        // Kept apart from the problem text because writeList needs to know that the record could
        // not be split, and then writes its raw bytes.
        row.split = record.problem;
        // Fields past the header are set aside rather than dropped: with 6 header columns and 8
        // fields, the last two go to beyond and writeList puts them back.
        if (record.fields.size() > width) {
            row.beyond.assign(
                std::make_move_iterator(record.fields.begin() + static_cast<std::ptrdiff_t>(width)),
                std::make_move_iterator(record.fields.end()));
            record.fields.resize(width);
        }
        row.cells = std::move(record.fields);
        // Pads short records with empty texts, and makes room for the columns the list adds.
        // writeList indexes the cells without checking their number, so each row needs the full
        // width.
        row.cells.resize(static_cast<std::size_t>(list.layout.width()));
        row.raw = std::move(record.raw);
        row.lineBreak = record.lineBreak;
        row.before = std::move(record.before);
        row.line = record.line;
        list.rows.push_back(std::move(row));
    }
    return list;
}

std::string writeList(const ListLayout& layout, const std::vector<ListRow>& rows) {
    listfile::ListFile file;
    file.format = layout.format;
    file.after = layout.after;
    // The columns the list added go into the file once some row has a text there.
    const auto fileWidth = static_cast<std::size_t>(layout.fileWidth());
    std::vector<std::size_t> added;
    for (std::size_t a = 0; a < layout.added.size(); ++a) {
        const std::size_t c = fileWidth + a;
        // One row with text is enough to bring the column into the file. With 6 file columns and
        // two added ones, of which only the second is used, added becomes {7}.
        const bool used = std::any_of(rows.begin(), rows.end(), [&](const ListRow& r) {
            return c < r.cells.size() && !r.cells[c].empty();
        });
        if (used)
            added.push_back(c);
    }
    listfile::Record head = layout.headerRecord;
    // Used columns close up behind the file's own, so i gives the place in the file and added[i]
    // the place in the list: column 7 in the example gets its heading at place 6.
    for (std::size_t i = 0; i < added.size(); ++i)
        listfile::setField(head, fileWidth + i, layout.added[added[i] - fileWidth]);
    file.records.reserve(rows.size() + 1);
    file.records.push_back(std::move(head));
    for (const ListRow& r : rows) {
        listfile::Record record;
        record.line = r.line;
        // A row the list added ends as the file's lines do.
        record.lineBreak = r.line == 0 ? layout.format.lineBreak : r.lineBreak;
        record.before = r.before;
        record.problem = r.split;
        // An untouched record must still be rebuilt when it has text in an added column. Rows with
        // fields beyond the header are left out, because those fields already occupy the places of
        // the added columns.
        const bool addsHere =
            r.beyond.empty() && std::any_of(added.begin(), added.end(),
                                            [&](std::size_t c) { return !r.cells[c].empty(); });
        // The split test comes first: such a record is written from its raw bytes whatever its
        // cells hold.
        if (r.split || (!r.raw.empty() && !addsHere)) {
            // As it was read: a record nobody changed, or one that could not be split.
            record.raw = r.raw;
        } else {
            record.fields.assign(r.cells.begin(),
                                 r.cells.begin() + static_cast<std::ptrdiff_t>(fileWidth));
            if (r.beyond.empty()) {
                // Empty cells are pushed too, otherwise a later added column would slide under the
                // wrong heading.
                for (std::size_t c : added)
                    record.fields.push_back(r.cells[c]);
                // A short record stays short where nothing was added to it.
            } else {
                record.fields.insert(record.fields.end(), r.beyond.begin(), r.beyond.end());
            }
        }
        file.records.push_back(std::move(record));
    }
    return listfile::writeListFile(file);
}

std::vector<std::vector<std::string>> splitRecords(std::string_view text, char delimiter) {
    listfile::Records records;
    // The whole text is parsed as records with no header set apart, so the first pasted line is
    // returned like the others.
    listfile::parseRecords(text, listfile::ParseOptions{delimiter, 1, listfile::kMaxRecordBytes},
                           records);
    std::vector<std::vector<std::string>> out;
    out.reserve(records.size());
    for (std::size_t r = 0; r < records.size(); ++r) {
        const listfile::Records::Row& row = records.row(r);
        if (row.problem) {
            // A quote error: the line's text as one field, so nothing pasted goes missing.
            out.push_back({std::string(text.substr(row.rawBegin, row.rawEnd - row.rawBegin))});
            continue;
        }
        std::vector<std::string> fields;
        fields.reserve(row.count);
        // Each field is copied into a string of its own, so the result does not depend on records
        // or on text after the return.
        for (std::size_t i = 0; i < row.count; ++i)
            fields.emplace_back(records.field(row.first + i));
        out.push_back(std::move(fields));
    }
    return out;
}

bool readFileBytes(const QString& path, std::string& bytes, QString& error) {
    int why = 0;
    const int fd = cli::openInput(path.toStdString(), why);
    if (fd < 0) {
        error = QString::fromLocal8Bit(cli::errorText(why));
        return false;
    }
    struct stat st {};
    // Directories, pipes and devices are turned away before anything is read. From here on each
    // way out has to close fd.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = QStringLiteral("not a file");
        return false;
    }
    bytes.clear();
    // The size is only a hint for the allocation; the loop reads until the end, even if the file's
    // length has changed since.
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    cli::FdSource source(fd);
    char buf[1 << 16];
    for (;;) {
        const long n = source.read(buf, sizeof buf);
        // A negative count carries the error number, hence the sign change. bytes may then hold
        // part of the file, so callers must go by the return value.
        if (n < 0) {
            error = QString::fromLocal8Bit(cli::errorText(static_cast<int>(-n)));
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

bool writeFileBytes(const QString& path, std::string_view bytes, QString& error) {
    cli::AtomicFile file;
    // Each step runs only while why is 0, so commit() is not reached after a failed open or write,
    // and the first error is the one reported.
    int why = file.open(path.toStdString());
    if (why == 0)
        why = file.write(bytes);
    if (why == 0)
        why = file.commit();
    if (why != 0) {
        error = QString::fromLocal8Bit(cli::errorText(why));
        return false;
    }
    return true;
}

} // namespace tellurin::watchlist
