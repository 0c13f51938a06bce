// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "exportdialog.h"

#include "app/document/plandocument.h"
#include "app/exportdialogparts.h"
#include "app/filenames.h"
#include "app/viewsettings.h"
#include "widgets/busycursor.h"
#include "widgets/errorbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QMimeType>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeView>

#include <algorithm>
#include <array>
#include <exception>
#include <vector>

namespace Plotwright::App {

using Export::Format;
using ExportDialogParts::latin1;
using ExportDialogParts::MaxMarginMm;
using ExportDialogParts::MaxOverlapMm;

namespace {

/** The files the list shows at least when the dialog first opens. */
constexpr int MinFilesShown = 12;

QString extensionText(Format format)
{
    const std::string_view extension = Export::formatInfo(format).extension;
    return QString::fromLatin1(extension.data(), static_cast<qsizetype>(extension.size()));
}

QString filterText(const FilterRow &row)
{
    return QString::fromUtf8(row.label.data(), static_cast<qsizetype>(row.label.size())) + QStringLiteral(" (*.") +
           extensionText(row.format) + QLatin1Char(')');
}

/** The row of the filter shown as @p text; the first row for any other text. */
const FilterRow &rowOf(const QString &text)
{
    for (const FilterRow &row : exportFilters()) {
        if (filterText(row) == text) {
            return row;
        }
    }
    return exportFilters().front();
}

QString paperLabel(Export::Paper paper)
{
    const std::string_view label = Export::paperInfo(paper).label;
    return QString::fromLatin1(label.data(), static_cast<qsizetype>(label.size()));
}

/** @p name without the extension of any format it ends with. */
QString withoutExportExtension(const QString &name)
{
    for (const FilterRow &row : exportFilters()) {
        const QString extension = QLatin1Char('.') + extensionText(row.format);
        if (name.endsWith(extension, Qt::CaseInsensitive)) {
            return name.chopped(extension.size());
        }
    }
    return name;
}

/** Whether @p folder is a folder whose entries can be listed. */
bool listableFolder(const QString &folder)
{
    const QFileInfo info(folder);
    return !folder.isEmpty() && info.isDir() && info.isReadable() && info.isExecutable();
}

/**
 * Icons and type names for the file list, worked out from the names alone: no file is opened,
 * so a special file cannot block the list.
 */
class ExtensionIconProvider final : public QFileIconProvider
{
public:
    /** The one provider; it outlives every dialog, whose file list asks it from a thread of its own. */
    static ExtensionIconProvider &instance()
    {
        static ExtensionIconProvider provider;
        return provider;
    }

    QIcon icon(const QFileInfo &info) const override
    {
        if (!info.isFile()) {
            return QFileIconProvider::icon(info);
        }
        const QIcon themed = QIcon::fromTheme(mimeTypeOf(info).iconName());
        return themed.isNull() ? QFileIconProvider::icon(IconType::File) : themed;
    }
    using QFileIconProvider::icon;

