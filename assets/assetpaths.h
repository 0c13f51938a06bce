// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QList>
#include <QString>

namespace Plotwright::Assets {

/** Resource path of the tile picture called @p name, e.g. ":/tiles/ExtWall.bmp". */
[[nodiscard]] QString tilePath(const QString &name);

/** Resource path of the About picture (400 × 100, 24-bit). */
[[nodiscard]] QString aboutPicturePath();

/** The sizes in which the application icon exists, smallest first. */
[[nodiscard]] QList<int> iconSizes();

/** Resource path of the application icon of @p size pixels, e.g. ":/icons/plotwright-16.png". */
[[nodiscard]] QString iconPath(int size);

} // namespace Plotwright::Assets
