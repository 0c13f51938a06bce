// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace Plotwright::Printing::Testing {

/** Runs a poppler tool and gives its standard output; fails the test when the tool fails. */
[[nodiscard]] QByteArray run(const QString &program, const QStringList &arguments);

/** The number of pages of @p pdf. */
[[nodiscard]] int pageCount(const QString &pdf);

/** The text of page @p page of @p pdf, in reading order. */
[[nodiscard]] QString text(const QString &pdf, int page);

/** Page @p page of @p pdf rendered at @p dpi, through the file @p prefix.png. */
[[nodiscard]] QImage render(const QString &pdf, int page, int dpi, const QString &prefix);

/** True when every channel of @p a and @p b differs by at most @p tolerance. */
[[nodiscard]] bool similar(QRgb a, QRgb b, int tolerance);

/** True when the poppler tools are installed. */
[[nodiscard]] bool havePoppler();

} // namespace Plotwright::Printing::Testing
