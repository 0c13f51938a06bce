// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "roomkey.h"

#include <QPainter>
#include <QRectF>
#include <QString>

#include <functional>

namespace Plotwright::Export::Pdf {

/**
 * The game master's key of @p level on @p canvas: "Key — TITLE — Level N" (the key's heading), the options
 * and the scale, then one line per room (number, size, area, exits, with what the players see, the game
 * master's notes and who and what is in the room under it) in a table inside @p area (device units) that goes on over
 * as many pages as it needs, each begun with @p startPage.
 */
void drawKeyPages(QPainter &canvas, const RoomKey &key, int level, const QRectF &area,
                  const std::function<void()> &startPage);

} // namespace Plotwright::Export::Pdf
