// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "doorentry.h"

#include <algorithm>
#include <stdexcept>

namespace Plotwright::Generator {

namespace {

std::string padded(int value)
{
    std::string text = std::to_string(value);
    while (text.size() < 4)
        text.insert(text.begin(), '0');
    return text;
}

// Relies on readDoorEntry() having tested the characters; four digits give at most 9999, so value
// cannot overflow.
int decimal(std::string_view digits)
{
    int value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

} // namespace

// Both x and y must lie in 0 to 9999, since padded() never shortens and readDoorEntry() cuts at
// fixed positions. For example, 12, 7 and DoorKindUpDown give 001200071.
std::string makeDoorEntry(int x, int y, int kind)
{
    return padded(x) + padded(y) + (kind == DoorKindUpDown ? '1' : '0');
}

DoorEntryCell readDoorEntry(std::string_view entry)
{
    const bool digitsOnly = std::all_of(entry.begin(), entry.end(), [](char c) { return c >= '0' && c <= '9'; });
    // An empty entry passes all_of, so the length test is what rejects it before entry[8] is read.
    if (entry.size() != 9 || !digitsOnly)
        throw std::invalid_argument("door entry '" + std::string(entry) + "' is not nine digits");
    // Any kind digit other than 1 is a door across the plan.
    return {decimal(entry.substr(0, 4)), decimal(entry.substr(4, 4)), entry[8] == '1' ? tcDoorV : tcDoorH};
}

} // namespace Plotwright::Generator
