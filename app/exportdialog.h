// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "export/formats.h"
#include "generator/building.h"

#include <QFileDialog>
#include <QString>

#include <map>
#include <optional>
#include <span>
#include <string_view>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace Plotwright::App {

class PlanDocument;

/** One filter of the dialog, in the order shown, named as the format table names its format or layout. */
struct FilterRow
{
    Export::Format format;
    std::string_view label;
    /** The name the settings keep for the filter; the format's own name where one filter has the format. */
    std::string_view key;
    Export::PdfLayout layout = Export::PdfLayout::Scale;
};

/**
 * What the Export dialog's rows say: loaded from the user's settings when the dialog opens, saved
 * again when an export is accepted, and turned into the settings of an export.
 */
struct ExportChoices
{
    QString folder;
    QString filterKey;
    /** The scale of each format that takes one; a format not in it gets its row's default. */
    std::map<Export::Format, int> pixelsPerGrid;
    bool roomNumbers = false;
    /** The style of the pictures, drawings and pages, and the tabletops' own. */
    Display::PlanStyle style = Display::PlanStyle::Plan;
    Display::PlanStyle tabletopStyle = Display::PlanStyle::Table;
    /**
     * Whether the grid is drawn, on the pictures, drawings and pages and on the tabletops' pictures; unset, as
     * the style has it. A change of style sets it back to unset.
     */
    std::optional<bool> grid;
    std::optional<bool> tabletopGrid;
    /** How the tabletops' pictures are stored. */
    Export::PictureFormat picture = Export::PictureFormat::Png;
    Export::Paper paper = Export::Paper::A4;
    double marginMm = Export::DefaultMarginMm;
    double overlapMm = Export::DefaultOverlapMm;
    bool marks = true;
    bool windowPortals = false;
    bool vttLights = true;
    Export::Square square = Export::Square::Mm25_6;
    bool everyFloor = false;
    /** The Foundry scene's feet between floors, and the folder its pictures are uploaded to. */
    int floorHeightFt = Export::DefaultFloorHeightFt;
    QString foundryFolder = QString::fromLatin1(Export::DefaultFoundryFolder);
    /** Whom the map is for: not kept, since the dialog follows the map the plan window shows. */
    Display::Audience audience = Display::Audience::GameMaster;

    /** The choices the user's settings keep, with the locale's paper and the table's defaults for the rest. */
    [[nodiscard]] static ExportChoices load();
    void save() const;

    /** The filter the choices name; the first filter for a name no filter has. */
    [[nodiscard]] const FilterRow &filter() const;
    /** The style chosen for @p format: the tabletops keep one of their own. */
    [[nodiscard]] Display::PlanStyle styleFor(Export::Format format) const;
    /** Chooses @p style for @p format (and the formats that share its style); the grid goes back to the style's. */
    void setStyleFor(Export::Format format, Display::PlanStyle style);
    /** The grid chosen for @p format (and the formats that share its style). */
    [[nodiscard]] std::optional<bool> gridFor(Export::Format format) const;
    void setGridFor(Export::Format format, std::optional<bool> shown);
    /** Whether a picture of @p format shows the grid: as chosen, else as its style has it. */
    [[nodiscard]] bool showsGrid(Export::Format format) const;
    /** The scale chosen for @p format, or its row's default. */
    [[nodiscard]] int scaleOf(Export::Format format) const;
    /** The settings of an export through @p row of the level @p level, each taken where the format's row says it
     * applies. */
    [[nodiscard]] Export::ExportSettings settings(const FilterRow &row, int level) const;
};

/** Whether @p format is a virtual tabletop's (Universal VTT, Foundry): its pictures have a style and a store of their
 * own. */
[[nodiscard]] bool isTabletop(Export::Format format);
/** Whether the dialog offers a style, and with it the grid, for @p format. */
[[nodiscard]] bool takesStyle(Export::Format format);

/** What the Export dialog keeps for the rest of the run only; the options window holds it. */
struct ExportSession
{
    /** "Number the rooms" as last chosen in this run; until then it starts as the plan window shows the rooms. */
    std::optional<bool> roomNumbers;
};

/** The filters of the Export dialog, in the order shown. */
[[nodiscard]] std::span<const FilterRow> exportFilters();

/**
 * The Export dialog of the plan window: Qt's own save dialog (the same on every desktop), one
 * filter per format (three for PDF: at scale, on one page and as room sheets), a name made from
 * the title, the seed and the level, and rows for the picture scale, the room numbers, the style,
 * whom the map is for (as the plan window shows it unless changed) and the PDF's paper (the
 * locale's by default), square, overlap, marks and floors, the Foundry scene's floor height and
 * upload folder, each shown where the format's row of
 * the format table says the format takes it. It opens in the folder and on the filter and choices
 * of the last export (an ExportChoices), and remembers them again when accepted.
 */
