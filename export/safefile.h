// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once
// Placeholder until the safe writer lands.
#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace Plotwright::Export {

using FileProducer = std::function<bool(QIODevice &out, QString &error)>;
struct FileJob
{
    std::string path;
    FileProducer produce;
};
[[nodiscard]] bool writeFiles(const std::vector<FileJob> &jobs, std::string &error);
[[nodiscard]] bool writeFile(const std::string &path, const FileProducer &produce, std::string &error);
[[nodiscard]] bool writeFile(const std::string &path, const QByteArray &bytes, std::string &error);
[[nodiscard]] bool writeStandardOutput(const std::string &text, std::string &error);

} // namespace Plotwright::Export
