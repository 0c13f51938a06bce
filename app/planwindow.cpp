// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "planwindow.h"

#include "app/planview.h"
#include "display/furnituredrawing.h"
#include "display/planrenderer.h"
#include "display/roomlabels.h"
#include "generator/furnishing.h"
#include "generator/rooms.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStringList>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <iterator>
#include <span>

namespace Plotwright::App {

namespace {

// The scroll box's sunken border on each side; the screen rule counts it.
constexpr int ScrollBorder = 2;

// Where the window opens on the screen.
constexpr QPoint WindowPosition(0, 10);

// Where the View menu's "Room Numbers" choice is remembered.
const QString RoomNumbersKey = QStringLiteral("view/roomNumbers");
// And its "Furnish As" choice, by the kind's command-line word.
const QString FurnishAsKey = QStringLiteral("view/furnishAs");
// Where the zoom is remembered, in percent.
const QString ZoomKey = QStringLiteral("view/zoom");

// And its "Secret Doors" choice, by the amount's command-line word. "Players' Map" is never
// remembered, so that a session does not open on the players' map by surprise.
const QString SecretDoorsKey = QStringLiteral("view/secretDoors");

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// How long a note stays, and the room around its text.
constexpr int NoteMilliseconds = 4000;
constexpr int NoteMargin = 3;

} // namespace

PlanWindow::PlanWindow(Document::Plan plan, QWidget *owner, const QString &filePath)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                         Qt::WindowCloseButtonHint),
      m_plan(std::move(plan)), m_filePath(filePath), m_tiles(Display::TileSet::fromResources())
{
    setObjectName(QStringLiteral("TBuildScr"));
    setWindowTitle(QStringLiteral("Plotwright"));
    createMenus();
    createPictureArea();
    move(WindowPosition);
}

