// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "recentfiles.h"

#include "app/filenames.h"
#include "app/viewsettings.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace Plotwright::App {

namespace {

void keep(const QStringList &files)
{
    // A name that is not UTF-8 is kept as its bytes: the settings file would write U+FFFD for them.
    // Otherwise a plain list of names, as a settings file edited by hand has it.
    QVariantList list;
    bool allText = true;
    for (const QString &file : files) {
        const QByteArray bytes = filePathBytes(file);
        if (QString::fromUtf8(bytes) == file) {
            list.append(file);
        } else {
            list.append(bytes);
            allText = false;
        }
    }
    if (allText) {
        ViewSettings::setRecentFiles(files);
    } else {
        ViewSettings::setRecentFiles(list);
    }
}

/** The names kept, as keep() keeps them or as a hand-edited file lists them. */
QStringList keptFiles()
{
    const QVariant value = ViewSettings::recentFiles();
    if (value.typeId() != QMetaType::QVariantList) {
        return value.toStringList();
    }
    QStringList files;
    for (const QVariant &item : value.toList()) {
        files.append(item.typeId() == QMetaType::QByteArray ? filePathFromBytes(item.toByteArray()) : item.toString());
    }
    return files;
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
    for (const QString &file : keptFiles()) {
        if (!file.isEmpty() && QDir::isAbsolutePath(file) && !files.contains(file)) {
            files.append(file);
        }
    }
    return files.mid(0, MaxRecentFiles);
}

void addRecentFile(const QString &path)
{
    const QString file = absoluteFilePath(path);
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
        (pathExists(file) ? kept : dropped).append(file);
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
        const QFileInfo info(shownPath(files[i]));
        // The folder too, so that two plans of the same name can be told apart.
        const QString text = QLatin1Char('&') + QString::number(i + 1) + QLatin1Char(' ') + menuText(info.fileName()) +
                             QStringLiteral("  (") + menuText(QDir::toNativeSeparators(info.absolutePath())) +
                             QLatin1Char(')');
        QAction *item = menu.addAction(text);
        item->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
        item->setData(files[i]);
        item->setToolTip(shownPath(files[i]));
        QObject::connect(item, &QAction::triggered, &menu, [open, file = files[i]] { open(file); });
    }
}

} // namespace Plotwright::App
