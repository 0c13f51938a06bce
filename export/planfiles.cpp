// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "planfiles.h"

#include "filereading.h"
#include "plan/planfile.h"

namespace Plotwright::Export {

std::optional<Document::Plan> readPlanFile(const std::string &path, std::string &error)
{
    std::string bytes;
    if (std::string reason; !readRegularFile(path, Document::MaxPlanFileBytes, bytes, reason)) {
        error = "cannot read " + path + ": " + reason;
        return std::nullopt;
    }
    try {
        return Document::readPlan(bytes);
    } catch (const Document::PlanFileError &fault) {
        error = path + ": " + fault.what();
    }
    return std::nullopt;
}

} // namespace Plotwright::Export
