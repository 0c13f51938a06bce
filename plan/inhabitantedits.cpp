// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "inhabitantedits.h"

#include "generator/tilecodes.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace Plotwright::Document {

using namespace Generator;

namespace {

/** The room @p number was on in @p plan, or null. */
const Room *roomIn(const Plan &plan, int number)
{
    return plan.rooms().room(number);
}

/** Whether @p at is a floor square of room @p number in @p plan. */
bool inRoom(const Plan &plan, int number, Cell at)
{
    const Room *room = roomIn(plan, number);
    return room != nullptr && plan.rooms().floor(room->level).roomAt(at.x, at.y) == number;
}

bool isDoorAt(const Plan &plan, int level, Cell at)
{
    if (level < 1 || level > plan.floorCount() || !TileGrid::inBounds(at.x, at.y) || at.x >= plan.building.GridWidth ||
        at.y >= plan.building.GridHeight)
        return false;
    return isDoor(plan.building.floor(level).cells[at.x][at.y]);
}

std::optional<int> heirOf(const std::map<int, int> &heirs, int number)
{
    const auto found = heirs.find(number);
    return found == heirs.end() ? std::nullopt : std::optional<int>(found->second);
}

/** Hooks tied to people as @p newIndex renumbers them: a hook whose person is gone keeps only its room. */
void relinkHooks(std::vector<Hook> &hooks, const std::vector<std::optional<std::size_t>> &newIndex)
{
    for (Hook &hook : hooks)
        if (hook.person) {
            const auto index = static_cast<std::size_t>(*hook.person);
            if (*hook.person < 0 || index >= newIndex.size() || !newIndex[index])
                hook.person.reset();
            else
                hook.person = static_cast<int>(*newIndex[index]);
        }
}

/** The locks in the order the plan keeps them: level by level, in reading order. */
void sortLocks(std::vector<Lock> &locks)
{
    std::ranges::stable_sort(locks, [](const Lock &a, const Lock &b) {
        return std::tuple(a.level, a.at.y, a.at.x) < std::tuple(b.level, b.at.y, b.at.x);
    });
}

} // namespace

Inhabitants carriedInhabitants(const Plan &before, const Plan &after, const std::map<int, int> &heirs)
{
    const Inhabitants &was = before.inhabitants;
    Inhabitants carried;
    carried.time = was.time;
    std::vector<std::optional<std::size_t>> newIndex(was.people.size());
    for (std::size_t i = 0; i < was.people.size(); ++i) {
        Person person = was.people[i];
        if (person.at) {
            // Where they stand decides: the room that square now lies in, or nowhere when it became wall.
            const Room *room = roomIn(before, person.room);
            if (room == nullptr)
                continue;
            const int now = after.rooms().floor(room->level).roomAt(person.at->x, person.at->y);
            if (now == 0)
                continue;
            person.room = now;
        } else {
            const std::optional<int> heir = heirOf(heirs, person.room);
            if (!heir || roomIn(after, *heir) == nullptr)
                continue;
            person.room = *heir;
        }
        newIndex[i] = carried.people.size();
        carried.people.push_back(std::move(person));
    }
    for (Thing thing : was.things)
        if (const std::optional<int> heir = heirOf(heirs, thing.room); heir && roomIn(after, *heir) != nullptr) {
            thing.room = *heir;
            carried.things.push_back(std::move(thing));
        }
    for (const Lock &lock : was.locks)
        if (isDoorAt(after, lock.level, lock.at))
            carried.locks.push_back(lock);
    for (Hook hook : was.hooks)
        if (const std::optional<int> heir = heirOf(heirs, hook.room); heir && roomIn(after, *heir) != nullptr) {
            hook.room = *heir;
            carried.hooks.push_back(std::move(hook));
        }
    relinkHooks(carried.hooks, newIndex);
    return carried;
}