void PlanWindow::createMenus()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // The Exit command must stay on the bar itself, never folded into an extension menu.
    MainMenu1->setNativeMenuBar(false);

    // Keyboard access as Linux programs have it: Alt and the underlined letter, Ctrl+P to print.
    File1 = MainMenu1->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    Open1 = File1->addAction(QStringLiteral("&Open\u2026"), this, &PlanWindow::Open1Click);
    Open1->setObjectName(QStringLiteral("Open1"));
    Open1->setShortcut(QKeySequence::Open);
    OpenRecent1 = File1->addMenu(QStringLiteral("Open &Recent"));
    OpenRecent1->setObjectName(QStringLiteral("OpenRecent1"));
    OpenRecent1->menuAction()->setObjectName(QStringLiteral("OpenRecent1Menu"));
    File1->addSeparator();
    Print1 = File1->addAction(QStringLiteral("&Print"), this, &PlanWindow::Print1Click);
    Print1->setObjectName(QStringLiteral("Print1"));
    Print1->setShortcut(QKeySequence::Print);
    Print25mmScale1 = File1->addAction(QStringLiteral("Print &25mm Scale"), this, &PlanWindow::Print25mmScale1Click);
    Print25mmScale1->setObjectName(QStringLiteral("Print25mmScale1"));
    Export1 = File1->addAction(QStringLiteral("&Export\u2026"), this, &PlanWindow::Export1Click);
    Export1->setObjectName(QStringLiteral("Export1"));
    Export1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    CopyBuildingCode1 =
        File1->addAction(QStringLiteral("&Copy Building Code"), this, &PlanWindow::CopyBuildingCode1Click);
    CopyBuildingCode1->setObjectName(QStringLiteral("CopyBuildingCode1"));
    CopyBuildingCode1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    PrinterSetup1 = File1->addAction(QStringLiteral("Printer Set&up\u2026"), this, &PlanWindow::PrinterSetup1Click);
    PrinterSetup1->setObjectName(QStringLiteral("PrinterSetup1"));
    // Save sits beside Save As, which keeps its place at the foot of the menu.
    File1->addSeparator();
    SavePlan1 = File1->addAction(QStringLiteral("&Save"), this, &PlanWindow::SavePlan1Click);
    SavePlan1->setObjectName(QStringLiteral("SavePlan1"));
    SavePlan1->setShortcut(QKeySequence::Save);
    Save1 = File1->addAction(QStringLiteral("Save &As\u2026"), this, &PlanWindow::Save1Click);
    Save1->setObjectName(QStringLiteral("Save1"));
    Save1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));

    // F is File's: the Floor menu takes the next letter of its name.
    Floor1 = MainMenu1->addMenu(QStringLiteral("F&loor"));
    Floor1->setObjectName(QStringLiteral("Floor1"));
    // The level shown carries the tick.
    auto *levels = new QActionGroup(this);
    levels->setExclusive(true);
    for (int level = 1; level <= Generator::MaxFloors; ++level) {
        QAction *item =
            Floor1->addAction(QLatin1Char('&') + QString::number(level), this, [this, level] { showLevel(level); });
        item->setObjectName(QStringLiteral("N%1").arg(level) + QLatin1Char('1'));
        item->setCheckable(true);
        item->setEnabled(level <= m_plan.floorCount());
        levels->addAction(item);
        m_floorItems[static_cast<std::size_t>(level - 1)] = item;
    }

    View1 = MainMenu1->addMenu(QStringLiteral("&View"));
    View1->setObjectName(QStringLiteral("View1"));
    RoomNumbers1 = View1->addAction(QStringLiteral("&Room Numbers"));
    RoomNumbers1->setObjectName(QStringLiteral("RoomNumbers1"));
    RoomNumbers1->setCheckable(true);
    RoomNumbers1->setChecked(QSettings().value(RoomNumbersKey, false).toBool());
    connect(RoomNumbers1, &QAction::triggered, this, &PlanWindow::RoomNumbers1Click);
    FurnishAs1 = View1->addMenu(QStringLiteral("&Furnish As"));
    FurnishAs1->setObjectName(QStringLiteral("FurnishAs1"));
    FurnishAs1->menuAction()->setObjectName(QStringLiteral("FurnishAs1Menu"));
    auto *kinds = new QActionGroup(this);
    kinds->setExclusive(true);
    for (const Generator::OptionValue<Generator::Kind> &kind : Generator::optionValues<Generator::Kind>()) {
        const QString name = QString::fromUtf8(kind.window.data(), static_cast<qsizetype>(kind.window.size()));
        QAction *item = FurnishAs1->addAction(QLatin1Char('&') + name);
        item->setObjectName(QStringLiteral("Furnish") + name);
        item->setCheckable(true);
        item->setChecked(kind.value == m_plan.building.options.FurnishAs);
        kinds->addAction(item);
        m_kindItems.emplace_back(kind.value, item);
        connect(item, &QAction::triggered, this, [this, value = kind.value] { furnishAs(value); });
    }
    SecretDoors1 = View1->addMenu(QStringLiteral("&Secret Doors"));
    SecretDoors1->setObjectName(QStringLiteral("SecretDoors1"));
    SecretDoors1->menuAction()->setObjectName(QStringLiteral("SecretDoors1Menu"));
    auto *amounts = new QActionGroup(this);
    amounts->setExclusive(true);
    for (const auto &amount : Generator::optionValues<Generator::SecretDoorAmount>()) {
        const QString name = fromView(amount.window);
        QAction *item = SecretDoors1->addAction(QLatin1Char('&') + name);
        item->setObjectName(QStringLiteral("SecretDoors") + name);
        item->setCheckable(true);
        item->setChecked(amount.value == m_plan.building.options.SecretDoors);
        amounts->addAction(item);
        m_secretDoorItems.emplace_back(amount.value, item);
        connect(item, &QAction::triggered, this, [this, value = amount.value] { hideSecretDoors(value); });
    }

    PlayersMap1 = View1->addAction(QStringLiteral("&Players' Map"));
    PlayersMap1->setObjectName(QStringLiteral("PlayersMap1"));
    PlayersMap1->setCheckable(true);
    connect(PlayersMap1, &QAction::triggered, this, &PlanWindow::PlayersMap1Click);

    View1->addSeparator();
    ZoomIn1 = View1->addAction(QStringLiteral("Zoom &In"), this, &PlanWindow::ZoomIn1Click);
    ZoomIn1->setObjectName(QStringLiteral("ZoomIn1"));
    // Ctrl++ as Qt names it, and Ctrl+= for keyboards where + needs Shift.
    ZoomIn1->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    ZoomOut1 = View1->addAction(QStringLiteral("Zoom &Out"), this, &PlanWindow::ZoomOut1Click);
    ZoomOut1->setObjectName(QStringLiteral("ZoomOut1"));
    ZoomOut1->setShortcut(QKeySequence::ZoomOut);
    ActualSize1 = View1->addAction(QStringLiteral("&Actual Size"), this, &PlanWindow::ActualSize1Click);
    ActualSize1->setObjectName(QStringLiteral("ActualSize1"));
    ActualSize1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));

    Exit1 = MainMenu1->addAction(QStringLiteral("E&xit"), this, &PlanWindow::Exit1Click);
    Exit1->setObjectName(QStringLiteral("Exit1"));

    auto *help = new QAction(this);
    help->setObjectName(QStringLiteral("planHelp"));
    help->setShortcut(QKeySequence::HelpContents);
    connect(help, &QAction::triggered, this, &PlanWindow::helpRequested);
    addAction(help);
}

