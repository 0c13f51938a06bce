// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "tableobjects.h"

namespace Plotwright::Display {

void addTableObjects(TableScene &scene, const Generator::Building &building, const Document::LevelMap &map,
                     const TableOptions &options)
{
    // Drawn in the next step of the table style.
    (void)scene;
    (void)building;
    (void)map;
    (void)options;
}

} // namespace Plotwright::Display
