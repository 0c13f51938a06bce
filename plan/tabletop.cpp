// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "tabletop.h"

#include "levelmap.h"

namespace Plotwright::Document {

std::vector<Generator::Window> tabletopWindows(const Plan &plan, int level)
{
    return levelMap(plan, level, Audience::Players, false).windows;
}

} // namespace Plotwright::Document
