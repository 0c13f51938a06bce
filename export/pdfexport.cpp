// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "pdfexport.h"

#include "display/furnituredrawing.h"
#include "display/planrenderer.h"
#include "display/roomlabels.h"
#include "generator/rooms.h"
#include "leveldrawing.h"
#include "pdfinformation.h"
#include "pdfkeypages.h"
#include "pdfpage.h"
#include "plotwright/version.h"
#include "roomkey.h"
#include "roomsheets.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace Plotwright::Export {

using Generator::Building;

namespace {

using namespace Pdf;

constexpr double CutLineWidthMm = 0.1;
/** The light background of the page names on the assembly page: they read over the plan and cover little of it. */
const QColor NameBackground(0xE8, 0xF0, 0xFC, 0xE0);

/** One PDF being written: the writer, its canvas and the page drawing, one small function per kind of page. */
class PdfDocument
{
public:
    PdfDocument(QIODevice &out, const Document::Plan &plan, const ExportSettings &settings)
        : m_plan(plan), m_building(plan.building), m_settings(settings), m_file(out), m_writer(&m_file)
    {
    }

    /** The pages of the room sheets of @p level, the game master's overview included, as write() lays them out. */
    std::int64_t roomSheetPageCount(int level)
    {
        const PaperInfo &paper = paperInfo(m_settings.paper);
        m_paper = QSizeF(paper.widthMm, paper.heightMm);
        m_writer.setResolution(Resolution);
        const RoomSheets sheets = sheetsOf(level);
        if (forPlayers())
            return sheets.pageCount;
        // The overview measures its words; without an application there are no fonts to measure with.
        const int overview = QGuiApplication::instance() != nullptr ? settledOverview(sheets, 1).pages : 1;
        return std::int64_t(sheets.pageCount) + overview;
    }

    bool write(QString &error)
    {
        const std::vector<int> levels = exportedLevels(m_building, m_settings);
        const QSize pictureSize = Display::planPictureSize(m_building.GridWidth, m_building.GridHeight);
        const PaperInfo &paper = paperInfo(m_settings.paper);
        bool landscape = pictureSize.width() > pictureSize.height();
        // The players' map names no option: they would make the game master's map again.
        QString subject = forPlayers() ? QStringLiteral("Players' map") : keyOptions();
        if (m_settings.layout == PdfLayout::Rooms) {
            // Pieces are packed onto upright pages, turned as they fit.
            landscape = false;
            subject += QStringLiteral(" - room sheets, squares of ");
            subject += QLatin1String(m_square.words);
        }
        if (m_settings.layout == PdfLayout::Scale) {
            // Every floor on the same page grid, so the floors' pages lie on each other.
            m_cells = printedCells(m_building, levels);
            m_grid = scaleGridOf(m_building, m_settings);
            landscape = m_grid.landscape;
            subject += QStringLiteral(" - squares of ");
            subject += QLatin1String(m_square.words);
        }
        m_paper = landscape ? QSizeF(paper.heightMm, paper.widthMm) : QSizeF(paper.widthMm, paper.heightMm);

        const QString title = documentTitle(levels);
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

        const RoomKey key = numbers() ? roomKey(m_plan) : RoomKey{};
        for (int level : levels) {
            // One level at a time; pages draw their part of it.
            const LevelDrawing drawing(m_building, level, m_settings.style, numbers(), m_settings.audience,
                                       m_settings.grid);
            if (m_settings.layout == PdfLayout::Rooms) {
                roomSheetPages(level, sheetsOf(level));
                continue;
            }
            if (m_settings.layout == PdfLayout::Fit) {
                fitPage(level, drawing);
                if (numbers())
                    drawKeyPages(m_canvas, key, level, units(usable()), [this] { startPage(); });
                continue;
            }
            assemblyPage(level, drawing);
            // The key goes with the overview, before the pages that are cut and glued.
            if (numbers())
                drawKeyPages(m_canvas, key, level, units(usable()), [this] { startPage(); });
            for (int row = 1; row <= m_grid.down; ++row)
                for (int column = 1; column <= m_grid.across; ++column)
                    if (!isBlank(drawing, column, row))
                        scalePage(level, drawing, column, row);
        }
        if (!m_canvas.end()) {
            error =
                m_file.errorString().isEmpty() ? QStringLiteral("the PDF could not be finished") : m_file.errorString();
            return false;
        }
        return appendInformation(m_file, title, subject, QString::fromStdString(buildingCode()), error);
    }

private:
    /** The options in the key's words: the page footer's own wording is for the printed page only. */
    QString keyOptions() const { return QString::fromStdString(Generator::keyOptionsText(m_building.options)); }

