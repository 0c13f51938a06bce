// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QByteArray>

#include <cstdint>
#include <string>

namespace Plotwright::Export {

/** What the bytes of a picture hold, read to their end. */
struct PictureReading
{
    /** "png", "jpeg", "webp", the name of another kind Qt knows ("bmp"), or empty for none. */
    std::string type;
    std::int64_t width = 0;
    std::int64_t height = 0;
    /** The first fault met while decoding, where it lies and what it is; empty for a whole picture. */
    std::string fault;
    /** Why the pixels were not decoded to their end although the header was read; empty when they were. */
    std::string undecoded;
};

/**
 * Reads the PNG, JPEG or WebP picture in @p bytes to its end without ever holding it whole (PNG and
 * JPEG a row at a time, WebP scaled down as it is decoded), so that a picture cut short or with
 * broken data names its first fault. A picture with a side above @p decodedSide is measured by its
 * header only. Other kinds are named and measured by Qt's readers, never decoded.
 */
[[nodiscard]] PictureReading readPicture(const QByteArray &bytes, std::int64_t decodedSide);

} // namespace Plotwright::Export
