// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "display/tablestyle.h"
#include "plan/levelmap.h"
#include "plan/plan.h"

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
 * which choose their floors; @p grid is the building's size in squares. The rectangle reaches two squares past each
 * change, for the shadows, the wall edges and the openings drawn beside it.
 */
[[nodiscard]] std::optional<QRect> changedSquares(const Document::LevelMap &before, const Document::LevelMap &after,
                                                  const std::vector<std::string> &purposesBefore,
                                                  const std::vector<std::string> &purposesAfter,
                                                  const Generator::FloorRooms &rooms, QSize grid);

/** Every room's purpose by number (index 0 unused), empty for a plan that is not furnished. */
[[nodiscard]] std::vector<std::string> roomPurposes(const Document::Plan &plan);

/**
 * The table-style picture of the level shown, as the plan window paints it: drawn at the zoom shown in
 * square pieces of the view, each drawn when first exposed and kept until the zoom changes or an edit
 * changes the squares under it. So an edit redraws a few pieces, and scrolling copies what was drawn.
 */
class TableFloor
{
public:
    /** The side of a piece, in pixels of the view. */
    static constexpr int PieceSize = 256;

    /** The picture of @p map of @p plan; every piece is drawn again unless @p changed says which squares changed. */
    void setScene(Display::TableScene scene, std::optional<QRect> changed);
    /** Nothing shown: every piece goes. */
    void clear();
    [[nodiscard]] const Display::TableScene &scene() const noexcept { return m_scene; }
    [[nodiscard]] bool empty() const noexcept { return m_empty; }

    /** Paints the part @p exposed (view pixels) at @p zoom percent; pieces not kept are drawn first. */
    void paint(QPainter &painter, const QRect &exposed, int zoom);

    /** The whole picture at 16 pixels a square with the plan picture's margin: what prints take. */
    [[nodiscard]] QImage picture(QSize size) const;

    /** How many pieces are kept, and how many were drawn since the last call: for tests and measures. */
    [[nodiscard]] std::size_t keptPieces() const noexcept { return m_pieces.size(); }
    [[nodiscard]] std::size_t takeDrawnCount() noexcept { return std::exchange(m_drawn, 0); }

private:
    [[nodiscard]] QImage drawPiece(QPoint piece, int zoom) const;

    Display::TableScene m_scene;
    bool m_empty = true;
    int m_zoom = 0;
    std::map<std::pair<int, int>, QImage> m_pieces;
    std::size_t m_drawn = 0;
};

} // namespace Plotwright::App
