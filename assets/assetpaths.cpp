// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "assetpaths.h"

namespace Plotwright::Assets {

QString tilePath(const QString &name)
{
    return QStringLiteral(":/tiles/%1.bmp").arg(name);
}

QString aboutPicturePath()
{
    return QStringLiteral(":/artwork/about.bmp");
}

QList<int> iconSizes()
{
    // iconPath() puts a size into the name without checking it against this list: 48 gives
    // ":/icons/plotwright-48.png", and 50 would give a path just as readily.
    return {16, 22, 24, 32, 48, 64, 128, 256};
}

QString iconPath(int size)
{
    return QStringLiteral(":/icons/plotwright-%1.png").arg(size);
}

} // namespace Plotwright::Assets
