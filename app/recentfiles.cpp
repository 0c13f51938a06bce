// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "recentfiles.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace Plotwright::App {

namespace {

const QString RecentFilesKey = QStringLiteral("files/recent");

void keep(const QStringList &files)
{
    QSettings().setValue(RecentFilesKey, files);
}

/** @p text for a menu item: an ampersand in a file's name is shown, not taken as the item's letter. */
QString menuText(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

QStringList recentFiles()
{
    // Read as the settings file has it: someone may have edited it by hand.
    QStringList files;
    for (const QString &file : QSettings().value(RecentFilesKey).toStringList()) {
        if (!file.isEmpty() && QDir::isAbsolutePath(file) && !files.contains(file)) {
            files.append(file);
        }
    }
    return files.mid(0, MaxRecentFiles);
}

void addRecentFile(const QString &path)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    QStringList files = recentFiles();
    files.removeAll(file);
    files.prepend(file);
    keep(files.mid(0, MaxRecentFiles));
}

QStringList dropMissingRecentFiles()
{
    QStringList kept;
    QStringList dropped;
    for (const QString &file : recentFiles()) {
        (QFileInfo::exists(file) ? kept : dropped).append(file);
    }
    if (!dropped.isEmpty()) {
        keep(kept);
    }
    return dropped;
}

void fillRecentMenu(QMenu &menu, const std::function<void(const QString &)> &open,
                    const std::function<void(const QStringList &)> &dropped)
{
    menu.clear();
    if (const QStringList gone = dropMissingRecentFiles(); !gone.isEmpty() && dropped) {
        dropped(gone);
    }
    const QStringList files = recentFiles();
    if (files.isEmpty()) {
        menu.addAction(QStringLiteral("No recent plans"))->setEnabled(false);
        return;
    }
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QFileInfo info(files[i]);
        // The folder too, so that two plans of the same name can be told apart.
        const QString text = QLatin1Char('&') + QString::number(i + 1) + QLatin1Char(' ') + menuText(info.fileName()) +
                             QStringLiteral("  (") + menuText(QDir::toNativeSeparators(info.absolutePath())) +
                             QLatin1Char(')');
        QAction *item = menu.addAction(text);
        item->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
        item->setData(files[i]);
        item->setToolTip(files[i]);
        QObject::connect(item, &QAction::triggered, &menu, [open, file = files[i]] { open(file); });
    }
}

} // namespace Plotwright::App