void PlanWindow::createPictureArea()
{
    Image1 = new PlanView(
        [this](QPainter &painter, QPointF origin, qreal cellSize) { drawOverTiles(painter, origin, cellSize); });
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setZoom(QSettings().value(ZoomKey, 100).toInt());
    Image1->setCellTip([this](int x, int y) { return roomToolTip(x, y); });

    ScrollBox1 = new QScrollArea;
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ScrollBox1->setLineWidth(ScrollBorder);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setWidget(Image1);
    ScrollBox1->viewport()->installEventFilter(this);
    // The one control of the window: it takes the focus, so the arrow keys scroll the plan, and a screen reader
    // names it.
    ScrollBox1->setAccessibleName(QStringLiteral("Plan"));
    ScrollBox1->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(ScrollBox1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(ScrollBox1);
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

PlanWindow::~PlanWindow() = default;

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
        FormShow();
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

void PlanWindow::FormShow()
{
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
    m_level = 1;
    DrawBuilding();
    ScrollBox1->setFocus();
    m_floorItems[0]->setChecked(true);
    fitToPicture();

    const QSize outer = m_picture.size() + QSize(2 * ScrollBorder, 2 * ScrollBorder);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen != nullptr ? screen->size() : QSize();
    if (fitsScreen(outer, screenSize)) {
        return;
    }

    // Too big for the screen: maximised, the scroll box filling the client area below the menu.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setWindowState(windowState() | Qt::WindowMaximized);
}

void PlanWindow::fitToPicture()
{
    const QSize outer = m_picture.size() + QSize(2 * ScrollBorder, 2 * ScrollBorder);
    const int menuHeight = MainMenu1->heightForWidth(outer.width());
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
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ScrollBox1);
        if (size.height() > room.height()) {
            size.rwidth() += bar;
        }
        if (size.width() > room.width()) {
            size.rheight() += bar;
        }
        size = size.boundedTo(room);
    }
    // Never larger than that, so no empty band shows beside the picture.
    setMaximumSize(size.expandedTo(QSize(outer.width(), outer.height() + menuHeight)));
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

void PlanWindow::DrawBuilding()
{
    Display::PlanRender render = Display::DrawBuilding(m_plan.building, m_level, m_tiles, shownAudience());
    m_caption = render.caption;
    showCaption();
    m_tilesPicture = std::move(render.picture);
    // What goes over the tiles belongs to the picture shown, so that printing prints it too.
    m_picture = m_tilesPicture.copy();
    {
        QPainter painter(&m_picture);
        drawOverTiles(painter, QPointF(Display::cellOrigin(0, 0)), Display::CellPixels);
    }
    Image1->setTiles(m_tilesPicture);
    Image1->setAccessibleName(QStringLiteral("Plan of level %1").arg(m_level));
    Image1->setAccessibleDescription(render.caption);
    enableZoomItems();
    Image1->repaint();
    // Let the new picture paint before the caller goes on; a click that arrives now waits its turn.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void PlanWindow::drawOverTiles(QPainter &painter, QPointF origin, qreal cellSize) const
{
    // The furniture and the secret doors' marks as shapes at the size shown, the numbers over them.
    const Document::LevelMap map = Document::levelMap(m_plan, m_level, shownAudience(), RoomNumbers1->isChecked());
    const std::vector<Display::FurnitureShape> furniture =
        Display::furnishingShapes(map, origin, cellSize, Display::PlanStyle::Plan);
    if (!furniture.empty()) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        Display::drawShapes(painter, furniture, painter.clipBoundingRect());
        painter.restore();
    }
    if (map.numbers)
        Display::drawRoomLabels(painter, m_plan.building, m_plan.rooms().floor(m_level), origin, cellSize);
}

bool PlanWindow::roomNumbersShown() const
{
    return RoomNumbers1->isChecked();
}

int PlanWindow::zoom() const noexcept
{
    return Image1->zoom();
}

void PlanWindow::setZoom(int percent, QPoint anchor)
{
    const int before = Image1->zoom();
    const int after = nearestZoomStep(percent);
    QSettings().setValue(ZoomKey, after);
    if (after == before) {
        return;
    }
    QScrollBar *across = ScrollBox1->horizontalScrollBar();
    QScrollBar *down = ScrollBox1->verticalScrollBar();
    // The plan's point under the anchor, in picture pixels at its own size.
    const QPointF point = QPointF(across->value() + anchor.x(), down->value() + anchor.y()) * 100.0 / before;
    Image1->setZoom(after);
    enableZoomItems();
    const QPointF moved = point * after / 100.0;
    across->setValue(qRound(moved.x()) - anchor.x());
    down->setValue(qRound(moved.y()) - anchor.y());
}

void PlanWindow::zoomBy(int steps, QPoint anchor)
{
    const std::span<const int> all = zoomSteps();
    const auto current = std::find(all.begin(), all.end(), Image1->zoom());
    const auto index = std::clamp<std::ptrdiff_t>((current - all.begin()) + steps, 0, std::ssize(all) - 1);
    setZoom(all[static_cast<std::size_t>(index)], anchor);
}

void PlanWindow::enableZoomItems()
{
    const std::span<const int> all = zoomSteps();
    ZoomIn1->setEnabled(Image1->zoom() < all.back());
    ZoomOut1->setEnabled(Image1->zoom() > all.front());
}

void PlanWindow::ZoomIn1Click()
{
    zoomBy(1, ScrollBox1->viewport()->rect().center());
}

void PlanWindow::ZoomOut1Click()
{
    zoomBy(-1, ScrollBox1->viewport()->rect().center());
}

void PlanWindow::ActualSize1Click()
{
    setZoom(100, ScrollBox1->viewport()->rect().center());
}

bool PlanWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Wheel) {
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
    if (level < 1 || level > m_plan.floorCount()) {
        return;
    }
    m_level = level;
    DrawBuilding();
    m_floorItems[static_cast<std::size_t>(level - 1)]->setChecked(true);
}

