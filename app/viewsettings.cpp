// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "viewsettings.h"

#include "export/formats.h"

#include <QSettings>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace Plotwright::App {

namespace {

struct Row
{
    ViewSettings::Key key;
    const char *name;
    QVariant fallback;
};

// One row per setting.
const std::array<Row, 28> &rows()
{
    using K = ViewSettings::Key;
    static const std::array<Row, 28> table{{
        {K::RoomNumbers, "view/roomNumbers", false},
        // The kind and the amount by their command-line words.
        {K::FurnishAs, "view/furnishAs", QVariant()},
        // "Players' Map" is never kept, so that a session does not open on the players' map by surprise.
        {K::SecretDoors, "view/secretDoors", QVariant()},
        {K::Zoom, "view/zoom", 100},
        {K::PlanStyle, "view/style", QStringLiteral("tiles")},
        // Where the side panel was left: docked or floating, which side, how wide.
        {K::Panel, "planWindow/panel", QVariant()},
        // Whether the user left the last plan window maximised.
        {K::Maximised, "planWindow/maximised", false},
        {K::RecentFiles, "files/recent", QVariant()},
        {K::PlanFolder, "files/folder", QVariant()},
        {K::ExportFolder, "export/folder", QVariant()},
        {K::ExportFormat, "export/format", QVariant()},
        {K::ExportPixelsPerGrid, "export/pixelsPerGrid/", QVariant()},
        {K::ExportDialogSize, "export/dialogSize", QVariant()},
        {K::ExportPaper, "export/paper", QVariant()},
        {K::ExportMargin, "export/margin", Export::DefaultMarginMm},
        {K::ExportOverlap, "export/overlap", Export::DefaultOverlapMm},
        {K::ExportWindowPortals, "export/windowPortals", false},
        {K::ExportVttLights, "export/vttLights", true},
        {K::ExportMarks, "export/marks", true},
        {K::ExportSquare, "export/square", QVariant()},
        // The style by its command-line word; older versions kept its number under "export/style".
        {K::ExportStyle, "export/styleName", QStringLiteral("plan")},
        // "on" or "off"; none for the style's own default.
        {K::ExportTabletopStyle, "export/tabletopStyle", QStringLiteral("table")},
        {K::ExportGrid, "export/grid", QVariant()},
        {K::ExportTabletopGrid, "export/tabletopGrid", QVariant()},
        {K::ExportPicture, "export/picture", QStringLiteral("png")},
        {K::ExportEveryFloor, "export/everyFloor", false},
        {K::ExportFloorHeight, "export/floorHeight", Export::DefaultFloorHeightFt},
        {K::ExportFoundryFolder, "export/foundryFolder", QString::fromLatin1(Export::DefaultFoundryFolder)},
    }};
    return table;
}

const Row &rowOf(ViewSettings::Key key)
{
    const auto &all = rows();
    const auto *found = std::find_if(all.begin(), all.end(), [key](const Row &row) { return row.key == key; });
    // Every key has its row: the table is the enumeration's.
    return found != all.end() ? *found : all.front();
}

/** A setting an older version kept elsewhere or otherwise: where, and how its value reads today. */
struct Migration
{
    ViewSettings::Key key;
    const char *oldName;
    QVariant (*convert)(const QVariant &old);
};

// The export style was kept as the number of its enumerator, which a new style in the middle would have shifted.
QVariant styleFromNumber(const QVariant &old)
{
    return old.toInt() == 1 ? QStringLiteral("ink") : QStringLiteral("plan");
}

constexpr std::array<Migration, 1> Migrations{{
    {ViewSettings::Key::ExportStyle, "export/style", &styleFromNumber},
}};

/** Moves @p key's older form to its key, where it has one and nothing is kept under the key yet. */
void migrateKey(QSettings &settings, ViewSettings::Key key)
{
    for (const Migration &migration : Migrations) {
        if (migration.key != key)
            continue;
        const QString oldName = QString::fromLatin1(migration.oldName);
        if (!settings.contains(oldName))
            continue;
        const QString name = QString::fromLatin1(rowOf(key).name);
        if (!settings.contains(name))
            settings.setValue(name, migration.convert(settings.value(oldName)));
        settings.remove(oldName);
    }
}

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QString ViewSettings::keyName(Key key)
{
    return QString::fromLatin1(rowOf(key).name);
}

QVariant ViewSettings::defaultValue(Key key)
{
    return rowOf(key).fallback;
}

QVariant ViewSettings::value(Key key, const QString &suffix)
{
    QSettings settings;
    migrateKey(settings, key);
    return settings.value(keyName(key) + suffix, defaultValue(key));
}

bool ViewSettings::contains(Key key, const QString &suffix)
{
    QSettings settings;
    migrateKey(settings, key);
    return settings.contains(keyName(key) + suffix);
}

void ViewSettings::setValue(Key key, const QVariant &value, const QString &suffix)
{
    QSettings settings;
    // What is set now wins over anything an older version left.
    migrateKey(settings, key);
    settings.setValue(keyName(key) + suffix, value);
}

void ViewSettings::migrate()
{
    QSettings settings;
    for (const Row &row : rows())
        migrateKey(settings, row.key);
}

bool ViewSettings::roomNumbers()
{
    return value(Key::RoomNumbers).toBool();
}

void ViewSettings::setRoomNumbers(bool shown)
{
    setValue(Key::RoomNumbers, shown);
}

Generator::Kind ViewSettings::furnishAs()
{
    const std::string word = value(Key::FurnishAs).toString().toStdString();
    return Generator::parseOption<Generator::Kind>(word, Generator::Vocabulary::Word).value_or(Generator::Kind::None);
}

void ViewSettings::setFurnishAs(Generator::Kind kind)
{
    setValue(Key::FurnishAs, fromView(Generator::optionName(kind, Generator::Vocabulary::Word)));
}

Generator::SecretDoorAmount ViewSettings::secretDoors()
{
    const std::string word = value(Key::SecretDoors).toString().toStdString();
    return Generator::parseOption<Generator::SecretDoorAmount>(word, Generator::Vocabulary::Word)
        .value_or(Generator::SecretDoorAmount::None);
}

void ViewSettings::setSecretDoors(Generator::SecretDoorAmount amount)
{
    setValue(Key::SecretDoors, fromView(Generator::optionName(amount, Generator::Vocabulary::Word)));
}

int ViewSettings::zoom()
{
    return value(Key::Zoom).toInt();
}

void ViewSettings::setZoom(int percent)
{
    setValue(Key::Zoom, percent);
}

WindowStyle ViewSettings::windowStyle()
{
    return value(Key::PlanStyle).toString() == QStringLiteral("table") ? WindowStyle::Table : WindowStyle::Tiles;
}

void ViewSettings::setWindowStyle(WindowStyle style)
{
    setValue(Key::PlanStyle, style == WindowStyle::Table ? QStringLiteral("table") : QStringLiteral("tiles"));
}

QByteArray ViewSettings::panelState()
{
    return value(Key::Panel).toByteArray();
}

void ViewSettings::setPanelState(const QByteArray &state)
{
    setValue(Key::Panel, state);
}

bool ViewSettings::maximised()
{
    return value(Key::Maximised).toBool();
}

void ViewSettings::setMaximised(bool maximised)
{
    setValue(Key::Maximised, maximised);
}

QVariant ViewSettings::recentFiles()
{
    return value(Key::RecentFiles);
}

void ViewSettings::setRecentFiles(const QVariant &files)
{
    setValue(Key::RecentFiles, files);
}

QString ViewSettings::planFolder()
{
    return value(Key::PlanFolder).toString();
}

void ViewSettings::setPlanFolder(const QString &folder)
{
    setValue(Key::PlanFolder, folder);
}

QSize ViewSettings::exportDialogSize()
{
    return value(Key::ExportDialogSize).toSize();
}

void ViewSettings::setExportDialogSize(QSize size)
{
    setValue(Key::ExportDialogSize, size);
}

Display::PlanStyle ViewSettings::exportStyle()
{
    return styleOfWord(value(Key::ExportStyle).toString()).value_or(Display::PlanStyle::Plan);
}

void ViewSettings::setExportStyle(Display::PlanStyle style)
{
    setValue(Key::ExportStyle, styleWord(style));
}

Display::PlanStyle ViewSettings::tabletopStyle()
{
    return styleOfWord(value(Key::ExportTabletopStyle).toString()).value_or(Display::PlanStyle::Table);
}

void ViewSettings::setTabletopStyle(Display::PlanStyle style)
{
    setValue(Key::ExportTabletopStyle, styleWord(style));
}

QString ViewSettings::styleWord(Display::PlanStyle style)
{
    switch (style) {
    case Display::PlanStyle::Ink:
        return QStringLiteral("ink");
    case Display::PlanStyle::Table:
        return QStringLiteral("table");
    case Display::PlanStyle::Plan:
        break;
    }
    return QStringLiteral("plan");
}

std::optional<Display::PlanStyle> ViewSettings::styleOfWord(const QString &word)
{
    for (const Display::PlanStyle style :
         {Display::PlanStyle::Plan, Display::PlanStyle::Ink, Display::PlanStyle::Table})
        if (styleWord(style) == word)
            return style;
    return std::nullopt;
}

} // namespace Plotwright::App
