// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A watch list's file: read into the list's layout and rows, and written back, with the
// batch's reader and writer.

#include "watchlist/listrow.h"

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tellurin::watchlist {

struct LoadedList {
    ListLayout layout;
    std::vector<ListRow> rows;
};

// nullopt, with the reason, when the bytes hold no watch list (no header, or one without the
// five figures' columns).
std::optional<LoadedList> readList(std::string_view bytes, std::string& error);
// The file's bytes: every record nobody changed exactly as it was read.
std::string writeList(const ListLayout& layout, const std::vector<ListRow>& rows);

// Records of text in the given delimiter (pasted rows), their fields as texts.
std::vector<std::vector<std::string>> splitRecords(std::string_view text, char delimiter);

// The whole file; false with the reason.
bool readFileBytes(const QString& path, std::string& bytes, QString& error);
// Written to a temporary file beside it and renamed into place, keeping the file's permissions.
bool writeFileBytes(const QString& path, std::string_view bytes, QString& error);

} // namespace tellurin::watchlist