void PlanWindow::Exit1Click()
{
    close();
}

void PlanWindow::Print1Click()
{
    Q_EMIT printRequested();
}

void PlanWindow::Print25mmScale1Click()
{
    Q_EMIT printScaleRequested();
}

void PlanWindow::Export1Click()
{
    Q_EMIT exportRequested();
}

void PlanWindow::CopyBuildingCode1Click()
{
    if (m_plan.origin.code.empty()) {
        showNote(QStringLiteral("This plan came from no building code; nothing was copied"));
        return;
    }
    const QString code = QString::fromStdString(m_plan.origin.code);
    QGuiApplication::clipboard()->setText(code);
    // The code makes the plan as it was, not as it is now: say so rather than let it pass for this plan.
    showNote(m_plan.origin.changed ? QStringLiteral("Copied the code this plan came from; the plan was changed since")
                                   : QStringLiteral("Copied ") + code);
}

void PlanWindow::Open1Click()
{
    Q_EMIT openRequested();
}

void PlanWindow::SavePlan1Click()
{
    Q_EMIT saveRequested();
}

void PlanWindow::Save1Click()
{
    Q_EMIT saveAsRequested();
}

void PlanWindow::setPlan(Document::Plan plan, const QString &filePath)
{
    m_plan = std::move(plan);
    m_filePath = filePath;
    setWindowModified(false);
    m_level = 1;
    tickPlanChoices();
    if (m_shownOnce) {
        FormShow();
    }
}

void PlanWindow::setFilePath(const QString &filePath)
{
    m_filePath = filePath;
    setWindowModified(false);
    showCaption();
}

void PlanWindow::showCaption()
{
    if (m_filePath.isEmpty()) {
        setWindowTitle(m_caption);
        return;
    }
    // "[*]" is where Qt puts the change mark; one in the file's own name must stay as it is.
    QString name = QFileInfo(m_filePath).fileName();
    name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(name + QStringLiteral("[*] \u2014 ") + m_caption);
}

void PlanWindow::tickPlanChoices()
{
    for (int level = 1; level <= Generator::MaxFloors; ++level) {
        m_floorItems[static_cast<std::size_t>(level - 1)]->setEnabled(level <= m_plan.floorCount());
    }
    m_floorItems[0]->setChecked(true);
    for (const auto &[kind, item] : m_kindItems) {
        item->setChecked(kind == m_plan.building.options.FurnishAs);
    }
    for (const auto &[amount, item] : m_secretDoorItems) {
        item->setChecked(amount == m_plan.building.options.SecretDoors);
    }
}

