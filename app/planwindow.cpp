// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "planwindow.h"

#include "app/document/plandocument.h"
#include "app/filenames.h"
#include "app/planeditor.h"
#include "app/planview.h"
#include "app/roompanel.h"
#include "app/tablefloor.h"
#include "app/tools/toolmanager.h"
#include "app/viewsettings.h"
#include "display/furnituredrawing.h"
#include "display/planrenderer.h"
#include "display/roomlabels.h"
#include "display/tablestyle.h"
#include "generator/furnishing.h"
#include "generator/rooms.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStringList>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>

namespace Plotwright::App {

namespace {

// The scroll box's sunken border on each side; the screen rule counts it.
constexpr int ScrollBorder = 2;

// Where the window opens on the screen.
constexpr QPoint WindowPosition(0, 10);

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// How long a status message stays.
constexpr int StatusMilliseconds = 6000;

/**
 * Holds the side panel in its dock at one width, whatever the room or door it shows: what it shows
 * scrolls within that width rather than widening the dock and moving the plan under the pointer.
 * The user may still drag the dock wider or narrower.
 */
class PanelScroller final : public QScrollArea
{
public:
    explicit PanelScroller(QWidget *panel)
    {
        setObjectName(QStringLiteral("RoomPanelScroller"));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setWidget(panel);
    }
    [[nodiscard]] QSize sizeHint() const override { return {panelWidth(), QScrollArea::sizeHint().height()}; }
    [[nodiscard]] QSize minimumSizeHint() const override
    {
        return {panelWidth() / 2, QScrollArea::minimumSizeHint().height()};
    }

private:
    // Room for a name or a purpose of about thirty letters beside its label.
    [[nodiscard]] int panelWidth() const { return fontMetrics().averageCharWidth() * PanelLetters; }
    static constexpr int PanelLetters = 40;
};

// How long a note stays, and the room around its text.
constexpr int NoteMilliseconds = 4000;
constexpr int NoteMargin = 3;

} // namespace

PlanWindow::PlanWindow(Document::Plan plan, QWidget *owner, const QString &filePath)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                         Qt::WindowCloseButtonHint),
      m_document(new PlanDocument(std::move(plan), filePath, this)), m_tiles(Display::TileSet::fromResources())
{
    setObjectName(QStringLiteral("PlanWindow"));
    setWindowTitle(QStringLiteral("Plotwright"));
    m_undoStack = m_document->undoStack();
    createMenus();
    createPictureArea();
    createEditor();
    move(WindowPosition);
}

