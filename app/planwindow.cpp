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
#include "display/planrenderer.h"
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
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStringList>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace Plotwright::App {

namespace {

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
    tickTimeOfDay();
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
    m_roomPanel->showPlayersView(!editing);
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
    // Another building: its table picture is drawn whole, margins and all.
    m_shownMap.reset();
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

void PlanWindow::changeEvent(QEvent *event)
{
    // Once the user has put a maximised window back to normal, a maximising is the user's own.
    if (event->type() == QEvent::WindowStateChange && !isMaximized())
        m_maximisedByRule = false;
    QDialog::changeEvent(event);
}

} // namespace Plotwright::App
