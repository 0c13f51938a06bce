// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "plan/plan.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace Plotwright::App {

class InhabitantsPanel;
class PlanDocument;

/**
 * The side panel of the plan window: what the room selected is (number, name, purpose, size, exits,
 * notes, and on the game master's map its people, things and locked doors) with everything but the
 * size and the locks to change, and the secret box of the door selected. It
 * changes nothing itself: each change is asked for with a signal, which the window makes an
 * undoable edit of.
 */
class RoomPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RoomPanel)

public:
    explicit RoomPanel(QWidget *parent = nullptr);
    ~RoomPanel() override;

    /** Shows room @p number of @p plan (0 for none), and whether a door is selected and secret. */
    void showRoom(const Document::Plan &plan, int number);
    /**
     * Whether the players' map is shown: the room's people, things and locked doors are the game
     * master's, so the panel then neither shows nor keeps them.
     */
    void showPlayersView(bool players);
    /** Shows the door selected, or none. */
    void showDoor(bool selected, bool secret);
    /** The room shown, 0 for none. */
    [[nodiscard]] int room() const noexcept { return m_room; }
    /**
     * Makes what the panel asks for edits of @p document: the name, the purpose and the notes (typing in one
     * field one undo step), the re-roll, and the room's people and things.
     */
    void editIn(PlanDocument &document);
    /** Sends what is being typed in the name or the notes, so that nothing typed is lost on a switch. */
    void commitTyping();

Q_SIGNALS:
    void renameRequested(int room, const QString &name);
    void purposeRequested(int room, const QString &purpose);
    void notesRequested(int room, const QString &notes);
    void rerollRequested(int room);
    void doorSecretRequested(bool secret);

private:
    /** What the fields send when they are changed. */
    void connectFields();

    int m_room = 0;
    QString m_shownName;
    QString m_shownPurpose;
    QString m_shownNotes;
    bool m_filling = false;
    bool m_players = false;
    QGroupBox *m_roomBox = nullptr;
    QLabel *m_number = nullptr;
    QLineEdit *m_name = nullptr;
    QComboBox *m_purpose = nullptr;
    QLabel *m_size = nullptr;
    QLabel *m_exits = nullptr;
    QLabel *m_noWayIn = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QPushButton *m_reroll = nullptr;
    InhabitantsPanel *m_inhabitants = nullptr;
    QGroupBox *m_doorBox = nullptr;
    QCheckBox *m_secret = nullptr;
    QLabel *m_nothing = nullptr;
};

} // namespace Plotwright::App
