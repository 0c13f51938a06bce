// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

// What the Export dialog's files share among themselves.

#include <QString>

#include <string_view>

namespace Plotwright::App::ExportDialogParts {

/** The largest margin and overlap the boxes take; checkSettings() refuses what does not fit the paper chosen. */
inline constexpr double MaxMarginMm = 500.0;
inline constexpr double MaxOverlapMm = 500.0;

/** A name of the format table (Latin-1) as a QString. */
[[nodiscard]] QString latin1(std::string_view text);

} // namespace Plotwright::App::ExportDialogParts
