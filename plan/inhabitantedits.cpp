// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "inhabitantedits.h"

#include <utility>

namespace Plotwright::Document::Edit {

namespace {

void checkRoom(const Plan &plan, int room)
{
    if (plan.rooms().room(room) == nullptr)
        throw EditRefused("The plan has no room " + std::to_string(room) + ".");
}

template <typename Entry> void checkIndex(const std::vector<Entry> &entries, std::size_t index)
{
    if (index >= entries.size())
        throw EditRefused("That entry is no longer there.");
}

Plan changed(Plan plan)
{
    plan.origin.changed = true;
    return plan;
}

} // namespace

Plan addPerson(const Plan &plan, Generator::Person person)
{
    checkRoom(plan, person.room);
    Plan edited = plan;
    edited.inhabitants.people.push_back(std::move(person));
    return changed(std::move(edited));
}

Plan changePerson(const Plan &plan, std::size_t index, Generator::Person person)
{
    checkIndex(plan.inhabitants.people, index);
    checkRoom(plan, person.room);
    Plan edited = plan;
    edited.inhabitants.people[index] = std::move(person);
    return changed(std::move(edited));
}

Plan removePerson(const Plan &plan, std::size_t index)
{
    checkIndex(plan.inhabitants.people, index);
    Plan edited = plan;
    edited.inhabitants.people.erase(edited.inhabitants.people.begin() + static_cast<std::ptrdiff_t>(index));
    return changed(std::move(edited));
}

Plan addThing(const Plan &plan, Generator::Thing thing)
{
    checkRoom(plan, thing.room);
    Plan edited = plan;
    edited.inhabitants.things.push_back(std::move(thing));
    return changed(std::move(edited));
}

Plan changeThing(const Plan &plan, std::size_t index, Generator::Thing thing)
{
    checkIndex(plan.inhabitants.things, index);
    checkRoom(plan, thing.room);
    Plan edited = plan;
    edited.inhabitants.things[index] = std::move(thing);
    return changed(std::move(edited));
}

Plan removeThing(const Plan &plan, std::size_t index)
{
    checkIndex(plan.inhabitants.things, index);
    Plan edited = plan;
    edited.inhabitants.things.erase(edited.inhabitants.things.begin() + static_cast<std::ptrdiff_t>(index));
    return changed(std::move(edited));
}

Plan setTimeOfDay(const Plan &plan, Generator::TimeOfDay time)
{
    Plan edited = plan;
    edited.inhabitants.people = Generator::inhabit(plan.building, plan.furnishing(), time).people;
    edited.inhabitants.time = time;
    return changed(std::move(edited));
}

} // namespace Plotwright::Document::Edit
