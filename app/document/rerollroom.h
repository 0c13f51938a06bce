// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "plan/plan.h"

#include <cstdint>

namespace Plotwright::Document::Edit {

/**
 * Room @p room's furniture and windows drawn again, every other room as it stands: the @p count-th
 * re-roll of the plan (counted from 1). A draw of its own for each count, the same for the same plan,
 * room and count. Refused (EditRefused) for a plan that is not furnished or a room it does not have.
 */
[[nodiscard]] Plan rerollRoom(const Plan &plan, int room, std::uint64_t count);

} // namespace Plotwright::Document::Edit
