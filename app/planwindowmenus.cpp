// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The plan window's menus: File, Edit, Floor, View and Tools, and Exit on the bar itself.

#include "app/planeditor.h"
#include "app/planwindow.h"
#include "app/tools/toolmanager.h"
#include "app/viewsettings.h"
#include "plan/inhabitantedits.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>

#include <string_view>

namespace Plotwright::App {

namespace {

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void PlanWindow::createMenus()
{
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("MainMenu1"));
    // The Exit command must stay on the bar itself, never folded into an extension menu.
    m_menuBar->setNativeMenuBar(false);

    createFileMenu();
    createEditMenus();
    createFloorMenu();
    createViewMenu();
    m_menuBar->addMenu(m_toolsMenu);

    m_exitItem = m_menuBar->addAction(QStringLiteral("E&xit"), this, &PlanWindow::exitWindow);
    m_exitItem->setObjectName(QStringLiteral("Exit1"));

    auto *help = new QAction(this);
    help->setObjectName(QStringLiteral("planHelp"));
    help->setShortcut(QKeySequence::HelpContents);
    connect(help, &QAction::triggered, this, &PlanWindow::helpRequested);
    addAction(help);
}

void PlanWindow::createFileMenu()
{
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
}

void PlanWindow::createFloorMenu()
{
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
}

void PlanWindow::createViewMenu()
{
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
    m_timeMenu = m_viewMenu->addMenu(QStringLiteral("&Time of Day"));
    m_timeMenu->setObjectName(QStringLiteral("TimeOfDay1"));
    m_timeMenu->menuAction()->setObjectName(QStringLiteral("TimeOfDay1Menu"));
    auto *times = new QActionGroup(this);
    times->setExclusive(true);
    const struct
    {
        Generator::TimeOfDay time;
        const char *name;
        const char *objectName;
    } timeRows[] = {{Generator::TimeOfDay::Morning, "&Morning", "TimeMorning"},
                    {Generator::TimeOfDay::Day, "&Day", "TimeDay"},
                    {Generator::TimeOfDay::Evening, "&Evening", "TimeEvening"},
                    {Generator::TimeOfDay::Night, "&Night", "TimeNight"}};
    for (const auto &row : timeRows) {
        QAction *item = m_timeMenu->addAction(QString::fromUtf8(row.name));
        item->setObjectName(QString::fromUtf8(row.objectName));
        item->setCheckable(true);
        times->addAction(item);
        m_timeItems.emplace_back(row.time, item);
        connect(item, &QAction::triggered, this, [this, time = row.time] { showTimeOfDay(time); });
    }
    tickTimeOfDay();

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
    tickTimeOfDay();
}

void PlanWindow::tickTimeOfDay()
{
    // The people of a bare building are none at any hour.
    m_timeMenu->setEnabled(plan().furnishing().furnished());
    for (const auto &[time, item] : m_timeItems)
        item->setChecked(time == plan().inhabitants.time);
}

void PlanWindow::showTimeOfDay(Generator::TimeOfDay time)
{
    if (time == plan().inhabitants.time || !plan().furnishing().furnished()) {
        tickTimeOfDay();
        return;
    }
    if (!m_document->tryEditPlan(QStringLiteral("Change Time of Day"),
                                 [&] { return Document::Edit::setTimeOfDay(plan(), time); }))
        tickTimeOfDay();
}

} // namespace Plotwright::App