    QString type(const QFileInfo &info) const override
    {
        if (!info.isFile()) {
            return QFileIconProvider::type(info);
        }
        const QMimeType mime = mimeTypeOf(info);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    ExtensionIconProvider() = default;

    QMimeType mimeTypeOf(const QFileInfo &info) const
    {
        return m_types.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    }

    QMimeDatabase m_types;
};

} // namespace

ExportDialog::ExportDialog(const Generator::Building &building, int level, QWidget *parent, Display::Audience audience,
                           const QString &planFolder)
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
    for (const FilterRow &row : exportFilters()) {
        filters.append(filterText(row));
    }
    setNameFilters(filters);
    // Qt's own icons and types would open every file of the folder to sniff its contents, and
    // one that never ends (a FIFO with no writer, /proc/kmsg) would hang the dialog for good.
    setIconProvider(&ExtensionIconProvider::instance());
    // Until an export has been written somewhere, the files go beside the plan's own file.
    if (listableFolder(m_choices.folder)) {
        setDirectory(m_choices.folder);
    } else {
        setDirectory(listableFolder(planFolder) ? planFolder : QDir::homePath());
    }
    addRows();
    orderTabs();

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

void ExportDialog::addRow(const QString &name, const QString &text, QWidget *field)
{
    field->setObjectName(name);
    auto *caption = new QLabel(text, this);
    caption->setObjectName(name + QStringLiteral("Label"));
    caption->setBuddy(field);
    if (auto *grid = qobject_cast<QGridLayout *>(layout()); grid != nullptr) {
        const int row = grid->rowCount();
        grid->addWidget(caption, row, 0);
        grid->addWidget(field, row, 1, Qt::AlignLeft);
    }
    m_labels[field] = caption;
}

/** The rows under the file list, each showing and changing its part of m_choices. */
void ExportDialog::addRows()
{
    addPictureRows();
    addPaperRows();
    addTabletopRows();
}

void ExportDialog::addPictureRows()
{
    m_sizeWarning = new QLabel(this);
    m_sizeWarning->setWordWrap(true);
    m_sizeWarning->setForegroundRole(QPalette::Highlight);
    addRow(QStringLiteral("sizeWarning"), QStringLiteral("Size:"), m_sizeWarning);
    m_sizeWarning->hide();
    m_labels.at(m_sizeWarning)->hide();

    m_pixelsPerGrid = new QSpinBox(this);
    m_pixelsPerGrid->setRange(Export::MinPixelsPerGrid, Export::MaxPixelsPerGrid);
    m_pixelsPerGrid->setToolTip(QStringLiteral("The picture scale: pixels per grid cell"));
    m_pixelsPerGrid->setValue(m_choices.scaleOf(m_scaleFormat));
    addRow(QStringLiteral("pixelsPerGrid"), QStringLiteral("Pixels per grid:"), m_pixelsPerGrid);
    connect(m_pixelsPerGrid, &QSpinBox::valueChanged, this, [this](int value) {
        m_choices.pixelsPerGrid[m_scaleFormat] = value;
        showSizeWarning();
    });

    m_roomNumbers = new QCheckBox(QStringLiteral("Number the rooms"), this);
    m_roomNumbers->setChecked(m_choices.roomNumbers);
    m_roomNumbers->setToolTip(
        QStringLiteral("Draw each room's number on the plan of PNG pictures, SVG drawings and PDF pages"));
    addRow(QStringLiteral("roomNumbers"), QStringLiteral("Rooms:"), m_roomNumbers);
    connect(m_roomNumbers, &QCheckBox::toggled, this, [this](bool on) { m_choices.roomNumbers = on; });

    m_style = new QComboBox(this);
    m_style->addItem(QStringLiteral("Plan colours"), static_cast<int>(Display::PlanStyle::Plan));
    m_style->addItem(QStringLiteral("Ink saving, black on white"), static_cast<int>(Display::PlanStyle::Ink));
    m_style->addItem(QStringLiteral("Table: drawn floors, walls and furniture"),
                     static_cast<int>(Display::PlanStyle::Table));
    m_style->setCurrentIndex(m_style->findData(static_cast<int>(m_choices.style)));
    addRow(QStringLiteral("planStyle"), QStringLiteral("Style:"), m_style);
    connect(m_style, &QComboBox::currentIndexChanged, this, [this] {
        m_choices.setStyleFor(selectedRow().format, static_cast<Display::PlanStyle>(m_style->currentData().toInt()));
        showGrid();
    });

    m_grid = new QCheckBox(QStringLiteral("Lines along the square edges"), this);
    m_grid->setToolTip(QStringLiteral("Virtual tabletops draw a grid of their own: the table style leaves it off"));
    addRow(QStringLiteral("planGrid"), QStringLiteral("Grid:"), m_grid);
    connect(m_grid, &QCheckBox::toggled, this, [this](bool on) { m_choices.setGridFor(selectedRow().format, on); });

    m_picture = new QComboBox(this);
    m_picture->addItem(QStringLiteral("PNG"), static_cast<int>(Export::PictureFormat::Png));
    m_picture->addItem(QStringLiteral("WebP, smaller"), static_cast<int>(Export::PictureFormat::Webp));
    m_picture->setToolTip(QStringLiteral("How the pictures inside the tabletop file are stored"));
    m_picture->setCurrentIndex(m_picture->findData(static_cast<int>(m_choices.picture)));
    addRow(QStringLiteral("vttPicture"), QStringLiteral("Pictures:"), m_picture);
    connect(m_picture, &QComboBox::currentIndexChanged, this,
            [this] { m_choices.picture = static_cast<Export::PictureFormat>(m_picture->currentData().toInt()); });

    m_audience = new QComboBox(this);
    m_audience->addItem(QStringLiteral("Game master"), static_cast<int>(Display::Audience::GameMaster));
    m_audience->addItem(QStringLiteral("Players"), static_cast<int>(Display::Audience::Players));
    m_audience->setCurrentIndex(m_audience->findData(static_cast<int>(m_choices.audience)));
    m_audience->setToolTip(QStringLiteral("The players' map has no room numbers, no key and no secret doors"));
    addRow(QStringLiteral("audience"), QStringLiteral("For:"), m_audience);
    connect(m_audience, &QComboBox::currentIndexChanged, this, [this] {
        m_choices.audience = static_cast<Display::Audience>(m_audience->currentData().toInt());
        enableOptions();
        // The players' files carry no seed: the name follows whom the map is for.
        suggestName();
    });
}

void ExportDialog::addPaperRows()
{
    m_paper = new QComboBox(this);
    for (const Export::PaperInfo &paper : Export::papers()) {
        m_paper->addItem(paperLabel(paper.paper), latin1(paper.name));
    }
    m_paper->setCurrentIndex(m_paper->findData(latin1(Export::paperInfo(m_choices.paper).name)));
    addRow(QStringLiteral("pdfPaper"), QStringLiteral("Paper:"), m_paper);
    connect(m_paper, &QComboBox::currentIndexChanged, this, [this] {
        m_choices.paper = Export::paperNamed(m_paper->currentData().toString().toStdString()).value_or(m_choices.paper);
    });

    m_margin = new QDoubleSpinBox(this);
    m_margin->setRange(0.0, MaxMarginMm);
    m_margin->setDecimals(1);
    m_margin->setSuffix(QStringLiteral(" mm"));
    m_margin->setValue(m_choices.marginMm);
    m_margin->setToolTip(
        QStringLiteral("How much of the paper's edge is left blank, for printers that cannot print there"));
    addRow(QStringLiteral("pdfMargin"), QStringLiteral("Margin:"), m_margin);
    connect(m_margin, &QDoubleSpinBox::valueChanged, this, [this](double value) { m_choices.marginMm = value; });

    m_overlap = new QDoubleSpinBox(this);
    m_overlap->setRange(0.0, MaxOverlapMm);
    m_overlap->setDecimals(1);
    m_overlap->setSuffix(QStringLiteral(" mm"));
    m_overlap->setValue(m_choices.overlapMm);
    m_overlap->setToolTip(QStringLiteral("How much of its left and upper neighbours each page repeats"));
    addRow(QStringLiteral("pdfOverlap"), QStringLiteral("Overlap:"), m_overlap);
    connect(m_overlap, &QDoubleSpinBox::valueChanged, this, [this](double value) { m_choices.overlapMm = value; });

    m_square = new QComboBox(this);
    const std::pair<Export::Square, QString> squares[] = {
        {Export::Square::Mm25_6, QStringLiteral("25.6 mm, for 25 mm miniatures")},
        {Export::Square::Inch, QStringLiteral("1 inch, as battle mats and most bases")},
        {Export::Square::Mm25, QStringLiteral("25 mm")},
    };
    for (const auto &[square, text] : squares) {
        m_square->addItem(text, latin1(Export::squareInfo(square).name));
    }
    m_square->setCurrentIndex(m_square->findData(latin1(Export::squareInfo(m_choices.square).name)));
    m_square->setToolTip(QStringLiteral("The size of a grid square on paper"));
    addRow(QStringLiteral("pdfSquare"), QStringLiteral("Square:"), m_square);
    connect(m_square, &QComboBox::currentIndexChanged, this, [this] {
        m_choices.square =
            Export::squareNamed(m_square->currentData().toString().toStdString()).value_or(m_choices.square);
    });

    m_marks = new QCheckBox(QStringLiteral("Cut lines and registration marks"), this);
    m_marks->setChecked(m_choices.marks);
    addRow(QStringLiteral("pdfMarks"), QStringLiteral("Marks:"), m_marks);
    connect(m_marks, &QCheckBox::toggled, this, [this](bool on) { m_choices.marks = on; });
}

void ExportDialog::addTabletopRows()
{
    m_windowPortals = new QCheckBox(QStringLiteral("Windows as open portals that sight passes"), this);
    m_windowPortals->setChecked(m_choices.windowPortals);
    m_windowPortals->setToolTip(
        QStringLiteral("Off, a furnished building's windows stay wall, which every tabletop reads alike"));
    addRow(QStringLiteral("vttWindows"), QStringLiteral("Windows:"), m_windowPortals);
    connect(m_windowPortals, &QCheckBox::toggled, this, [this](bool on) { m_choices.windowPortals = on; });

    m_vttLights = new QCheckBox(QStringLiteral("Hearths, ovens, braziers, candles and sconces as light sources"), this);
    m_vttLights->setChecked(m_choices.vttLights);
    m_vttLights->setToolTip(QStringLiteral("Off, the tabletop gets no lights and the game master places them"));
    addRow(QStringLiteral("vttLights"), QStringLiteral("Lights:"), m_vttLights);
    connect(m_vttLights, &QCheckBox::toggled, this, [this](bool on) { m_choices.vttLights = on; });

    m_floors = new QComboBox(this);
    m_floors->addItem(QStringLiteral("This level"), false);
    m_floors->addItem(QStringLiteral("Every floor"), true);
    m_floors->setCurrentIndex(m_choices.everyFloor ? 1 : 0);
    addRow(QStringLiteral("pdfFloors"), QStringLiteral("Floors:"), m_floors);
    connect(m_floors, &QComboBox::currentIndexChanged, this, [this] {
        m_choices.everyFloor = m_floors->currentData().toBool();
        suggestName();
    });

    m_floorHeight = new QSpinBox(this);
    m_floorHeight->setRange(Export::MinFloorHeightFt, Export::MaxFloorHeightFt);
    m_floorHeight->setSuffix(QStringLiteral(" ft"));
    m_floorHeight->setValue(m_choices.floorHeightFt);
    m_floorHeight->setToolTip(QStringLiteral("How far above the one below each floor's level stands"));
    addRow(QStringLiteral("floorHeight"), QStringLiteral("Floor height:"), m_floorHeight);
    connect(m_floorHeight, &QSpinBox::valueChanged, this, [this](int value) { m_choices.floorHeightFt = value; });

    m_foundryFolder = new QLineEdit(m_choices.foundryFolder, this);
    m_foundryFolder->setToolTip(
        QStringLiteral("The folder of Foundry's user data you upload the pictures to; the scene names them there"));
    addRow(QStringLiteral("foundryFolder"), QStringLiteral("Upload folder:"), m_foundryFolder);
    connect(m_foundryFolder, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_choices.foundryFolder = text; });
}

void ExportDialog::orderTabs()
{
    auto *types = findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    auto *buttons = findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    if (types == nullptr || buttons == nullptr) {
        return;
    }
    std::vector<QWidget *> chain{types,         m_pixelsPerGrid, m_roomNumbers,   m_style,     m_grid,
                                 m_picture,     m_audience,      m_paper,         m_margin,    m_overlap,
                                 m_square,      m_marks,         m_windowPortals, m_vttLights, m_floors,
                                 m_floorHeight, m_foundryFolder};
    for (QAbstractButton *button : buttons->buttons()) {
        chain.push_back(button);
    }
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        setTabOrder(chain[i], chain[i + 1]);
    }
}

