// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "app/tablefloor.h"
#include "app/viewsettings.h"
#include "display/audience.h"
#include "display/tileset.h"
#include "generator/building.h"
#include "generator/generationoptions.h"
#include "plan/plan.h"

#include <QDialog>
#include <QImage>
#include <QMargins>
#include <QPointF>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QComboBox;
class QDockWidget;
class QLabel;
class QMainWindow;
class QToolBar;
class QUndoStack;
class QPainter;
class QMenu;
class QMenuBar;
class QScrollArea;
class QTimer;

namespace Plotwright::App {

class PlanDocument;
class PlanEditor;
class PlanView;
class RoomPanel;
class ToolManager;
enum class ToolId;
struct EditMerge;

/**
 * The plan window: shows one plan, switches between its levels and offers the print, export and
 * file commands.
 *
 * It is handed the plan as a value and never runs a generator. Showing it (modally, by
 * the options window) draws level 1 and sizes the window to the picture at the zoom remembered,
 * maximising it when the picture does not fit on the screen or the user left the last window
 * maximised; the side panel comes back where the user left it.
 *
 * The window never prints, reads or writes files by itself: the print commands emit printRequested()
 * and printScaleRequested(), Export emits exportRequested(), Printer Setup emits
 * printerSetupRequested(), Open, Save and Save As emit openRequested(), saveRequested() and
 * saveAsRequested(), and the application wires them to the printing, export and plan file code. It
 * knows only the file its plan is kept in (filePath()) and whether the plan changed since
 * (hasUnsavedChanges()), which its caption shows.
 */
class PlanWindow final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlanWindow)

