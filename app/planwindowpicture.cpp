// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The plan window's picture: the scroll box and the note over its foot, the level drawn with the tiles or in the
// table style, what goes over it, the zoom, and the window fitted to the picture on the screen.

#include "app/planeditor.h"
#include "app/planview.h"
#include "app/planwindow.h"
#include "app/planwindowparts.h"
#include "display/furnituredrawing.h"
#include "display/planrenderer.h"
#include "display/roomlabels.h"
#include "display/tablestyle.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <span>

namespace Plotwright::App {

using PlanWindowParts::NoteMargin;
using PlanWindowParts::NoteMilliseconds;
using PlanWindowParts::ScrollBorder;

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
        changed = changedSquares(*m_shownMap, map, m_shownPurposes, purposes, m_shownRooms, plan().rooms().floor(level),
                                 QSize(building.GridWidth, building.GridHeight))
                      .value_or(QRect());
    Display::TableOptions options;
    options.grid = false;
    options.secretMarks = true;
    m_tableFloor.setScene(Display::tableScene(plan().building, map, options), changed);
    m_shownMap = std::move(map);
    m_shownPurposes = std::move(purposes);
    m_shownRooms = plan().rooms().floor(level);
    m_tilesPicture = QImage();
    m_tableFloor.setBackground(m_planView->palette().window().color());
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

void PlanWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_note != nullptr && m_note->isVisible()) {
        placeNote();
    }
}

} // namespace Plotwright::App