void ExportDialog::setRoomNumbers(bool on)
{
    m_roomNumbers->setChecked(on);
    m_choices.roomNumbers = on;
}

void ExportDialog::showEvent(QShowEvent *event)
{
    QFileDialog::showEvent(event);
    if (m_sized) {
        return;
    }
    m_sized = true;
    const QSize kept = ViewSettings::exportDialogSize();
    if (kept.isValid()) {
        resize(kept);
    } else {
        fitFileList();
    }
}

void ExportDialog::fitFileList()
{
    auto *files = findChild<QTreeView *>(QStringLiteral("treeView"));
    if (files == nullptr || layout() == nullptr) {
        return;
    }
    layout()->activate();
    QHeaderView *header = files->header();
    // Every heading whole, and each column wide enough for what it typically holds: a long name, a size, a type, a
    // date and time.
    const QFontMetrics metrics = files->fontMetrics();
    const QStringList samples{QString(30, QLatin1Char('x')), QStringLiteral("999.9 KiB"), QStringLiteral("SVG image  "),
                              QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat)};
    const int padding = 3 * metrics.averageCharWidth();
    int headings = 0;
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column)) {
            continue;
        }
        const int least =
            std::max(header->sectionSizeHint(column), metrics.horizontalAdvance(samples.value(column)) + padding);
        headings += least;
        if (header->sectionSize(column) < least) {
            header->resizeSection(column, least);
        }
    }
    const int row = std::max(files->sizeHintForRow(0), files->fontMetrics().height() + 6);
    const QSize want(headings + files->verticalScrollBar()->sizeHint().width(),
                     MinFilesShown * row + header->sizeHint().height());
    const QSize has = files->viewport()->size();
    QSize size =
        this->size() + QSize(std::max(want.width() - has.width(), 0), std::max(want.height() - has.height(), 0));
    if (const QScreen *shown = screen(); shown != nullptr) {
        size = size.boundedTo(shown->availableGeometry().size());
    }
    resize(size);
}

