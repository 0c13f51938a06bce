// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "roompanel.h"

#include "export/roomkey.h"
#include "generator/furnishing.h"
#include "generator/rooms.h"
#include "plan/planedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Plotwright::App {

namespace {

QString fromStd(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/** A focus-out that sends what was typed: notes are one edit however long the typing. */
class NotesEdit final : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;
    std::function<void()> left;

protected:
    void focusOutEvent(QFocusEvent *event) override
    {
        QPlainTextEdit::focusOutEvent(event);
        if (left)
            left();
    }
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
    m_name->setMaxLength(static_cast<int>(Document::MaxRoomNameBytes));
    m_name->setPlaceholderText(QStringLiteral("The purpose's name"));
    form->addRow(QStringLiteral("&Name:"), m_name);
    m_purpose = new QComboBox(m_roomBox);
    m_purpose->setObjectName(QStringLiteral("RoomPurpose"));
    m_purpose->setEditable(true);
    m_purpose->setInsertPolicy(QComboBox::NoInsert);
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
    m_notes->setTabChangesFocus(true);
    m_notes->setPlaceholderText(QStringLiteral("What the game master should know"));
    form->addRow(QStringLiteral("N&otes:"), m_notes);
    m_reroll = new QPushButton(QStringLiteral("Re-roll &Furnishing"), m_roomBox);
    m_reroll->setObjectName(QStringLiteral("RerollFurnishing"));
    // Enter in the name box must never re-roll the room: the window is a dialog, whose buttons take Enter.
    m_reroll->setAutoDefault(false);
    m_reroll->setDefault(false);
    m_reroll->setToolTip(QStringLiteral("Draw this room's furniture and windows again; every other room stays"));
    form->addRow(m_reroll);
    layout->addWidget(m_roomBox);

    m_doorBox = new QGroupBox(QStringLiteral("Door"), this);
    auto *doorLayout = new QVBoxLayout(m_doorBox);
    m_secret = new QCheckBox(QStringLiteral("&Secret door"), m_doorBox);
    m_secret->setObjectName(QStringLiteral("DoorSecret"));
    doorLayout->addWidget(m_secret);
    layout->addWidget(m_doorBox);
    layout->addStretch(1);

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
    showRoom(Document::Plan{}, 0);
    showDoor(false, false);
}

RoomPanel::~RoomPanel() = default;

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
        } else {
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
    }
    m_filling = false;
}

void RoomPanel::showDoor(bool selected, bool secret)
{
    m_filling = true;
    m_doorBox->setVisible(selected);
    m_secret->setChecked(secret);
    m_filling = false;
}

} // namespace Plotwright::App
