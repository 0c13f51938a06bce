// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "plan/plan.h"

#include <optional>
#include <string>

namespace Plotwright::Export {

/**
 * Reads and checks the .plotwright file at @p path. Returns nothing with @p error as one line:
 * "cannot read FILE: reason" when the file cannot be read (a folder, a FIFO, a device, over 64 MB),
 * "FILE: fault" when it is not a plan this program reads.
 */
[[nodiscard]] std::optional<Document::Plan> readPlanFile(const std::string &path, std::string &error);

} // namespace Plotwright::Export
