// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once
// Placeholder until the streamed encoder lands.
#include <QIODevice>
#include <QImage>
#include <QSize>
#include <QString>

namespace Plotwright::Export {

[[nodiscard]] bool writeScaledPng(QIODevice &out, const QImage &picture, QSize size, QString *error);

} // namespace Plotwright::Export
