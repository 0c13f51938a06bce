// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QByteArray>

#include <string>

namespace Plotwright::Cli {

/**
 * Writes @p contents to @p path through a temporary file beside it that is renamed only when
 * complete, so a failure never leaves a partial file under that name. Returns false and sets
 * @p error to "cannot write <path>: <reason>" when it fails.
 */
[[nodiscard]] bool writeWholeFile(const std::string &path, const QByteArray &contents, std::string &error);

} // namespace Plotwright::Cli
