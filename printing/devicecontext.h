// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "printing/devicecaps.h"

class QPainter;

namespace Plotwright::Printing {

/**
 * The drawing side of an open print job: the canvas, the device's page metrics and whether output has failed.
 * Logical unit = device unit; (0, 0) is the top-left corner of the printable area.
 */
class DeviceContext
{
public:
    virtual ~DeviceContext() = default;

    /** The canvas; only valid while a job is open. */
    virtual QPainter &canvas() = 0;
    /** The metrics of the open job's page. */
    [[nodiscard]] virtual DeviceCaps deviceCaps() const = 0;
    /** True once the device has refused output in this job. */
    [[nodiscard]] virtual bool outputFailed() const = 0;
};

} // namespace Plotwright::Printing