public:
    /**
     * Makes the window for @p plan over @p owner, its Floor items enabled up to the plan's floor
     * count; nothing is drawn until the window is shown. View > Furnish As and View > Secret Doors
     * start at the plan's own kind and secret doors, not at what they remember: applying those is
     * the caller's choice. @p filePath is the file the plan was read from, empty for a plan that
     * was never kept.
     */
    explicit PlanWindow(Document::Plan plan, QWidget *owner = nullptr, const QString &filePath = QString());
    ~PlanWindow() override;

    /**
     * The screen rule: whether a scroll box of outer size @p scrollBox leaves the window in its
     * normal state on a screen of @p screen. Only a box narrower and lower than the screen does;
     * one exactly as wide or as high already maximises the window.
     */
    [[nodiscard]] static bool fitsScreen(QSize scrollBox, QSize screen) noexcept
    {
        return scrollBox.width() < screen.width() && scrollBox.height() < screen.height();
    }

    /** The kind View > Furnish As was last set to (None the first time). */
    [[nodiscard]] static Generator::Kind rememberedKind();
    /** Remembers @p kind for View > Furnish As, as choosing it there does. */
    static void rememberKind(Generator::Kind kind);

    /** The amount View > Secret Doors was last set to (None the first time). */
    [[nodiscard]] static Generator::SecretDoorAmount rememberedSecretDoors();
    /** Remembers @p amount for View > Secret Doors, as choosing it there does. */
    static void rememberSecretDoors(Generator::SecretDoorAmount amount);
    /** Whom the picture shown is for: the players while View > Players' Map is ticked. */
    [[nodiscard]] Display::Audience shownAudience() const noexcept;
    /** The Floor menu item of @p level (1 to Generator::MaxFloors), or null for any other level. */
    [[nodiscard]] QAction *floorItem(int level) const;

    /** The picture of the level shown, with what goes over the tiles, at its own size; null before the first render. */
    [[nodiscard]] const QImage &shownPicture() const;

    /** The options of the building shown. */
    [[nodiscard]] const Generator::GenerationOptions &options() const noexcept { return plan().building.options; }

    /** The building shown. */
    [[nodiscard]] const Generator::Building &building() const noexcept { return plan().building; }

    /** The plan shown: what the picture, the prints, the exports and Save read. */
    [[nodiscard]] const Document::Plan &plan() const noexcept;

    /**
     * Shows @p plan in place of the one shown, as read from @p filePath: level 1, the Floor items
     * and View's ticks as the plan has them, no unsaved changes. The window keeps its size, its
     * state and its panel as the user left them.
     */
    void setPlan(Document::Plan plan, const QString &filePath);

    /** The file the plan shown was read from or last saved to; empty for a plan never kept. */
    [[nodiscard]] const QString &filePath() const noexcept;

    /** The plan shown is kept in @p filePath now, as it stands: the caption names the file, without a change mark. */
    void setFilePath(const QString &filePath);

    /**
     * Whether the plan shown changed since it was read from its file or saved to it. A plan that
     * was never kept has none: it can be made again from its code.
     */
    [[nodiscard]] bool hasUnsavedChanges() const { return isWindowModified(); }

    /** The caption of the level shown, without the file's name: what prints carry. */
    [[nodiscard]] const QString &caption() const noexcept { return m_caption; }

    /**
     * Asked before the window closes (Exit, the close box, Escape): a guard that returns false keeps
     * it open. The application asks there whether unsaved changes are to be saved.
     */
    void setCloseGuard(std::function<bool()> guard) { m_closeGuard = std::move(guard); }

    /** File > Open Recent, which the application fills each time it is shown. */
    [[nodiscard]] QMenu *recentFilesMenu() const noexcept { return m_openRecentMenu; }

    /**
     * What resting the pointer on cell (@p x, @p y) of the level shown tells of the room there: its
     * number and name, its purpose, its size in squares and its notes, one to a line. Empty where
     * there is no room, and always on the players' map, which gives nothing of the game master's away.
     */
    [[nodiscard]] QString roomToolTip(int x, int y) const;

    /** The level shown, 1 to the floor count. */
    [[nodiscard]] int shownLevel() const noexcept;

    /** The open plan: the plan, its edits, the level and audience shown and the selection. */
    [[nodiscard]] PlanDocument *document() const noexcept { return m_document; }

    /** The edits made to the plan shown, to undo and redo. */
    [[nodiscard]] QUndoStack *undoStack() const noexcept { return m_undoStack; }
    /** The editor: the tool in hand, the selection, and what the mouse and keys do over the plan. */
    [[nodiscard]] PlanEditor *editor() const noexcept { return m_editor; }
    /** The side panel of the room selected. */
    [[nodiscard]] RoomPanel *roomPanel() const noexcept { return m_roomPanel; }
    /** The dock the side panel sits in; hidden until asked for or a room is selected. */
    [[nodiscard]] QDockWidget *roomDock() const noexcept { return m_roomDock; }
    /** The message the status bar shows now; empty for none. */
    [[nodiscard]] QString statusMessage() const;

    /**
     * Makes @p edited the plan shown, as one command named @p name on the undo stack ("Undo Move
     * Door"), shows @p note in the status bar and says so there when a room is left with no way in.
     * @p merge lets it join the command before it, as consecutive nudges of one thing and typing in one
     * field do.
     */
    void edit(const QString &name, Document::Plan edited, const QString &note = QString());
    void edit(const QString &name, Document::Plan edited, const QString &note, const EditMerge &merge);

    /** What View > Style shows the plan with. */
    [[nodiscard]] WindowStyle shownStyle() const noexcept { return m_style; }
    /** The table-style picture shown while View > Style is Table. */
    [[nodiscard]] TableFloor &tableFloor() noexcept { return m_tableFloor; }

    /** Whether View > Room Numbers is ticked: the numbers over the plan shown. */
    [[nodiscard]] bool roomNumbersShown() const;

    /** The zoom of the plan on screen, in percent (one of zoomSteps()); prints and exports ignore it. */
    [[nodiscard]] int zoom() const noexcept;

    /**
     * Shows @p note for a few seconds in a line over the bottom of the window, without changing
     * the window's size or caption.
     */
    void showNote(const QString &note);