void PlanWindow::refurnish(Generator::Kind kind, Generator::SecretDoorAmount amount)
{
    Generator::Building &building = m_plan.building;
    if (kind == building.options.FurnishAs && amount == building.options.SecretDoors) {
        return;
    }
    building.options.FurnishAs = kind;
    building.options.SecretDoors = amount;
    // Made from the seed for the new choice and kept, so that the plan holds what it shows; the
    // room names and notes stay with their rooms, whose walls do not change.
    building.setFurnishing(Generator::Furnishing(building.furnishing()));
    // Unchanged otherwise, the plan is now what the code of the new choice makes.
    if (!m_plan.origin.changed && !m_plan.origin.code.empty()) {
        m_plan.origin.code = Generator::formatBuildingCode(building.options);
    }
    // A plan never kept can be made again from its code; one kept in a file now differs from it.
    if (!m_filePath.isEmpty()) {
        setWindowModified(true);
    }
}

QString PlanWindow::roomToolTip(int x, int y) const
{
    if (shownAudience() != Display::Audience::GameMaster || m_plan.floorCount() == 0) {
        return {};
    }
    const Generator::FloorRooms &rooms = m_plan.rooms().floor(m_level);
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
    const QString name = QString::fromStdString(m_plan.roomName(number));
    lines.append(QStringLiteral("Room %1").arg(number) + (name.isEmpty() ? QString() : QStringLiteral(": ") + name));
    // The purpose, where the game master's own name hides it.
    QString size = room->area() == 1 ? QStringLiteral("1 square") : QStringLiteral("%1 squares").arg(room->area());
    const Generator::Furnishing &furnishing = m_plan.furnishing();
    if (!m_plan.roomText(number).name.empty() && furnishing.furnished() &&
        static_cast<std::size_t>(number) <= furnishing.rooms.size()) {
        size = QString::fromStdString(Generator::purposeTitle(furnishing.room(number).purpose)) + QStringLiteral(", ") +
               size;
    }
    lines.append(size);
    if (QString notes = QString::fromStdString(m_plan.roomText(number).notes).trimmed(); !notes.isEmpty()) {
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

void PlanWindow::RoomNumbers1Click(bool checked)
{
    QSettings().setValue(RoomNumbersKey, checked);
    if (m_plan.floorCount() > 0) {
        DrawBuilding();
    }
}

Generator::Kind PlanWindow::rememberedKind()
{
    const std::string word = QSettings().value(FurnishAsKey).toString().toStdString();
    return Generator::parseOption<Generator::Kind>(word, Generator::Vocabulary::Word).value_or(Generator::Kind::None);
}

void PlanWindow::rememberKind(Generator::Kind kind)
{
    const std::string_view word = Generator::optionName(kind, Generator::Vocabulary::Word);
    QSettings().setValue(FurnishAsKey, QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size())));
}

void PlanWindow::furnishAs(Generator::Kind kind)
{
    rememberKind(kind);
    refurnish(kind, m_plan.building.options.SecretDoors);
    if (m_plan.floorCount() > 0) {
        DrawBuilding();
    }
}

Generator::SecretDoorAmount PlanWindow::rememberedSecretDoors()
{
    const std::string word = QSettings().value(SecretDoorsKey).toString().toStdString();
    return Generator::parseOption<Generator::SecretDoorAmount>(word, Generator::Vocabulary::Word)
        .value_or(Generator::SecretDoorAmount::None);
}

void PlanWindow::rememberSecretDoors(Generator::SecretDoorAmount amount)
{
    QSettings().setValue(SecretDoorsKey, fromView(Generator::optionName(amount, Generator::Vocabulary::Word)));
}

void PlanWindow::hideSecretDoors(Generator::SecretDoorAmount amount)
{
    rememberSecretDoors(amount);
    refurnish(m_plan.building.options.FurnishAs, amount);
    if (m_plan.floorCount() > 0) {
        DrawBuilding();
    }
}

Display::Audience PlanWindow::shownAudience() const noexcept
{
    return PlayersMap1 != nullptr && PlayersMap1->isChecked() ? Display::Audience::Players
                                                              : Display::Audience::GameMaster;
}

void PlanWindow::PlayersMap1Click(bool checked)
{
    // The players' map has no numbers: the choice stays as it was, for when the game master's map comes back.
    RoomNumbers1->setEnabled(!checked);
    if (m_plan.floorCount() > 0) {
        DrawBuilding();
    }
}

void PlanWindow::PrinterSetup1Click()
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
    const QRect box = ScrollBox1->geometry();
    const int width = std::min(m_note->sizeHint().width(), std::max(box.width() - 2 * ScrollBorder, 1));
    const int height = m_note->sizeHint().height();
    m_note->setGeometry(box.left() + ScrollBorder, box.bottom() + 1 - ScrollBorder - height, width, height);
}

void PlanWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_note != nullptr && m_note->isVisible()) {
        placeNote();
    }
}

} // namespace Plotwright::App