void PlanWindow::createMenus()
{
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("MainMenu1"));
    // The Exit command must stay on the bar itself, never folded into an extension menu.
    m_menuBar->setNativeMenuBar(false);

    // Keyboard access as Linux programs have it: Alt and the underlined letter, Ctrl+P to print.
    m_fileMenu = m_menuBar->addMenu(QStringLiteral("&File"));
    m_fileMenu->setObjectName(QStringLiteral("File1"));
    m_openItem = m_fileMenu->addAction(QStringLiteral("&Open\u2026"), this, &PlanWindow::openPlan);
    m_openItem->setObjectName(QStringLiteral("Open1"));
    m_openItem->setShortcut(QKeySequence::Open);
    m_openRecentMenu = m_fileMenu->addMenu(QStringLiteral("Open &Recent"));
    m_openRecentMenu->setObjectName(QStringLiteral("OpenRecent1"));
    m_openRecentMenu->menuAction()->setObjectName(QStringLiteral("OpenRecent1Menu"));
    m_fileMenu->addSeparator();
    m_printItem = m_fileMenu->addAction(QStringLiteral("&Print"), this, &PlanWindow::printFitted);
    m_printItem->setObjectName(QStringLiteral("Print1"));
    m_printItem->setShortcut(QKeySequence::Print);
    m_printScaleItem = m_fileMenu->addAction(QStringLiteral("Print &25mm Scale"), this, &PlanWindow::printAtScale);
    m_printScaleItem->setObjectName(QStringLiteral("Print25mmScale1"));
    m_exportItem = m_fileMenu->addAction(QStringLiteral("&Export\u2026"), this, &PlanWindow::exportFiles);
    m_exportItem->setObjectName(QStringLiteral("Export1"));
    m_exportItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    m_copyCodeItem = m_fileMenu->addAction(QStringLiteral("&Copy Building Code"), this, &PlanWindow::copyBuildingCode);
    m_copyCodeItem->setObjectName(QStringLiteral("CopyBuildingCode1"));
    m_copyCodeItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    m_printerSetupItem = m_fileMenu->addAction(QStringLiteral("Printer Set&up\u2026"), this, &PlanWindow::setUpPrinter);
    m_printerSetupItem->setObjectName(QStringLiteral("PrinterSetup1"));
    // Save sits beside Save As, which keeps its place at the foot of the menu.
    m_fileMenu->addSeparator();
    m_saveItem = m_fileMenu->addAction(QStringLiteral("&Save"), this, &PlanWindow::save);
    m_saveItem->setObjectName(QStringLiteral("SavePlan1"));
    m_saveItem->setShortcut(QKeySequence::Save);
    m_saveAsItem = m_fileMenu->addAction(QStringLiteral("Save &As\u2026"), this, &PlanWindow::saveAs);
    m_saveAsItem->setObjectName(QStringLiteral("Save1"));
    m_saveAsItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));

    createEditMenus();

    // F is File's: the Floor menu takes the next letter of its name.
    m_floorMenu = m_menuBar->addMenu(QStringLiteral("F&loor"));
    m_floorMenu->setObjectName(QStringLiteral("Floor1"));
    // The level shown carries the tick.
    auto *levels = new QActionGroup(this);
    levels->setExclusive(true);
    for (int level = 1; level <= Generator::MaxFloors; ++level) {
        QAction *item = m_floorMenu->addAction(QLatin1Char('&') + QString::number(level), this,
                                               [this, level] { showLevel(level); });
        item->setObjectName(QStringLiteral("N%1").arg(level) + QLatin1Char('1'));
        item->setCheckable(true);
        item->setEnabled(level <= plan().floorCount());
        levels->addAction(item);
        m_floorItems[static_cast<std::size_t>(level - 1)] = item;
    }

    m_viewMenu = m_menuBar->addMenu(QStringLiteral("&View"));
    m_viewMenu->setObjectName(QStringLiteral("View1"));
    m_roomNumbersItem = m_viewMenu->addAction(QStringLiteral("&Room Numbers"));
    m_roomNumbersItem->setObjectName(QStringLiteral("RoomNumbers1"));
    m_roomNumbersItem->setCheckable(true);
    m_roomNumbersItem->setChecked(ViewSettings::roomNumbers());
    connect(m_roomNumbersItem, &QAction::triggered, this, &PlanWindow::showRoomNumbers);
    m_furnishAsMenu = m_viewMenu->addMenu(QStringLiteral("&Furnish As"));
    m_furnishAsMenu->setObjectName(QStringLiteral("FurnishAs1"));
    m_furnishAsMenu->menuAction()->setObjectName(QStringLiteral("FurnishAs1Menu"));
    auto *kinds = new QActionGroup(this);
    kinds->setExclusive(true);
    for (const Generator::OptionValue<Generator::Kind> &kind : Generator::optionValues<Generator::Kind>()) {
        const QString name = QString::fromUtf8(kind.window.data(), static_cast<qsizetype>(kind.window.size()));
        QAction *item = m_furnishAsMenu->addAction(QLatin1Char('&') + name);
        item->setObjectName(QStringLiteral("Furnish") + name);
        item->setCheckable(true);
        item->setChecked(kind.value == plan().building.options.FurnishAs);
        kinds->addAction(item);
        m_kindItems.emplace_back(kind.value, item);
        connect(item, &QAction::triggered, this, [this, value = kind.value] { furnishAs(value); });
    }
    m_secretDoorsMenu = m_viewMenu->addMenu(QStringLiteral("&Secret Doors"));
    m_secretDoorsMenu->setObjectName(QStringLiteral("SecretDoors1"));
    m_secretDoorsMenu->menuAction()->setObjectName(QStringLiteral("SecretDoors1Menu"));
    auto *amounts = new QActionGroup(this);
    amounts->setExclusive(true);
    for (const auto &amount : Generator::optionValues<Generator::SecretDoorAmount>()) {
        const QString name = fromView(amount.window);
        QAction *item = m_secretDoorsMenu->addAction(QLatin1Char('&') + name);
        item->setObjectName(QStringLiteral("SecretDoors") + name);
        item->setCheckable(true);
        item->setChecked(amount.value == plan().building.options.SecretDoors);
        amounts->addAction(item);
        m_secretDoorItems.emplace_back(amount.value, item);
        connect(item, &QAction::triggered, this, [this, value = amount.value] { hideSecretDoors(value); });
    }

    m_playersMapItem = m_viewMenu->addAction(QStringLiteral("&Players' Map"));
    m_playersMapItem->setObjectName(QStringLiteral("PlayersMap1"));
    m_playersMapItem->setCheckable(true);
    connect(m_playersMapItem, &QAction::triggered, this, &PlanWindow::showPlayersMap);
    createStyleMenu();

    m_viewMenu->addSeparator();
    m_zoomInItem = m_viewMenu->addAction(QStringLiteral("Zoom &In"), this, &PlanWindow::zoomIn);
    m_zoomInItem->setObjectName(QStringLiteral("ZoomIn1"));
    // Ctrl++ as Qt names it, and Ctrl+= for keyboards where + needs Shift.
    m_zoomInItem->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    m_zoomOutItem = m_viewMenu->addAction(QStringLiteral("Zoom &Out"), this, &PlanWindow::zoomOut);
    m_zoomOutItem->setObjectName(QStringLiteral("ZoomOut1"));
    m_zoomOutItem->setShortcut(QKeySequence::ZoomOut);
    m_actualSizeItem = m_viewMenu->addAction(QStringLiteral("&Actual Size"), this, &PlanWindow::showActualSize);
    m_actualSizeItem->setObjectName(QStringLiteral("ActualSize1"));
    m_actualSizeItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));

    m_menuBar->addMenu(m_toolsMenu);

    m_exitItem = m_menuBar->addAction(QStringLiteral("E&xit"), this, &PlanWindow::exitWindow);
    m_exitItem->setObjectName(QStringLiteral("Exit1"));

    auto *help = new QAction(this);
    help->setObjectName(QStringLiteral("planHelp"));
    help->setShortcut(QKeySequence::HelpContents);
    connect(help, &QAction::triggered, this, &PlanWindow::helpRequested);
    addAction(help);
}

void PlanWindow::createStyleMenu()
{
    QMenu *styles = m_viewMenu->addMenu(QStringLiteral("St&yle"));
    styles->setObjectName(QStringLiteral("Style1"));
    styles->menuAction()->setObjectName(QStringLiteral("Style1Menu"));
    auto *group = new QActionGroup(this);
    group->setExclusive(true);
    m_style = ViewSettings::windowStyle();
    const struct
    {
        WindowStyle style;
        const char *name;
        const char *objectName;
    } rows[] = {{WindowStyle::Tiles, "&Tiles", "StyleTiles"}, {WindowStyle::Table, "T&able", "StyleTable"}};
    for (const auto &row : rows) {
        QAction *item = styles->addAction(QString::fromUtf8(row.name));
        item->setObjectName(QString::fromUtf8(row.objectName));
        item->setCheckable(true);
        item->setChecked(row.style == m_style);
        group->addAction(item);
        m_styleItems.emplace_back(row.style, item);
        connect(item, &QAction::triggered, this, [this, style = row.style] { showStyle(style); });
    }
}