public Q_SLOTS:
    /** Show level @p level (1 to the floor count), as the Floor items do; other levels do nothing. */
    void showLevel(int level);
    /** Close the window. */
    void exitWindow();
    /** Takes up @p tool (Tools menu, tool bar, or its key). */
    void chooseTool(ToolId tool);
    /** Edit > Renumber Rooms: numbers the rooms again in the usual order, as one command. */
    void renumberRooms();
    /** Re-roll Furnishing: draws room @p number's furniture and windows again, every other room as it stands. */
    void rerollFurnishing(int number);
    /** Ask for a fitted one-page print of the level shown. */
    void printFitted();
    /** Ask for a print at 25.6 mm per cell. */
    void printAtScale();
    /** Ask to export the building shown to a file. */
    void exportFiles();
    /**
     * Put the building code of the plan shown on the clipboard: the code the plan came from, with
     * a note saying so when the plan was changed since.
     */
    void copyBuildingCode();
    /** Ask to open a plan file in this window. */
    void openPlan();
    /** Ask to save the plan to its file, or to one to choose when it has none. */
    void save();
    /** Ask to save the plan to a file to choose. */
    void saveAs();
    /** Show or hide the room numbers over the level shown, and remember the choice. */
    void showRoomNumbers(bool checked);
    /** Furnishes the building shown as @p kind (View > Furnish As), remembers the choice and draws it. */
    void furnishAs(Generator::Kind kind);
    /** Shows the plan's people at @p time of day, as an edit to undo; nothing for a bare building. */
    void showTimeOfDay(Generator::TimeOfDay time);
    /** Ticks the plan's own time of day, and leaves the menu to furnished plans. */
    void tickTimeOfDay();
    /** Hides @p amount of the doors as secret doors (View > Secret Doors), remembers the choice and draws it. */
    void hideSecretDoors(Generator::SecretDoorAmount amount);
    /** Shows the plan with the tiles or in the table style (View > Style), and remembers the choice. */
    void showStyle(WindowStyle style);
    /** Shows the players' map (no numbers, secret doors as wall) or the game master's; not remembered. */
    void showPlayersMap(bool checked);
    /** Ask to choose the printer and its paper for the print commands. */
    void setUpPrinter();
    /** Show the plan at the next larger zoom step, and remember it. */
    void zoomIn();
    /** Show the plan at the next smaller zoom step, and remember it. */
    void zoomOut();
    /** Show the plan at its own size, and remember it. */
    void showActualSize();

Q_SIGNALS:
    /** "Print" was chosen. */
    void printRequested();
    /** "Print 25mm Scale" was chosen. */
    void printScaleRequested();
    /** "Export…" was chosen. */
    void exportRequested();
    /** F1 was pressed: the program's help is wanted. */
    void helpRequested();
    /** "Printer Setup…" was chosen. */
    void printerSetupRequested();
    /** "Open…" was chosen. */
    void openRequested();
    /** "Save" was chosen. */
    void saveRequested();
    /** "Save As…" was chosen. */
    void saveAsRequested();

public:
    void setVisible(bool visible) override;
    /** Ends the showing, except while a print has the window disabled or the close guard refuses. */
    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    /** Ctrl and the wheel over the plan zoom it, about the point under the pointer. */
    bool eventFilter(QObject *watched, QEvent *event) override;
    /** A close from the window manager; ignored while a print has the window disabled. */
    void closeEvent(QCloseEvent *event) override;
    /** Escape clears the selection first; only with nothing selected does it close the window. */
    void keyPressEvent(QKeyEvent *event) override;

