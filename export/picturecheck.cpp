// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "picturecheck.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <png.h>
#include <vector>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>
#include <webp/decode.h>

namespace Plotwright::Export {

namespace {

/** What a decoder leaves behind by longjmp: plain data only, so that nothing needs unwinding. */
struct Progress
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t row = 0; ///< rows decoded
    int pass = 0;
    int passes = 1;
    std::uint64_t delivered = 0; ///< rows handed over, every pass counted
    bool headerRead = false;
    bool outOfMemory = false;
    char message[JMSG_LENGTH_MAX + 64] = {};

    void fail(const char *text)
    {
        if (message[0] == '\0')
            std::snprintf(message, sizeof message, "%s", text);
    }
};

std::string rowsText(const Progress &progress)
{
    std::string text = "at row ";
    text += std::to_string(progress.row + 1);
    text += " of ";
    text += std::to_string(progress.height);
    if (progress.passes > 1) {
        text += " in pass ";
        text += std::to_string(progress.pass + 1);
        text += " of ";
        text += std::to_string(progress.passes);
    }
    return text;
}

// --- PNG ---------------------------------------------------------------------------------------

struct PngInput
{
    std::int64_t decodedSide = 0;
    bool overSide = false; ///< the header was enough
    bool ended = false;    ///< IEND was read
    Progress progress;
};

void pngFailed(png_structp png, png_const_charp text)
{
    static_cast<PngInput *>(png_get_error_ptr(png))->progress.fail(text);
    png_longjmp(png, 1);
}

// Ancillary chunks with a bad checksum are dropped, as browsers do; that is no fault of the picture.
void pngWarned(png_structp, png_const_charp) {}

void pngHeaderRead(png_structp png, png_infop info)
{
    auto *input = static_cast<PngInput *>(png_get_progressive_ptr(png));
    Progress &progress = input->progress;
    progress.width = png_get_image_width(png, info);
    progress.height = png_get_image_height(png, info);
    progress.headerRead = true;
    if (std::max<std::int64_t>(progress.width, progress.height) > input->decodedSide) {
        input->overSide = true;
        png_longjmp(png, 1);
    }
    progress.passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

void pngRowRead(png_structp png, png_bytep, png_uint_32 row, int pass)
{
    Progress &progress = static_cast<PngInput *>(png_get_progressive_ptr(png))->progress;
    progress.row = row + 1;
    progress.pass = pass;
    ++progress.delivered;
}

void pngEnded(png_structp png, png_infop)
{
    static_cast<PngInput *>(png_get_progressive_ptr(png))->ended = true;
}

/**
 * Feeds @p bytes to libpng's progressive reader, which decodes a row at a time and says how far
 * it got; false when it stopped on a fault or at the side limit.
 */
bool feedPng(png_structp png, png_infop info, const QByteArray &bytes)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_process_data(png, info, reinterpret_cast<png_bytep>(const_cast<char *>(bytes.constData())),
                     static_cast<std::size_t>(bytes.size()));
    return true;
}

void readPng(const QByteArray &bytes, std::int64_t decodedSide, PictureReading &reading)
{
    reading.type = "png";
    PngInput input;
    input.decodedSide = decodedSide;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &input, pngFailed, pngWarned);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        reading.undecoded = "out of memory";
        return;
    }
    png_set_progressive_read_fn(png, &input, pngHeaderRead, pngRowRead, pngEnded);
    // Any side the format can state is measured; the text chunks are kept small.
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
    png_set_chunk_malloc_max(png, 16 * 1024 * 1024);
    const bool fed = feedPng(png, info, bytes);
    png_destroy_read_struct(&png, &info, nullptr);

    const Progress &progress = input.progress;
    if (progress.headerRead) {
        reading.width = progress.width;
        reading.height = progress.height;
    }
    if (input.overSide)
        return;
    // With the passes put together, each pass that holds pixels hands over every row; a stream
    // that ends early is no error to libpng, the rows just never come.
    std::uint64_t expected = 0;
    for (int pass = 0; pass < progress.passes; ++pass)
        if (progress.passes == 1 ||
            (PNG_PASS_COLS(progress.width, pass) > 0 && PNG_PASS_ROWS(progress.height, pass) > 0))
            expected += progress.height;
    if (fed && input.ended && progress.delivered == expected)
        return;
    const std::string ending = "the PNG data ends at byte " + std::to_string(bytes.size());
    if (!progress.headerRead) {
        reading.fault =
            fed ? ending + ", within its header" : std::string("the PNG header is broken: ") + progress.message;
        return;
    }
    std::string rows = "after row " + std::to_string(progress.row) + " of " + std::to_string(progress.height);
    if (progress.passes > 1)
        rows += " in pass " + std::to_string(progress.pass + 1) + " of " + std::to_string(progress.passes);
    if (progress.delivered == expected)
        rows = "after its last row";
    if (!fed)
        reading.fault = "the PNG picture breaks " + rows + ": " + progress.message;
    else if (input.ended)
        reading.fault = "the PNG picture's data stops " + rows;
    else
        reading.fault = ending + ", " + rows;
}

