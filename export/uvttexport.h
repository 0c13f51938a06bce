// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "display/tablestyle.h"
#include "plan/plan.h"
#include "planvectors.h"
#include "pngstream.h"
#include "tablepicture.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

namespace Plotwright::Export {

/**
 * The Universal VTT (format 0.3) document of one level: @p picture is the plan picture that
 * DrawBuilding made of it, @p tiles the cells it drew. The picture is scaled to @p pixelsPerGrid
 * pixels per cell by repeating pixels, so the tiles stay crisp, and stored as PNG in base64; the
 * scaled picture is encoded band by band and never made whole.
 * The walls are line-of-sight runs along the cell edges, with short seals added where a door's
 * bar does not end on a wall, so that with every door closed no room sees or reaches another; each
 * door and level-1 entrance is one closed portal along its bar.
 * All coordinates are in grid cells of the whole picture, margin included. Throws
 * std::runtime_error when the scaled picture cannot be made or encoded. @p overlay, when given, is
 * drawn over the scaled picture at its own scale (the furniture).
 */
[[nodiscard]] QJsonObject uvttDocument(const QImage &picture, const PlanTiles &tiles, int pixelsPerGrid,
                                       const PngOverlay &overlay = {});

/** A window in the outline: its cell of the building, and whether its wall runs across (a north or south wall). */
struct UvttWindow
{
    int x = 0;
    int y = 0;
    bool across = true;
};

/** A door, entrance or window as a tabletop takes it. */
struct TabletopPortal
{
    /**
     * The door's bar. Where the bar ends against the side of a door across it (a door that opens
     * straight into another door's square), it is carried on to that door's bar, so that no wall
     * stands in the other door's way; its centre is then the middle of the longer bar.
     */
    Portal bar;
    bool window = false; ///< a window: an open portal that sight passes
};

/** What a tabletop needs to block sight and movement on one level. */
struct TabletopWalls
{
    /**
     * The walls as polylines along the cell edges and half cells: each follows its run straight on
     * and round corners, points only where it turns or ends, so that no polyline ends where another
     * begins and no two pieces meet end to end on one line. Where three or four runs meet, the
     * straight ones go on through and the others end there.
     */
    std::vector<std::vector<GridPoint>> lines;
    /**
     * Every door and level-1 entrance, closed, and every window, row by row; then, closed, the ends
     * of door bars against a stair square that reaches neither of the door's sides otherwise (the
     * stairs drawn over a door into that door's side): there the way to the stairs is a portal of
     * its own, its cell the stair square's.
     */
    std::vector<TabletopPortal> portals;
};

/**
 * The walls and portals of the level drawn as @p tiles, with @p windows read as open portals in
 * their walls (the walls then end at their sides): with every door closed no room sees or reaches
 * another, and each door opened joins the rooms it leads between. Every tabletop file we write
 * takes its walls from here.
 */
[[nodiscard]] TabletopWalls tabletopWalls(PlanTiles tiles, const std::vector<UvttWindow> &windows = {});

/**
 * Where the picture of @p columns × @p rows cells (margin included) stands in a Universal VTT map:
 * with @p square, in the middle of a square of ground as wide as its longer side (the odd cell
 * after the picture), else the map is the picture.
 */
struct UvttFrame
{
    int columns = 0; ///< cells across the map
    int rows = 0;
    int left = 0; ///< cells of added ground before the picture
    int top = 0;
};
[[nodiscard]] UvttFrame uvttFrame(int columns, int rows, bool square);

/**
 * The same with @p windows as open portals that sight passes: each window's cell is read as a
 * door in its wall, whose portal is written with "closed" false. With @p square the map is padded
 * with the picture's own ground to a square (uvttFrame()), every coordinate moved with it: Foundry's
 * importer resamples the picture to a square of the map's width.
 */
[[nodiscard]] QJsonObject uvttDocument(const QImage &picture, PlanTiles tiles, int pixelsPerGrid,
                                       const PngOverlay &overlay, const std::vector<UvttWindow> &windows,
                                       bool square = false);

/**
 * The same with the picture stored as @p format: a WebP picture is made whole (lossless, the same pixels as the
 * PNG's save where smoothing falls), where the PNG is made band by band.
 */
[[nodiscard]] QJsonObject uvttDocument(const QImage &picture, PlanTiles tiles, int pixelsPerGrid,
                                       const PngOverlay &overlay, const std::vector<UvttWindow> &windows, bool square,
                                       PictureFormat format);

/**
 * A Universal VTT document with its picture's base64 apart from it (the document's "image" left empty), so that a
 * picture of tens of megabytes is not held again as text inside the document; uvttJson() joins them.
 */
struct UvttParts
{
    QJsonObject document;
    QByteArray image; ///< base64; empty when the document holds its picture itself
};

/** uvttDocument() of the table-style @p scene, with its picture apart. */
[[nodiscard]] UvttParts uvttDocumentParts(const Display::TableScene &scene, PlanTiles tiles, int pixelsPerGrid,
                                          const std::vector<UvttWindow> &windows, bool square, PictureFormat format);

/** The compact JSON of @p parts: the bytes QJsonDocument writes of the document with its picture in "image". */
[[nodiscard]] QByteArray uvttJson(UvttParts parts);

/**
 * The same with the table-style @p scene as its picture, drawn at @p pixelsPerGrid band by band as PNG (or whole,
 * lossy, as WebP); the frame's added ground takes the scene's ground colour.
 */
[[nodiscard]] QJsonObject uvttDocument(const Display::TableScene &scene, PlanTiles tiles, int pixelsPerGrid,
                                       const std::vector<UvttWindow> &windows, bool square, PictureFormat format);

/**
 * The `lights` array of a Universal VTT document: each light at the middle of its square (margin
 * included, as every coordinate, and moved by @p frame's added ground), its `range` the whole reach
 * in squares (the importers make the bright reach half of it), its `intensity`, its `color` as eight
 * hex digits AARRGGBB and its `shadows`.
 */
[[nodiscard]] QJsonArray uvttLights(const std::vector<Document::Light> &lights, const UvttFrame &frame = {});

} // namespace Plotwright::Export
