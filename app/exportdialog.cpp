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
/** Followed by the format's name: each format that takes a scale keeps its own. */
const QString PixelsPerGridKey = QStringLiteral("export/pixelsPerGrid/");
const QString RoomNumbersKey = QStringLiteral("export/roomNumbers");
const QString PaperKey = QStringLiteral("export/paper");
const QString OverlapKey = QStringLiteral("export/overlap");
const QString MarksKey = QStringLiteral("export/marks");
const QString StyleKey = QStringLiteral("export/style");
const QString EveryFloorKey = QStringLiteral("export/everyFloor");

/** The largest overlap the box takes; checkSettings() refuses what does not fit the paper chosen. */
constexpr double MaxOverlapMm = 500.0;

// Leaves room in a file name of 255 bytes for the seed, the level and the extension; counted in
// the bytes of the file name, where a character of CJK takes three.
constexpr qsizetype MaxTitleBytes = 150;

QString latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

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
    // Cut at whole characters (never inside a surrogate pair) until the name's bytes fit; no more
    // characters than bytes can fit, so a long title is cut to that first.
    if (safe.size() > MaxTitleBytes) {
        safe.truncate(MaxTitleBytes);
        if (safe.back().isHighSurrogate()) {
            safe.chop(1);
        }
    }
    while (QFile::encodeName(safe).size() > MaxTitleBytes) {
        safe.chop(safe.size() >= 2 && safe.back().isLowSurrogate() && safe.at(safe.size() - 2).isHighSurrogate() ? 2
                                                                                                                 : 1);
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
    ExportDialog dialog(building, plan.shownLevel(), &plan, plan.shownAudience());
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

std::span<const FilterRow> exportFilters()
{
    return Filters;
}

ExportChoices ExportChoices::load()
{
    const QSettings settings;
    ExportChoices choices;
    choices.folder = settings.value(FolderKey).toString();
    choices.filterKey = settings.value(FormatKey).toString();
    for (const Export::FormatInfo &info : Export::formats()) {
        const QVariant scale = settings.value(PixelsPerGridKey + latin1(info.name));
        if (info.scalable() && scale.isValid()) {
            choices.pixelsPerGrid[info.format] =
                std::clamp(scale.toInt(), Export::MinPixelsPerGrid, Export::MaxPixelsPerGrid);
        }
    }
    choices.roomNumbers = settings.value(RoomNumbersKey, false).toBool();
    choices.style = settings.value(StyleKey, 0).toInt() == static_cast<int>(Display::PlanStyle::Ink)
                        ? Display::PlanStyle::Ink
                        : Display::PlanStyle::Plan;
    const Export::Paper local = Export::paperFor(QLocale::system().territory());
    choices.paper = Export::paperNamed(settings.value(PaperKey).toString().toStdString()).value_or(local);
    choices.overlapMm = std::clamp(settings.value(OverlapKey, Export::DefaultOverlapMm).toDouble(), 0.0, MaxOverlapMm);
    choices.marks = settings.value(MarksKey, true).toBool();
    choices.everyFloor = settings.value(EveryFloorKey, false).toBool();
    return choices;
}

void ExportChoices::save() const
{
    QSettings settings;
    // A folder that does not exist (the export then failed) would only send the next dialog home.
    if (QFileInfo(folder).isDir()) {
        settings.setValue(FolderKey, folder);
    }
    settings.setValue(FormatKey, QLatin1String(filter().key));
    for (const auto &[format, scale] : pixelsPerGrid) {
        settings.setValue(PixelsPerGridKey + latin1(Export::formatInfo(format).name), scale);
    }
    settings.setValue(RoomNumbersKey, roomNumbers);
    settings.setValue(StyleKey, static_cast<int>(style));
    settings.setValue(PaperKey, latin1(Export::paperInfo(paper).name));
    settings.setValue(OverlapKey, overlapMm);
    settings.setValue(MarksKey, marks);
    settings.setValue(EveryFloorKey, everyFloor);
}

const FilterRow &ExportChoices::filter() const
{
    for (const FilterRow &row : Filters) {
        if (QLatin1String(row.key) == filterKey) {
            return row;
        }
    }
    return Filters.front();
}

int ExportChoices::scaleOf(Format format) const
{
    const auto found = pixelsPerGrid.find(format);
    return found != pixelsPerGrid.end() ? found->second : Export::formatInfo(format).defaultPixelsPerGrid;
}

Export::ExportSettings ExportChoices::settings(const FilterRow &row, int level) const
{
    const Export::FormatInfo &info = Export::formatInfo(row.format);
    Export::ExportSettings chosen;
    chosen.level = level;
    if (info.scalable()) {
        chosen.pixelsPerGrid = scaleOf(row.format);
    }
    if (info.styled) {
        chosen.style = style;
    }
    if (info.paper) {
        chosen.layout = row.layout;
        chosen.paper = paper;
        chosen.overlapMm = overlapMm;
        chosen.marks = marks;
    }
    chosen.everyLevel = info.levels == Export::Levels::OneOrEvery && everyFloor;
    chosen.roomNumbers = info.roomNumbers && roomNumbers;
    if (info.audience) {
        chosen.audience = audience;
    }
    return chosen;
}

ExportDialog::ExportDialog(const Generator::Building &building, int level, QWidget *parent, Display::Audience audience)
    : QFileDialog(parent, QStringLiteral("Export")), m_building(building), m_level(level),
      m_choices(ExportChoices::load())
{
    m_choices.audience = audience;
    setObjectName(QStringLiteral("ExportDialog"));
    // Qt's own dialog looks and behaves the same on every desktop and takes the rows below it.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setOption(QFileDialog::DontConfirmOverwrite, false);

    QStringList filters;
    for (const FilterRow &row : Filters) {
        filters.append(filterText(row));
    }
    setNameFilters(filters);
    setDirectory(!m_choices.folder.isEmpty() && QFileInfo(m_choices.folder).isDir() ? m_choices.folder
                                                                                    : QDir::homePath());
    addRows();

    selectNameFilter(filterText(m_choices.filter()));
    filterChanged();
    selectFile(m_suggested);

    if (auto *types = findChild<QComboBox *>(QStringLiteral("fileTypeCombo")); types != nullptr) {
        // Both a click and selectNameFilter() change the index; the filter's signal follows clicks only.
        connect(types, &QComboBox::currentIndexChanged, this, &ExportDialog::filterChanged);
        // A combined filter list would hide the PDF layouts' own names: keep the box wide enough.
        types->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    }
    connect(this, &QFileDialog::fileSelected, this, [this](const QString &file) { m_chosen = file; });
}

ExportDialog::~ExportDialog() = default;

/** The rows under the file list, each showing and changing its part of m_choices. */
void ExportDialog::addRows()
{
    auto *grid = qobject_cast<QGridLayout *>(layout());
    auto addRow = [this, grid](const QString &name, const QString &text, QWidget *field) {
        field->setObjectName(name);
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

    m_pixelsPerGrid = new QSpinBox(this);
    m_pixelsPerGrid->setRange(Export::MinPixelsPerGrid, Export::MaxPixelsPerGrid);
    m_pixelsPerGrid->setToolTip(QStringLiteral("The picture scale: pixels per grid cell"));
    m_pixelsPerGrid->setValue(m_choices.scaleOf(m_scaleFormat));
    addRow(QStringLiteral("pixelsPerGrid"), QStringLiteral("Pixels per grid:"), m_pixelsPerGrid);
    connect(m_pixelsPerGrid, &QSpinBox::valueChanged, this,
            [this](int value) { m_choices.pixelsPerGrid[m_scaleFormat] = value; });

    m_roomNumbers = new QCheckBox(QStringLiteral("Number the rooms"), this);
    m_roomNumbers->setChecked(m_choices.roomNumbers);
    m_roomNumbers->setToolTip(
        QStringLiteral("Draw each room's number on the plan of PNG pictures, SVG drawings and PDF pages"));
    addRow(QStringLiteral("roomNumbers"), QStringLiteral("Rooms:"), m_roomNumbers);
    connect(m_roomNumbers, &QCheckBox::toggled, this, [this](bool on) { m_choices.roomNumbers = on; });

    m_style = new QComboBox(this);
    m_style->addItem(QStringLiteral("Plan colours"), static_cast<int>(Display::PlanStyle::Plan));
    m_style->addItem(QStringLiteral("Ink saving, black on white"), static_cast<int>(Display::PlanStyle::Ink));
    m_style->setCurrentIndex(m_style->findData(static_cast<int>(m_choices.style)));
    addRow(QStringLiteral("planStyle"), QStringLiteral("Style:"), m_style);
    connect(m_style, &QComboBox::currentIndexChanged, this,
            [this] { m_choices.style = static_cast<Display::PlanStyle>(m_style->currentData().toInt()); });

    m_audience = new QComboBox(this);
    m_audience->addItem(QStringLiteral("Game master"), static_cast<int>(Display::Audience::GameMaster));
    m_audience->addItem(QStringLiteral("Players"), static_cast<int>(Display::Audience::Players));
    m_audience->setCurrentIndex(m_audience->findData(static_cast<int>(m_choices.audience)));
    m_audience->setToolTip(QStringLiteral("The players' map has no room numbers, no key and no secret doors"));
    addRow(QStringLiteral("audience"), QStringLiteral("For:"), m_audience);
    connect(m_audience, &QComboBox::currentIndexChanged, this, [this] {
        m_choices.audience = static_cast<Display::Audience>(m_audience->currentData().toInt());
        enableOptions();
    });

    m_paper = new QComboBox(this);
    for (const Export::PaperInfo &paper : Export::papers()) {
        m_paper->addItem(paperLabel(paper.paper), latin1(paper.name));
    }
    m_paper->setCurrentIndex(m_paper->findData(latin1(Export::paperInfo(m_choices.paper).name)));
    addRow(QStringLiteral("pdfPaper"), QStringLiteral("Paper:"), m_paper);
    connect(m_paper, &QComboBox::currentIndexChanged, this, [this] {
        m_choices.paper = Export::paperNamed(m_paper->currentData().toString().toStdString()).value_or(m_choices.paper);
    });

    m_overlap = new QDoubleSpinBox(this);
    m_overlap->setRange(0.0, MaxOverlapMm);
    m_overlap->setDecimals(1);
    m_overlap->setSuffix(QStringLiteral(" mm"));
    m_overlap->setValue(m_choices.overlapMm);
    m_overlap->setToolTip(QStringLiteral("How much of its left and upper neighbours each page repeats"));
    addRow(QStringLiteral("pdfOverlap"), QStringLiteral("Overlap:"), m_overlap);
    connect(m_overlap, &QDoubleSpinBox::valueChanged, this, [this](double value) { m_choices.overlapMm = value; });

    m_marks = new QCheckBox(QStringLiteral("Cut lines and registration marks"), this);
    m_marks->setChecked(m_choices.marks);
    addRow(QStringLiteral("pdfMarks"), QStringLiteral("Marks:"), m_marks);
    connect(m_marks, &QCheckBox::toggled, this, [this](bool on) { m_choices.marks = on; });

    m_floors = new QComboBox(this);
    m_floors->addItem(QStringLiteral("This level"), false);
    m_floors->addItem(QStringLiteral("Every floor"), true);
    m_floors->setCurrentIndex(m_choices.everyFloor ? 1 : 0);
    addRow(QStringLiteral("pdfFloors"), QStringLiteral("Floors:"), m_floors);
    connect(m_floors, &QComboBox::currentIndexChanged, this,
            [this] { m_choices.everyFloor = m_floors->currentData().toBool(); });
}

const FilterRow &ExportDialog::selectedRow() const
{
    return rowOf(selectedNameFilter());
}

Format ExportDialog::format() const
{
    return selectedRow().format;
}

Export::ExportSettings ExportDialog::settings() const
{
    return m_choices.settings(selectedRow(), m_level);
}

void ExportDialog::enableOptions()
{
    const FilterRow &row = selectedRow();
    const Export::FormatInfo &info = Export::formatInfo(row.format);
    const bool scalePages = info.paper && row.layout == Export::PdfLayout::Scale;
    // The players' map has no numbers, so the row that asks for them says nothing then.
    const bool forPlayers = info.audience && m_choices.audience == Display::Audience::Players;
    const std::pair<QWidget *, bool> fields[] = {{m_pixelsPerGrid, info.scalable()},
                                                 {m_style, info.styled},
                                                 {m_audience, info.audience},
                                                 {m_roomNumbers, info.roomNumbers && !forPlayers},
                                                 {m_paper, info.paper},
                                                 {m_overlap, scalePages},
                                                 {m_marks, scalePages},
                                                 {m_floors, info.levels == Export::Levels::OneOrEvery}};
    for (const auto &[field, enabled] : fields) {
        field->setEnabled(enabled);
        m_labels.at(field)->setEnabled(enabled);
    }
}

QString ExportDialog::exportPath() const
{
    const QString file = m_chosen.isEmpty() ? selectedFiles().value(0) : m_chosen;
    const Format chosen = format();
    if (Export::formatInfo(chosen).destination != Export::Destination::Prefix) {
        return file;
    }
    const QString extension = QLatin1Char('.') + extensionText(chosen);
    return file.endsWith(extension, Qt::CaseInsensitive) ? file.chopped(extension.size()) : file;
}

QString ExportDialog::suggestedName(Format format) const
{
    QString name = safeTitle(m_building.title()) + QLatin1Char('-') + QString::number(m_building.seed);
    if (Export::formatInfo(format).takesLevel()) {
        name += QStringLiteral("-L") + QString::number(m_level);
    }
    return name + QLatin1Char('.') + extensionText(format);
}

void ExportDialog::remember() const
{
    ExportChoices kept = m_choices;
    const QString file = m_chosen.isEmpty() ? selectedFiles().value(0) : m_chosen;
    kept.folder = file.isEmpty() ? directory().absolutePath() : QFileInfo(file).absolutePath();
    kept.filterKey = QLatin1String(selectedRow().key);
    kept.save();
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
        if (!folder) {
            if (const std::string reason = Export::checkSettings(m_building, format(), settings()); !reason.empty()) {
                Display::showStandardError(this, errorText(reason));
                return;
            }
        }
    }
    QFileDialog::accept();
}

void ExportDialog::filterChanged()
{
    const Format chosen = format();
    // The scale row shows the scale of the format chosen; a format without one leaves it as it was.
    if (Export::formatInfo(chosen).scalable()) {
        m_scaleFormat = chosen;
        m_pixelsPerGrid->setValue(m_choices.scaleOf(chosen));
    }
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
