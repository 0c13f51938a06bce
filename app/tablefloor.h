// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "display/tablestyle.h"
#include "plan/levelmap.h"
#include "plan/plan.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QPainter;

namespace Plotwright::App {

/**
 * The squares of level @p after.level whose drawing may differ between two maps of it, as a rectangle of
 * squares; nothing when none do. @p purposesBefore and @p purposesAfter are the rooms' purposes by number,
 * which choose their floors, and @p roomsBefore and @p rooms the level's rooms before and after, whose numbers and
 * boxes lay them; @p grid is the building's size in squares. The rectangle reaches two squares past each
 * change, for the shadows, the wall edges and the openings drawn beside it.
 */
[[nodiscard]] std::optional<QRect> changedSquares(const Document::LevelMap &before, const Document::LevelMap &after,
                                                  const std::vector<std::string> &purposesBefore,
                                                  const std::vector<std::string> &purposesAfter,
                                                  const Generator::FloorRooms &roomsBefore,
                                                  const Generator::FloorRooms &rooms, QSize grid);

/** Every room's purpose by number (index 0 unused), empty for a plan that is not furnished. */
[[nodiscard]] std::vector<std::string> roomPurposes(const Document::Plan &plan);

/**
 * The table-style picture of the level shown, as the plan window paints it: drawn at the zoom shown in
 * square pieces of the view, each drawn when first exposed and kept until the zoom changes; an edit makes
 * stale only the part of a piece over the squares it changed, which is drawn again when next shown. So an
 * edit redraws a little of the picture, and scrolling copies what was drawn.
 */
class TableFloor
{
public:
    /** The side of a piece, in pixels of the view. */
    static constexpr int PieceSize = 256;

    /** The picture of @p map of @p plan; every piece is drawn again unless @p changed says which squares changed. */
    void setScene(Display::TableScene scene, std::optional<QRect> changed);
    /** What lies under the picture: the view's own colour, outside the picture's edges. */
    void setBackground(const QColor &colour);
    /** Nothing shown: every piece goes. */
    void clear();
    [[nodiscard]] const Display::TableScene &scene() const noexcept { return m_scene; }
    [[nodiscard]] bool empty() const noexcept { return m_empty; }

    /** Paints the part @p exposed (view pixels) at @p zoom percent; pieces not kept are drawn first. */
    void paint(QPainter &painter, const QRect &exposed, int zoom);

    /** The whole picture at 16 pixels a square with the plan picture's margin: what prints take. */
    [[nodiscard]] QImage picture(QSize size) const;

    /** How many pieces are kept, and how many were drawn, whole or in part, since the last call. */
    [[nodiscard]] std::size_t keptPieces() const noexcept { return m_pieces.size(); }
    [[nodiscard]] std::size_t takeDrawnCount() noexcept { return std::exchange(m_drawn, 0); }

private:
    /** A piece of the picture and the part of it an edit has made stale since it was drawn. */
    struct Piece
    {
        QImage image;
        QRect stale;
    };

    /** Draws the part @p part (the piece's own pixels) of piece @p piece into @p image. */
    void drawPiece(QImage &image, QPoint piece, const QRect &part, int zoom) const;

    Display::TableScene m_scene;
    bool m_empty = true;
    int m_zoom = 0;
    QColor m_background = Qt::white;
    std::map<std::pair<int, int>, Piece> m_pieces;
    std::size_t m_drawn = 0;
};

} // namespace Plotwright::App
