// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "planchange.h"

#include <algorithm>
#include <tuple>

namespace Plotwright::Document {

using namespace Generator;

namespace {

std::size_t inhabitantBytes(const Inhabitants &inhabitants)
{
    std::size_t total = inhabitants.locks.size() * sizeof(Lock) + inhabitants.hooks.size() * sizeof(Hook);
    for (const Person &person : inhabitants.people)
        total += sizeof(Person) + person.role.capacity() + person.name.capacity() + person.doing.capacity();
    for (const Thing &thing : inhabitants.things)
        total += sizeof(Thing) + thing.what.capacity() + thing.where.capacity();
    for (const Lock &lock : inhabitants.locks)
        total += lock.keyHolder.capacity() + lock.trap.capacity();
    for (const Hook &hook : inhabitants.hooks)
        total += hook.text.capacity();
    return total;
}

} // namespace

std::size_t PlanChange::bytes() const
{
    std::size_t total = sizeof(PlanChange) + squares.size() * sizeof(Square);
    for (const auto &d : doors)
        total += sizeof(d) + (d.before.size() + d.after.size()) * (sizeof(std::string) + 16);
    if (numbers)
        total += (numbers->before.size() + numbers->after.size()) * sizeof(KeptNumber);
    for (const auto &r : rooms)
        total += sizeof(r) + (r.before.pieces.size() + r.after.pieces.size()) * sizeof(PlacedPiece);
    for (const auto &f : floors)
        total += sizeof(f) + (f.before.windows.size() + f.after.windows.size()) * sizeof(Window) +
                 (f.before.secretDoors.size() + f.after.secretDoors.size()) * sizeof(Cell);
    for (const auto &t : texts)
        total += sizeof(t) + t.before.name.capacity() + t.before.notes.capacity() + t.after.name.capacity() +
                 t.after.notes.capacity();
    if (lights)
        total += (lights->before.size() + lights->after.size()) * sizeof(Light);
    if (origin)
        total += origin->before.code.capacity() + origin->after.code.capacity();
    if (inhabitants)
        total += inhabitantBytes(inhabitants->before) + inhabitantBytes(inhabitants->after);
    return total;
}

PlanChange planChange(const Plan &before, const Plan &after)
{
    PlanChange change;
    const Building &a = before.building;
    const Building &b = after.building;
    if (a.options != b.options)
        change.options = {{a.options, b.options}};
    bool floorsChanged = false;
    for (int level = 1; level <= a.floorCount(); ++level) {
        const BuildingFloor &fa = a.floor(level);
        const BuildingFloor &fb = b.floor(level);
        if (&fa == &fb)
            continue;
        for (int x = 0; x < a.GridWidth; ++x)
            for (int y = 0; y < a.GridHeight; ++y)
                if (fa.cells[x][y] != fb.cells[x][y]) {
                    change.squares.push_back({level, {x, y}, fa.cells[x][y], fb.cells[x][y]});
                    floorsChanged = true;
                }
        if (fa.doors != fb.doors) {
            change.doors.push_back({level, fa.doors, fb.doors});
            floorsChanged = true;
        }
    }
    if (a.entry != b.entry) {
        change.entry = {{a.entry, b.entry}};
        floorsChanged = true;
    }
    // The floors are set again whenever they change, which forgets the numbers: keep both then.
    if (floorsChanged || a.hasKeptRoomNumbers() != b.hasKeptRoomNumbers() ||
        (a.hasKeptRoomNumbers() && keptNumbers(a.rooms()) != keptNumbers(b.rooms())))
        change.numbers = {{a.hasKeptRoomNumbers() ? keptNumbers(a.rooms()) : std::vector<KeptNumber>{},
                           b.hasKeptRoomNumbers() ? keptNumbers(b.rooms()) : std::vector<KeptNumber>{}}};

    const Furnishing &fa = before.furnishing();
    const Furnishing &fb = after.furnishing();
    if (&fa != &fb) {
        if (fa.kind != fb.kind || fa.secretDoorAmount != fb.secretDoorAmount)
            change.furnishedAs = {{{fa.kind, fa.secretDoorAmount}, {fb.kind, fb.secretDoorAmount}}};
        if (fa.rooms.size() != fb.rooms.size())
            change.furnishedRooms = {{fa.rooms.size(), fb.rooms.size()}};
        for (std::size_t n = 0; n < std::max(fa.rooms.size(), fb.rooms.size()); ++n) {
            const RoomFurnishing ra = n < fa.rooms.size() ? fa.rooms[n] : RoomFurnishing{};
            const RoomFurnishing rb = n < fb.rooms.size() ? fb.rooms[n] : RoomFurnishing{};
            if (ra == rb)
                continue;
            change.rooms.push_back({static_cast<int>(n) + 1, ra, rb});
            change.purposes.share(before.ownPurposes, ra.purpose);
            change.purposes.share(after.ownPurposes, rb.purpose);
        }
        if (fa.floors.size() != fb.floors.size())
            change.furnishedFloors = {{fa.floors.size(), fb.floors.size()}};
        for (std::size_t f = 0; f < std::max(fa.floors.size(), fb.floors.size()); ++f) {
            const FloorFurnishing la =
                f < fa.floors.size() ? fa.floors[f] : FloorFurnishing{static_cast<int>(f) + 1, {}, {}};
            const FloorFurnishing lb =
                f < fb.floors.size() ? fb.floors[f] : FloorFurnishing{static_cast<int>(f) + 1, {}, {}};
            if (la != lb)
                change.floors.push_back({static_cast<int>(f) + 1, la, lb});
        }
    }
    if (before.roomTexts.size() != after.roomTexts.size())
        change.textCount = {{before.roomTexts.size(), after.roomTexts.size()}};
    for (std::size_t n = 1; n <= std::max(before.roomTexts.size(), after.roomTexts.size()); ++n) {
        const RoomText &ta = before.roomText(static_cast<int>(n));
        const RoomText &tb = after.roomText(static_cast<int>(n));
        if (ta != tb)
            change.texts.push_back({static_cast<int>(n), ta, tb});
    }
    if (before.lights != after.lights)
        change.lights = {{before.lights, after.lights}};
    if (before.origin != after.origin)
        change.origin = {{before.origin, after.origin}};
    if (before.inhabitants != after.inhabitants)
        change.inhabitants = {{before.inhabitants, after.inhabitants}};
    return change;
}

void applyChange(Plan &plan, const PlanChange &change, bool forward)
{
    const auto pick = [forward](const auto &both) -> const auto &
    {
        return forward ? both.after : both.before;
    };
    // Taken while the options still ask for the furnishing kept, before they change below.
    Furnishing furnishing = plan.furnishing();
    if (change.options)
        plan.building.options = pick(*change.options);
    if (change.furnishedAs)
        std::tie(furnishing.kind, furnishing.secretDoorAmount) = pick(*change.furnishedAs);
    if (!change.squares.empty() || !change.doors.empty() || change.entry || change.numbers) {
        std::vector<BuildingFloor> floors = plan.building.floors();
        for (const PlanChange::Square &square : change.squares)
            floors[static_cast<std::size_t>(square.level - 1)].cells[square.at.x][square.at.y] =
                forward ? square.after : square.before;
        for (const auto &doors : change.doors)
            floors[static_cast<std::size_t>(doors.number - 1)].doors = pick(doors);
        if (change.entry)
            plan.building.entry = pick(*change.entry);
        if (!change.squares.empty() || !change.doors.empty() || change.entry)
            plan.building.setFloors(std::move(floors));
        if (change.numbers) {
            if (pick(*change.numbers).empty())
                plan.building.forgetRoomNumbers();
            else
                plan.building.setRoomNumbers(pick(*change.numbers));
        }
    }
    if (change.furnishedRooms)
        furnishing.rooms.resize(pick(*change.furnishedRooms));
    for (const auto &room : change.rooms) {
        furnishing.rooms[static_cast<std::size_t>(room.number - 1)] = pick(room);
        plan.ownPurposes.share(change.purposes, pick(room).purpose);
    }
    if (change.furnishedFloors) {
        // A floor added is bare, as planChange() compared it: with its own level, not the first.
        const std::size_t was = furnishing.floors.size();
        furnishing.floors.resize(pick(*change.furnishedFloors));
        for (std::size_t f = was; f < furnishing.floors.size(); ++f)
            furnishing.floors[f].level = static_cast<int>(f) + 1;
    }
    for (const auto &floor : change.floors)
        furnishing.floors[static_cast<std::size_t>(floor.number - 1)] = pick(floor);
    // Against the furnishing kept, which is the one the rooms' views are into.
    plan.ownPurposes.keepOnly(furnishing);
    plan.building.setFurnishing(std::move(furnishing));
    if (change.textCount)
        plan.roomTexts.resize(pick(*change.textCount));
    for (const auto &text : change.texts)
        if (static_cast<std::size_t>(text.number) <= plan.roomTexts.size())
            plan.roomTexts[static_cast<std::size_t>(text.number - 1)] = pick(text);
    if (change.lights)
        plan.lights = pick(*change.lights);
    if (change.origin)
        plan.origin = pick(*change.origin);
    if (change.inhabitants)
        plan.inhabitants = pick(*change.inhabitants);
}

} // namespace Plotwright::Document
