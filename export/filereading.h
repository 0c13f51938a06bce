// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <cstdint>
#include <string>

namespace Plotwright::Export {

/**
 * Reads the regular file at @p path whole into @p bytes, never more than @p limit bytes: a folder,
 * a FIFO, a device or a socket is refused without waiting on it, and a file larger than the limit
 * (or one that grows past it while it is read) without reading it to its end. Returns false with
 * @p reason saying why ("it is a folder", "it is larger than 64 MB", the system's words for a read
 * error).
 */
[[nodiscard]] bool readRegularFile(const std::string &path, std::uint64_t limit, std::string &bytes,
                                   std::string &reason);

} // namespace Plotwright::Export
