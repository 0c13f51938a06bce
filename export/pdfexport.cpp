// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "pdfexport.h"

#include "display/furnituredrawing.h"
#include "display/planrenderer.h"
#include "display/roomlabels.h"
#include "generator/rooms.h"
#include "pdfinformation.h"
#include "pdfkeypages.h"
#include "pdfpage.h"
#include "plotwright/version.h"
#include "roomkey.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace Plotwright::Export {

using Generator::Building;

namespace {

using namespace Pdf;

constexpr double CutLineWidthMm = 0.1;
constexpr double CalibrationMm = 50.0;

/** One PDF being written: the writer, its canvas and the page drawing, one small function per kind of page. */
class PlanDocument
{
public:
    PlanDocument(QIODevice &out, const Building &building, const ExportSettings &settings)
        : m_building(building), m_settings(settings), m_file(out), m_writer(&m_file)
    {
    }

    bool write(QString &error)
    {
        const std::vector<int> levels = exportedLevels();
        const QSize pictureSize = Display::planPictureSize(m_building.GridWidth, m_building.GridHeight);
        const PaperInfo &paper = paperInfo(m_settings.paper);
        bool landscape = pictureSize.width() > pictureSize.height();
        if (m_settings.layout == PdfLayout::Scale) {
            m_grid = scalePageGrid(pictureSize, m_settings.paper, m_settings.marginMm, m_settings.overlapMm);
            landscape = m_grid.landscape;
        }
        m_paper = landscape ? QSizeF(paper.heightMm, paper.widthMm) : QSizeF(paper.widthMm, paper.heightMm);

        const QString title = documentTitle(levels);
        const QString subject = Display::optionsText(m_building.options);
        m_writer.setTitle(title);
        m_writer.setCreator(QStringLiteral("Plotwright " PLOTWRIGHT_VERSION));
        m_writer.setResolution(Resolution);
        m_writer.setPageLayout(QPageLayout(pageSize(m_settings.paper),
                                           landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                           QMarginsF(0, 0, 0, 0)));
        if (!m_canvas.begin(&m_writer)) {
            error = QStringLiteral("the PDF could not be started");
            return false;
        }
        m_canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // Without this Qt's PDF engine would store the pictures as JPEG.
        m_canvas.setRenderHint(QPainter::LosslessImageRendering, true);
        m_canvas.setRenderHint(QPainter::Antialiasing, true);

        const Display::TileSet tiles = Display::TileSet::forStyle(m_settings.style);
        const RoomKey key = numbers() ? roomKey(m_building) : RoomKey{};
        for (int level : levels) {
            // One level's picture at a time, at its own 16 pixels a cell; pages cut their part from it.
            QImage picture = Display::DrawBuilding(m_building, level, tiles).picture;
            drawSecretDoorMarks(picture, level);
            if (numbers())
                Display::drawRoomLabels(picture, m_building, level);
            if (m_settings.layout == PdfLayout::Fit) {
                fitPage(level, picture);
                if (numbers())
                    drawKeyPages(m_canvas, key, level, Display::planCaption(level, m_building.title()), units(usable()),
                                 [this] { startPage(); });
                continue;
            }
            assemblyPage(level, picture);
            // The key goes with the overview, before the pages that are cut and glued.
            if (numbers())
                drawKeyPages(m_canvas, key, level, Display::planCaption(level, m_building.title()), units(usable()),
                             [this] { startPage(); });
            for (int row = 1; row <= m_grid.down; ++row)
                for (int column = 1; column <= m_grid.across; ++column)
                    scalePage(level, picture, column, row);
        }
        if (!m_canvas.end()) {
            error =
                m_file.errorString().isEmpty() ? QStringLiteral("the PDF could not be finished") : m_file.errorString();
            return false;
        }
        return appendInformation(m_file, title, subject, QString::fromStdString(buildingCode()), error);
    }

private:
    std::vector<int> exportedLevels() const
    {
        std::vector<int> levels;
        if (!m_settings.everyLevel)
            return {m_settings.level};
        for (int level = 1; level <= m_building.floorCount(); ++level)
            levels.push_back(level);
        return levels;
    }

