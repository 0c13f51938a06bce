// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "roompanel.h"

#include "app/bytelimit.h"
#include "app/document/plandocument.h"
#include "app/inhabitantspanel.h"
#include "export/roomkey.h"
#include "generator/furnishing.h"
#include "generator/rooms.h"
#include "plan/planedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>
#include <functional>

namespace Plotwright::App {

namespace {

QString fromStd(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/**
 * The notes box: Tab types a tab, as notes may hold them, and Ctrl+Tab (Ctrl+Shift+Tab) moves
 * the focus on (back) instead; what is typed or pasted is held to the bytes the plan file takes
 * for notes; a focus-out sends what was typed, so that notes are one edit however long the typing.
 */
class NotesEdit final : public QPlainTextEdit
{
public:
    explicit NotesEdit(QWidget *parent) : QPlainTextEdit(parent)
    {
        setTabChangesFocus(false);
        connect(document(), &QTextDocument::contentsChange, this, &NotesEdit::holdToLimit);
    }
    std::function<void()> left;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
        if (tab && (event->modifiers() & Qt::ControlModifier) != 0) {
            const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier) != 0;
            // The edit's own refuses to move the focus while Tab types; the widget's own moves it.
            QWidget::focusNextPrevChild(!back);
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        QPlainTextEdit::focusOutEvent(event);
        if (left)
            left();
    }

private:
    void holdToLimit(int position, int /*removed*/, int added)
    {
        if (m_holding || added <= 0)
            return;
        const QString text = toPlainText();
        const qsizetype excess = text.toUtf8().size() - static_cast<qsizetype>(Document::MaxRoomNotesBytes);
        if (excess <= 0)
            return;
        const qsizetype end = std::min<qsizetype>(position + added, text.size());
        qsizetype start = cutFrom(text, std::min<qsizetype>(position, end), end, excess);
        qsizetype cutEnd = end;
        // Text set whole (the room shown) that is too long is cut at its end.
        if (utf8Bytes(text, start, end) < excess) {
            cutEnd = text.size();
            start = cutFrom(text, 0, cutEnd, excess);
        }
        m_holding = true;
        QTextCursor cursor(document());
        cursor.joinPreviousEditBlock();
        cursor.setPosition(static_cast<int>(start));
        cursor.setPosition(static_cast<int>(cutEnd), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.endEditBlock();
        m_holding = false;
    }

    bool m_holding = false;
};

} // namespace

RoomPanel::RoomPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RoomPanel"));
    auto *layout = new QVBoxLayout(this);

    m_nothing = new QLabel(QStringLiteral("Click a room to see it here."), this);
    m_nothing->setWordWrap(true);
    m_nothing->setObjectName(QStringLiteral("RoomPanelHint"));
    layout->addWidget(m_nothing);

    m_roomBox = new QGroupBox(QStringLiteral("Room"), this);
    auto *form = new QFormLayout(m_roomBox);
    m_number = new QLabel(m_roomBox);
    m_number->setObjectName(QStringLiteral("RoomNumber"));
    form->addRow(QStringLiteral("Number:"), m_number);
    m_name = new QLineEdit(m_roomBox);
    m_name->setObjectName(QStringLiteral("RoomName"));
    // The file counts a name's bytes, not its UTF-16 units.
    m_name->setValidator(new ByteLimit(static_cast<qsizetype>(Document::MaxRoomNameBytes), m_name));
    form->addRow(QStringLiteral("&Name:"), m_name);
    m_purpose = new QComboBox(m_roomBox);
    m_purpose->setObjectName(QStringLiteral("RoomPurpose"));
    m_purpose->setEditable(true);
    m_purpose->setInsertPolicy(QComboBox::NoInsert);
    m_purpose->lineEdit()->setValidator(
        new ByteLimit(static_cast<qsizetype>(Document::MaxRoomNameBytes), m_purpose->lineEdit()));
    form->addRow(QStringLiteral("&Purpose:"), m_purpose);
    m_size = new QLabel(m_roomBox);
    m_size->setObjectName(QStringLiteral("RoomSize"));
    form->addRow(QStringLiteral("Size:"), m_size);
    m_exits = new QLabel(m_roomBox);
    m_exits->setObjectName(QStringLiteral("RoomExits"));
    m_exits->setWordWrap(true);
    form->addRow(QStringLiteral("Exits:"), m_exits);
    m_noWayIn = new QLabel(QStringLiteral("No door, entrance or stairs lead into this room."), m_roomBox);
    m_noWayIn->setObjectName(QStringLiteral("RoomNoWayIn"));
    m_noWayIn->setWordWrap(true);
    m_noWayIn->setStyleSheet(QStringLiteral("font-weight: bold"));
    form->addRow(m_noWayIn);
    auto *notes = new NotesEdit(m_roomBox);
    notes->left = [this] { commitTyping(); };
    m_notes = notes;
    m_notes->setObjectName(QStringLiteral("RoomNotes"));
    m_notes->setPlaceholderText(QStringLiteral("What the game master should know"));
    m_notes->setToolTip(QStringLiteral("Tab types a tab; Ctrl+Tab moves on"));
    form->addRow(QStringLiteral("N&otes:"), m_notes);
    m_reroll = new QPushButton(QStringLiteral("Re-roll &Furnishing"), m_roomBox);
    m_reroll->setObjectName(QStringLiteral("RerollFurnishing"));
    // Enter in the name box must never re-roll the room: the window is a dialog, whose buttons take Enter.
    m_reroll->setAutoDefault(false);
    m_reroll->setDefault(false);
    m_reroll->setToolTip(QStringLiteral("Draw this room's furniture and windows again; every other room stays"));
    form->addRow(m_reroll);
    m_inhabitants = new InhabitantsPanel(m_roomBox);
    form->addRow(m_inhabitants);
    layout->addWidget(m_roomBox);

