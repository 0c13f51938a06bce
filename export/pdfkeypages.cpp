// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "pdfkeypages.h"

#include "pdfpage.h"

#include <algorithm>
#include <array>
#include <vector>

namespace Plotwright::Export::Pdf {

void drawKeyPages(QPainter &canvas, const RoomKey &key, int level, const QRectF &area,
                  const std::function<void()> &startPage)
{
    // Joined rather than filled in with arg(): a title may hold "%1" of its own.
    const QString heading = QStringLiteral("Key \u2014 ") + QString::fromStdString(key.heading) +
                            QStringLiteral(" \u2014 Level ") + QString::number(level);
    const auto floor =
        std::find_if(key.floors.begin(), key.floors.end(), [level](const RoomKeyFloor &f) { return f.level == level; });
    // Column widths as parts of the usable width: No., Size, Area, Exits, and Purpose after No. when furnished.
    const std::vector<double> parts =
        key.furnished ? std::vector<double>{0.05, 0.29, 0.2, 0.18, 0.28} : std::vector<double>{0.06, 0.34, 0.26, 0.34};
    const double gap = units(1.5);
    double y = 0;

    auto text = [&canvas](const QRectF &room, const QString &line, QRectF *used = nullptr) {
        QRectF drawn;
        canvas.drawText(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, line, &drawn);
        if (used != nullptr)
            *used = drawn;
        return drawn.height();
    };
    auto row = [&](const std::vector<QString> &cells, bool measureOnly) {
        double height = 0;
        double x = area.left();
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const double width = area.width() * parts[i] - gap;
            const QRectF bound = canvas.boundingRect(QRectF(x, y, width, area.bottom() - y),
                                                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, cells[i]);
            height = std::max(height, bound.height());
            if (!measureOnly)
                text(QRectF(x, y, width, area.bottom() - y), cells[i]);
            x += area.width() * parts[i];
        }
        return height;
    };
    auto header = [&](bool continued) {
        startPage();
        canvas.setClipRect(area);
        y = area.top();
        canvas.setFont(font(12, true));
        y += text(
            QRectF(area.left(), y, area.width(), area.height()),
            atMostTwoLines(canvas, heading + (continued ? QStringLiteral(" (continued)") : QString()), area.width()));
        canvas.setFont(font(8));
        y += text(QRectF(area.left(), y, area.width(), area.height()),
                  atMostTwoLines(canvas,
                                 QString::fromStdString(key.options) + QStringLiteral(". ") +
                                     QString::fromStdString(key.scale) + QLatin1Char('.'),
                                 area.width()));
        y += units(2);
        canvas.setFont(font(9, true));
        std::vector<QString> titles;
        for (const std::string &title : roomKeyColumns(key.furnished))
            titles.push_back(QString::fromStdString(title));
        y += row(titles, false) + units(1);
        canvas.setPen(QPen(Qt::black, units(0.2)));
        canvas.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        y += units(1);
        canvas.setFont(font(9));
    };

    canvas.save();
    header(false);
    if (floor == key.floors.end() || floor->rows.empty()) {
        text(QRectF(area.left(), y, area.width(), area.bottom() - y), QStringLiteral("No rooms on this level."));
    } else {
        for (const RoomKeyRow &room : floor->rows) {
            std::vector<QString> cells;
            for (const std::string &text : roomKeyCells(room, key.furnished))
                cells.push_back(QString::fromStdString(text));
            if (y + row(cells, true) > area.bottom()) {
                canvas.restore();
                canvas.save();
                header(true);
            }
            y += row(cells, false) + units(1.2);
            // What the players see (in italics), then the game master's name and notes, under the row from the
            // second column on.
            const double left = area.left() + area.width() * parts[0];
            const auto under = [&](const QString &paragraph, bool italic) {
                if (paragraph.isEmpty())
                    return;
                QFont face = font(9);
                face.setItalic(italic);
                canvas.setFont(face);
                const auto box = [&] { return QRectF(left, y, area.right() - left, area.bottom() - y); };
                if (canvas.boundingRect(box(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, paragraph).bottom() >
                    area.bottom()) {
                    canvas.restore();
                    canvas.save();
                    header(true);
                    canvas.setFont(face);
                }
                y += text(box(), paragraph) + units(1.2);
                canvas.setFont(font(9));
            };
            under(QString::fromStdString(room.description), true);
            under(QString::fromStdString(roomNotesText(room)), false);
            // Who and what is in the room: a paragraph a list, an entry a line.
            for (const RoomKeyList &list : roomKeyLists(room)) {
                QString paragraph = QString::fromUtf8(list.label.data(), static_cast<qsizetype>(list.label.size())) +
                                    QStringLiteral(": ");
                for (std::size_t i = 0; i < list.entries->size(); ++i)
                    paragraph += (i ? QStringLiteral("\n") : QString()) + QString::fromStdString((*list.entries)[i]);
                under(paragraph, false);
            }
        }
    }
    // Stairs that no room or door of the level reaches are named under the table, as the Markdown key does.
    if (floor != key.floors.end() && !floor->stairs.empty()) {
        const QString note = QString::fromStdString(floor->stairs) + QLatin1Char('.');
        const QRectF room(area.left(), y + units(1), area.width(), area.bottom() - y);
        if (canvas.boundingRect(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, note).bottom() > area.bottom()) {
            canvas.restore();
            canvas.save();
            header(true);
        }
        text(QRectF(area.left(), y + units(1), area.width(), area.bottom() - y), note);
    }
    canvas.restore();
}

} // namespace Plotwright::Export::Pdf