void PlanWindow::showStyle(WindowStyle style)
{
    ViewSettings::setWindowStyle(style);
    for (const auto &[each, item] : m_styleItems)
        item->setChecked(each == style);
    if (style == m_style)
        return;
    m_style = style;
    m_shownMap.reset();
    if (plan().floorCount() > 0 && m_shownOnce)
        drawLevel();
}

void PlanWindow::createPictureArea()
{
    m_planView = new PlanView(
        [this](QPainter &painter, QPointF origin, qreal cellSize) { drawOverTiles(painter, origin, cellSize, true); });
    m_planView->setObjectName(QStringLiteral("Image1"));
    m_planView->setZoom(ViewSettings::zoom());
    m_planView->setCellTip([this](int x, int y) { return roomToolTip(x, y); });

    m_scrollBox = new QScrollArea;
    m_scrollBox->setObjectName(QStringLiteral("ScrollBox1"));
    m_scrollBox->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_scrollBox->setLineWidth(ScrollBorder);
    // A plan smaller than the window sits in its middle, not in a corner.
    m_scrollBox->setAlignment(Qt::AlignCenter);
    m_scrollBox->setWidgetResizable(false);
    m_scrollBox->setWidget(m_planView);
    m_scrollBox->viewport()->installEventFilter(this);
    // The one control of the window: it takes the focus, so the arrow keys scroll the plan, and a screen reader
    // names it.
    m_scrollBox->setAccessibleName(QStringLiteral("Plan"));
    m_scrollBox->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_scrollBox);

    // The tool bar, the side panel and the status bar sit round the scroll box as a main window lays them out.
    m_frame = new QMainWindow(nullptr, Qt::Widget);
    m_frame->setObjectName(QStringLiteral("EditorFrame"));
    m_frame->setCentralWidget(m_scrollBox);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_menuBar);
    layout->addWidget(m_frame);
    // The window is sized by hand to the picture; the layout only places the two parts.
    layout->setSizeConstraint(QLayout::SetNoConstraint);

    // The note floats over the bottom of the window instead of taking a row of the layout, so
    // that the window keeps the size of the picture it was fitted to.
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("StatusNote"));
    m_note->setAutoFillBackground(true);
    m_note->setBackgroundRole(QPalette::ToolTipBase);
    m_note->setForegroundRole(QPalette::ToolTipText);
    m_note->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_note->setMargin(NoteMargin);
    m_note->hide();
    m_noteTimer = new QTimer(this);
    m_noteTimer->setSingleShot(true);
    m_noteTimer->setInterval(NoteMilliseconds);
    connect(m_noteTimer, &QTimer::timeout, m_note, &QWidget::hide);
}

void PlanWindow::createEditMenus()
{
    m_editMenu = m_menuBar->addMenu(QStringLiteral("&Edit"));
    m_editMenu->setObjectName(QStringLiteral("Edit1"));
    m_undoItem = m_undoStack->createUndoAction(this, QStringLiteral("&Undo"));
    m_undoItem->setObjectName(QStringLiteral("Undo1"));
    m_undoItem->setShortcut(QKeySequence::Undo);
    m_redoItem = m_undoStack->createRedoAction(this, QStringLiteral("&Redo"));
    m_redoItem->setObjectName(QStringLiteral("Redo1"));
    // Ctrl+Shift+Z as most Linux programs have it, and Ctrl+Y as the others do.
    m_redoItem->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    m_editMenu->addAction(m_undoItem);
    m_editMenu->addAction(m_redoItem);
    m_editMenu->addSeparator();
    m_deleteItem = m_editMenu->addAction(QStringLiteral("&Delete"), this, [this] { m_editor->deleteSelected(); });
    m_deleteItem->setObjectName(QStringLiteral("Delete1"));
    m_deleteItem->setShortcuts({QKeySequence::Delete, QKeySequence(Qt::Key_Backspace)});
    m_turnItem = m_editMenu->addAction(QStringLiteral("&Turn Piece"), this, [this] { m_editor->turnSelected(); });
    m_turnItem->setObjectName(QStringLiteral("TurnPiece1"));
    m_turnItem->setShortcut(QKeySequence(Qt::Key_R));
    m_secretItem = m_editMenu->addAction(QStringLiteral("&Secret Door"));
    m_secretItem->setObjectName(QStringLiteral("SecretDoor1"));
    m_secretItem->setCheckable(true);
    connect(m_secretItem, &QAction::triggered, this,
            [this](bool checked) { m_editor->setSelectedDoorSecret(checked); });
    m_editMenu->addSeparator();
    m_renumberItem = m_editMenu->addAction(QStringLiteral("Re&number Rooms"), this, &PlanWindow::renumberRooms);
    m_renumberItem->setObjectName(QStringLiteral("RenumberRooms1"));
    m_panelItem = m_editMenu->addAction(QStringLiteral("Room &Panel"));
    m_panelItem->setObjectName(QStringLiteral("RoomPanel1"));
    m_panelItem->setCheckable(true);
    m_panelItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));

    // Tools sits after View on the bar; made here so its actions exist before the tool bar takes them.
    m_toolsMenu = new QMenu(QStringLiteral("&Tools"), this);
    m_toolsMenu->setObjectName(QStringLiteral("Tools1"));
    m_toolManager = new ToolManager(this);
    m_toolManager->fillMenu(*m_toolsMenu);
    connect(m_toolManager, &ToolManager::chosen, this, &PlanWindow::chooseTool);
}

