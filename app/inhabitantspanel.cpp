// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "inhabitantspanel.h"

#include "app/bytelimit.h"
#include "app/document/plandocument.h"
#include "plan/inhabitantedits.h"
#include "plan/roomtext.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>

namespace Plotwright::App {

namespace {

QString fromStd(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/** What a one-line box holds, as the plan keeps it. */
std::string kept(const QLineEdit *box)
{
    return Document::cleanRoomText(box->text().trimmed().toStdString(), Document::RoomTextField::Name);
}

/**
 * A list of entries: Insert adds one, Enter, F2 or a double click changes the one chosen, Delete
 * (or Backspace) removes it. The keys are the list's own while it has the focus, before the
 * window's Delete, which would delete what is selected in the plan, and its dialog's Enter.
 */
class EntryList final : public QTreeWidget
{
public:
    EntryList(const QStringList &columns, QWidget *parent) : QTreeWidget(parent)
    {
        setColumnCount(static_cast<int>(columns.size()));
        setHeaderLabels(columns);
        setRootIsDecorated(false);
        setUniformRowHeights(true);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setAllColumnsShowFocus(true);
        header()->setStretchLastSection(true);
        header()->setDefaultSectionSize(fontMetrics().averageCharWidth() * 10);
        // The panel is narrow: the list takes the width it is given rather than widening the panel,
        // and a few rows' height, as a room seldom holds more.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setMinimumWidth(0);
        setMaximumHeight(header()->sizeHint().height() + fontMetrics().height() * 7);
        connect(this, &QTreeWidget::itemDoubleClicked, this, [this] {
            if (change)
                change();
        });
    }
    std::function<void()> add;
    std::function<void()> change;
    std::function<void()> remove;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride && ours(static_cast<QKeyEvent *>(event))) {
            event->accept();
            return true;
        }
        return QTreeWidget::event(event);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (ours(event)) {
            const int key = event->key();
            const std::function<void()> &what =
                key == Qt::Key_Insert ? add : (key == Qt::Key_Delete || key == Qt::Key_Backspace ? remove : change);
            if (what)
                what();
            event->accept();
            return;
        }
        QTreeWidget::keyPressEvent(event);
    }

private:
    static bool ours(const QKeyEvent *event)
    {
        const int key = event->key();
        return event->modifiers() == Qt::NoModifier &&
               (key == Qt::Key_Insert || key == Qt::Key_Delete || key == Qt::Key_Backspace || key == Qt::Key_Return ||
                key == Qt::Key_Enter || key == Qt::Key_F2);
    }
};

QToolButton *button(const QString &text, const QString &name, QWidget *parent)
{
    // Tool buttons: three fit the narrow panel side by side, and being no push buttons they are
    // never the plan window's default, which Enter in a box of the panel would press.
    auto *made = new QToolButton(parent);
    made->setText(text);
    made->setObjectName(name);
    made->setFocusPolicy(Qt::StrongFocus);
    return made;
}

/**
 * The small dialog of one entry: its lines of text, the first of which it cannot be without, and
 * for a thing whether it is hidden. Each line holds as many bytes as a room's name.
 */
class EntryDialog final : public QDialog
{
public:
    EntryDialog(const QString &title, const QString &name, QWidget *parent) : QDialog(parent)
    {
        setObjectName(name);
        setWindowTitle(title);
        // Not deleted on close: the edit its OK makes may draw the plan again, which could delete it
        // while it is still telling of its close. It goes once it has told.
        connect(this, &QDialog::finished, this, &QObject::deleteLater, Qt::QueuedConnection);
        m_form = new QFormLayout;
        auto *layout = new QVBoxLayout(this);
        layout->addLayout(m_form);
    }

    /** Shows the dialog, the first box ready to type in; OK and Cancel come after the boxes, as Tab goes. */
    void start()
    {
        m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        static_cast<QVBoxLayout *>(layout())->addWidget(m_buttons);
        connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        updateOk();
        open();
        if (m_first != nullptr) {
            m_first->setFocus(Qt::OtherFocusReason);
            m_first->selectAll();
        }
    }

    QLineEdit *addLine(const QString &label, const QString &name, const std::string &text, const QString &hint)
    {
        auto *box = new QLineEdit(this);
        box->setObjectName(name);
        box->setValidator(new ByteLimit(static_cast<qsizetype>(Document::MaxRoomNameBytes), box));
        box->setText(fromStd(text));
        box->setPlaceholderText(hint);
        m_form->addRow(label, box);
        if (m_first == nullptr) {
            m_first = box;
            connect(box, &QLineEdit::textChanged, this, &EntryDialog::updateOk);
        }
        return box;
    }