namespace Edit {

namespace {

void checkRoom(const Plan &plan, int room)
{
    if (roomIn(plan, room) == nullptr)
        throw EditRefused("The plan has no room " + std::to_string(room) + ".");
}

template <typename Entry> void checkIndex(const std::vector<Entry> &entries, std::size_t index)
{
    if (index >= entries.size())
        throw EditRefused("That entry is no longer there.");
}

template <typename Entry> void checkRoomFor(const std::vector<Entry> &entries, std::size_t most, const char *what)
{
    if (entries.size() >= most)
        throw EditRefused("A plan keeps at most " + std::to_string(most) + " " + what + ".");
}

/** @p text as the plan keeps it in @p field; a line break in a one-line text is refused rather than cleaned. */
std::string cleaned(std::string_view text, RoomTextField field, const char *what)
{
    if (field != RoomTextField::Notes && holdsLineBreak(text))
        throw EditRefused(std::string(what) + " is one line.");
    return cleanRoomText(text, field);
}

Person checkedPerson(const Plan &plan, Person person)
{
    checkRoom(plan, person.room);
    if (person.at && !inRoom(plan, person.room, *person.at))
        throw EditRefused("That square is not a floor square of room " + std::to_string(person.room) + ".");
    person.role = cleaned(person.role, EntryLineField, "A role");
    person.name = cleaned(person.name, EntryLineField, "A name");
    person.doing = cleaned(person.doing, EntryLineField, "What someone is doing");
    return person;
}

Thing checkedThing(const Plan &plan, Thing thing)
{
    checkRoom(plan, thing.room);
    thing.what = cleaned(thing.what, EntryLineField, "What a thing is");
    thing.where = cleaned(thing.where, EntryLineField, "Where a thing is");
    return thing;
}

Hook checkedHook(const Plan &plan, Hook hook)
{
    checkRoom(plan, hook.room);
    if (hook.person && (*hook.person < 0 || static_cast<std::size_t>(*hook.person) >= plan.inhabitants.people.size()))
        throw EditRefused("That person is no longer there.");
    hook.text = cleaned(hook.text, HookTextField, "A hook");
    return hook;
}

Plan changed(Plan plan)
{
    plan.origin.changed = true;
    return plan;
}

template <typename Entry> void eraseAt(std::vector<Entry> &entries, std::size_t index)
{
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
}

} // namespace

Plan addPerson(const Plan &plan, Person person)
{
    checkRoomFor(plan.inhabitants.people, MaxPeople, "people");
    Plan edited = plan;
    edited.inhabitants.people.push_back(checkedPerson(plan, std::move(person)));
    return changed(std::move(edited));
}

Plan changePerson(const Plan &plan, std::size_t index, Person person)
{
    checkIndex(plan.inhabitants.people, index);
    Plan edited = plan;
    edited.inhabitants.people[index] = checkedPerson(plan, std::move(person));
    return changed(std::move(edited));
}

Plan removePerson(const Plan &plan, std::size_t index)
{
    checkIndex(plan.inhabitants.people, index);
    Plan edited = plan;
    eraseAt(edited.inhabitants.people, index);
    std::vector<std::optional<std::size_t>> newIndex(plan.inhabitants.people.size());
    for (std::size_t i = 0; i < newIndex.size(); ++i)
        if (i != index)
            newIndex[i] = i < index ? i : i - 1;
    relinkHooks(edited.inhabitants.hooks, newIndex);
    return changed(std::move(edited));
}

Plan addThing(const Plan &plan, Thing thing)
{
    checkRoomFor(plan.inhabitants.things, MaxThings, "things");
    Plan edited = plan;
    edited.inhabitants.things.push_back(checkedThing(plan, std::move(thing)));
    return changed(std::move(edited));
}

Plan changeThing(const Plan &plan, std::size_t index, Thing thing)
{
    checkIndex(plan.inhabitants.things, index);
    Plan edited = plan;
    edited.inhabitants.things[index] = checkedThing(plan, std::move(thing));
    return changed(std::move(edited));
}

Plan removeThing(const Plan &plan, std::size_t index)
{
    checkIndex(plan.inhabitants.things, index);
    Plan edited = plan;
    eraseAt(edited.inhabitants.things, index);
    return changed(std::move(edited));
}

Plan addHook(const Plan &plan, Hook hook)
{
    checkRoomFor(plan.inhabitants.hooks, MaxHooks, "hooks");
    Plan edited = plan;
    edited.inhabitants.hooks.push_back(checkedHook(plan, std::move(hook)));
    return changed(std::move(edited));
}

Plan changeHook(const Plan &plan, std::size_t index, Hook hook)
{
    checkIndex(plan.inhabitants.hooks, index);
    Plan edited = plan;
    edited.inhabitants.hooks[index] = checkedHook(plan, std::move(hook));
    return changed(std::move(edited));
}

Plan removeHook(const Plan &plan, std::size_t index)
{
    checkIndex(plan.inhabitants.hooks, index);
    Plan edited = plan;
    eraseAt(edited.inhabitants.hooks, index);
    return changed(std::move(edited));
}

const Lock *lockAt(const Plan &plan, int level, Cell at)
{
    const auto found = std::ranges::find_if(plan.inhabitants.locks,
                                            [&](const Lock &lock) { return lock.level == level && lock.at == at; });
    return found == plan.inhabitants.locks.end() ? nullptr : &*found;
}

Plan lockDoor(const Plan &plan, Lock lock)
{
    if (!isDoorAt(plan, lock.level, lock.at))
        throw EditRefused("There is no door there.");
    lock.keyHolder = cleaned(lock.keyHolder, EntryLineField, "Who holds the key");
    lock.trap = cleaned(lock.trap, EntryLineField, "A trap");
    Plan edited = plan;
    std::vector<Lock> &locks = edited.inhabitants.locks;
    std::erase_if(locks, [&](const Lock &kept) { return kept.level == lock.level && kept.at == lock.at; });
    locks.push_back(std::move(lock));
    sortLocks(locks);
    if (edited.inhabitants == plan.inhabitants)
        throw EditRefused("The door is already locked so.");
    return changed(std::move(edited));
}

Plan unlockDoor(const Plan &plan, int level, Cell at)
{
    Plan edited = plan;
    if (std::erase_if(edited.inhabitants.locks,
                      [&](const Lock &lock) { return lock.level == level && lock.at == at; }) == 0)
        throw EditRefused("The door is not locked.");
    return changed(std::move(edited));
}

Plan setTimeOfDay(const Plan &plan, TimeOfDay time)
{
    if (plan.inhabitants.time == time)
        throw EditRefused("The plan shows that time of day already.");
    Plan edited = plan;
    edited.building.options.Time = time;
    const Inhabitants made = inhabit(plan.building, plan.furnishing(), time);
    Inhabitants &kept = edited.inhabitants;
    kept.time = time;
    kept.people.clear();
    // Only people the plan can keep: the cast is made for the rooms as they stand now.
    for (const Person &person : made.people)
        if (roomIn(plan, person.room) != nullptr && (!person.at || inRoom(plan, person.room, *person.at)) &&
            kept.people.size() < MaxPeople)
            kept.people.push_back(person);
    for (Hook &hook : kept.hooks) {
        if (!hook.person || static_cast<std::size_t>(*hook.person) >= plan.inhabitants.people.size()) {
            hook.person.reset();
            continue;
        }
        const Person &was = plan.inhabitants.people[static_cast<std::size_t>(*hook.person)];
        const auto same = std::ranges::find_if(
            kept.people, [&](const Person &now) { return now.role == was.role && now.name == was.name; });
        if (same == kept.people.end())
            hook.person.reset();
        else
            hook.person = static_cast<int>(same - kept.people.begin());
    }
    // A plan never changed stays its code's plan where the new code names the time and makes the same.
    if (!plan.origin.changed && !plan.origin.code.empty()) {
        const std::string code = formatBuildingCode(edited.building.options);
        if (parseBuildingCode(code).Time == time && kept == made) {
            edited.origin.code = code;
            return edited;
        }
    }
    return changed(std::move(edited));
}

} // namespace Edit

} // namespace Plotwright::Document
