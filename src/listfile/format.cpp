// SPDX-License-Identifier: GPL-3.0-or-later
#include "listfile/format.h"

#include "listfile/header.h"

#include <array>
#include <vector>

namespace tellurin::listfile {

std::string delimiterName(char delimiter) {
    if (delimiter == '\t')
        return "tab";
    return std::string("'") + delimiter + "'";
}

namespace {

// Takes off one mark at most, so a second one stays at the front, which is how formatHint
// recognises a doubled mark.
std::string_view withoutBom(std::string_view s) {
    return s.starts_with(kBom) ? s.substr(kBom.size()) : s;
}

// The header line's delimiters outside quotes, counted in the order of kDelimiters.
std::array<long, 3> delimiterCounts(std::string_view head) {
    std::array<long, 3> counts{};
    bool quoted = false;
    for (char c : withoutBom(head)) {
        // A doubled quote inside a quoted field flips the state twice and so leaves it unchanged;
        // a delimiter or line break between quotes neither counts nor ends the header.
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted && kDelimiters.find(c) != std::string_view::npos)
            ++counts[kDelimiters.find(c)];
    }
    return counts;
}

// The header's fields read with `delimiter` name the five figures' columns.
bool namesTheColumns(std::string_view head, char delimiter) {
    Records records;
    std::string_view body = withoutBom(head);
    std::size_t end = 0;
    while (end < body.size() && body[end] != '\n' && body[end] != '\r')
        ++end;
    parseRecords(body.substr(0, end), ParseOptions{delimiter, 1, kMaxRecordBytes}, records);
    if (records.size() == 0)
        return false;
    std::vector<std::string_view> names;
    const Records::Row& row = records.row(0);
    for (std::size_t i = 0; i < row.count; ++i)
        names.push_back(records.field(row.first + i));
    // The problem is dropped: only a header that mapHeader accepts in full counts, so a repeated
    // or reserved column name rules the delimiter out as much as a missing figure does.
    HeaderProblem problem;
    return mapHeader(names, problem).has_value();
}

} // namespace

char guessDelimiter(std::string_view head) {
    const std::array<long, 3> counts = delimiterCounts(head);
    std::size_t best = 0;
    // The strict comparison leaves ties with the earlier entry of kDelimiters: counts {2, 2, 0}
    // give ',', {1, 3, 3} give ';', and all zeros give ','.
    for (std::size_t i = 1; i < counts.size(); ++i) {
        if (counts[i] > counts[best])
            best = i;
    }
    return kDelimiters[best];
}

// The first test that matches decides, so the encoding and the marks are settled before the header
// is parsed again with other delimiters.
FormatHint formatHint(std::string_view head, char delimiter) {
    using Kind = FormatHint::Kind;
    if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF"))
        return {Kind::Utf16, delimiter};
    // UTF-16 without its mark: ASCII letters with a zero byte beside each.
    std::size_t zeros = 0;
    const std::size_t look = std::min<std::size_t>(head.size(), 64);
    for (std::size_t i = 0; i < look; ++i)
        zeros += head[i] == '\0';
    // At least a third of the bytes looked at must be zero: 64 bytes of ASCII text in UTF-16 hold
    // 32 zeros, and 96 >= 64. Fewer than 8 bytes are too few to judge.
    if (look >= 8 && zeros * 3 >= look)
        return {Kind::Utf16, delimiter};
    const std::string_view body = withoutBom(head);
    if (head.starts_with(kBom) && body.starts_with(kBom))
        return {Kind::DoubledBom, delimiter};
    // The size test comes first because it makes body[0] to body[4] readable; body[5] is read only
    // when there are more than five bytes. The delimiter named may be any byte, not just one of
    // kDelimiters.
    if (body.size() >= 5 && (body[0] == 's' || body[0] == 'S') &&
        (body[1] == 'e' || body[1] == 'E') && (body[2] == 'p' || body[2] == 'P') &&
        body[3] == '=' && (body.size() == 5 || body[5] == '\n' || body[5] == '\r'))
        return {Kind::SepLine, body[4]};
    for (char other : kDelimiters) {
        if (other != delimiter && namesTheColumns(head, other))
            return {Kind::OtherDelimiter, other};
    }
    return {};
}

} // namespace tellurin::listfile
