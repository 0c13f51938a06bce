// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "exportdialog.h"

#include "display/buildscr.h"
#include "display/busycursor.h"
#include "display/errorbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>

#include <algorithm>
#include <array>
#include <exception>

namespace Plotwright::App {

using Export::Format;

namespace {

/** One filter of the dialog, in the order shown. */
struct FilterRow
{
    Format format;
    const char *label;
    /** The name the settings keep for the filter; the format's own name where one filter has the format. */
    const char *key;
    Export::PdfLayout layout = Export::PdfLayout::Scale;
};

constexpr std::array<FilterRow, 7> Filters{{
    {Format::Png, "PNG picture of this level", "png"},
    {Format::Svg, "SVG drawing of this level", "svg"},
    {Format::Uvtt, "Universal VTT, every floor", "uvtt"},
    {Format::Pdf, "PDF, 25 mm scale", "pdf-scale", Export::PdfLayout::Scale},
    {Format::Pdf, "PDF, one page", "pdf-fit", Export::PdfLayout::Fit},
    {Format::Json, "Building data", "json"},
    {Format::Text, "Text plan", "text"},
}};

const QString FolderKey = QStringLiteral("export/folder");
const QString FormatKey = QStringLiteral("export/format");
const QString PixelsPerGridKey = QStringLiteral("export/pixelsPerGrid");
const QString RoomNumbersKey = QStringLiteral("export/roomNumbers");
const QString PaperKey = QStringLiteral("export/paper");
const QString OverlapKey = QStringLiteral("export/overlap");
const QString MarksKey = QStringLiteral("export/marks");
const QString StyleKey = QStringLiteral("export/style");
const QString EveryFloorKey = QStringLiteral("export/everyFloor");

/** The largest overlap offered: under half the usable width of the narrowest paper with the default margin. */
constexpr double MaxOverlapMm = 50.0;

// Leaves room in a file name of 255 bytes for the seed, the level and the extension.
constexpr int MaxTitleLength = 100;

QString extensionText(Format format)
{
    const std::string_view extension = Export::formatInfo(format).extension;
    return QString::fromLatin1(extension.data(), static_cast<qsizetype>(extension.size()));
}

QString filterText(const FilterRow &row)
{
    return QString::fromLatin1(row.label) + QStringLiteral(" (*.") + extensionText(row.format) + QLatin1Char(')');
}

/** The row of the filter shown as @p text; the first row for any other text. */
const FilterRow &rowOf(const QString &text)
{
    for (const FilterRow &row : Filters) {
        if (filterText(row) == text) {
            return row;
        }
    }
    return Filters.front();
}

/**
 * The picture scale is offered for Universal VTT only: a PNG keeps the plan's own 16 pixels per
 * cell, so that it is the picture the window shows.
 */
bool takesScale(Format format)
{
    return format == Format::Uvtt;
}

/** Whether @p format writes the file it is given, rather than files named from it as a prefix. */
bool writesTheNameGiven(const Generator::Building &building, Format format)
{
    const std::string probe = "x";
    return Export::exportPaths(building, format, probe) == std::vector<std::string>{probe};
}

/** Whether @p format is drawn, and so takes the style. */
bool takesStyle(Format format)
{
    return Export::formatInfo(format).styled;
}

QString paperLabel(Export::Paper paper)
{
    switch (paper) {
    case Export::Paper::A4:
        return QStringLiteral("A4");
    case Export::Paper::Letter:
        return QStringLiteral("Letter");
    case Export::Paper::Legal:
        return QStringLiteral("Legal");
    case Export::Paper::A3:
        return QStringLiteral("A3");
    case Export::Paper::Tabloid:
        return QStringLiteral("Tabloid");
    }
    return {};
}

QString latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

/** @p name without the extension of any format it ends with. */
QString withoutExportExtension(const QString &name)
{
    for (const FilterRow &row : Filters) {
        const QString extension = QLatin1Char('.') + extensionText(row.format);
        if (name.endsWith(extension, Qt::CaseInsensitive)) {
            return name.chopped(extension.size());
        }
    }
    return name;
}

/** The title as part of a file name: no folder separators or control characters, not hidden. */
QString safeTitle(const std::string &title)
{
    QString safe = QString::fromStdString(title).trimmed();
    for (QChar &c : safe) {
        if (c == QLatin1Char('/') || c.category() == QChar::Other_Control) {
            c = QLatin1Char('_');
        }
    }
    if (safe.startsWith(QLatin1Char('.'))) {
        safe[0] = QLatin1Char('_');
    }
    if (safe.size() > MaxTitleLength) {
        safe.truncate(MaxTitleLength);
        if (safe.back().isHighSurrogate()) {
            safe.chop(1);
        }
    }
    return safe.isEmpty() ? QStringLiteral("building") : safe;
}

/** The library's message as a sentence for the error box. */
QString errorText(const std::string &error)
{
    QString text = QFile::decodeName(QByteArray::fromStdString(error));
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
    }
    return text;
}

void exportShown(Display::TBuildScr &plan)
{
    const Generator::Building building = plan.building();
    if (building.floorCount() == 0) {
        return;
    }
    ExportDialog dialog(building, plan.shownLevel(), &plan);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    dialog.remember();

    const Format format = dialog.format();
    const std::string path = QFile::encodeName(dialog.exportPath()).toStdString();
    std::string error;
    bool written = false;
    try {
        const Display::BusyCursor busy;
        written = Export::exportBuilding(building, format, dialog.settings(), path, error);
    } catch (const std::exception &failure) {
        error = "cannot write " + path + ": " + failure.what();
    }
    if (!written) {
        Display::showStandardError(&plan, errorText(error));
        return;
    }

    const std::vector<std::string> files = Export::exportPaths(building, format, path);
    auto nameOf = [](const std::string &file) {
        return QFileInfo(QFile::decodeName(QByteArray::fromStdString(file))).fileName();
    };
    QString note = QStringLiteral("Exported ") + nameOf(files.front());
    if (files.size() > 1) {
        note = QStringLiteral("Exported %1 files, %2 to %3")
                   .arg(files.size())
                   .arg(nameOf(files.front()), nameOf(files.back()));
    }
    plan.showNote(note);
}

} // namespace