private:
    /** The menu bar with File, Edit, Floor, View, Tools and Exit, and F1 for help. */
    void createMenus();
    void createFileMenu();
    void createFloorMenu();
    void createViewMenu();
    void createEditMenus();
    /** View > Style: Tiles or Table, as last chosen. */
    void createStyleMenu();
    /** The tool bar, the side panel and the status bar round the scroll box. */
    void createEditor();
    /** Shows the plan after an edit, an undo or a redo: the picture, the panel and the change mark. */
    void planChanged();
    void selectionChanged();
    void updateModified();
    /** Once the panel has opened, closed, floated or docked: the window's column for it, taken or given back. */
    void settlePanel();
    void makeRoomForPanel(bool shown);
    /** The scroll box with the picture, and the note over its foot. */
    void createPictureArea();
    /** Draws level 1, ticks its Floor item and fits the window to the picture, maximised when it does not fit. */
    void showFirstLevel();
    /** Draws the level shown (the renderer's tiles and what goes over them) and shows its caption. */
    void drawLevel();
    /** Draws the level shown in the table style, again only where the plan changed since it was last drawn. */
    void drawTable();
    /**
     * Draws everything that goes over the tiles (the room numbers) with @p painter, cell (0, 0) having its top-left
     * corner at @p origin and every cell @p cellSize pixels: once at the picture's own size into the shown picture,
     * and again at the zoomed size on screen, so that it is crisp there.
     */
    void drawOverTiles(QPainter &painter, QPointF origin, qreal cellSize, bool onScreen = false) const;
    /** Zooms to the step @p percent, keeping the plan's point under @p anchor (in the scroll box's view) in place. */
    void setZoom(int percent, QPoint anchor);
    /** Zooms by @p steps steps of zoomSteps() about @p anchor. */
    void zoomBy(int steps, QPoint anchor);
    void enableZoomItems();
    /** Writes the zoom into the status bar. */
    void showZoom();
    /** Furnishes the plan as @p kind with @p amount of secret doors, made from its seed and kept with it. */
    void refurnish(Generator::Kind kind, Generator::SecretDoorAmount amount);
    /** Ticks the Floor items, Furnish As and Secret Doors as the plan has them. */
    void tickPlanChoices();
    /** The caption shown: the file's name and a change mark where the plan is kept, then the level's caption. */
    void showCaption();
    void fitToPicture();
    void placeNote();
    [[nodiscard]] QMargins expectedFrameMargins() const;

    PlanDocument *m_document = nullptr;
    QString m_caption;
    std::function<bool()> m_closeGuard;
    /** While the close guard asks: a second close waits for its answer. */
    bool m_guarding = false;
    const Display::TileSet m_tiles;

    QMenuBar *m_menuBar = nullptr;
    QMenu *m_fileMenu = nullptr;
    QMenu *m_floorMenu = nullptr;
    QAction *m_printItem = nullptr;
    QAction *m_printScaleItem = nullptr;
    QAction *m_exportItem = nullptr;
    QAction *m_printerSetupItem = nullptr;
    QAction *m_openItem = nullptr;
    QMenu *m_openRecentMenu = nullptr;
    QAction *m_saveItem = nullptr;
    QAction *m_saveAsItem = nullptr;
    QAction *m_copyCodeItem = nullptr;
    std::array<QAction *, Generator::MaxFloors> m_floorItems{};
    QMenu *m_viewMenu = nullptr;
    QAction *m_roomNumbersItem = nullptr;
    QMenu *m_furnishAsMenu = nullptr;
    std::vector<std::pair<Generator::Kind, QAction *>> m_kindItems;
    std::vector<std::pair<Generator::SecretDoorAmount, QAction *>> m_secretDoorItems;
    QAction *m_zoomInItem = nullptr;
    QAction *m_zoomOutItem = nullptr;
    QAction *m_actualSizeItem = nullptr;
    QMenu *m_secretDoorsMenu = nullptr;
    QMenu *m_timeMenu = nullptr;
    std::vector<std::pair<Generator::TimeOfDay, QAction *>> m_timeItems;
    QAction *m_playersMapItem = nullptr;
    QAction *m_exitItem = nullptr;
    QScrollArea *m_scrollBox = nullptr;
    PlanView *m_planView = nullptr;
    QMenu *m_editMenu = nullptr;
    QMenu *m_toolsMenu = nullptr;
    QAction *m_undoItem = nullptr;
    QAction *m_redoItem = nullptr;
    QAction *m_deleteItem = nullptr;
    QAction *m_turnItem = nullptr;
    QAction *m_secretItem = nullptr;
    QAction *m_renumberItem = nullptr;
    QAction *m_panelItem = nullptr;
    ToolManager *m_toolManager = nullptr;
    QUndoStack *m_undoStack = nullptr;
    QMainWindow *m_frame = nullptr;
    QToolBar *m_toolBar = nullptr;
    QComboBox *m_palette = nullptr;
    QAction *m_paletteItem = nullptr;
    QDockWidget *m_roomDock = nullptr;
    RoomPanel *m_roomPanel = nullptr;
    PlanEditor *m_editor = nullptr;
    /** The side panel was closed by hand: selecting no longer opens it until it is asked for. */
    bool m_panelClosedByHand = false;
    /** Whether the window has taken the panel's column beside the plan. */
    bool m_panelColumn = false;
    /** Whether the panel was floating when last settled. */
    bool m_panelFloating = false;
    /** A settling of the panel is waiting for the event loop: the panel's hiding and showing on the way wait with it.
     */
    bool m_settleQueued = false;
    /** The screen rule maximised the window, not the user: that is not remembered as the user's choice. */
    bool m_maximisedByRule = false;
    QLabel *m_note = nullptr;
    /** The zoom, in the status bar for as long as the window is open. */
    QLabel *m_zoomLabel = nullptr;
    QTimer *m_noteTimer = nullptr;

    WindowStyle m_style = WindowStyle::Tiles;
    std::vector<std::pair<WindowStyle, QAction *>> m_styleItems;
    TableFloor m_tableFloor;
    /** The map the table picture was last drawn from, and the rooms' purposes then; none to draw everything. */
    std::optional<Document::LevelMap> m_shownMap;
    std::vector<std::string> m_shownPurposes;
    Generator::FloorRooms m_shownRooms; ///< the rooms of the level the table picture shows, as it shows them
    /** The renderer's picture of the level shown: the tiles alone. */
    QImage m_tilesPicture;
    /** The tiles with what goes over them, at their own size: what prints and exports take. */
    mutable QImage m_picture;
    /** Wheel turns with Ctrl not yet a whole zoom step. */
    int m_wheelDelta = 0;
    bool m_shownOnce = false;
};

} // namespace Plotwright::App