    m_doorBox = new QGroupBox(QStringLiteral("Door"), this);
    auto *doorLayout = new QVBoxLayout(m_doorBox);
    m_secret = new QCheckBox(QStringLiteral("&Secret door"), m_doorBox);
    m_secret->setObjectName(QStringLiteral("DoorSecret"));
    doorLayout->addWidget(m_secret);
    layout->addWidget(m_doorBox);
    layout->addStretch(1);

    connectFields();
    showRoom(Document::Plan{}, 0);
    showDoor(false, false);
}

RoomPanel::~RoomPanel()
{
    // The boxes lose the focus as they go, after this panel is gone: nothing may reach it then.
    QObject::disconnect(m_name, nullptr, this, nullptr);
    QObject::disconnect(m_purpose, nullptr, this, nullptr);
    QObject::disconnect(m_purpose->lineEdit(), nullptr, this, nullptr);
    static_cast<NotesEdit *>(m_notes)->left = nullptr;
}

void RoomPanel::commitTyping()
{
    if (m_filling || m_room == 0)
        return;
    const int room = m_room;
    if (m_name->text() != m_shownName) {
        m_shownName = m_name->text();
        Q_EMIT renameRequested(room, m_name->text());
    }
    if (m_room == room && m_notes->toPlainText() != m_shownNotes) {
        m_shownNotes = m_notes->toPlainText();
        Q_EMIT notesRequested(room, m_notes->toPlainText());
    }
}

void RoomPanel::showRoom(const Document::Plan &plan, int number)
{
    // What was typed for the room shown goes to it before another is shown.
    if (number != m_room)
        commitTyping();
    m_filling = true;
    const Generator::Room *room = number == 0 ? nullptr : plan.rooms().room(number);
    m_room = room == nullptr ? 0 : number;
    m_roomBox->setVisible(room != nullptr);
    m_nothing->setVisible(room == nullptr);
    if (room != nullptr) {
        const Document::RoomText &text = plan.roomText(number);
        m_roomBox->setTitle(QStringLiteral("Room %1").arg(number));
        m_number->setText(QString::number(number) + QStringLiteral(" (level %1)").arg(room->level));
        m_shownName = QString::fromStdString(text.name);
        if (!m_name->hasFocus() || m_name->text() != m_shownName)
            m_name->setText(m_shownName);
        const Generator::Furnishing &furnishing = plan.furnishing();
        const bool furnished = furnishing.furnished();
        m_purpose->setEnabled(furnished);
        m_reroll->setEnabled(furnished);
        m_purpose->clear();
        m_shownPurpose.clear();
        if (furnished) {
            for (const Generator::PurposeRule &rule : Generator::purposeRules(furnishing.kind))
                m_purpose->addItem(fromStd(rule.name));
            m_shownPurpose = fromStd(furnishing.room(number).purpose);
            if (m_purpose->findText(m_shownPurpose) < 0)
                m_purpose->addItem(m_shownPurpose);
            m_purpose->setCurrentText(m_shownPurpose);
            // A room without a name of its own goes by its purpose, in the key as here.
            m_name->setPlaceholderText(fromStd(Generator::purposeTitle(furnishing.room(number).purpose)));
        } else {
            m_name->setPlaceholderText(QStringLiteral("No name"));
            m_purpose->setCurrentText(QString());
            m_purpose->lineEdit()->setPlaceholderText(QStringLiteral("Furnish the plan to give rooms purposes"));
        }
        const QString squares =
            room->area() == 1 ? QStringLiteral("1 square") : QStringLiteral("%1 squares").arg(room->area());
        m_size->setText(QStringLiteral("%1 \u00d7 %2, ").arg(room->box.width).arg(room->box.height) + squares);
        QString exits;
        for (const Export::RoomKeyFloor &floor : Export::roomKey(plan).floors)
            for (const Export::RoomKeyRow &row : floor.rows)
                if (row.number == number)
                    exits = QString::fromStdString(row.exits);
        m_exits->setText(exits);
        m_noWayIn->setVisible(Document::hasNoWayIn(*room));
        m_shownNotes = QString::fromStdString(text.notes);
        if (!m_notes->hasFocus() || m_notes->toPlainText() != m_shownNotes)
            m_notes->setPlainText(m_shownNotes);
        m_inhabitants->showRoom(plan, m_players ? 0 : number);
    } else {
        // Nothing of the room last shown stays behind in the hidden boxes, where the players' map could reach it.
        m_shownName.clear();
        m_shownNotes.clear();
        m_shownPurpose.clear();
        m_roomBox->setTitle(QString());
        for (QLabel *label : {m_number, m_size, m_exits})
            label->clear();
        m_name->clear();
        m_name->setPlaceholderText(QString());
        m_purpose->clear();
        m_notes->clear();
        m_inhabitants->showRoom(plan, 0);
    }
    m_filling = false;
}

void RoomPanel::showPlayersView(bool players)
{
    m_players = players;
    m_inhabitants->setVisible(!players);
    if (players)
        m_inhabitants->showRoom(Document::Plan{}, 0);
}

void RoomPanel::showDoor(bool selected, bool secret)
{
    m_filling = true;
    m_doorBox->setVisible(selected);
    m_secret->setChecked(secret);
    m_filling = false;
}

void RoomPanel::connectFields()
{
    connect(m_name, &QLineEdit::editingFinished, this, &RoomPanel::commitTyping);
    connect(m_purpose, &QComboBox::activated, this, [this] {
        if (!m_filling && m_room != 0 && m_purpose->currentText() != m_shownPurpose)
            Q_EMIT purposeRequested(m_room, m_purpose->currentText());
    });
    connect(m_purpose->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!m_filling && m_room != 0 && !m_purpose->currentText().trimmed().isEmpty() &&
            m_purpose->currentText() != m_shownPurpose)
            Q_EMIT purposeRequested(m_room, m_purpose->currentText().trimmed());
    });
    connect(m_reroll, &QPushButton::clicked, this, [this] {
        if (m_room != 0)
            Q_EMIT rerollRequested(m_room);
    });
    connect(m_secret, &QCheckBox::toggled, this, [this](bool checked) {
        if (!m_filling)
            Q_EMIT doorSecretRequested(checked);
    });
}