void ExportDialog::done(int result)
{
    ViewSettings::setExportDialogSize(size());
    QFileDialog::done(result);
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
    // Room sheets are at scale too, and a room larger than a page repeats the overlap.
    const bool atScale = scalePages || (info.paper && row.layout == Export::PdfLayout::Rooms);
    // The players' map has no numbers, so the row that asks for them says nothing then.
    const bool forPlayers = info.audience && m_choices.audience == Display::Audience::Players;
    struct Field
    {
        QWidget *field;
        bool applies;
        bool enabled = true;
    };
    const Field fields[] = {{m_pixelsPerGrid, info.scalable()},
                            {m_style, takesStyle(row.format)},
                            {m_grid, takesStyle(row.format)},
                            {m_picture, isTabletop(row.format)},
                            {m_audience, info.audience},
                            {m_roomNumbers, info.roomNumbers, !forPlayers},
                            {m_paper, info.paper},
                            {m_margin, info.paper},
                            {m_windowPortals, info.windowPortals},
                            {m_vttLights, info.windowPortals},
                            {m_square, atScale},
                            {m_overlap, atScale},
                            {m_marks, scalePages},
                            {m_floors, info.levels == Export::Levels::OneOrEvery},
                            {m_floorHeight, row.format == Format::Foundry},
                            {m_foundryFolder, row.format == Format::Foundry}};
    // A row that does not apply to the format is hidden: a greyed, ticked box would still seem to
    // say something. One the audience alone rules out stays in its place, greyed, so that choosing
    // whom the map is for never moves the rows under the pointer.
    for (const Field &shown : fields) {
        shown.field->setVisible(shown.applies);
        shown.field->setEnabled(shown.enabled);
        m_labels.at(shown.field)->setVisible(shown.applies);
        m_labels.at(shown.field)->setEnabled(shown.enabled);
    }
    // The players' map has no numbers: the greyed box says so, and the choice comes back with the game master's map.
    const QSignalBlocker quiet(m_roomNumbers);
    m_roomNumbers->setChecked(m_choices.roomNumbers && !forPlayers);
    // The tabletops keep a style of their own: the style row shows the one of the format chosen.
    const QSignalBlocker quietStyle(m_style);
    m_style->setCurrentIndex(m_style->findData(static_cast<int>(m_choices.styleFor(row.format))));
    showGrid();
}

