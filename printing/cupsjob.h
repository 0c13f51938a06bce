// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QString>
#include <QStringList>

namespace Plotwright::Printing {

/**
 * Sends the finished document @p file to the CUPS destination @p destination ("name" or "name/instance"), with the
 * options saved for that destination, then @p jobOptions (name and value in turn, such as "copies", "2"), and, unless
 * empty, the media size @p media (a PPD key such as "A4") and the job title @p title. Returns the job's id, or 0 and
 * says why in @p error.
 */
[[nodiscard]] int SubmitCupsJob(const QString &destination, const QString &file, const QString &media,
                                const QString &title, QString *error, const QStringList &jobOptions = {});

} // namespace Plotwright::Printing