void RoomPanel::editIn(PlanDocument &document)
{
    PlanDocument *edited = &document;
    connect(this, &RoomPanel::renameRequested, edited, [edited](int room, const QString &name) {
        edited->tryEditPlan(
            QStringLiteral("Rename Room"),
            [&] { return Document::Edit::renameRoom(edited->plan(), room, name.toStdString()); },
            typingIn(EditMerge::Kind::Rename, room));
    });
    connect(this, &RoomPanel::purposeRequested, edited, [edited](int room, const QString &purpose) {
        edited->tryEditPlan(
            QStringLiteral("Change Purpose"),
            [&] { return Document::Edit::setRoomPurpose(edited->plan(), room, purpose.toStdString()); },
            typingIn(EditMerge::Kind::Purpose, room));
    });
    connect(this, &RoomPanel::notesRequested, edited, [edited](int room, const QString &notes) {
        edited->tryEditPlan(
            QStringLiteral("Edit Notes"),
            [&] { return Document::Edit::setRoomNotes(edited->plan(), room, notes.toStdString()); },
            typingIn(EditMerge::Kind::Notes, room));
    });
    connect(this, &RoomPanel::rerollRequested, edited, [edited](int room) { edited->rerollRoom(room); });
    m_inhabitants->editIn(document);
}

} // namespace Plotwright::App