void ExportDialog::showGrid()
{
    const QSignalBlocker quiet(m_grid);
    m_grid->setChecked(m_choices.showsGrid(selectedRow().format));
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
    // Importers take a file's name up to its first dot (Foundry's names the picture so, and "St. Mary's-L1"
    // and "St. Mary's-L2" would both be "St"): the title keeps none.
    QString name =
        safeTitle(m_building.title(), QStringLiteral("building")).replace(QLatin1Char('.'), QLatin1Char('-'));
    const Export::FormatInfo &info = Export::formatInfo(format);
    // The seed would give the players the building's code, and with it every secret door and the key.
    if (!info.audience || m_choices.audience != Display::Audience::Players) {
        name += QLatin1Char('-') + QString::number(m_building.seed);
    }
    const bool everyFloor = info.levels == Export::Levels::OneOrEvery && m_choices.everyFloor;
    if (info.takesLevel() && !everyFloor) {
        name += QStringLiteral("-L") + QString::number(m_level);
    }
    return name + QLatin1Char('.') + extensionText(format);
}

void ExportDialog::remember(KeepFolder keepFolder) const
{
    ExportChoices kept = m_choices;
    if (keepFolder == KeepFolder::Yes) {
        const QString file = m_chosen.isEmpty() ? selectedFiles().value(0) : m_chosen;
        kept.folder = file.isEmpty() ? directory().absolutePath() : QFileInfo(file).absolutePath();
    } else {
        kept.folder.clear();
    }
    kept.filterKey = latin1(selectedRow().key);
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
                Widgets::showStandardError(this, errorText(reason));
                return;
            }
            if (Export::formatInfo(format()).destination == Export::Destination::Prefix) {
                // The name typed is only the files' prefix: Qt would ask about it, not about the files written.
                if (!confirmReplacing())
                    return;
                const bool confirm = !testOption(QFileDialog::DontConfirmOverwrite);
                setOption(QFileDialog::DontConfirmOverwrite, true);
                QFileDialog::accept();
                setOption(QFileDialog::DontConfirmOverwrite, !confirm);
                return;
            }
        }
    }
    QFileDialog::accept();
}