// --- JPEG --------------------------------------------------------------------------------------

/** How much the decoder of a progressive JPEG may hold; baseline JPEGs need a few rows. */
constexpr long JpegMemory = 512L * 1024 * 1024;

struct JpegErrors
{
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
    Progress progress;
};

void jpegFailed(j_common_ptr jpeg)
{
    auto *errors = reinterpret_cast<JpegErrors *>(jpeg->err);
    char text[JMSG_LENGTH_MAX];
    jpeg->err->format_message(jpeg, text);
    errors->progress.outOfMemory = jpeg->err->msg_code == JERR_NO_BACKING_STORE;
    errors->progress.fail(text);
    std::longjmp(errors->jump, 1);
}

/** libjpeg fills in what it cannot read and goes on with a warning; any warning is the fault. */
void jpegMessage(j_common_ptr jpeg, int level)
{
    if (level >= 0)
        return;
    auto *errors = reinterpret_cast<JpegErrors *>(jpeg->err);
    if (errors->progress.message[0] != '\0')
        return;
    char text[JMSG_LENGTH_MAX];
    jpeg->err->format_message(jpeg, text);
    errors->progress.fail(text);
}

/** Decodes at an eighth of the size, which still reads every coefficient; false on the first fault. */
bool readJpegRows(jpeg_decompress_struct &jpeg, JpegErrors &errors, std::int64_t decodedSide, JSAMPLE *row,
                  std::size_t rowBytes)
{
    if (setjmp(errors.jump))
        return false;
    jpeg_read_header(&jpeg, TRUE);
    Progress &progress = errors.progress;
    progress.width = jpeg.image_width;
    progress.height = jpeg.image_height;
    progress.headerRead = true;
    if (progress.message[0] != '\0' || std::max<std::int64_t>(jpeg.image_width, jpeg.image_height) > decodedSide)
        return progress.message[0] == '\0';
    jpeg.scale_num = 1;
    jpeg.scale_denom = 8;
    jpeg.dct_method = JDCT_IFAST;
    jpeg.do_fancy_upsampling = FALSE;
    // Colour is not needed to find a fault; CMYK pictures keep theirs, as libjpeg cannot make them grey.
    if (jpeg.jpeg_color_space == JCS_YCbCr || jpeg.jpeg_color_space == JCS_GRAYSCALE)
        jpeg.out_color_space = JCS_GRAYSCALE;
    jpeg_start_decompress(&jpeg);
    if (static_cast<std::size_t>(jpeg.output_width) * static_cast<std::size_t>(jpeg.output_components) > rowBytes)
        return false;
    while (jpeg.output_scanline < jpeg.output_height && progress.message[0] == '\0') {
        progress.row = jpeg.output_scanline * 8;
        jpeg_read_scanlines(&jpeg, &row, 1);
    }
    if (progress.message[0] == '\0')
        jpeg_finish_decompress(&jpeg);
    return progress.message[0] == '\0';
}