    QCheckBox *addCheck(const QString &label, const QString &name, bool checked)
    {
        auto *box = new QCheckBox(label, this);
        box->setObjectName(name);
        box->setChecked(checked);
        m_form->addRow(box);
        return box;
    }

private:
    void updateOk()
    {
        if (m_buttons != nullptr)
            m_buttons->button(QDialogButtonBox::Ok)
                ->setEnabled(m_first != nullptr && !m_first->text().trimmed().isEmpty());
    }

    QFormLayout *m_form = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    QLineEdit *m_first = nullptr;
};

/** A row of @p list; the whole of each text is its tool tip, as the narrow panel may cut it short. */
void showRow(QTreeWidget *list, const QStringList &texts)
{
    auto *item = new QTreeWidgetItem(list, texts);
    for (int column = 0; column < static_cast<int>(texts.size()); ++column)
        item->setToolTip(column, texts.at(column));
}

/** "To room 4", "To the outside": where the locked door at @p at of @p level leads from room @p room. */
QString lockedDoorLine(const Document::Plan &plan, const Generator::Lock &lock, int room)
{
    const Generator::FloorRooms &floor = plan.rooms().floor(lock.level);
    std::set<int> others;
    for (const auto &[dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
        if (const int other = floor.roomAt(lock.at.x + dx, lock.at.y + dy); other != room)
            others.insert(other);
    QString line;
    if (others.empty() || (others.size() == 1 && *others.begin() == 0)) {
        line = QStringLiteral("To the outside");
    } else {
        QStringList rooms;
        for (const int other : others)
            if (other != 0)
                rooms << QString::number(other);
        line = QStringLiteral("To room %1").arg(rooms.join(QStringLiteral(", ")));
    }
    line += QStringLiteral(": key held by %1")
                .arg(lock.keyHolder.empty() ? QStringLiteral("no one") : fromStd(lock.keyHolder));
    if (!lock.trap.empty())
        line += QStringLiteral("; trapped with %1").arg(fromStd(lock.trap));
    return line;
}

/** Whether the door of @p lock is a door of room @p room. */
bool lockOfRoom(const Document::Plan &plan, const Generator::Lock &lock, int room)
{
    const Generator::Room *shown = plan.rooms().room(room);
    if (shown == nullptr || shown->level != lock.level || lock.level < 1 || lock.level > plan.floorCount())
        return false;
    const Generator::FloorRooms &floor = plan.rooms().floor(lock.level);
    for (const auto &[dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
        if (floor.roomAt(lock.at.x + dx, lock.at.y + dy) == room)
            return true;
    return false;
}

} // namespace

InhabitantsPanel::InhabitantsPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("InhabitantsPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    const auto addList = [&](const QString &label, const QString &name, const QStringList &columns,
                             const QString &prefix, QToolButton *&add, QToolButton *&change, QToolButton *&remove) {
        auto *title = new QLabel(label, this);
        layout->addWidget(title);
        auto *list = new EntryList(columns, this);
        list->setObjectName(name);
        list->setToolTip(QStringLiteral("Insert adds, Enter or F2 edits, Delete removes"));
        title->setBuddy(list);
        layout->addWidget(list);
        auto *row = new QHBoxLayout;
        add = button(QStringLiteral("Add\u2026"), QStringLiteral("Add") + prefix, this);
        change = button(QStringLiteral("Edit\u2026"), QStringLiteral("Edit") + prefix, this);
        remove = button(QStringLiteral("Remove"), QStringLiteral("Remove") + prefix, this);
        row->addWidget(add);
        row->addWidget(change);
        row->addWidget(remove);
        row->addStretch(1);
        layout->addLayout(row);
        connect(list, &QTreeWidget::itemSelectionChanged, this, &InhabitantsPanel::updateButtons);
        return list;
    };
    auto *people = addList(QStringLiteral("P&eople:"), QStringLiteral("RoomPeople"),
                           {QStringLiteral("Role"), QStringLiteral("Name"), QStringLiteral("Doing")},
                           QStringLiteral("Person"), m_addPerson, m_changePerson, m_removePerson);
    auto *things = addList(QStringLiteral("T&hings:"), QStringLiteral("RoomThings"),
                           {QStringLiteral("What"), QStringLiteral("Where"), QStringLiteral("Hidden")},
                           QStringLiteral("Thing"), m_addThing, m_changeThing, m_removeThing);
    m_peopleList = people;
    m_thingsList = things;
    people->add = [this] { addPerson(); };
    people->change = [this] { changePerson(); };
    people->remove = [this] { removePerson(); };
    things->add = [this] { addThing(); };
    things->change = [this] { changeThing(); };
    things->remove = [this] { removeThing(); };
    connect(m_addPerson, &QToolButton::clicked, this, &InhabitantsPanel::addPerson);
    connect(m_changePerson, &QToolButton::clicked, this, &InhabitantsPanel::changePerson);
    connect(m_removePerson, &QToolButton::clicked, this, &InhabitantsPanel::removePerson);
    connect(m_addThing, &QToolButton::clicked, this, &InhabitantsPanel::addThing);
    connect(m_changeThing, &QToolButton::clicked, this, &InhabitantsPanel::changeThing);
    connect(m_removeThing, &QToolButton::clicked, this, &InhabitantsPanel::removeThing);

    auto *locksTitle = new QLabel(QStringLiteral("Locked doors:"), this);
    layout->addWidget(locksTitle);
    m_locks = new QLabel(this);
    m_locks->setObjectName(QStringLiteral("RoomLocks"));
    m_locks->setWordWrap(true);
    m_locks->setTextFormat(Qt::PlainText);
    layout->addWidget(m_locks);
    updateButtons();
}

InhabitantsPanel::~InhabitantsPanel()
{
    // The lists' selections go as they do, after this panel is gone.
    QObject::disconnect(m_peopleList, nullptr, this, nullptr);
    QObject::disconnect(m_thingsList, nullptr, this, nullptr);
}

void InhabitantsPanel::editIn(PlanDocument &document)
{
    m_document = &document;
}

void InhabitantsPanel::showRoom(const Document::Plan &plan, int number)
{
    const Generator::Room *shown = number == 0 ? nullptr : plan.rooms().room(number);
    const int before = m_room;
    const int personRow = m_peopleList->currentIndex().row();
    const int thingRow = m_thingsList->currentIndex().row();
    m_room = shown == nullptr ? 0 : number;
    m_people.clear();
    m_things.clear();
    m_personIndices.clear();
    m_thingIndices.clear();
    m_peopleList->clear();
    m_thingsList->clear();
    m_locks->clear();
    if (m_room != 0) {
        m_people = plan.inhabitants.people;
        m_things = plan.inhabitants.things;
        for (std::size_t i = 0; i < m_people.size(); ++i) {
            const Generator::Person &person = m_people[i];
            if (person.room != m_room)
                continue;
            m_personIndices.push_back(i);
            showRow(m_peopleList, {fromStd(person.role), fromStd(person.name), fromStd(person.doing)});
        }
        for (std::size_t i = 0; i < m_things.size(); ++i) {
            const Generator::Thing &thing = m_things[i];
            if (thing.room != m_room)
                continue;
            m_thingIndices.push_back(i);
            showRow(m_thingsList,
                    {fromStd(thing.what), fromStd(thing.where), thing.hidden ? QStringLiteral("Hidden") : QString()});
        }
        QStringList locks;
        for (const Generator::Lock &lock : plan.inhabitants.locks)
            if (lockOfRoom(plan, lock, m_room))
                locks << lockedDoorLine(plan, lock, m_room);
        m_locks->setText(locks.isEmpty() ? QStringLiteral("None") : locks.join(QLatin1Char('\n')));
        // After an edit of the same room the row chosen stays chosen, or the one before it when it went.
        if (before == m_room) {
            const auto keep = [](QTreeWidget *list, int row) {
                if (row >= 0 && list->topLevelItemCount() > 0)
                    list->setCurrentItem(list->topLevelItem(std::min(row, list->topLevelItemCount() - 1)));
            };
            keep(m_peopleList, personRow);
            keep(m_thingsList, thingRow);
        }
    }
    updateButtons();
}

std::size_t InhabitantsPanel::chosen(const QTreeWidget *list, const std::vector<std::size_t> &indices) const
{
    QTreeWidgetItem *item = list->currentItem();
    const int row = item == nullptr ? -1 : list->indexOfTopLevelItem(item);
    if (row < 0 || static_cast<std::size_t>(row) >= indices.size() || !item->isSelected())
        return static_cast<std::size_t>(-1);
    return indices[static_cast<std::size_t>(row)];
}

void InhabitantsPanel::updateButtons()
{
    const bool room = m_room != 0;
    m_addPerson->setEnabled(room);
    m_addThing->setEnabled(room);
    const bool person = chosen(m_peopleList, m_personIndices) < m_people.size();
    const bool thing = chosen(m_thingsList, m_thingIndices) < m_things.size();
    m_changePerson->setEnabled(person);
    m_removePerson->setEnabled(person);
    m_changeThing->setEnabled(thing);
    m_removeThing->setEnabled(thing);
}

void InhabitantsPanel::addPerson()
{
    if (m_room != 0)
        addOrChangePerson(m_people.size());
}

void InhabitantsPanel::changePerson()
{
    if (const std::size_t index = chosen(m_peopleList, m_personIndices); index < m_people.size())
        addOrChangePerson(index);
}

void InhabitantsPanel::addThing()
{
    if (m_room != 0)
        addOrChangeThing(m_things.size());
}

void InhabitantsPanel::changeThing()
{
    if (const std::size_t index = chosen(m_thingsList, m_thingIndices); index < m_things.size())
        addOrChangeThing(index);
}

void InhabitantsPanel::removePerson()
{
    const std::size_t index = chosen(m_peopleList, m_personIndices);
    if (index >= m_people.size() || m_document.isNull())
        return;
    PlanDocument *document = m_document;
    document->tryEditPlan(QStringLiteral("Remove Person"),
                          [&] { return Document::Edit::removePerson(document->plan(), index); });
}

void InhabitantsPanel::removeThing()
{
    const std::size_t index = chosen(m_thingsList, m_thingIndices);
    if (index >= m_things.size() || m_document.isNull())
        return;
    PlanDocument *document = m_document;
    document->tryEditPlan(QStringLiteral("Remove Thing"),
                          [&] { return Document::Edit::removeThing(document->plan(), index); });
}

void InhabitantsPanel::addOrChangePerson(std::size_t index)
{
    const bool adding = index >= m_people.size();
    Generator::Person person = adding ? Generator::Person{} : m_people[index];
    if (adding)
        person.room = m_room;
    auto *dialog = new EntryDialog(adding ? QStringLiteral("Add Person") : QStringLiteral("Edit Person"),
                                   QStringLiteral("PersonDialog"), this);
    QLineEdit *role = dialog->addLine(QStringLiteral("&Role:"), QStringLiteral("PersonRole"), person.role,
                                      QStringLiteral("innkeeper, guest, acolyte"));
    QLineEdit *name = dialog->addLine(QStringLiteral("&Name:"), QStringLiteral("PersonName"), person.name,
                                      QStringLiteral("a short name"));
    QLineEdit *doing = dialog->addLine(QStringLiteral("&Doing:"), QStringLiteral("PersonDoing"), person.doing,
                                       QStringLiteral("what they are doing here"));
    connect(dialog, &QDialog::accepted, this, [this, role, name, doing, person, adding, index]() mutable {
        person.role = kept(role);
        person.name = kept(name);
        person.doing = kept(doing);
        if (m_document.isNull())
            return;
        PlanDocument *document = m_document;
        if (adding)
            document->tryEditPlan(QStringLiteral("Add Person"),
                                  [&] { return Document::Edit::addPerson(document->plan(), person); });
        else
            document->tryEditPlan(QStringLiteral("Edit Person"),
                                  [&] { return Document::Edit::changePerson(document->plan(), index, person); });
    });
    dialog->start();
}

void InhabitantsPanel::addOrChangeThing(std::size_t index)
{
    const bool adding = index >= m_things.size();
    Generator::Thing thing = adding ? Generator::Thing{} : m_things[index];
    if (adding)
        thing.room = m_room;
    auto *dialog = new EntryDialog(adding ? QStringLiteral("Add Thing") : QStringLiteral("Edit Thing"),
                                   QStringLiteral("ThingDialog"), this);
    QLineEdit *what = dialog->addLine(QStringLiteral("&What:"), QStringLiteral("ThingWhat"), thing.what,
                                      QStringLiteral("a purse of twelve silver coins"));
    QLineEdit *where = dialog->addLine(QStringLiteral("W&here:"), QStringLiteral("ThingWhere"), thing.where,
                                       QStringLiteral("on the desk"));
    QCheckBox *hidden = dialog->addCheck(QStringLiteral("H&idden"), QStringLiteral("ThingHidden"), thing.hidden);
    connect(dialog, &QDialog::accepted, this, [this, what, where, hidden, thing, adding, index]() mutable {
        thing.what = kept(what);
        thing.where = kept(where);
        thing.hidden = hidden->isChecked();
        if (m_document.isNull())
            return;
        PlanDocument *document = m_document;
        if (adding)
            document->tryEditPlan(QStringLiteral("Add Thing"),
                                  [&] { return Document::Edit::addThing(document->plan(), thing); });
        else
            document->tryEditPlan(QStringLiteral("Edit Thing"),
                                  [&] { return Document::Edit::changeThing(document->plan(), index, thing); });
    });
    dialog->start();
}

} // namespace Plotwright::App
