// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "export/formats.h"
#include "generator/building.h"

#include <QFileDialog>
#include <QString>

class QCheckBox;
class QSpinBox;

namespace Plotwright::Display {
class TBuildScr;
}

namespace Plotwright::App {

/** The pixels per grid cell that Universal VTT files get until the user picks another scale. */
inline constexpr int DefaultVttPixelsPerGrid = 70;

/**
 * The Export dialog of the plan window: Qt's own save dialog (the same on every desktop), one
 * filter per format, a name made from the title, the seed and the level, and a row for the
 * picture scale of Universal VTT files. It opens in the folder and on the filter and scale of
 * the last export, and remembers them again when accepted.
 */
class ExportDialog final : public QFileDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExportDialog)

public:
    /** The dialog for exporting @p building, whose level @p level is shown, over @p parent. */
    ExportDialog(const Generator::Building &building, int level, QWidget *parent = nullptr);
    ~ExportDialog() override;

    /** The format of the filter selected. */
    [[nodiscard]] Export::Format format() const;

    /**
     * The settings to export with: the level shown, the scale chosen where the format takes one,
     * and the room numbers where the format draws them and "Number the rooms" is checked.
     */
    [[nodiscard]] Export::ExportSettings settings() const;

    /**
     * Where the exporter writes: the file chosen, or for a format that writes one file per
     * floor, the chosen name without its extension (the prefix of the floors' file names).
     */
    [[nodiscard]] QString exportPath() const;

    /** The name suggested for @p format: "<title>-<seed>[-L<level>].<extension>", the title made safe. */
    [[nodiscard]] QString suggestedName(Export::Format format) const;

    /** Keeps the folder, the filter, the scale and the room numbers choice for the next Export. */
    void remember() const;

    /** Gives a name typed without the format's extension that extension, then accepts as usual. */
    void accept() override;

private:
    void filterChanged();

    Generator::Building m_building;
    int m_level;
    QSpinBox *m_pixelsPerGrid = nullptr;
    QCheckBox *m_roomNumbers = nullptr;
    QString m_suggested;
    QString m_chosen;
};

/**
 * Connects the Export command of @p plan to the Export dialog and the export library: the
 * building shown is written, a failure reported in the standard error box and a success noted
 * in the window for a moment.
 */
void wireExportCommand(Display::TBuildScr &plan);

} // namespace Plotwright::App