void PlanWindow::createEditor()
{
    m_toolBar = m_frame->addToolBar(QStringLiteral("Tools"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_toolManager->fillToolBar(*m_toolBar);
    m_toolBar->addSeparator();
    m_palette = new QComboBox(m_toolBar);
    m_palette->setObjectName(QStringLiteral("PiecePalette"));
    m_palette->setAccessibleName(QStringLiteral("Piece to add"));
    m_palette->setToolTip(QStringLiteral("The piece the Furniture tool adds"));
    for (const Generator::Piece piece : Generator::allPieces())
        m_palette->addItem(QString::fromStdString(Generator::purposeTitle(Generator::pieceName(piece))),
                           static_cast<int>(piece));
    m_palette->setCurrentIndex(m_palette->findData(static_cast<int>(Generator::Piece::Chest)));
    m_paletteItem = m_toolBar->addWidget(m_palette);
    m_paletteItem->setVisible(false);
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_undoItem);
    m_toolBar->addAction(m_redoItem);

    m_roomPanel = new RoomPanel;
    m_roomDock = new QDockWidget(QStringLiteral("Room"), m_frame);
    m_roomDock->setObjectName(QStringLiteral("RoomDock"));
    m_roomDock->setWidget(new PanelScroller(m_roomPanel));
    m_roomDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_frame->addDockWidget(Qt::RightDockWidgetArea, m_roomDock);
    // Where the panel was left, floating or docked and how wide; hidden until asked for or something is selected.
    m_frame->restoreState(ViewSettings::panelState());
    m_roomDock->hide();
    m_panelFloating = m_roomDock->isFloating();
    connect(m_panelItem, &QAction::triggered, this, [this](bool checked) {
        m_panelClosedByHand = !checked;
        m_roomDock->setVisible(checked);
    });
    connect(m_roomDock, &QDockWidget::visibilityChanged, this, [this] {
        m_panelItem->setChecked(!m_roomDock->isHidden());
        // A float or a dock hides and shows the panel on the way; what it came to is known once it is done.
        if (!m_settleQueued) {
            m_settleQueued = true;
            QTimer::singleShot(0, this, &PlanWindow::settlePanel);
        }
    });
    m_frame->statusBar()->setObjectName(QStringLiteral("StatusBar"));
    m_frame->statusBar()->setSizeGripEnabled(false);
    m_zoomLabel = new QLabel;
    m_zoomLabel->setObjectName(QStringLiteral("ZoomLabel"));
    m_zoomLabel->setToolTip(QStringLiteral("Zoom"));
    m_frame->statusBar()->addPermanentWidget(m_zoomLabel);
    showZoom();

    m_editor = new PlanEditor(*m_document, *m_toolManager, *m_planView, *m_scrollBox, this);

    connect(m_palette, &QComboBox::currentIndexChanged, this,
            [this] { m_editor->setPalettePiece(static_cast<Generator::Piece>(m_palette->currentData().toInt())); });
    m_roomPanel->editIn(*m_document);
    connect(m_roomPanel, &RoomPanel::doorSecretRequested, this,
            [this](bool secret) { m_editor->setSelectedDoorSecret(secret); });
    connect(m_document, &PlanDocument::modifiedChanged, this, &PlanWindow::updateModified);
    connect(m_document, &PlanDocument::planChanged, this, &PlanWindow::planChanged);
    connect(m_document, &PlanDocument::selectionChanged, this, &PlanWindow::selectionChanged);
    connect(m_document, &PlanDocument::statusMessage, this, [this](const QString &message) {
        if (message.isEmpty())
            m_frame->statusBar()->clearMessage();
        else
            m_frame->statusBar()->showMessage(message, StatusMilliseconds);
    });
    selectionChanged();
}

void PlanWindow::settlePanel()
{
    m_settleQueued = false;
    const bool open = !m_roomDock->isHidden();
    const bool floating = m_roomDock->isFloating();
    if (floating != m_panelFloating) {
        // Floated or docked again: the window stays as it is, and the plan gives or takes the room.
        m_panelFloating = floating;
        m_panelColumn = false;
        return;
    }
    if (!open && isVisible())
        m_panelClosedByHand = true;
    // Only an opening or a closing of the docked panel changes the column.
    if (floating || open == m_panelColumn)
        return;
    m_panelColumn = open;
    makeRoomForPanel(open);
}

void PlanWindow::makeRoomForPanel(bool shown)
{
    // The panel takes its column beside the plan rather than from it, where the screen has the room,
    // and gives it back when it goes.
    if (isMaximized() || isFullScreen())
        return;
    const int panel = std::max(m_roomDock->width(), m_roomDock->sizeHint().width()) +
                      m_frame->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, m_frame);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    int wanted = shown ? width() + panel : width() - panel;
    if (const QScreen *screen = QGuiApplication::primaryScreen(); screen != nullptr) {
        const QMargins frame = expectedFrameMargins();
        wanted = std::min(wanted, screen->availableGeometry().right() + 1 - pos().x() - frame.left() - frame.right());
    }
    resize(std::max(wanted, minimumSizeHint().width()), height());
}

void PlanWindow::chooseTool(ToolId tool)
{
    if (m_toolManager->current().id() != tool) {
        // Ticks the tool's item, and comes back here.
        m_toolManager->choose(tool);
        return;
    }
    m_paletteItem->setVisible(tool == ToolId::Furniture);
    m_editor->setTool(tool);
    m_scrollBox->setFocus();
}

void PlanWindow::edit(const QString &name, Document::Plan edited, const QString &note)
{
    edit(name, std::move(edited), note, {});
}

void PlanWindow::edit(const QString &name, Document::Plan edited, const QString &note, const EditMerge &merge)
{
    m_document->tryEdit(
        name,
        [&] {
            return Document::Edited{std::move(edited), note.toStdString()};
        },
        merge);
}

