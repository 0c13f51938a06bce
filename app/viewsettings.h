// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "display/tileset.h"
#include "generator/generationoptions.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace Plotwright::App {

/** What the plan window draws its plan with: the tiles of the plan style, or the drawn table style. */
enum class WindowStyle
{
    Tiles,
    Table
};

/**
 * Every setting the desktop program keeps between runs, each with its key and its default, in one
 * place. A setting kept under an older key or in an older form is read from there once, kept under
 * its key, and the old one removed, so nothing a user chose is lost by an upgrade.
 *
 * The settings file is QSettings()'s: the organisation and application names set at start-up.
 */
class ViewSettings final
{
public:
    /** Each setting kept. */
    enum class Key
    {
        RoomNumbers,
        FurnishAs,
        SecretDoors,
        Zoom,
        PlanStyle,
        Panel,
        Maximised,
        RecentFiles,
        PlanFolder,
        ExportFolder,
        ExportFormat,
        ExportPixelsPerGrid, ///< one value per format: the key is followed by the format's name
        ExportDialogSize,
        ExportPaper,
        ExportMargin,
        ExportOverlap,
        ExportWindowPortals,
        ExportVttLights,
        ExportMarks,
        ExportSquare,
        ExportStyle,
        ExportTabletopStyle,
        ExportGrid,
        ExportTabletopGrid,
        ExportPicture,
        ExportEveryFloor,
        ExportFloorHeight,
        ExportFoundryFolder
    };

    /** The key @p key is kept under in the settings file. */
    [[nodiscard]] static QString keyName(Key key);
    /** What @p key is before anything was kept; invalid for none. */
    [[nodiscard]] static QVariant defaultValue(Key key);

    /** The value kept for @p key (followed by @p suffix, for the settings kept one per thing), or its default. */
    [[nodiscard]] static QVariant value(Key key, const QString &suffix = QString());
    /** Whether anything is kept for @p key (and @p suffix). */
    [[nodiscard]] static bool contains(Key key, const QString &suffix = QString());
    static void setValue(Key key, const QVariant &value, const QString &suffix = QString());

    /** Moves what older versions kept under other keys or in other forms to the keys of today. */
    static void migrate();

    // The plan window's View menu.
    [[nodiscard]] static bool roomNumbers();
    static void setRoomNumbers(bool shown);
    [[nodiscard]] static Generator::Kind furnishAs();
    static void setFurnishAs(Generator::Kind kind);
    [[nodiscard]] static Generator::SecretDoorAmount secretDoors();
    static void setSecretDoors(Generator::SecretDoorAmount amount);
    /** The zoom in percent, as kept; the window takes the nearest of its steps. */
    [[nodiscard]] static int zoom();
    static void setZoom(int percent);
    [[nodiscard]] static WindowStyle windowStyle();
    static void setWindowStyle(WindowStyle style);

    // The plan window itself.
    [[nodiscard]] static QByteArray panelState();
    static void setPanelState(const QByteArray &state);
    [[nodiscard]] static bool maximised();
    static void setMaximised(bool maximised);

    // Plan files.
    /** File > Open Recent's list, as kept: strings, or byte arrays for names that are not UTF-8. */
    [[nodiscard]] static QVariant recentFiles();
    static void setRecentFiles(const QVariant &files);
    [[nodiscard]] static QString planFolder();
    static void setPlanFolder(const QString &folder);

    // The Export dialog's size; its rows are kept by ExportChoices through value() and setValue().
    [[nodiscard]] static QSize exportDialogSize();
    static void setExportDialogSize(QSize size);
    /** The export style kept; Plan when none is. */
    [[nodiscard]] static Display::PlanStyle exportStyle();
    static void setExportStyle(Display::PlanStyle style);
    /** The Universal VTT and Foundry style kept; Table when none is. */
    [[nodiscard]] static Display::PlanStyle tabletopStyle();
    static void setTabletopStyle(Display::PlanStyle style);

    /** The word a style is kept as ("plan", "ink", "table"), and back; nothing for a word of no style. */
    [[nodiscard]] static QString styleWord(Display::PlanStyle style);
    [[nodiscard]] static std::optional<Display::PlanStyle> styleOfWord(const QString &word);
};

} // namespace Plotwright::App