ExportDialog::ExportDialog(const Generator::Building &building, int level, QWidget *parent)
    : QFileDialog(parent, QStringLiteral("Export")), m_building(building), m_level(level)
{
    setObjectName(QStringLiteral("ExportDialog"));
    // Qt's own dialog looks and behaves the same on every desktop and takes the scale row.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setOption(QFileDialog::DontConfirmOverwrite, false);

    QStringList filters;
    for (const FilterRow &row : Filters) {
        filters.append(filterText(row));
    }
    setNameFilters(filters);

    const QSettings settings;
    const QString folder = settings.value(FolderKey).toString();
    setDirectory(!folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath());

    const FilterRow *remembered = &Filters.front();
    const QString rememberedKey = settings.value(FormatKey).toString();
    for (const FilterRow &row : Filters) {
        if (QLatin1String(row.key) == rememberedKey) {
            remembered = &row;
        }
    }
    const Format format = remembered->format;

    m_pixelsPerGrid = new QSpinBox(this);
    m_pixelsPerGrid->setObjectName(QStringLiteral("pixelsPerGrid"));
    m_pixelsPerGrid->setRange(Export::MinPixelsPerGrid, Export::MaxPixelsPerGrid);
    m_pixelsPerGrid->setValue(std::clamp(settings.value(PixelsPerGridKey, DefaultVttPixelsPerGrid).toInt(),
                                         Export::MinPixelsPerGrid, Export::MaxPixelsPerGrid));
    m_pixelsPerGrid->setToolTip(QStringLiteral("The picture scale of Universal VTT files: pixels per grid cell"));
    auto *label = new QLabel(QStringLiteral("Pixels per grid:"), this);
    label->setObjectName(QStringLiteral("pixelsPerGridLabel"));
    label->setBuddy(m_pixelsPerGrid);
    m_roomNumbers = new QCheckBox(QStringLiteral("Number the rooms"), this);
    m_roomNumbers->setObjectName(QStringLiteral("roomNumbers"));
    m_roomNumbers->setChecked(settings.value(RoomNumbersKey, false).toBool());
    m_roomNumbers->setToolTip(
        QStringLiteral("Draw each room's number on the plan of PNG pictures, SVG drawings and PDF pages"));
    auto *grid = qobject_cast<QGridLayout *>(layout());
    auto addRow = [this, grid](const QString &name, const QString &text, QWidget *field) {
        auto *caption = new QLabel(text, this);
        caption->setObjectName(name + QStringLiteral("Label"));
        caption->setBuddy(field);
        if (grid != nullptr) {
            const int row = grid->rowCount();
            grid->addWidget(caption, row, 0);
            grid->addWidget(field, row, 1, Qt::AlignLeft);
        }
        m_labels[field] = caption;
    };
    if (grid != nullptr) {
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(m_pixelsPerGrid, row, 1, Qt::AlignLeft);
    }
    addRow(QStringLiteral("roomNumbers"), QStringLiteral("Rooms:"), m_roomNumbers);

    m_style = new QComboBox(this);
    m_style->setObjectName(QStringLiteral("planStyle"));
    m_style->addItem(QStringLiteral("Plan colours"), static_cast<int>(Display::PlanStyle::Plan));
    m_style->addItem(QStringLiteral("Ink saving, black on white"), static_cast<int>(Display::PlanStyle::Ink));
    m_style->setCurrentIndex(m_style->findData(settings.value(StyleKey, 0).toInt()) < 0
                                 ? 0
                                 : m_style->findData(settings.value(StyleKey, 0).toInt()));
    addRow(QStringLiteral("planStyle"), QStringLiteral("Style:"), m_style);

    m_paper = new QComboBox(this);
    m_paper->setObjectName(QStringLiteral("pdfPaper"));
    for (const Export::PaperInfo &paper : Export::papers()) {
        m_paper->addItem(paperLabel(paper.paper), latin1(paper.name));
    }
    const QString localPaper = latin1(Export::paperInfo(Export::paperFor(QLocale::system().territory())).name);
    const int paperIndex = m_paper->findData(settings.value(PaperKey, localPaper).toString());
    m_paper->setCurrentIndex(paperIndex < 0 ? m_paper->findData(localPaper) : paperIndex);
    addRow(QStringLiteral("pdfPaper"), QStringLiteral("Paper:"), m_paper);

    m_overlap = new QDoubleSpinBox(this);
    m_overlap->setObjectName(QStringLiteral("pdfOverlap"));
    m_overlap->setRange(0.0, MaxOverlapMm);
    m_overlap->setDecimals(1);
    m_overlap->setSuffix(QStringLiteral(" mm"));
    m_overlap->setValue(std::clamp(settings.value(OverlapKey, Export::DefaultOverlapMm).toDouble(), 0.0, MaxOverlapMm));
    m_overlap->setToolTip(QStringLiteral("How much of its left and upper neighbours each page repeats"));
    addRow(QStringLiteral("pdfOverlap"), QStringLiteral("Overlap:"), m_overlap);

    m_marks = new QCheckBox(QStringLiteral("Cut lines and registration marks"), this);
    m_marks->setObjectName(QStringLiteral("pdfMarks"));
    m_marks->setChecked(settings.value(MarksKey, true).toBool());
    addRow(QStringLiteral("pdfMarks"), QStringLiteral("Marks:"), m_marks);

    m_floors = new QComboBox(this);
    m_floors->setObjectName(QStringLiteral("pdfFloors"));
    m_floors->addItem(QStringLiteral("This level"), false);
    m_floors->addItem(QStringLiteral("Every floor"), true);
    m_floors->setCurrentIndex(settings.value(EveryFloorKey, false).toBool() ? 1 : 0);
    addRow(QStringLiteral("pdfFloors"), QStringLiteral("Floors:"), m_floors);

    selectNameFilter(filterText(*remembered));
    m_pixelsPerGrid->setEnabled(takesScale(format));
    label->setEnabled(takesScale(format));
    enableOptions();
    m_suggested = suggestedName(format);
    selectFile(m_suggested);

    if (auto *types = findChild<QComboBox *>(QStringLiteral("fileTypeCombo")); types != nullptr) {
        // Both a click and selectNameFilter() change the index; the filter's signal follows clicks only.
        connect(types, &QComboBox::currentIndexChanged, this, [this, label] {
            label->setEnabled(takesScale(this->format()));
            filterChanged();
        });
        // A combined filter list would hide the PDF layouts' own names: keep the box wide enough.
        types->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    }
    connect(this, &QFileDialog::fileSelected, this, [this](const QString &file) { m_chosen = file; });
}