void PlanWindow::planChanged()
{
    // The kind and the secret doors an undo brings back are ticked as they are.
    for (const auto &[kind, item] : m_kindItems)
        item->setChecked(kind == plan().building.options.FurnishAs);
    for (const auto &[amount, item] : m_secretDoorItems)
        item->setChecked(amount == plan().building.options.SecretDoors);
    updateModified();
    if (plan().floorCount() > 0 && m_shownOnce)
        drawLevel();
    selectionChanged();
}

void PlanWindow::updateModified()
{
    setWindowModified(m_document->isModified());
    showCaption();
}

void PlanWindow::selectionChanged()
{
    const EditSelection &selection = m_editor->selection();
    const bool furnished = plan().furnishing().furnished();
    const bool editing = shownAudience() == Display::Audience::GameMaster;
    m_deleteItem->setEnabled(editing && (selection.door || selection.piece || selection.window));
    m_turnItem->setEnabled(editing && selection.piece.has_value());
    m_secretItem->setEnabled(editing && selection.door.has_value());
    m_secretItem->setChecked(m_editor->selectedDoorSecret());
    m_renumberItem->setEnabled(editing && plan().building.hasKeptRoomNumbers());
    m_toolManager->enable(editing, furnished);
    m_palette->setEnabled(editing);
    m_roomPanel->setEnabled(editing);
    m_roomPanel->showRoom(plan(), selection.room);
    m_roomPanel->showDoor(selection.door.has_value(), m_editor->selectedDoorSecret());
    // Shown as soon as there is something in it; closed by hand, it stays closed until asked for.
    if ((selection.room != 0 || selection.door) && m_roomDock->isHidden() && !m_panelClosedByHand)
        m_roomDock->show();
    m_planView->update();
}

QString PlanWindow::statusMessage() const
{
    return m_frame->statusBar()->currentMessage();
}

void PlanWindow::renumberRooms()
{
    m_document->tryEditPlan(QStringLiteral("Renumber Rooms"), [this] { return Document::Edit::renumberRooms(plan()); });
}

void PlanWindow::rerollFurnishing(int number)
{
    m_document->rerollRoom(number);
}

void PlanWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_editor->clearSelection()) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

PlanWindow::~PlanWindow()
{
    // The editor and the frame's parts call back into this window; they go while it is still whole,
    // without a word to it on the way out.
    delete m_editor;
    m_editor = nullptr;
    m_document->disconnect(this);
    m_roomDock->disconnect(this);
    m_roomPanel->disconnect(this);
    m_palette->disconnect(this);
    m_scrollBox->viewport()->removeEventFilter(this);
    delete m_frame;
    m_frame = nullptr;
}

const Document::Plan &PlanWindow::plan() const noexcept
{
    return m_document->plan();
}

const QString &PlanWindow::filePath() const noexcept
{
    return m_document->filePath();
}

int PlanWindow::shownLevel() const noexcept
{
    return m_document->level();
}

QAction *PlanWindow::floorItem(int level) const
{
    if (level < 1 || level > Generator::MaxFloors) {
        return nullptr;
    }
    return m_floorItems[static_cast<std::size_t>(level - 1)];
}

void PlanWindow::setVisible(bool visible)
{
    // The first render belongs before the window appears, once per window.
    if (visible && !m_shownOnce) {
        m_shownOnce = true;
        showFirstLevel();
    }
    QDialog::setVisible(visible);
}

void PlanWindow::done(int result)
{
    // Disabled means a print is running over this window: it must not end under it.
    if (!isEnabled() || m_guarding) {
        return;
    }
    if (m_closeGuard) {
        m_guarding = true;
        const bool mayClose = m_closeGuard();
        m_guarding = false;
        if (!mayClose) {
            return;
        }
    }
    // The next window finds the panel where this one left it, and maximised when the user left it so.
    ViewSettings::setPanelState(m_frame->saveState());
    ViewSettings::setMaximised(isMaximized() && !m_maximisedByRule);
    QDialog::done(result);
}

void PlanWindow::closeEvent(QCloseEvent *event)
{
    // The window manager's close (title bar, Alt+F4) still reaches a disabled window; while a print runs it
    // does nothing, so the print ends as the user ends it, with Cancel in its own dialog.
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void PlanWindow::showFirstLevel()
{
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
    m_document->setLevel(1);
    drawLevel();
    m_scrollBox->setFocus();
    m_floorItems[0]->setChecked(true);
    fitToPicture();

    // The screen rule is the scroll box's alone, round the picture at the zoom it shows at; the tool bar and
    // status bar round it do not count.
    const QSize outer = m_planView->zoomedSize() + QSize(2 * ScrollBorder, 2 * ScrollBorder);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen != nullptr ? screen->size() : QSize();
    m_maximisedByRule = false;
    if (fitsScreen(outer, screenSize)) {
        if (ViewSettings::maximised())
            setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }

    // Too big for the screen: maximised, the scroll box filling the client area below the menu.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setWindowState(windowState() | Qt::WindowMaximized);
    m_maximisedByRule = true;
}

void PlanWindow::fitToPicture()
{
    // The picture as it shows, at the zoom remembered.
    QSize outer = m_planView->zoomedSize() + QSize(2 * ScrollBorder, 2 * ScrollBorder);
    // The tool bar and the status bar take rows of their own, and the side panel, where shown, a column.
    outer.rheight() += m_toolBar->sizeHint().height() + m_frame->statusBar()->sizeHint().height();
    if (m_roomDock->isVisible() && !m_roomDock->isFloating())
        outer.rwidth() += m_roomDock->sizeHint().width();
    const int menuHeight = m_menuBar->heightForWidth(outer.width());
    QSize size(outer.width(), outer.height() + menuHeight);

    // A window that would run off the bottom or the right of the screen is cut to what fits,
    // and the scroll box scrolls the rest; otherwise its lower rows could not be reached.
    if (const QScreen *screen = QGuiApplication::primaryScreen(); screen != nullptr) {
        const QRect available = screen->availableGeometry();
        const QMargins frame = expectedFrameMargins();
        const QSize room(std::max(available.right() + 1 - pos().x() - frame.left() - frame.right(), 1),
                         std::max(available.bottom() + 1 - pos().y() - frame.top() - frame.bottom(), 1));
        // The scroll bar that a cut brings takes room from the other direction; widen for it
        // where there is room, so that a cut in one direction does not force a cut in both.
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scrollBox);
        if (size.height() > room.height()) {
            size.rwidth() += bar;
        }
        if (size.width() > room.width()) {
            size.rheight() += bar;
        }
        size = size.boundedTo(room);
    }
    // Only the opening size: the window may then be made larger or maximised at any zoom, the plan in its middle.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(size);
}

