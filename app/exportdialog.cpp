// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "exportdialog.h"

#include "display/buildscr.h"
#include "display/errorbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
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
};

constexpr std::array<FilterRow, 5> Filters{{
    {Format::Png, "PNG picture of this level"},
    {Format::Svg, "SVG drawing of this level"},
    {Format::Uvtt, "Universal VTT, every floor"},
    {Format::Json, "Building data"},
    {Format::Text, "Text plan"},
}};

const QString FolderKey = QStringLiteral("export/folder");
const QString FormatKey = QStringLiteral("export/format");
const QString PixelsPerGridKey = QStringLiteral("export/pixelsPerGrid");
const QString RoomNumbersKey = QStringLiteral("export/roomNumbers");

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

QString filterFor(Format format)
{
    for (const FilterRow &row : Filters) {
        if (row.format == format) {
            return filterText(row);
        }
    }
    return filterText(Filters.front());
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

/** Shows the busy cursor while it lives. */
class BusyCursor
{
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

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
        const BusyCursor busy;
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

    Format format = Filters.front().format;
    const std::string remembered = settings.value(FormatKey).toString().toStdString();
    for (const FilterRow &row : Filters) {
        if (Export::formatInfo(row.format).name == remembered) {
            format = row.format;
        }
    }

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
    m_roomNumbers->setToolTip(QStringLiteral("Draw each room's number on the plan of PNG pictures and SVG drawings"));
    if (auto *grid = qobject_cast<QGridLayout *>(layout()); grid != nullptr) {
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(m_pixelsPerGrid, row, 1, Qt::AlignLeft);
        grid->addWidget(m_roomNumbers, row + 1, 1, Qt::AlignLeft);
    }

    selectNameFilter(filterFor(format));
    m_pixelsPerGrid->setEnabled(takesScale(format));
    m_roomNumbers->setEnabled(Export::drawsRoomNumbers(format));
    label->setEnabled(takesScale(format));
    m_suggested = suggestedName(format);
    selectFile(m_suggested);

    if (auto *types = findChild<QComboBox *>(QStringLiteral("fileTypeCombo")); types != nullptr) {
        // Both a click and selectNameFilter() change the index; the filter's signal follows clicks only.
        connect(types, &QComboBox::currentIndexChanged, this, [this, label] {
            label->setEnabled(takesScale(this->format()));
            filterChanged();
        });
    }
    connect(this, &QFileDialog::fileSelected, this, [this](const QString &file) { m_chosen = file; });
}

ExportDialog::~ExportDialog() = default;

Format ExportDialog::format() const
{
    const QString selected = selectedNameFilter();
    for (const FilterRow &row : Filters) {
        if (filterText(row) == selected) {
            return row.format;
        }
    }
    return Filters.front().format;
}

Export::ExportSettings ExportDialog::settings() const
{
    const Format chosen = format();
    return {m_level, takesScale(chosen) ? m_pixelsPerGrid->value() : Export::DefaultPixelsPerGrid,
            Export::drawsRoomNumbers(chosen) && m_roomNumbers->isChecked()};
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
    const std::string_view name = Export::formatInfo(format()).name;
    settings.setValue(FormatKey, QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    settings.setValue(PixelsPerGridKey, m_pixelsPerGrid->value());
    settings.setValue(RoomNumbersKey, m_roomNumbers->isChecked());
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
    m_roomNumbers->setEnabled(Export::drawsRoomNumbers(chosen));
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