bool ExportDialog::confirmReplacing()
{
    QStringList existing;
    for (const std::string &path :
         Export::exportPaths(m_building, format(), QFile::encodeName(exportPath()).toStdString())) {
        const QFileInfo file(QFile::decodeName(QByteArray::fromStdString(path)));
        // A folder in a file's way is not replaced: the export reports it.
        if (file.exists() && !file.isDir())
            existing.append(file.fileName());
    }
    if (existing.isEmpty())
        return true;
    // Worded as Qt asks about a single file.
    const QString text = existing.size() == 1
                             ? QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(existing.front())
                             : QStringLiteral("%1 already exist.\nDo you want to replace them?")
                                   .arg(QLocale().createSeparatedList(existing));
    return QMessageBox::warning(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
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
    suggestName();
    showSizeWarning();
}

void ExportDialog::showSizeWarning()
{
    // What the tabletops and the graphics cards will not load is said before anything is written.
    const std::string warning = Export::pictureSizeWarning(m_building, format(), settings());
    m_sizeWarning->setText(QString::fromStdString(warning));
    m_sizeWarning->setVisible(!warning.empty());
    m_labels.at(m_sizeWarning)->setVisible(!warning.empty());
}

void ExportDialog::suggestName()
{
    const Format chosen = format();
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

} // namespace Plotwright::App