    QString documentTitle(const std::vector<int> &levels) const
    {
        if (levels.size() == 1)
            return Display::planCaption(levels.front(), m_building.title());
        const QString name =
            m_building.title().empty() ? QStringLiteral("Untitled") : QString::fromStdString(m_building.title());
        return QStringLiteral("Plotwright - Levels 1-%1 - ").arg(levels.size()) + name;
    }

    static QPageSize pageSize(Paper paper)
    {
        switch (paper) {
        case Paper::A4:
            return QPageSize(QPageSize::A4);
        case Paper::Letter:
            return QPageSize(QPageSize::Letter);
        case Paper::Legal:
            return QPageSize(QPageSize::Legal);
        case Paper::A3:
            return QPageSize(QPageSize::A3);
        case Paper::Tabloid:
            return QPageSize(QPageSize::Tabloid);
        }
        return QPageSize(QPageSize::A4);
    }

    bool forPlayers() const { return m_settings.audience == Display::Audience::Players; }
    bool numbers() const { return m_settings.roomNumbers && !forPlayers(); }

    void drawSecretDoorMarks(QImage &picture, int level) const
    {
        if (forPlayers())
            return;
        QPainter painter(&picture);
        for (const Generator::Cell &secret : m_building.furnishing().secretDoors(level))
            Display::drawShapes(painter, Display::secretDoorMark(QPointF(Display::cellOrigin(secret.x, secret.y)),
                                                                 Display::CellPixels, m_settings.style));
    }

    // The players' map names no building: its code would make the game master's map again.
    std::string buildingCode() const
    {
        return forPlayers() ? std::string() : Generator::formatBuildingCode(m_building.options);
    }

    QString codeLine() const
    {
        return forPlayers() ? QString() : QStringLiteral("Building code ") + QString::fromStdString(buildingCode());
    }

    /** Starts the next page; the first page is open from the start. */
    void startPage()
    {
        if (m_pagesStarted++ > 0)
            m_writer.newPage();
    }

    QRectF usable() const
    {
        const double margin = m_settings.marginMm;
        return {margin, margin, m_paper.width() - 2 * margin, m_paper.height() - 2 * margin};
    }

    void drawPicture(const QRectF &targetMm, const QImage &picture, const QRect &source)
    {
        m_canvas.drawImage(units(targetMm), picture, source);
    }

    /** One level fitted to the page as the fitted print lays it out: caption, picture, options below. */
    void fitPage(int level, const QImage &picture)
    {
        startPage();
        m_canvas.save();
        const QRectF page = units(usable());
        m_canvas.setClipRect(page);
        m_canvas.translate(page.topLeft());
        m_canvas.setFont(font(12));
        const double captionHeight = textHeight(m_canvas);
        const QString caption = Display::planCaption(level, m_building.title());
        m_canvas.drawText(QPointF((page.width() - textWidth(m_canvas, caption)) / 2,
                                  captionHeight + QFontMetricsF(m_canvas.font(), &m_writer).ascent()),
                          caption);
        m_canvas.setFont(font(8));
        // The footer and, under it, the building code.
        const double footerHeight = textHeight(m_canvas);
        const QRectF target = fitPictureRect(page.size(), picture.size(), captionHeight, 2 * footerHeight);
        m_canvas.drawImage(target, picture, picture.rect());
        const QString footer = footerText(m_building.options);
        const double ascent = QFontMetricsF(m_canvas.font(), &m_writer).ascent();
        m_canvas.drawText(QPointF(page.width() * 0.1, page.height() - 2 * footerHeight + ascent), footer);
        m_canvas.drawText(QPointF(page.width() * 0.1, page.height() - footerHeight + ascent), codeLine());
        m_canvas.restore();
    }