    QString documentTitle(const std::vector<int> &levels) const
    {
        if (levels.size() == 1)
            return Display::planCaption(levels.front(), m_building.title());
        const QString name =
            m_building.title().empty() ? QStringLiteral("Untitled") : QString::fromStdString(m_building.title());
        return QStringLiteral("Plotwright - Levels 1-%1 - ").arg(levels.size()) + name;
    }

    static QPageSize pageSize(Paper paper) { return QPageSize(paperInfo(paper).pageSize); }

    bool forPlayers() const { return m_settings.audience == Display::Audience::Players; }
    bool numbers() const { return Document::showsNumbers(m_settings.audience, m_settings.roomNumbers); }

    // The players' map names no building: its code would make the game master's map again.
    std::string buildingCode() const { return forPlayers() ? std::string() : m_plan.origin.code; }

    /** Where the plan came from: its code, and whether it was changed since. */
    QString codeLine() const
    {
        if (forPlayers())
            return {};
        RoomKey origin;
        origin.code = m_plan.origin.code;
        origin.changed = m_plan.origin.changed;
        // The key's words, without the backticks that Markdown wants around the code.
        return QString::fromStdString(originText(origin)).remove(QLatin1Char('`'));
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

    /** Whether page (@p column, @p row) would show only ground or sky of the level: it is not printed. */
    bool isBlank(const LevelDrawing &drawing, int column, int row) const
    {
        return !holdsBuilding(drawing.tiles(), windowCells(m_grid, m_cells, m_square.mm, column, row));
    }

    /** One level fitted to the page as the fitted print lays it out: caption, picture, options below. */
    void fitPage(int level, const LevelDrawing &drawing)
    {
        startPage();
        m_canvas.save();
        const QRectF page = units(usable());
        m_canvas.setClipRect(page);
        m_canvas.translate(page.topLeft());
        m_canvas.setFont(font(12));
        const double captionHeight = textHeight(m_canvas);
        const FittedCaption caption =
            fitCaption(Display::planCaption(level, m_building.title()), m_canvas.font(), page.width(), &m_writer);
        m_canvas.setFont(caption.font);
        const double captionAscent = QFontMetricsF(m_canvas.font(), &m_writer).ascent();
        for (qsizetype i = 0; i < caption.lines.size(); ++i) {
            const QString &line = caption.lines[i];
            m_canvas.drawText(QPointF((page.width() - textWidth(m_canvas, line)) / 2,
                                      captionHeight + double(i) * caption.lineHeight + captionAscent),
                              line);
        }
        m_canvas.setFont(font(8));
        // The footer and, under it, the building code.
        const double footerHeight = textHeight(m_canvas);
        const QSize picture = Display::planPictureSize(m_building.GridWidth, m_building.GridHeight);
        const QRectF target =
            fitPictureRect(page.size(), picture, captionHeight, 2 * footerHeight, caption.extraHeight);
        const double cellSize = target.width() / picture.width() * Display::CellPixels;
        m_canvas.save();
        m_canvas.setClipRect(target, Qt::IntersectClip);
        drawing.draw(m_canvas,
                     target.topLeft() +
                         QPointF(Display::MarginPixels, Display::MarginPixels) * (cellSize / Display::CellPixels),
                     cellSize, target);
        m_canvas.restore();
        const QString footer = forPlayers() ? playersFooterText(m_building.options) : footerText(m_building.options);
        const double ascent = QFontMetricsF(m_canvas.font(), &m_writer).ascent();
        m_canvas.drawText(QPointF(page.width() * 0.1, page.height() - 2 * footerHeight + ascent), footer);
        m_canvas.drawText(QPointF(page.width() * 0.1, page.height() - footerHeight + ascent), codeLine());
        m_canvas.restore();
    }

    /** The sheets of @p level as the settings ask for them. */
    RoomSheets sheetsOf(int level) const
    {
        return roomSheets(m_building, level, m_square.mm, usable().size(), m_settings.overlapMm, forPlayers());
    }

    /** The room sheets of @p level: for the game master the overview pages first, then the pages of pieces. */
    void roomSheetPages(int level, const RoomSheets &sheets)
    {
        // The players' pieces show the level itself: walls, doors and furniture, no numbers over the plan.
        const LevelDrawing drawing(m_building, level, m_settings.style, false, m_settings.audience, m_settings.grid);
        if (!forPlayers())
            roomsOverview(level, sheets);
        for (int page = 1; page <= sheets.pageCount; ++page) {
            startPage();
            sheetLabels(level);
            for (const SheetPiece &piece : sheets.pieces)
                if (piece.page == page)
                    drawPiece(drawing, piece);
        }
    }

    /** The overview's list of rooms and their pieces, in columns: below the plan, then on pages of their own. */
    struct OverviewList
    {
        QStringList lines;
        double columnWidth = 0; ///< device units, the gap included
        int columns = 1;
        int firstRows = 0; ///< on the page with the plan
        int moreRows = 0;  ///< on each further page
        int pages = 1;     ///< the plan's page and those further ones

        /** The line's page (from 0), column and row. */
        [[nodiscard]] std::tuple<int, int, int> place(int line) const
        {
            const int first = firstRows * columns;
            if (line < first)
                return {0, line / firstRows, line % firstRows};
            const int rest = line - first;
            const int perPage = moreRows * columns;
            return {1 + rest / perPage, (rest % perPage) / moreRows, rest % moreRows};
        }
    };

    /**
     * The lines of the overview of @p sheets, their pages named from @p firstSheet on, laid out:
     * the list takes at most half the first page under the plan and continues on pages of its own.
     */
    OverviewList overviewList(const RoomSheets &sheets, int firstSheet) const
    {
        std::map<int, const SheetPiece *> pieceOf;
        std::map<int, std::vector<int>> pages;
        for (const SheetPiece &piece : sheets.pieces) {
            pieceOf.emplace(piece.room, &piece);
            std::vector<int> &list = pages[piece.room];
            if (std::find(list.begin(), list.end(), firstSheet + piece.page - 1) == list.end())
                list.push_back(firstSheet + piece.page - 1);
        }
        OverviewList list;
        for (auto &[room, numbers] : pages) {
            std::sort(numbers.begin(), numbers.end());
            const SheetPiece &piece = *pieceOf.at(room);
            // The piece's name as both packs print it, so the game master finds the players' piece too.
            QString line = QStringLiteral("Room %1 \u2014 P%2").arg(room).arg(piece.number);
            if (piece.partsAcross * piece.partsDown > 1)
                line += QStringLiteral(" (%1 \u00D7 %2)").arg(piece.partsAcross).arg(piece.partsDown);
            line += QStringLiteral(" \u2014 page");
            if (numbers.size() > 1)
                line += QLatin1Char('s');
            for (std::size_t i = 0; i < numbers.size(); ++i) {
                line += i == 0 ? QStringLiteral(" ") : QStringLiteral(", ");
                line += QString::number(numbers[i]);
            }
            list.lines << line;
        }
        const QFont face = font(8);
        const QFontMetricsF metrics(face, &m_writer);
        const QSizeF page = units(usable()).size();
        const double gap = units(4);
        // A line wider than the page is wrapped at its commas; the columns are as wide as the widest line.
        QStringList lines;
        for (const QString &line : std::as_const(list.lines)) {
            QString rest = line;
            while (metrics.horizontalAdvance(rest) > page.width()) {
                qsizetype cut = -1;
                for (qsizetype at = rest.indexOf(QStringLiteral(", ")); at >= 0;
                     at = rest.indexOf(QStringLiteral(", "), at + 1)) {
                    if (metrics.horizontalAdvance(rest.left(at + 1)) > page.width())
                        break;
                    cut = at;
                }
                if (cut < 0)
                    break;
                lines << rest.left(cut + 1);
                rest = QStringLiteral("  ") + rest.mid(cut + 2);
            }
            lines << rest;
        }
        list.lines = lines;
        double widest = 0;
        for (const QString &line : std::as_const(list.lines))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        const double lineHeight = metrics.height();
        list.columnWidth = widest + gap;
        list.columns = std::max(1, int((page.width() + gap) / list.columnWidth));
        list.moreRows = std::max(1, int(page.height() / lineHeight));
        const int halfRows = std::max(1, int(page.height() / 2 / lineHeight));
        const int count = int(list.lines.size());
        list.firstRows = std::min(halfRows, std::max(1, (count + list.columns - 1) / list.columns));
        const int rest = std::max(0, count - list.firstRows * list.columns);
        list.pages = 1 + (rest + list.moreRows * list.columns - 1) / (list.moreRows * list.columns);
        return list;
    }

    /** The overview of @p sheets laid out with the pages it takes itself, which its page numbers count. */
    OverviewList settledOverview(const RoomSheets &sheets, int firstPage) const
    {
        OverviewList list = overviewList(sheets, firstPage + 1);
        for (int pages = 1; list.pages != pages && pages < 8;) {
            pages = list.pages;
            list = overviewList(sheets, firstPage + pages);
        }
        return list;
    }

    /** The game master's pages: the level fitted and numbered, and each room's piece and pages. */
    void roomsOverview(int level, const RoomSheets &sheets)
    {
        const OverviewList list = settledOverview(sheets, m_pagesStarted + 1);
        const QRectF page = units(usable());
        const QString caption = Display::planCaption(level, m_building.title()) + QStringLiteral(" - room sheets");
        for (int sheet = 0; sheet < list.pages; ++sheet) {
            startPage();
            m_canvas.save();
            m_canvas.setClipRect(page);
            m_canvas.translate(page.topLeft());
            m_canvas.setFont(font(12, true));
            QRectF used;
            const QString title = sheet == 0 ? caption : caption + QStringLiteral(" (continued)");
            m_canvas.drawText(QRectF(0, 0, page.width(), page.height()),
                              Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                              atMostTwoLines(m_canvas, title, page.width()), &used);
            m_canvas.setFont(font(8));
            const double lineHeight = textHeight(m_canvas);
            const double ascent = QFontMetricsF(m_canvas.font(), &m_writer).ascent();
            const double listTop = sheet == 0 ? page.height() - list.firstRows * lineHeight : used.bottom() + units(2);
            for (int i = 0; i < list.lines.size(); ++i) {
                const auto [on, column, row] = list.place(i);
                if (on == sheet)
                    m_canvas.drawText(QPointF(column * list.columnWidth, listTop + row * lineHeight + ascent),
                                      list.lines[i]);
            }
            if (sheet == 0) {
                const QSize picture = Display::planPictureSize(m_building.GridWidth, m_building.GridHeight);
                const QRectF room(0, used.bottom() + units(2), page.width(), listTop - used.bottom() - units(4));
                const double scale = std::min(room.width() / picture.width(), room.height() / picture.height());
                if (scale > 0) {
                    const QRectF target(room.left() + (room.width() - picture.width() * scale) / 2, room.top(),
                                        picture.width() * scale, picture.height() * scale);
                    const double cellSize = scale * Display::CellPixels;
                    m_canvas.setClipRect(target, Qt::IntersectClip);
                    const LevelDrawing numbered(m_building, level, m_settings.style, true,
                                                Display::Audience::GameMaster, m_settings.grid);
                    numbered.draw(m_canvas, target.topLeft() + QPointF(2, 2) * cellSize, cellSize, target);
                }
            }
            m_canvas.restore();
        }
    }

    /** The line at the top of a sheet page and the calibration bar, both in the margin. */
    void sheetLabels(int level)
    {
        const QRectF area = usable();
        m_canvas.save();
        m_canvas.setFont(font(7));
        m_canvas.setPen(Qt::black);
        const QString name =
            m_building.title().empty() ? QStringLiteral("Untitled") : QString::fromStdString(m_building.title());
        // The page's number in the file, as the overview names it.
        const QString label =
            QStringLiteral("%1 - Level %2 - room sheets - page %3").arg(name).arg(level).arg(m_pagesStarted);
        const double top = std::max(0.0, units(area.top() / 2) - textHeight(m_canvas) / 2);
        boxedText(m_canvas, QPointF(units(area.left()), top), oneLine(m_canvas, label, units(area.width())));
        constexpr double BarWidthMm = 5.0;
        calibrationBar(QPointF(std::max(0.0, area.left() - BarWidthMm), area.top() + 3));
        m_canvas.restore();
    }

    /** The words that name a piece on its sheet: its room and level for the game master, its name on both. */
    QString pieceLabel(const SheetPiece &piece) const
    {
        QString label = QStringLiteral("L%1 \u00B7 %2").arg(piece.level).arg(pieceName(piece));
        if (!forPlayers())
            label = QStringLiteral("%1 \u00B7 ").arg(piece.room) + label;
        return label;
    }

    /** One piece where the packing put it: its part of the level, its cut line, its name and its arrows. */
    void drawPiece(const LevelDrawing &drawing, const SheetPiece &piece)
    {
        const double cell = units(m_square.mm);
        const QRectF area = usable();
        m_canvas.save();
        // The corner the window's top-left corner is turned to, then the turn.
        const QPointF corner(piece.halfTurned != piece.turned ? piece.sizeMm.width() : 0,
                             piece.halfTurned ? piece.sizeMm.height() : 0);
        m_canvas.translate(units(area.left() + piece.at.x() + corner.x()),
                           units(area.top() + piece.at.y() + corner.y()));
        m_canvas.rotate((piece.turned ? 90 : 0) + (piece.halfTurned ? 180 : 0));
        // From here on the window's top-left corner is (0, 0), in device units.
        const QTransform toPiece = QTransform().scale(cell, cell).translate(-piece.window.left(), -piece.window.top());
        const QPainterPath outline = toPiece.map(piece.outline);
        m_canvas.save();
        m_canvas.setClipPath(outline, Qt::IntersectClip);
        drawing.draw(m_canvas, toPiece.map(QPointF(0, 0)), cell, outline.boundingRect());
        if (piece.partColumn > 1 || piece.partRow > 1) {
            // Where the part repeats its neighbour's: glue the neighbour over it.
            QPen dashed(Qt::black, units(CutLineWidthMm), Qt::DashLine);
            m_canvas.setPen(dashed);
            const double overlap = units(m_settings.overlapMm);
            const QRectF bounds = outline.boundingRect();
            if (piece.partColumn > 1)
                m_canvas.drawLine(QPointF(overlap, bounds.top()), QPointF(overlap, bounds.bottom()));
            if (piece.partRow > 1)
                m_canvas.drawLine(QPointF(bounds.left(), overlap), QPointF(bounds.right(), overlap));
        }
        m_canvas.restore();
        m_canvas.setPen(QPen(Qt::black, units(2 * CutLineWidthMm)));
        m_canvas.setBrush(Qt::NoBrush);
        m_canvas.drawPath(outline);
        m_canvas.setPen(Qt::black);

        const Generator::FloorRooms &floor = m_building.rooms().floor(piece.level);
        m_canvas.setFont(font(7, true));
        std::vector<QRectF> taken; // the arrows' words, in cells
        for (const SheetArrow &arrow : piece.arrows) {
            // The arrow points out through the door, towards the room behind it.
            QPointF outward;
            for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
                if (floor.roomAt(arrow.door.x + step.x(), arrow.door.y + step.y()) == piece.room)
                    outward = -QPointF(step);
            const double width = textWidth(m_canvas, arrow.text) + units(1);
            const double height = textHeight(m_canvas);
            const QRectF box = arrowBox(piece, arrow, outward, QSizeF(width, height) / cell, 0.5 / m_square.mm);
            taken.push_back(box);
            m_canvas.save();
            m_canvas.translate(toPiece.map(box.center()));
            m_canvas.rotate(qRadiansToDegrees(std::atan2(outward.y(), outward.x())));
            m_canvas.fillRect(QRectF(-width / 2, -height / 2, width, height), Qt::white);
            m_canvas.drawText(QRectF(-width / 2, -height / 2, width, height), Qt::AlignCenter, arrow.text);
            m_canvas.restore();
        }
        pieceNameLabel(piece, toPiece, taken);
        m_canvas.restore();
    }

    /**
     * The piece's name inside its cut line, in the first corner where it fits clear of the arrows
     * (on the wall where it can): on one line, else on two, else smaller.
     */
    void pieceNameLabel(const SheetPiece &piece, const QTransform &toPiece, const std::vector<QRectF> &taken)
    {
        const double cell = units(m_square.mm);
        const QString label = pieceLabel(piece);
        const qsizetype split = label.indexOf(QStringLiteral(" \u00B7 P"));
        const QStringList oneLine{label};
        const QStringList twoLines{label.left(split), label.mid(split + 3)};
        for (const double points : {5.5, 4.0}) {
            m_canvas.setFont(font(points, true));
            for (const QStringList &lines : {oneLine, twoLines}) {
                double width = 0;
                for (const QString &line : lines)
                    width = std::max(width, textWidth(m_canvas, line));
                const double lineHeight = textHeight(m_canvas);
                const QSizeF size(width + units(0.8), lines.size() * lineHeight);
                const double inset = units(0.6) / cell;
                const std::optional<QRectF> place =
                    placeInside(piece.outline, size / cell, inset, lineHeight / cell / 2, taken);
                if (!place)
                    continue;
                const QRectF box = toPiece.mapRect(*place);
                m_canvas.fillRect(box, Qt::white);
                const double ascent = QFontMetricsF(m_canvas.font(), &m_writer).ascent();
                for (qsizetype i = 0; i < lines.size(); ++i)
                    m_canvas.drawText(QPointF(box.left() + units(0.4), box.top() + double(i) * lineHeight + ascent),
                                      lines[i]);
                return;
            }
        }
        // No place holds it whole: at the corner, cut at the piece's edge.
        m_canvas.save();
        m_canvas.setClipPath(toPiece.map(piece.outline), Qt::IntersectClip);
        boxedText(m_canvas, toPiece.map(piece.outline.boundingRect().topLeft()) + QPointF(units(0.6), units(0.6)),
                  label);
        m_canvas.restore();
    }

    /** The whole level on one page with the page grid over it, each page's name in its square, and how to put it
     * together. */
    void assemblyPage(int level, const LevelDrawing &drawing)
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
        // What the pages show: the printed area, less any of its edge that the page grid leaves off.
        const QRectF whole = m_grid.covered();
        const QSizeF printed = whole.size();
        // The caption shrinks to the page's width before it wraps, as on the fitted page.
        const FittedCaption caption =
            fitCaption(Display::planCaption(level, m_building.title()), font(12, true), units(area.width()), &m_writer);
        m_canvas.setFont(caption.font);
        for (const QString &text : caption.lines) {
            m_canvas.drawText(QPointF(units(area.left()), y + QFontMetricsF(caption.font, &m_writer).ascent()), text);
            y += caption.lineHeight;
        }
        if (!forPlayers()) {
            line(keyOptions(), 8);
            line(codeLine(), 8);
        }
        int printedPages = 0;
        for (int row = 1; row <= m_grid.down; ++row)
            for (int column = 1; column <= m_grid.across; ++column)
                printedPages += isBlank(drawing, column, row) ? 0 : 1;
        line(QStringLiteral("Finished plan %1 × %2 cm (%3 × %4 in) at %5 a square, on %6 of %7 × %8 pages of %9 %10")
                     .arg(printed.width() / 10, 0, 'f', 1)
                     .arg(printed.height() / 10, 0, 'f', 1)
                     .arg(printed.width() / 25.4, 0, 'f', 1)
                     .arg(printed.height() / 25.4, 0, 'f', 1)
                     .arg(QLatin1String(m_square.words))
                     .arg(printedPages)
                     .arg(m_grid.across)
                     .arg(m_grid.down)
                     .arg(QString::fromLatin1(paper.name.data(), qsizetype(paper.name.size())).toUpper(),
                          m_grid.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait")) +
                 (whole.size() != m_grid.printed
                      ? QStringLiteral(", the fewest there are: some of the half square of ground around the "
                                       "building is left off")
                      : QString()),
             8);
        line(QStringLiteral("Print at 100 % (actual size, no page scaling). Cut each page along its dashed lines "
                            "and lay it edge to edge on the pages to its left and above, half marks to half marks. "
                            "Pages marked blank hold only ground and are not printed."),
             8);
        y += units(2);

        const QRectF room(units(area.left()), y, units(area.width()), units(area.bottom()) - y);
        const double scale = std::min(room.width() / printed.width(), room.height() / printed.height());
        const QPointF origin =
            QPointF(room.left() + (room.width() - printed.width() * scale) / 2, room.top()) - whole.topLeft() * scale;
        auto mapped = [&](const QRectF &mm) { return QRectF(origin + mm.topLeft() * scale, mm.size() * scale); };
        m_canvas.save();
        m_canvas.setClipRect(mapped(whole), Qt::IntersectClip);
        const double cellSize = m_square.mm * scale;
        const QPointF cellOrigin = mapped(QRectF(-m_cells.topLeft() * m_square.mm, QSizeF())).topLeft();
        drawing.draw(m_canvas, cellOrigin, cellSize, mapped(whole));
        m_canvas.restore();
        std::vector<QRectF> numberBoxes;
        if (numbers())
            for (const Display::RoomLabel &label :
                 Display::roomLabels(m_building, m_building.rooms().floor(level), cellOrigin, cellSize))
                numberBoxes.push_back(label.box);

        // Blue, so the page grid never reads as one of the plan's walls, in either style.
        const QColor blue(0x1F, 0x5F, 0xBF);
        m_canvas.setBrush(Qt::NoBrush);
        for (int row = 1; row <= m_grid.down; ++row) {
            for (int column = 1; column <= m_grid.across; ++column) {
                const QRectF window = m_grid.window(column, row).intersected(whole);
                m_canvas.setPen(QPen(blue, units(0.25)));
                m_canvas.drawRect(mapped(window));
                // The name goes in a corner of the part no other page repeats, the first corner clear of the
                // room numbers.
                QRectF own = window;
                own.setLeft(window.left() + (column > 1 ? m_grid.overlap : 0));
                own.setTop(window.top() + (row > 1 ? m_grid.overlap : 0));
                QString name = QStringLiteral("%1:%2").arg(column).arg(row);
                if (isBlank(drawing, column, row))
                    name += QStringLiteral(" blank");
                m_canvas.setFont(font(7, true));
                const QSizeF size(textWidth(m_canvas, name) + units(1), textHeight(m_canvas));
                const QRectF inside = mapped(own).adjusted(units(0.5), units(0.5), -units(0.5), -units(0.5));
                const QRectF corners[] = {
                    QRectF(inside.topLeft(), size),
                    QRectF(inside.topRight() - QPointF(size.width(), 0), size),
                    QRectF(inside.bottomLeft() - QPointF(0, size.height()), size),
                    QRectF(inside.bottomRight() - QPointF(size.width(), size.height()), size),
                };
                QRectF box = corners[0];
                for (const QRectF &corner : corners) {
                    if (std::none_of(numberBoxes.begin(), numberBoxes.end(),
                                     [&corner](const QRectF &number) { return number.intersects(corner); })) {
                        box = corner;
                        break;
                    }
                }
                m_canvas.fillRect(box, NameBackground);
                m_canvas.setPen(blue);
                m_canvas.drawText(box, Qt::AlignCenter, name);
            }
        }
        m_canvas.restore();
    }

    /** Page (@p column, @p row) of @p level at scale: its part of the plan, the marks, the label and the calibration
     * bar. */
    void scalePage(int level, const LevelDrawing &drawing, int column, int row)
    {
        startPage();
        m_canvas.save();
        const QRectF area = usable();
        // Nothing of the plan lands in the margin, where a printer could not put it.
        m_canvas.setClipRect(units(area));

        const QRectF window = m_grid.window(column, row);
        const QRectF shown = window.intersected(QRectF(QPointF(0, 0), m_grid.printed));
        if (!shown.isEmpty()) {
            const QRectF target(area.topLeft() + shown.topLeft() - window.topLeft(), shown.size());
            const QPointF origin = area.topLeft() - window.topLeft() - m_cells.topLeft() * m_square.mm;
            m_canvas.save();
            m_canvas.setClipRect(units(target), Qt::IntersectClip);
            drawing.draw(m_canvas, QPointF(units(origin.x()), units(origin.y())), units(m_square.mm), units(target));
            m_canvas.restore();
        }
        if (m_settings.marks)
            cutMarks(column, row);
        m_canvas.restore();
        pageLabels(level, column, row);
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
        m_canvas.save();
        const QRectF area = usable();
        m_canvas.setClipRect(units(area));
        const double band = std::max(m_grid.overlap, 4.5);
        m_canvas.setPen(Qt::black);

        m_canvas.setFont(font(7));
        // Where no strip repeats the page above, the label would cover the plan: it goes into the margin.
        const double labelMm = textHeight(m_canvas) * 25.4 / Resolution;
        const bool topStrip = row > 1 && m_grid.overlap >= labelMm;
        const bool inMargin = !topStrip && m_settings.marginMm >= labelMm + 0.5;
        double labelTop = units(area.top() + band / 2) - textHeight(m_canvas) / 2;
        if (inMargin) {
            labelTop = units(area.top() - m_settings.marginMm / 2) - textHeight(m_canvas) / 2;
            m_canvas.setClipping(false);
        }
        // Half the top band at most, so the neighbour's name above stays clear of it.
        boxedText(m_canvas, QPointF(units(area.left() + band + 1), labelTop),
                  oneLine(m_canvas, scalePageLabel(m_building.title(), level, column, row, m_grid.across, m_grid.down),
                          units(area.width() / 2 - band - 4)));
        m_canvas.setClipRect(units(area));

        m_canvas.setFont(font(6));
        double nameTop = units(area.top() + band / 2) - textHeight(m_canvas) / 2;
        if (inMargin) {
            // The name on the right shares the label's line.
            nameTop = units(area.top() - m_settings.marginMm / 2) - textHeight(m_canvas) / 2;
            m_canvas.setClipping(false);
        }
        if (row > 1) {
            const QString up = neighbourLabel(column, row, 0, -1);
            boxedText(m_canvas, QPointF(units(area.center().x()) - textWidth(m_canvas, up) / 2, nameTop), up);
        }
        if (column < m_grid.across) {
            const QString right = neighbourLabel(column, row, 1, 0);
            boxedText(m_canvas, QPointF(units(area.right() - 1) - textWidth(m_canvas, right), nameTop), right);
        }
        m_canvas.setClipRect(units(area));
        if (column > 1) {
            const QString left = neighbourLabel(column, row, -1, 0);
            boxedText(m_canvas, QPointF(units(area.left() + 0.3), units(area.center().y()) - textHeight(m_canvas) / 2),
                      left);
        }
        if (row < m_grid.down) {
            const QString down = neighbourLabel(column, row, 0, 1);
            double left = units(area.left() + 0.3);
            // Without a strip on the left, the name goes into the margin too when it fits there.
            if ((column == 1 || m_grid.overlap == 0) && units(m_settings.marginMm - 0.5) >= textWidth(m_canvas, down)) {
                left = units(area.left() - 0.3) - textWidth(m_canvas, down);
                m_canvas.setClipping(false);
            }
            boxedText(m_canvas, QPointF(left, units(area.bottom() - 1) - textHeight(m_canvas)), down);
            m_canvas.setClipRect(units(area));
        }
        // The bar too keeps off the plan where no strip repeats the page to the left and the margin has room.
        constexpr double BarWidthMm = 5.0;
        if ((column == 1 || m_grid.overlap < BarWidthMm) && m_settings.marginMm >= BarWidthMm) {
            m_canvas.setClipping(false);
            calibrationBar(QPointF(area.left() - BarWidthMm, area.top() + band + 3));
        } else {
            calibrationBar(QPointF(area.left(), area.top() + band + 3));
        }
        m_canvas.restore();
    }

    /**
     * The calibration bar down the left strip from @p topMm, its words beside it reading downwards:
     * an outline 50 mm long with a tick every 10 mm, or for inch squares 2 in with a tick every
     * quarter inch, easy to measure with a ruler and light on ink.
     */
    void calibrationBar(QPointF topMm)
    {
        const Calibration calibration = calibrationOf(m_square.square);
        const QRectF bar(topMm.x() + 0.8, topMm.y(), 1.2, calibration.lengthMm);
        m_canvas.fillRect(units(bar.adjusted(-0.4, -0.4, 3.8, 0.4)), Qt::white);
        m_canvas.setPen(QPen(Qt::black, units(0.1)));
        m_canvas.setBrush(Qt::NoBrush);
        m_canvas.drawRect(units(bar));
        for (int tick = 1; tick < calibration.ticks; ++tick) {
            const double y = units(bar.top() + calibration.lengthMm * tick / calibration.ticks);
            m_canvas.drawLine(QPointF(units(bar.left()), y), QPointF(units(bar.right()), y));
        }
        m_canvas.save();
        m_canvas.setFont(font(5.5));
        m_canvas.translate(units(topMm.x() + 2.5), units(topMm.y()));
        m_canvas.rotate(90);
        // Turned a quarter clockwise, the text's top faces away from the bar.
        const QString words = calibrationText(m_square.square);
        const QFontMetricsF metrics(m_canvas.font(), &m_writer);
        m_canvas.fillRect(QRectF(0, -metrics.ascent(), metrics.horizontalAdvance(words), metrics.height()), Qt::white);
        m_canvas.drawText(QPointF(0, 0), words);
        m_canvas.restore();
    }

    const Document::Plan &m_plan;
    const Building &m_building;
    const ExportSettings &m_settings;
    TrailerWatch m_file;
    QPdfWriter m_writer;
    QPainter m_canvas;
    ScalePageGrid m_grid;
    const SquareInfo &m_square = squareInfo(m_settings.square);
    /** The printed part of the level, in its cells. */
    QRectF m_cells;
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

Calibration calibrationOf(Square square)
{
    if (square == Square::Inch)
        return {50.8, 8, QStringLiteral("2 in")};
    return {50.0, 5, QStringLiteral("50 mm")};
}

QString calibrationText(Square square)
{
    QString text = calibrationOf(square).words;
    text += QStringLiteral(": print at 100 % / Actual size, no page scaling");
    return text;
}

std::int64_t pdfLevelPages(const Building &building, const ExportSettings &settings, int level)
{
    if (settings.layout == PdfLayout::Scale)
        return scaleGridOf(building, settings).pageCount();
    if (settings.layout == PdfLayout::Fit)
        return 1;
    QBuffer nowhere;
    const Document::Plan plan = Document::planOf(building);
    PdfDocument document(nowhere, plan, settings);
    return document.roomSheetPageCount(level);
}

bool writePlanPdf(QIODevice &out, const Document::Plan &plan, const ExportSettings &settings, QString &error)
{
    PdfDocument document(out, plan, settings);
    return document.write(error);
}

bool writePlanPdf(QIODevice &out, const Building &building, const ExportSettings &settings, QString &error)
{
    return writePlanPdf(out, Document::planOf(building), settings, error);
}

} // namespace Plotwright::Export
