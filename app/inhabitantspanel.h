// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "plan/plan.h"

#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <vector>

class QLabel;
class QToolButton;
class QTreeWidget;

namespace Plotwright::App {

class PlanDocument;

/**
 * The game master's part of the Room panel: who is in the room shown and what is worth finding
 * there, each to add, change and remove, and the room's locked doors with who holds their keys.
 * Every change is an undoable edit of the document it edits in; a refusal is its status message.
 */
class InhabitantsPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InhabitantsPanel)

public:
    explicit InhabitantsPanel(QWidget *parent = nullptr);
    ~InhabitantsPanel() override;

    /** Shows the people, things and locked doors of room @p number of @p plan; 0 shows nothing and keeps nothing. */
    void showRoom(const Document::Plan &plan, int number);
    /** The room shown, 0 for none. */
    [[nodiscard]] int room() const noexcept { return m_room; }
    /** Makes the changes asked for edits of @p document. */
    void editIn(PlanDocument &document);

    /** Opens the dialog of a new person (thing) of the room shown; its OK adds them. */
    void addPerson();
    void addThing();
    /** Opens the dialog of the person (thing) chosen in the list; its OK changes them. */
    void changePerson();
    void changeThing();
    /** Removes the person (thing) chosen in the list. */
    void removePerson();
    void removeThing();

private:
    /** The index into the plan's list of the row chosen in @p list, or past the end for none. */
    [[nodiscard]] std::size_t chosen(const QTreeWidget *list, const std::vector<std::size_t> &indices) const;
    void updateButtons();
    void addOrChangePerson(std::size_t index);
    void addOrChangeThing(std::size_t index);

    QPointer<PlanDocument> m_document;
    int m_room = 0;
    std::vector<Generator::Person> m_people;  ///< the plan's people, as shown
    std::vector<Generator::Thing> m_things;   ///< the plan's things, as shown
    std::vector<std::size_t> m_personIndices; ///< the plan's index of each row of the people's list
    std::vector<std::size_t> m_thingIndices;
    QTreeWidget *m_peopleList = nullptr;
    QToolButton *m_addPerson = nullptr;
    QToolButton *m_changePerson = nullptr;
    QToolButton *m_removePerson = nullptr;
    QTreeWidget *m_thingsList = nullptr;
    QToolButton *m_addThing = nullptr;
    QToolButton *m_changeThing = nullptr;
    QToolButton *m_removeThing = nullptr;
    QLabel *m_locks = nullptr;
};

} // namespace Plotwright::App