    /** The whole level on one page with the page grid over it, each page's name in its square, and how to put it
     * together. */
    void assemblyPage(int level, const QImage &picture)
    {
        startPage();
        m_canvas.save();
        const QRectF area = usable();
        m_canvas.setClipRect(units(area));
        double y = units(area.top());
        auto line = [this, &y, &area](const QString &text, double points, bool bold = false) {
            m_canvas.setFont(font(points, bold));
            const QRectF room(units(area.left()), y, units(area.width()), units(area.bottom()) - y);
            QRectF used;
            m_canvas.drawText(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                              atMostTwoLines(m_canvas, text, room.width()), &used);
            y += used.height();
        };
        const PaperInfo &paper = paperInfo(m_settings.paper);
        const QSizeF printed = m_grid.printed;
        line(Display::planCaption(level, m_building.title()), 12, true);
        line(Display::optionsText(m_building.options), 8);
        line(codeLine(), 8);
        line(QStringLiteral("Finished plan %1 × %2 cm (%3 × %4 in) at 25.6 mm a square, on %5 × %6 pages of %7 %8")
                 .arg(printed.width() / 10, 0, 'f', 1)
                 .arg(printed.height() / 10, 0, 'f', 1)
                 .arg(printed.width() / 25.4, 0, 'f', 1)
                 .arg(printed.height() / 25.4, 0, 'f', 1)
                 .arg(m_grid.across)
                 .arg(m_grid.down)
                 .arg(QString::fromLatin1(paper.name.data(), qsizetype(paper.name.size())).toUpper(),
                      m_grid.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait")),
             8);
        line(QStringLiteral("Print at 100 % (actual size, no page scaling). Cut each page along its dashed lines "
                            "and lay it edge to edge on the pages to its left and above, half marks to half marks."),
             8);
        y += units(2);

        const QRectF room(units(area.left()), y, units(area.width()), units(area.bottom()) - y);
        const double scale = std::min(room.width() / printed.width(), room.height() / printed.height());
        const QPointF origin(room.left() + (room.width() - printed.width() * scale) / 2, room.top());
        auto mapped = [&](const QRectF &mm) { return QRectF(origin + mm.topLeft() * scale, mm.size() * scale); };
        const QRectF whole(QPointF(0, 0), printed);
        m_canvas.drawImage(mapped(whole), picture, picture.rect());

        // Blue, so the page grid never reads as one of the plan's walls, in either style.
        m_canvas.setPen(QPen(QColor(0x1F, 0x5F, 0xBF), units(0.25)));
        m_canvas.setBrush(Qt::NoBrush);
        m_canvas.setFont(font(9, true));
        for (int row = 1; row <= m_grid.down; ++row) {
            for (int column = 1; column <= m_grid.across; ++column) {
                const QRectF window = m_grid.window(column, row).intersected(whole);
                m_canvas.drawRect(mapped(window));
                // The name goes in the part no other page repeats.
                QRectF own = window;
                own.setLeft(window.left() + (column > 1 ? m_grid.overlap : 0));
                own.setTop(window.top() + (row > 1 ? m_grid.overlap : 0));
                const QString name = QStringLiteral("%1:%2").arg(column).arg(row);
                const QPointF centre = mapped(own).center();
                boxedText(m_canvas, centre - QPointF(textWidth(m_canvas, name) / 2, textHeight(m_canvas) / 2), name);
            }
        }
        m_canvas.restore();
    }

    /** Page (@p column, @p row) of @p level at scale: its part of the plan, the marks, the label and the calibration
     * bar. */
    void scalePage(int level, const QImage &picture, int column, int row)
    {
        startPage();
        m_canvas.save();
        const QRectF area = usable();
        // Nothing lands in the margin, where a printer could not put it.
        m_canvas.setClipRect(units(area));

        const QRectF window = m_grid.window(column, row);
        const QRectF shown = window.intersected(QRectF(QPointF(0, 0), m_grid.printed));
        if (!shown.isEmpty()) {
            // Whole pixels, so the picture keeps its 16 pixels a cell; the clip trims the part past the page.
            const int left = int(std::floor(shown.left() / MillimetresPerPixel + 1e-9));
            const int top = int(std::floor(shown.top() / MillimetresPerPixel + 1e-9));
            const int right = std::min(picture.width(), int(std::ceil(shown.right() / MillimetresPerPixel - 1e-9)));
            const int bottom = std::min(picture.height(), int(std::ceil(shown.bottom() / MillimetresPerPixel - 1e-9)));
            const QRect source(left, top, right - left, bottom - top);
            const QRectF target(area.left() + left * MillimetresPerPixel - window.left(),
                                area.top() + top * MillimetresPerPixel - window.top(),
                                source.width() * MillimetresPerPixel, source.height() * MillimetresPerPixel);
            drawPicture(target, picture, source);
        }
        if (m_settings.marks)
            cutMarks(column, row);
        pageLabels(level, column, row);
        m_canvas.restore();
    }

    /**
     * The dashed cut lines where the left and upper neighbours' repeated strips end, with
     * registration marks on them; the right and lower edges carry the matching halves, so a page
     * cut along its lines and laid edge to edge on its neighbours shows whole marks.
     */
    void cutMarks(int column, int row)
    {
        const QRectF area = usable();
        const double overlap = m_grid.overlap;
        QPen dashed(Qt::black, units(CutLineWidthMm), Qt::DashLine);
        const QPen solid(Qt::black, units(CutLineWidthMm));
        // Marks at the same places along each edge on both pages that share it.
        const double acrossA = area.left() + overlap + (area.width() - overlap) * 0.25;
        const double acrossB = area.left() + overlap + (area.width() - overlap) * 0.75;
        const double downA = area.top() + overlap + (area.height() - overlap) * 0.25;
        const double downB = area.top() + overlap + (area.height() - overlap) * 0.75;
        auto vertical = [&](double x, const QPen &pen) {
            m_canvas.setPen(pen);
            m_canvas.drawLine(QPointF(units(x), units(area.top())), QPointF(units(x), units(area.bottom())));
            registration(QPointF(x, downA));
            registration(QPointF(x, downB));
        };
        auto horizontal = [&](double y, const QPen &pen) {
            m_canvas.setPen(pen);
            m_canvas.drawLine(QPointF(units(area.left()), units(y)), QPointF(units(area.right()), units(y)));
            registration(QPointF(acrossA, y));
            registration(QPointF(acrossB, y));
        };
        if (column > 1)
            vertical(area.left() + overlap, dashed);
        if (column < m_grid.across)
            vertical(area.right(), solid);
        if (row > 1)
            horizontal(area.top() + overlap, dashed);
        if (row < m_grid.down)
            horizontal(area.bottom(), solid);
    }

    /** A circle with a cross through it, centred on @p centreMm. */
    void registration(QPointF centreMm)
    {
        m_canvas.setPen(QPen(Qt::black, units(CutLineWidthMm)));
        m_canvas.setBrush(Qt::NoBrush);
        const QPointF centre(units(centreMm.x()), units(centreMm.y()));
        const double radius = units(2.0);
        const double arm = units(3.0);
        m_canvas.drawEllipse(centre, radius, radius);
        m_canvas.drawLine(centre - QPointF(arm, 0), centre + QPointF(arm, 0));
        m_canvas.drawLine(centre - QPointF(0, arm), centre + QPointF(0, arm));
    }

    /**
     * The label, the neighbours' names and the calibration bar, all in the left and top strips:
     * the part the cut takes away (or the picture's own margin on the first row and column).
     */
    void pageLabels(int level, int column, int row)
    {
        const QRectF area = usable();
        const double band = std::max(m_grid.overlap, 4.5);
        m_canvas.setPen(Qt::black);

        m_canvas.setFont(font(7));
        const double labelTop = units(area.top() + band / 2) - textHeight(m_canvas) / 2;
        // Half the top band at most, so the neighbour's name above stays clear of it.
        boxedText(m_canvas, QPointF(units(area.left() + band + 1), labelTop),
                  oneLine(m_canvas, scalePageLabel(m_building.title(), level, column, row, m_grid.across, m_grid.down),
                          units(area.width() / 2 - band - 4)));

        m_canvas.setFont(font(6));
        const double nameTop = units(area.top() + band / 2) - textHeight(m_canvas) / 2;
        if (row > 1) {
            const QString up = neighbourLabel(column, row, 0, -1);
            boxedText(m_canvas, QPointF(units(area.center().x()) - textWidth(m_canvas, up) / 2, nameTop), up);
        }
        if (column < m_grid.across) {
            const QString right = neighbourLabel(column, row, 1, 0);
            boxedText(m_canvas, QPointF(units(area.right() - 1) - textWidth(m_canvas, right), nameTop), right);
        }
        if (column > 1) {
            const QString left = neighbourLabel(column, row, -1, 0);
            boxedText(m_canvas, QPointF(units(area.left() + 0.3), units(area.center().y()) - textHeight(m_canvas) / 2),
                      left);
        }
        if (row < m_grid.down) {
            const QString down = neighbourLabel(column, row, 0, 1);
            boxedText(m_canvas, QPointF(units(area.left() + 0.3), units(area.bottom() - 1) - textHeight(m_canvas)),
                      down);
        }
        calibrationBar(QPointF(area.left(), area.top() + band + 3));
    }

    /**
     * The 50 mm bar down the left strip from @p topMm, its words beside it reading downwards: an
     * outline with a tick every 10 mm, easy to measure with a ruler and light on ink.
     */
    void calibrationBar(QPointF topMm)
    {
        const QRectF bar(topMm.x() + 0.8, topMm.y(), 1.2, CalibrationMm);
        m_canvas.fillRect(units(bar.adjusted(-0.4, -0.4, 3.8, 0.4)), Qt::white);
        m_canvas.setPen(QPen(Qt::black, units(0.1)));
        m_canvas.setBrush(Qt::NoBrush);
        m_canvas.drawRect(units(bar));
        for (int tick = 1; tick < 5; ++tick) {
            const double y = units(bar.top() + 10.0 * tick);
            m_canvas.drawLine(QPointF(units(bar.left()), y), QPointF(units(bar.right()), y));
        }
        m_canvas.save();
        m_canvas.setFont(font(5.5));
        m_canvas.translate(units(topMm.x() + 2.5), units(topMm.y()));
        m_canvas.rotate(90);
        // Turned a quarter clockwise, the text's top faces away from the bar.
        const QString words = calibrationText();
        const QFontMetricsF metrics(m_canvas.font(), &m_writer);
        m_canvas.fillRect(QRectF(0, -metrics.ascent(), metrics.horizontalAdvance(words), metrics.height()), Qt::white);
        m_canvas.drawText(QPointF(0, 0), words);
        m_canvas.restore();
    }

    const Building &m_building;
    const ExportSettings &m_settings;
    TrailerWatch m_file;
    QPdfWriter m_writer;
    QPainter m_canvas;
    ScalePageGrid m_grid;
    QSizeF m_paper;
    int m_pagesStarted = 0;
};

} // namespace

QString neighbourLabel(int column, int row, int dx, int dy)
{
    const QString name = QStringLiteral("%1:%2").arg(column + dx).arg(row + dy);
    if (dx < 0)
        return QStringLiteral("\u2190 ") + name;
    if (dx > 0)
        return name + QStringLiteral(" \u2192");
    if (dy < 0)
        return name + QStringLiteral(" \u2191");
    return name + QStringLiteral(" \u2193");
}

QString scalePageLabel(const std::string &title, int level, int column, int row, int across, int down)
{
    const QString name = title.empty() ? QStringLiteral("Untitled") : QString::fromStdString(title);
    return QStringLiteral("%1 - Level %2 - page %3:%4 of %5 \u00D7 %6")
        .arg(name)
        .arg(level)
        .arg(column)
        .arg(row)
        .arg(across)
        .arg(down);
}

QString calibrationText()
{
    return QStringLiteral("50 mm: print at 100 % / Actual size, no page scaling");
}

bool writePlanPdf(QIODevice &out, const Building &building, const ExportSettings &settings, QString &error)
{
    PlanDocument document(out, building, settings);
    return document.write(error);
}

} // namespace Plotwright::Export
