// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "safefile.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

namespace Plotwright::Export {

bool writeFiles(const std::vector<FileJob> &jobs, std::string &error)
{
    for (const FileJob &job : jobs)
        if (!writeFile(job.path, job.produce, error))
            return false;
    return true;
}

bool writeFile(const std::string &path, const FileProducer &produce, std::string &error)
{
    QSaveFile file(QFile::decodeName(QByteArray::fromStdString(path)));
    QString reason;
    if (!file.open(QIODevice::WriteOnly) || !produce(file, reason) || !file.commit()) {
        error = "cannot write " + path + ": " + (reason.isEmpty() ? file.errorString() : reason).toStdString();
        return false;
    }
    return true;
}

bool writeFile(const std::string &path, const QByteArray &bytes, std::string &error)
{
    return writeFile(
        path,
        [&bytes](QIODevice &out, QString &reason) {
            if (out.write(bytes) == bytes.size())
                return true;
            reason = out.errorString();
            return false;
        },
        error);
}

bool writeStandardOutput(const std::string &text, std::string &error)
{
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        error = "cannot write standard output";
        return false;
    }
    return true;
}

} // namespace Plotwright::Export