void readJpeg(const QByteArray &bytes, std::int64_t decodedSide, PictureReading &reading)
{
    reading.type = "jpeg";
    jpeg_decompress_struct jpeg{};
    JpegErrors errors;
    jpeg.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.manager.emit_message = jpegMessage;
    jpeg_create_decompress(&jpeg);
    jpeg.mem->max_memory_to_use = JpegMemory;
    jpeg_mem_src(&jpeg, reinterpret_cast<const unsigned char *>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    // An eighth of the widest side the format states, in up to four channels.
    std::vector<JSAMPLE> row((65535 / 8 + 1) * 4);
    const bool whole = readJpegRows(jpeg, errors, decodedSide, row.data(), row.size());
    const Progress &progress = errors.progress;
    jpeg_destroy_decompress(&jpeg);
    if (progress.headerRead) {
        reading.width = progress.width;
        reading.height = progress.height;
    }
    if (whole)
        return;
    if (progress.outOfMemory) {
        reading.undecoded = "its decoding needs more than " + std::to_string(JpegMemory / (1024 * 1024)) + " MB";
        return;
    }
    if (!progress.headerRead) {
        reading.fault = std::string("the JPEG header is broken: ") + progress.message;
        return;
    }
    reading.fault = "the JPEG picture breaks " + rowsText(progress) + ": " + progress.message;
}

// --- WebP --------------------------------------------------------------------------------------

/** A lossless WebP is decoded whole inside libwebp: four bytes a pixel, up to this many pixels. */
constexpr std::int64_t WebpLosslessPixels = 128LL * 1024 * 1024;

const char *webpStatusText(VP8StatusCode status)
{
    switch (status) {
    case VP8_STATUS_OK:
        return "";
    case VP8_STATUS_OUT_OF_MEMORY:
        return "out of memory";
    case VP8_STATUS_INVALID_PARAM:
        return "invalid parameter";
    case VP8_STATUS_BITSTREAM_ERROR:
        return "its data is broken";
    case VP8_STATUS_UNSUPPORTED_FEATURE:
        return "it uses a feature no decoder supports";
    case VP8_STATUS_SUSPENDED:
        return "decoding stopped";
    case VP8_STATUS_USER_ABORT:
        return "decoding was stopped";
    case VP8_STATUS_NOT_ENOUGH_DATA:
        return "the data ends early";
    }
    return "it cannot be decoded";
}

void readWebp(const QByteArray &bytes, std::int64_t decodedSide, PictureReading &reading)
{
    reading.type = "webp";
    const auto *data = reinterpret_cast<const std::uint8_t *>(bytes.constData());
    const auto size = static_cast<std::size_t>(bytes.size());
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) {
        reading.undecoded = "the WebP decoder cannot be set up";
        return;
    }
    if (const VP8StatusCode status = WebPGetFeatures(data, size, &config.input); status != VP8_STATUS_OK) {
        reading.fault = std::string("the WebP header is broken: ") + webpStatusText(status);
        return;
    }
    reading.width = config.input.width;
    reading.height = config.input.height;
    if (std::max(reading.width, reading.height) > decodedSide)
        return;
    if (config.input.has_animation) {
        reading.undecoded = "it is an animated WebP";
        return;
    }
    if (config.input.format == 2 && reading.width * reading.height > WebpLosslessPixels) {
        reading.undecoded =
            "its decoding needs more than " + std::to_string(WebpLosslessPixels * 4 / (1024 * 1024)) + " MB";
        return;
    }
    // Scaled down as it is decoded: every pixel is read, few are kept.
    config.options.use_scaling = 1;
    config.options.scaled_width = std::max(1, config.input.width / 8);
    config.options.scaled_height = std::max(1, config.input.height / 8);
    config.options.bypass_filtering = 1;
    config.output.colorspace = MODE_RGBA;
    const VP8StatusCode status = WebPDecode(data, size, &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
        reading.fault = std::string("the WebP picture breaks: ") + webpStatusText(status);
}

const QByteArray PngSignature("\x89PNG\r\n\x1a\n", 8);

} // namespace

PictureReading readPicture(const QByteArray &bytes, std::int64_t decodedSide)
{
    PictureReading reading;
    if (bytes.startsWith(PngSignature)) {
        readPng(bytes, decodedSide, reading);
    } else if (bytes.startsWith("\xff\xd8\xff")) {
        readJpeg(bytes, decodedSide, reading);
    } else if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP") {
        readWebp(bytes, decodedSide, reading);
    } else {
        // Any other kind is refused by name; its header is enough for that.
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reading.type = reader.format().toStdString();
        const QSize size = reader.size();
        reading.width = size.width();
        reading.height = size.height();
    }
    return reading;
}

} // namespace Plotwright::Export