ExportDialog::~ExportDialog() = default;

Format ExportDialog::format() const
{
    return rowOf(selectedNameFilter()).format;
}

Export::ExportSettings ExportDialog::settings() const
{
    const FilterRow &row = rowOf(selectedNameFilter());
    Export::ExportSettings chosen;
    chosen.level = m_level;
    chosen.pixelsPerGrid = takesScale(row.format) ? m_pixelsPerGrid->value() : Export::DefaultPixelsPerGrid;
    if (takesStyle(row.format)) {
        chosen.style = static_cast<Display::PlanStyle>(m_style->currentData().toInt());
    }
    if (row.format == Format::Pdf) {
        chosen.layout = row.layout;
        chosen.paper = Export::paperNamed(m_paper->currentData().toString().toStdString()).value_or(Export::Paper::A4);
        chosen.overlapMm = m_overlap->value();
        chosen.marks = m_marks->isChecked();
        chosen.everyLevel = m_floors->currentData().toBool();
    }
    chosen.roomNumbers = Export::drawsRoomNumbers(row.format) && m_roomNumbers->isChecked();
    return chosen;
}

void ExportDialog::enableOptions()
{
    const FilterRow &row = rowOf(selectedNameFilter());
    const bool pdf = row.format == Format::Pdf;
    const bool scale = pdf && row.layout == Export::PdfLayout::Scale;
    const std::pair<QWidget *, bool> fields[] = {{m_style, takesStyle(row.format)},
                                                 {m_roomNumbers, Export::drawsRoomNumbers(row.format)},
                                                 {m_paper, pdf},
                                                 {m_overlap, scale},
                                                 {m_marks, scale},
                                                 {m_floors, pdf}};
    for (const auto &[field, enabled] : fields) {
        field->setEnabled(enabled);
        m_labels.at(field)->setEnabled(enabled);
    }
}

