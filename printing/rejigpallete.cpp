// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "printing/rejigpallete.h"

#include <QList>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jerror.h>
#include <jpeglib.h>

namespace Plotwright::Printing {

namespace {

constexpr int JpegQuality = 95;

// libjpeg's own error handler calls exit(); this one jumps back to the routine that set the jump point. Everything
// with a destructor (the codec objects, the compressed data) belongs to the caller of that routine, so the jump
// skips no destructor and each is still released once.
struct JpegErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void jpegErrorExit(j_common_ptr info)
{
    auto *manager = reinterpret_cast<JpegErrorManager *>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings about odd data are of no use to anyone at a printer; errors are reported through jpegErrorExit.
extern "C" void jpegQuietOutput(j_common_ptr) {}

void initErrors(JpegErrorManager &manager)
{
    jpeg_std_error(&manager.pub);
    manager.pub.error_exit = jpegErrorExit;
    manager.pub.output_message = jpegQuietOutput;
    manager.message[0] = '\0';
}

// The compressed picture grows in a buffer that the caller owns, so that nothing leaks when the codec jumps out
// half-way (jpeg_mem_dest would lose its enlarged buffer then).
struct MemoryDestination
{
    jpeg_destination_mgr pub{};
    unsigned char *data = nullptr;
    std::size_t capacity = 0;
    std::size_t size = 0; ///< bytes finished, valid after the compression ends

    MemoryDestination() = default;
    MemoryDestination(const MemoryDestination &) = delete;
    MemoryDestination &operator=(const MemoryDestination &) = delete;
    ~MemoryDestination() { std::free(data); }
};

constexpr std::size_t FirstDestinationSize = 64 * 1024;

extern "C" void destinationInit(j_compress_ptr info)
{
    auto *dest = reinterpret_cast<MemoryDestination *>(info->dest);
    if (!dest->data) {
        dest->data = static_cast<unsigned char *>(std::malloc(FirstDestinationSize));
        if (!dest->data)
            ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
        dest->capacity = FirstDestinationSize;
    }
    dest->pub.next_output_byte = dest->data;
    dest->pub.free_in_buffer = dest->capacity;
}

extern "C" boolean destinationEmpty(j_compress_ptr info)
{
    // libjpeg calls this with the whole buffer full, whatever free_in_buffer says.
    auto *dest = reinterpret_cast<MemoryDestination *>(info->dest);
    const std::size_t used = dest->capacity;
    auto *grown = static_cast<unsigned char *>(std::realloc(dest->data, dest->capacity * 2));
    if (!grown)
        ERREXIT1(info, JERR_OUT_OF_MEMORY, 1);
    dest->data = grown;
    dest->capacity *= 2;
    dest->pub.next_output_byte = dest->data + used;
    dest->pub.free_in_buffer = dest->capacity - used;
    return TRUE;
}

extern "C" void destinationTerm(j_compress_ptr info)
{
    auto *dest = reinterpret_cast<MemoryDestination *>(info->dest);
    dest->size = dest->capacity - dest->pub.free_in_buffer;
}

/** A compressor that is destroyed with its owner, however the compression ended. */
struct Compressor
{
    jpeg_compress_struct info{};

    Compressor() = default;
    Compressor(const Compressor &) = delete;
    Compressor &operator=(const Compressor &) = delete;
    ~Compressor() { jpeg_destroy_compress(&info); }
};

/** A decompressor that is destroyed with its owner, however the decoding ended. */
struct Decompressor
{
    jpeg_decompress_struct info{};

    Decompressor() = default;
    Decompressor(const Decompressor &) = delete;
    Decompressor &operator=(const Decompressor &) = delete;
    ~Decompressor() { jpeg_destroy_decompress(&info); }
};

/** Compresses @p rgb (Format_RGB888) at quality 95, baseline, into @p dest. */
bool compress(const QImage &rgb, Compressor &codec, MemoryDestination &dest, JpegErrorManager &errors)
{
    jpeg_compress_struct &info = codec.info;
    info.err = &errors.pub;
    if (setjmp(errors.jump))
        return false;
    jpeg_create_compress(&info);
    dest.pub.init_destination = destinationInit;
    dest.pub.empty_output_buffer = destinationEmpty;
    dest.pub.term_destination = destinationTerm;
    info.dest = &dest.pub;
    info.image_width = static_cast<JDIMENSION>(rgb.width());
    info.image_height = static_cast<JDIMENSION>(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, JpegQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg takes rows through a non-const pointer but does not write to them.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

/**
 * Decodes @p data into @p pixels (width × height bytes, @p stride apart) with the colour quantization of the print
 * copy; the colour map goes to @p colours (at least 256 entries) and its length to @p colourCount.
 */
bool decompress(const unsigned char *data, std::size_t size, int width, int height, unsigned char *pixels,
                qsizetype stride, QRgb *colours, int &colourCount, Decompressor &codec, JpegErrorManager &errors)
{
    jpeg_decompress_struct &info = codec.info;
    info.err = &errors.pub;
    if (setjmp(errors.jump))
        return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    info.quantize_colors = TRUE;
    info.desired_number_of_colors = PrintPaletteColours;
    info.two_pass_quantize = TRUE;
    info.dither_mode = JDITHER_FS;
    jpeg_start_decompress(&info);
    if (static_cast<int>(info.output_width) != width || static_cast<int>(info.output_height) != height ||
        info.output_components != 1) {
        std::snprintf(errors.message, sizeof errors.message, "JPEG decoder gave an unexpected picture");
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels + stride * static_cast<qsizetype>(info.output_scanline);
        jpeg_read_scanlines(&info, &row, 1);
    }
    colourCount = info.actual_number_of_colors;
    for (int i = 0; i < colourCount; ++i) {
        if (info.out_color_components == 3)
            colours[i] = qRgb(info.colormap[0][i], info.colormap[1][i], info.colormap[2][i]);
        else
            colours[i] = qRgb(info.colormap[0][i], info.colormap[0][i], info.colormap[0][i]);
    }
    jpeg_finish_decompress(&info);
    return true;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

bool ReJigPallete(const QImage &shown, QImage &printBitmap, QString *error)
{
    if (shown.isNull()) {
        setError(error, QStringLiteral("There is no picture to print"));
        return false;
    }
    // The codec takes the picture at 24 bits per pixel, whatever its own depth.
    const QImage rgb = shown.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull()) {
        setError(error, QStringLiteral("Out of memory while preparing the picture for printing"));
        return false;
    }

    JpegErrorManager errors{};
    initErrors(errors);
    MemoryDestination compressed;
    Compressor compressor;
    if (!compress(rgb, compressor, compressed, errors)) {
        setError(error, QStringLiteral("JPEG compression failed: %1").arg(QString::fromLocal8Bit(errors.message)));
        return false;
    }

    QImage decoded(rgb.size(), QImage::Format_Indexed8);
    if (decoded.isNull()) {
        setError(error, QStringLiteral("Out of memory while preparing the picture for printing"));
        return false;
    }
    QRgb colours[256] = {};
    int colourCount = 0;
    initErrors(errors);
    Decompressor decompressor;
    if (!decompress(compressed.data, compressed.size, rgb.width(), rgb.height(), decoded.bits(), decoded.bytesPerLine(),
                    colours, colourCount, decompressor, errors)) {
        setError(error, QStringLiteral("JPEG decoding failed: %1").arg(QString::fromLocal8Bit(errors.message)));
        return false;
    }
    decoded.setColorTable(QList<QRgb>(colours, colours + colourCount));
    printBitmap = std::move(decoded);
    return true;
}

} // namespace Plotwright::Printing
