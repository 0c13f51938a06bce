// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "pngstream.h"

#include <QImageWriter>

namespace Plotwright::Export {

bool writeScaledPng(QIODevice &out, const QImage &picture, QSize size, QString *error)
{
    QImageWriter writer(&out, "png");
    if (writer.write(picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation)))
        return true;
    if (error)
        *error = writer.errorString();
    return false;
}

} // namespace Plotwright::Export
