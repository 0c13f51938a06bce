// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "filewriting.h"

#include <QSaveFile>
#include <QString>

namespace Plotwright::Cli {

// Puts a byte array on disk with QSaveFile in three steps, open, write and commit; a failure in
// any of them goes through one lambda that cancels the save and builds the message.
bool writeWholeFile(const std::string &path, const QByteArray &contents, std::string &error)
{
    QSaveFile file(QString::fromStdString(path));
    auto failed = [&](const QString &reason) {
        file.cancelWriting();
        error = "cannot write " + path + ": " + reason.toStdString();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    // A short count fails the write just as the -1 of an error does.
    if (file.write(contents) != contents.size())
        return failed(file.errorString());
    if (!file.commit())
        return failed(file.errorString());
    return true;
}

} // namespace Plotwright::Cli
