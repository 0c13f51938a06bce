// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "inhabitants.h"

namespace Plotwright::Generator {

Inhabitants inhabit(const Building &building, const Furnishing &furnishing, TimeOfDay time)
{
    // The cast is chosen in the next step; until then a building has none.
    (void)building;
    (void)furnishing;
    Inhabitants none;
    none.time = time;
    return none;
}

} // namespace Plotwright::Generator
