// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "export/formats.h"
#include "generator/building.h"

#include <QFileDialog>
#include <QString>

#include <map>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

namespace Plotwright::Display {
class TBuildScr;
}

namespace Plotwright::App {

/** The pixels per grid cell that Universal VTT files get until the user picks another scale. */
inline constexpr int DefaultVttPixelsPerGrid = 70;

/**
 * The Export dialog of the plan window: Qt's own save dialog (the same on every desktop), one
 * filter per format (two for PDF: at 25 mm scale and on one page), a name made from the title,
 * the seed and the level, and rows for the picture scale of Universal VTT files, the style of
 * the drawn formats and the PDF's paper (the locale's by default), overlap, marks and floors.
 * It opens in the folder and on the filter and choices of the last export, and remembers them
 * again when accepted.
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

    /** The settings to export with: the level shown, and what the rows say where the format takes it. */
    [[nodiscard]] Export::ExportSettings settings() const;

    /**
     * Where the exporter writes: the file chosen, or for a format that writes one file per
     * floor, the chosen name without its extension (the prefix of the floors' file names).
     */
    [[nodiscard]] QString exportPath() const;

    /** The name suggested for @p format: "<title>-<seed>[-L<level>].<extension>", the title made safe. */
    [[nodiscard]] QString suggestedName(Export::Format format) const;

    /** Keeps the folder, the filter and every row's choice for the next Export. */
    void remember() const;

    /** Gives a name typed without the format's extension that extension, then accepts as usual. */
    void accept() override;

private:
    void filterChanged();
    /** Enables the rows that the selected filter uses. */
    void enableOptions();

    Generator::Building m_building;
    int m_level;
    QSpinBox *m_pixelsPerGrid = nullptr;
    QCheckBox *m_roomNumbers = nullptr;
    QComboBox *m_style = nullptr;
    QComboBox *m_paper = nullptr;
    QDoubleSpinBox *m_overlap = nullptr;
    QCheckBox *m_marks = nullptr;
    QComboBox *m_floors = nullptr;
    std::map<QWidget *, QLabel *> m_labels;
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
