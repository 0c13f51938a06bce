// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QFont>
#include <QRect>

namespace Plotwright::Widgets {

/**
 * The windows were laid out at 120 pixels per inch; Qt's logical pixels are 96 per inch, and
 * Qt scales those to the screen. Converts the layout length @p length into logical pixels.
 */
[[nodiscard]] constexpr int scaled(int length) noexcept
{
    return (length * 96 + 60) / 120;
}

/** The layout rectangle @p x, @p y, @p width × @p height in logical pixels. */
[[nodiscard]] constexpr QRect scaled(int x, int y, int width, int height) noexcept
{
    return {scaled(x), scaled(y), scaled(width), scaled(height)};
}

/** The face @p family with characters @p layoutPixels high at the layout's 120 pixels per inch. */
[[nodiscard]] inline QFont layoutFont(const QString &family, int layoutPixels)
{
    QFont font(family);
    font.setPointSizeF(layoutPixels * 72.0 / 120.0);
    return font;
}

} // namespace Plotwright::Widgets