class ExportDialog final : public QFileDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExportDialog)

public:
    /**
     * The dialog for exporting @p building, whose level @p level is shown for @p audience, over
     * @p parent; opened in the folder of the last export, else in @p planFolder (the folder of the
     * plan's file, empty for a plan never saved), else in the home folder.
     */
    ExportDialog(const Generator::Building &building, int level, QWidget *parent = nullptr,
                 Display::Audience audience = Display::Audience::GameMaster, const QString &planFolder = QString());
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

    /**
     * The name suggested for @p format: "<title>-<seed>[-L<level>].<extension>", the title made safe and its dots
     * made "-"; the level only where the file holds one level, and no seed in a players' file (the
     * seed makes the whole building, secret doors and all).
     */
    [[nodiscard]] QString suggestedName(Export::Format format) const;

    /** Whether remember() keeps the folder of the file chosen. */
    enum class KeepFolder
    {
        No,
        Yes,
    };

    /**
     * Keeps the filter and every row's choice for the next Export, and with @p keepFolder the
     * folder of the file chosen.
     */
    void remember(KeepFolder keepFolder) const;

    /** Whether "Number the rooms" is ticked. */
    [[nodiscard]] bool roomNumbers() const noexcept { return m_choices.roomNumbers; }
    /** Ticks "Number the rooms" or not; it does not outlast the run, so the caller starts it. */
    void setRoomNumbers(bool on);

    /** Keeps the dialog's size for the next Export, then ends it. */
    void done(int result) override;

    /**
     * Gives a name typed without the format's extension that extension, then accepts as usual;
     * settings that cannot be exported (an overlap too large for the paper) are refused in the
     * standard error box and the dialog stays. A format written as several files from a prefix asks
     * before replacing those of them that exist, as Qt asks for a single file.
     */
    void accept() override;

private:
    /** Whether the files the export writes may replace those of them that exist; asks when some do. */
    [[nodiscard]] bool confirmReplacing();

protected:
    /** The first showing opens at the size kept, or large enough for a dozen files and whole column headings. */
    void showEvent(QShowEvent *event) override;

private:
    void addRows();
    void addPictureRows();
    void addPaperRows();
    void addTabletopRows();
    /** Adds the row @p name with the caption @p text and the control @p field under the file list. */
    void addRow(const QString &name, const QString &text, QWidget *field);
    /** Tab goes from the file type through the rows, in the order shown, to the buttons. */
    void orderTabs();
    void fitFileList();
    void filterChanged();
    /** Puts the name suggested for the filter and floors chosen in the name box, unless the user typed one. */
    void suggestName();
    /** Enables the rows that the selected filter's format takes, as its row of the format table says. */
    void enableOptions();
    /** Ticks the grid row as the choices and the style of the format chosen have it. */
    void showGrid();
    /** Says, under the rows, when the picture chosen is larger than the tabletops load. */
    void showSizeWarning();
    [[nodiscard]] const FilterRow &selectedRow() const;

    Generator::Building m_building;
    int m_level;
    ExportChoices m_choices;
    /** The format whose scale the scale row shows. */
    Export::Format m_scaleFormat = Export::Format::Png;
    QSpinBox *m_pixelsPerGrid = nullptr;
    QCheckBox *m_roomNumbers = nullptr;
    QComboBox *m_style = nullptr;
    QCheckBox *m_grid = nullptr;
    QComboBox *m_picture = nullptr;
    /** What the tabletops and the graphics cards will not load; hidden while nothing is. */
    QLabel *m_sizeWarning = nullptr;
    QComboBox *m_audience = nullptr;
    QComboBox *m_paper = nullptr;
    QComboBox *m_square = nullptr;
    QDoubleSpinBox *m_margin = nullptr;
    QDoubleSpinBox *m_overlap = nullptr;
    QCheckBox *m_marks = nullptr;
    QCheckBox *m_windowPortals = nullptr;
    QCheckBox *m_vttLights = nullptr;
    QComboBox *m_floors = nullptr;
    QSpinBox *m_floorHeight = nullptr;
    QLineEdit *m_foundryFolder = nullptr;
    std::map<QWidget *, QLabel *> m_labels;
    QString m_suggested;
    QString m_chosen;
    bool m_sized = false;
};

/**
 * Exports the plan of @p document as its level and audience are shown, through the Export dialog over @p owner:
 * a failure is reported in the standard error box. Returns the note that says what was written; empty when nothing
 * was. "Number the rooms" starts as @p roomNumbersShown until the dialog keeps a choice in @p session.
 */
QString exportShown(const PlanDocument &document, bool roomNumbersShown, QWidget *owner, ExportSession &session);

} // namespace Plotwright::App
