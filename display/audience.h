// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "plan/levelmap.h"

namespace Plotwright::Display {

/** Whom a map is for: decided, with everything it entails, by the plan's map step (Document::levelMap()). */
using Audience = Document::Audience;

} // namespace Plotwright::Display