QMargins PlanWindow::expectedFrameMargins() const
{
    // The window manager's frame is known only once a window is on the screen; until then the
    // owner's frame is the best guess at this one's.
    const QWidget *framed = isVisible() || parentWidget() == nullptr ? this : parentWidget()->window();
    const QRect inner = framed->geometry();
    const QRect outer = framed->frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

void PlanWindow::drawLevel()
{
    if (m_style == WindowStyle::Table) {
        m_caption = Display::planCaption(shownLevel(), plan().building.title());
        drawTable();
    } else {
        Display::PlanRender render = Display::DrawBuilding(plan().building, shownLevel(), m_tiles, shownAudience());
        m_caption = render.caption;
        m_tilesPicture = std::move(render.picture);
        m_tableFloor.clear();
        m_shownMap.reset();
        m_planView->setTiles(m_tilesPicture);
    }
    showCaption();
    // The picture with what goes over it is made when a print or an export asks for it, not on every edit.
    m_picture = QImage();
    m_planView->setAccessibleName(QStringLiteral("Plan of level %1").arg(shownLevel()));
    m_planView->setAccessibleDescription(m_caption);
    enableZoomItems();
    m_planView->repaint();
    // Let the new picture paint before the caller goes on; a click that arrives now waits its turn.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void PlanWindow::drawTable()
{
    const int level = shownLevel();
    Document::LevelMap map = Document::levelMap(plan(), level, shownAudience(), roomNumbersShown());
    std::vector<std::string> purposes = roomPurposes(plan());
    // Only the squares an edit changed are drawn again; another level, audience or style draws everything.
    std::optional<QRect> changed;
    const Generator::Building &building = plan().building;
    if (m_shownMap)
        changed = changedSquares(*m_shownMap, map, m_shownPurposes, purposes, plan().rooms().floor(level),
                                 QSize(building.GridWidth, building.GridHeight))
                      .value_or(QRect());
    Display::TableOptions options;
    options.grid = false;
    options.secretMarks = true;
    m_tableFloor.setScene(Display::tableScene(plan().building, map, options), changed);
    m_shownMap = std::move(map);
    m_shownPurposes = std::move(purposes);
    m_tilesPicture = QImage();
    m_planView->setFloor(
        Display::planPictureSize(building.GridWidth, building.GridHeight),
        [this](QPainter &painter, const QRect &exposed, int zoom) { m_tableFloor.paint(painter, exposed, zoom); });
}

const QImage &PlanWindow::shownPicture() const
{
    // What goes over the tiles belongs to the picture shown, so that printing prints it too.
    if (m_picture.isNull() && m_style == WindowStyle::Table && !m_tableFloor.empty()) {
        const Generator::Building &building = plan().building;
        // The table picture holds its own furniture and numbers: printed as it is.
        m_picture = m_tableFloor.picture(Display::planPictureSize(building.GridWidth, building.GridHeight));
    } else if (m_picture.isNull() && !m_tilesPicture.isNull()) {
        m_picture = m_tilesPicture.copy();
        QPainter painter(&m_picture);
        drawOverTiles(painter, QPointF(Display::cellOrigin(0, 0)), Display::CellPixels);
    }
    return m_picture;
}

void PlanWindow::drawOverTiles(QPainter &painter, QPointF origin, qreal cellSize, bool onScreen) const
{
    if (m_style == WindowStyle::Table) {
        // The table picture draws the furniture, the marks and the numbers itself.
        if (onScreen && m_editor != nullptr)
            m_editor->drawOverlay(painter, origin, cellSize);
        return;
    }
    // The furniture and the secret doors' marks as shapes at the size shown, the numbers over them.
    const Document::LevelMap map =
        Document::levelMap(plan(), shownLevel(), shownAudience(), m_roomNumbersItem->isChecked());
    const std::vector<Display::FurnitureShape> furniture =
        Display::furnishingShapes(map, origin, cellSize, Display::PlanStyle::Plan);
    if (!furniture.empty()) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        Display::drawShapes(painter, furniture, painter.clipBoundingRect());
        painter.restore();
    }
    if (map.numbers)
        Display::drawRoomLabels(painter, plan().building, plan().rooms().floor(shownLevel()), origin, cellSize);
    // The selection and the drags belong to the screen alone, never to a print or an export.
    if (onScreen && m_editor != nullptr)
        m_editor->drawOverlay(painter, origin, cellSize);
}

bool PlanWindow::roomNumbersShown() const
{
    return m_roomNumbersItem->isChecked();
}

int PlanWindow::zoom() const noexcept
{
    return m_planView->zoom();
}

void PlanWindow::setZoom(int percent, QPoint anchor)
{
    const int before = m_planView->zoom();
    const int after = nearestZoomStep(percent);
    ViewSettings::setZoom(after);
    if (after == before) {
        return;
    }
    QScrollBar *across = m_scrollBox->horizontalScrollBar();
    QScrollBar *down = m_scrollBox->verticalScrollBar();
    // The plan's point under the anchor, in picture pixels at its own size; a centred plan is not at the box's corner.
    const QPointF point = QPointF(anchor - m_planView->pos()) * 100.0 / before;
    m_planView->setZoom(after);
    enableZoomItems();
    showZoom();
    const QPointF moved = point * after / 100.0;
    across->setValue(qRound(moved.x()) - anchor.x());
    down->setValue(qRound(moved.y()) - anchor.y());
}

void PlanWindow::zoomBy(int steps, QPoint anchor)
{
    const std::span<const int> all = zoomSteps();
    const auto current = std::find(all.begin(), all.end(), m_planView->zoom());
    const auto index = std::clamp<std::ptrdiff_t>((current - all.begin()) + steps, 0, std::ssize(all) - 1);
    setZoom(all[static_cast<std::size_t>(index)], anchor);
}

void PlanWindow::showZoom()
{
    m_zoomLabel->setText(QStringLiteral("%1 %").arg(m_planView->zoom()));
}

void PlanWindow::enableZoomItems()
{
    const std::span<const int> all = zoomSteps();
    m_zoomInItem->setEnabled(m_planView->zoom() < all.back());
    m_zoomOutItem->setEnabled(m_planView->zoom() > all.front());
}

void PlanWindow::zoomIn()
{
    zoomBy(1, m_scrollBox->viewport()->rect().center());
}

void PlanWindow::zoomOut()
{
    zoomBy(-1, m_scrollBox->viewport()->rect().center());
}

void PlanWindow::showActualSize()
{
    setZoom(100, m_scrollBox->viewport()->rect().center());
}

bool PlanWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scrollBox->viewport() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers().testFlag(Qt::ControlModifier)) {
            // One step a notch; a touchpad's small deltas wait until they add up to one.
            m_wheelDelta += wheel->angleDelta().y();
            const int steps = m_wheelDelta / QWheelEvent::DefaultDeltasPerStep;
            m_wheelDelta -= steps * QWheelEvent::DefaultDeltasPerStep;
            if (steps != 0) {
                zoomBy(steps, wheel->position().toPoint());
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PlanWindow::showLevel(int level)
{
    if (level < 1 || level > plan().floorCount()) {
        return;
    }
    // What is selected belongs to the floor it was selected on.
    if (level != shownLevel())
        m_editor->clearSelection();
    m_document->setLevel(level);
    drawLevel();
    m_floorItems[static_cast<std::size_t>(level - 1)]->setChecked(true);
}

void PlanWindow::exitWindow()
{
    close();
}

void PlanWindow::printFitted()
{
    Q_EMIT printRequested();
}

void PlanWindow::printAtScale()
{
    Q_EMIT printScaleRequested();
}

void PlanWindow::exportFiles()
{
    Q_EMIT exportRequested();
}

void PlanWindow::copyBuildingCode()
{
    if (plan().origin.code.empty()) {
        showNote(QStringLiteral("This plan came from no building code; nothing was copied"));
        return;
    }
    const QString code = QString::fromStdString(plan().origin.code);
    QGuiApplication::clipboard()->setText(code);
    // The code makes the plan as it was, not as it is now: say so rather than let it pass for this plan.
    showNote(plan().origin.changed ? QStringLiteral("Copied the code this plan came from; the plan was changed since")
                                   : QStringLiteral("Copied ") + code);
}

void PlanWindow::openPlan()
{
    Q_EMIT openRequested();
}

void PlanWindow::save()
{
    Q_EMIT saveRequested();
}

void PlanWindow::saveAs()
{
    Q_EMIT saveAsRequested();
}

void PlanWindow::setPlan(Document::Plan plan, const QString &filePath)
{
    m_editor->clearSelection();
    m_document->setPlan(std::move(plan), filePath);
    setWindowModified(false);
    tickPlanChoices();
    // The window keeps the size, the state and the panel the user gave it; the plan scrolls within it. The
    // document's word on the new plan has drawn it.
    if (m_shownOnce) {
        m_floorItems[0]->setChecked(true);
        m_scrollBox->setFocus();
    }
}

void PlanWindow::setFilePath(const QString &filePath)
{
    m_document->setFilePath(filePath);
    setWindowModified(false);
    showCaption();
}

void PlanWindow::showCaption()
{
    // Only the window says which map it shows: prints take the caption alone.
    const QString audience =
        shownAudience() == Display::Audience::Players ? QStringLiteral(" \u2014 Players' Map") : QString();
    // "[*]" is where Qt puts the change mark; one in the caption or the file's own name must stay as it is.
    QString caption = m_caption + audience;
    caption.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    if (filePath().isEmpty()) {
        // A plan never kept is marked only once it is edited: before, its code makes it again.
        setWindowTitle(isWindowModified() ? caption + QStringLiteral("[*]") : caption);
        return;
    }
    // A byte of the name that is not UTF-8 shows as U+FFFD.
    QString name = QFileInfo(shownPath(filePath())).fileName();
    name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(name + QStringLiteral("[*] \u2014 ") + caption);
}

void PlanWindow::tickPlanChoices()
{
    for (int level = 1; level <= Generator::MaxFloors; ++level) {
        m_floorItems[static_cast<std::size_t>(level - 1)]->setEnabled(level <= plan().floorCount());
    }
    m_floorItems[0]->setChecked(true);
    for (const auto &[kind, item] : m_kindItems) {
        item->setChecked(kind == plan().building.options.FurnishAs);
    }
    for (const auto &[amount, item] : m_secretDoorItems) {
        item->setChecked(amount == plan().building.options.SecretDoors);
    }
}

void PlanWindow::refurnish(Generator::Kind kind, Generator::SecretDoorAmount amount)
{
    const Generator::Building &shown = plan().building;
    if (kind == shown.options.FurnishAs && amount == shown.options.SecretDoors) {
        return;
    }
    const bool newKind = kind != shown.options.FurnishAs;
    const QString name =
        newKind
            ? QStringLiteral("Furnish As ") + fromView(Generator::optionName(kind, Generator::Vocabulary::Window))
            : QStringLiteral("Secret Doors: ") + fromView(Generator::optionName(amount, Generator::Vocabulary::Window));
    m_document->tryEditPlan(name, [&] { return Document::Edit::furnishAs(plan(), kind, amount); });
}

QString PlanWindow::roomToolTip(int x, int y) const
{
    if (shownAudience() != Display::Audience::GameMaster || plan().floorCount() == 0) {
        return {};
    }
    const Generator::FloorRooms &rooms = plan().rooms().floor(shownLevel());
    const int number = rooms.roomAt(x, y);
    if (number == 0) {
        return {};
    }
    const auto room = std::find_if(rooms.rooms.begin(), rooms.rooms.end(),
                                   [number](const Generator::Room &each) { return each.number == number; });
    if (room == rooms.rooms.end()) {
        return {};
    }
    QStringList lines;
    const QString name = QString::fromStdString(plan().roomName(number));
    lines.append(QStringLiteral("Room %1").arg(number) + (name.isEmpty() ? QString() : QStringLiteral(": ") + name));
    // The purpose, where the game master's own name hides it.
    QString size = room->area() == 1 ? QStringLiteral("1 square") : QStringLiteral("%1 squares").arg(room->area());
    const Generator::Furnishing &furnishing = plan().furnishing();
    if (!plan().roomText(number).name.empty() && furnishing.furnished() &&
        static_cast<std::size_t>(number) <= furnishing.rooms.size()) {
        size = QString::fromStdString(Generator::purposeTitle(furnishing.room(number).purpose)) + QStringLiteral(", ") +
               size;
    }
    lines.append(size);
    if (QString notes = QString::fromStdString(plan().roomText(number).notes).trimmed(); !notes.isEmpty()) {
        // Notes may run to pages; the tip shows their start.
        constexpr qsizetype MaxNoteLines = 12;
        constexpr qsizetype MaxNoteCharacters = 600;
        QStringList noteLines = notes.split(QLatin1Char('\n'));
        bool cut = noteLines.size() > MaxNoteLines;
        noteLines = noteLines.mid(0, MaxNoteLines);
        notes = noteLines.join(QLatin1Char('\n'));
        if (notes.size() > MaxNoteCharacters) {
            notes.truncate(MaxNoteCharacters);
            cut = true;
        }
        lines.append(notes + (cut ? QStringLiteral("\u2026") : QString()));
    }
    return lines.join(QLatin1Char('\n'));
}

void PlanWindow::showRoomNumbers(bool checked)
{
    ViewSettings::setRoomNumbers(checked);
    if (plan().floorCount() > 0) {
        drawLevel();
    }
}

Generator::Kind PlanWindow::rememberedKind()
{
    return ViewSettings::furnishAs();
}

void PlanWindow::rememberKind(Generator::Kind kind)
{
    ViewSettings::setFurnishAs(kind);
}

void PlanWindow::furnishAs(Generator::Kind kind)
{
    rememberKind(kind);
    refurnish(kind, plan().building.options.SecretDoors);
}

Generator::SecretDoorAmount PlanWindow::rememberedSecretDoors()
{
    return ViewSettings::secretDoors();
}

void PlanWindow::rememberSecretDoors(Generator::SecretDoorAmount amount)
{
    ViewSettings::setSecretDoors(amount);
}

void PlanWindow::hideSecretDoors(Generator::SecretDoorAmount amount)
{
    rememberSecretDoors(amount);
    refurnish(plan().building.options.FurnishAs, amount);
}

Display::Audience PlanWindow::shownAudience() const noexcept
{
    return m_document->audience();
}

void PlanWindow::showPlayersMap(bool checked)
{
    // The players' map has no numbers: the choice stays as it was, for when the game master's map comes back.
    m_roomNumbersItem->setEnabled(!checked);
    // Nothing of the game master's stays in view: no selection, its outline or the panel's text; and the map is
    // for looking, so the tools wait until the game master's map is back.
    if (checked)
        m_editor->clearSelection();
    m_document->setAudience(checked ? Display::Audience::Players : Display::Audience::GameMaster);
    selectionChanged();
    if (plan().floorCount() > 0) {
        drawLevel();
    }
}

void PlanWindow::setUpPrinter()
{
    Q_EMIT printerSetupRequested();
}

void PlanWindow::showNote(const QString &note)
{
    m_note->setText(note);
    m_note->adjustSize();
    placeNote();
    m_note->show();
    m_note->raise();
    m_noteTimer->start();
}

void PlanWindow::placeNote()
{
    // Bottom left, inside the scroll box's border, kept within the window when it is narrow.
    const QRect box = m_scrollBox->geometry();
    const int width = std::min(m_note->sizeHint().width(), std::max(box.width() - 2 * ScrollBorder, 1));
    const int height = m_note->sizeHint().height();
    m_note->setGeometry(box.left() + ScrollBorder, box.bottom() + 1 - ScrollBorder - height, width, height);
}

void PlanWindow::changeEvent(QEvent *event)
{
    // Once the user has put a maximised window back to normal, a maximising is the user's own.
    if (event->type() == QEvent::WindowStateChange && !isMaximized())
        m_maximisedByRule = false;
    QDialog::changeEvent(event);
}

void PlanWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_note != nullptr && m_note->isVisible()) {
        placeNote();
    }
}

} // namespace Plotwright::App