QString ExportDialog::exportPath() const
{
    const QString file = m_chosen.isEmpty() ? selectedFiles().value(0) : m_chosen;
    const Format chosen = format();
    if (writesTheNameGiven(m_building, chosen)) {
        return file;
    }
    const QString extension = QLatin1Char('.') + extensionText(chosen);
    return file.endsWith(extension, Qt::CaseInsensitive) ? file.chopped(extension.size()) : file;
}

QString ExportDialog::suggestedName(Format format) const
{
    QString name = safeTitle(m_building.title()) + QLatin1Char('-') + QString::number(m_building.seed);
    if (!Export::formatInfo(format).everyFloor) {
        name += QStringLiteral("-L") + QString::number(m_level);
    }
    return name + QLatin1Char('.') + extensionText(format);
}

void ExportDialog::remember() const
{
    QSettings settings;
    const QString file = m_chosen.isEmpty() ? selectedFiles().value(0) : m_chosen;
    const QString folder = file.isEmpty() ? directory().absolutePath() : QFileInfo(file).absolutePath();
    // A folder that does not exist (the export then failed) would only send the next dialog home.
    if (QFileInfo(folder).isDir()) {
        settings.setValue(FolderKey, folder);
    }
    settings.setValue(FormatKey, QLatin1String(rowOf(selectedNameFilter()).key));
    settings.setValue(PixelsPerGridKey, m_pixelsPerGrid->value());
    settings.setValue(RoomNumbersKey, m_roomNumbers->isChecked());
    settings.setValue(StyleKey, m_style->currentData().toInt());
    settings.setValue(PaperKey, m_paper->currentData().toString());
    settings.setValue(OverlapKey, m_overlap->value());
    settings.setValue(MarksKey, m_marks->isChecked());
    settings.setValue(EveryFloorKey, m_floors->currentData().toBool());
}

void ExportDialog::accept()
{
    if (auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")); edit != nullptr) {
        const QString typed = edit->text();
        const QString extension = QLatin1Char('.') + extensionText(format());
        // A folder's name is left alone: accepting it opens the folder. Several quoted names are Qt's.
        const bool folder = typed.endsWith(QLatin1Char('/')) || QFileInfo(QDir(directory()).filePath(typed)).isDir();
        if (!typed.isEmpty() && !typed.contains(QLatin1Char('"')) && !folder &&
            !typed.endsWith(extension, Qt::CaseInsensitive)) {
            edit->setText(typed + extension);
        }
    }
    QFileDialog::accept();
}

void ExportDialog::filterChanged()
{
    const Format chosen = format();
    m_pixelsPerGrid->setEnabled(takesScale(chosen));
    enableOptions();
    const QString next = suggestedName(chosen);
    if (auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")); edit != nullptr) {
        const QString typed = edit->text();
        const QString base = withoutExportExtension(typed);
        // The suggestion follows the filter whole (a level only for one-level formats); a name
        // of the user's own keeps its stem and takes the new extension.
        if (base == withoutExportExtension(m_suggested)) {
            edit->setText(next);
        } else if (!typed.isEmpty()) {
            edit->setText(base + QLatin1Char('.') + extensionText(chosen));
        }
    }
    m_suggested = next;
}

void wireExportCommand(Display::TBuildScr &plan)
{
    Display::TBuildScr *window = &plan;
    QObject::connect(window, &Display::TBuildScr::exportRequested, window, [window] { exportShown(*window); });
}

} // namespace Plotwright::App
