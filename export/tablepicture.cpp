// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "tablepicture.h"

#include "display/planrenderer.h"
#include "svgexport.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <QGradient>
#include <QIODevice>
#include <QPainter>
#include <QSysInfo>
#include <QXmlStreamWriter>

#include <array>
#include <cmath>
#include <webp/encode.h>

namespace Plotwright::Export {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Plotwright::Export::TablePicture", text);
}

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

/** A number for SVG: at most four decimals, no trailing zeros, never "-0". */
QString number(double value)
{
    if (std::abs(value) < 5e-5)
        return QStringLiteral("0");
    QString text = QString::number(value, 'f', 4);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

/** The path's outline as SVG path data, curves kept as curves. */
QString pathData(const QPainterPath &path)
{
    QString data;
    const auto point = [](const QPainterPath::Element &element) {
        return number(element.x) + QLatin1Char(' ') + number(element.y);
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (!data.isEmpty())
            data += QLatin1Char(' ');
        switch (element.type) {
        case QPainterPath::MoveToElement:
            data += QLatin1Char('M') + point(element);
            break;
        case QPainterPath::LineToElement:
            data += QLatin1Char('L') + point(element);
            break;
        case QPainterPath::CurveToElement:
            // A cubic curve: this element and the two data elements after it.
            if (i + 2 < path.elementCount()) {
                data += QLatin1Char('C') + point(element) + QLatin1Char(' ') + point(path.elementAt(i + 1)) +
                        QLatin1Char(' ') + point(path.elementAt(i + 2));
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return data;
}

QString colourName(const QColor &colour)
{
    return colour.name(QColor::HexRgb);
}

/** @p colour as the attribute @p what and, when not opaque, its opacity as @p opacity ("fill-opacity"). */
void writeColour(QXmlStreamWriter &xml, const QString &what, const QColor &colour, const QString &opacity)
{
    xml.writeAttribute(what, colourName(colour));
    if (colour.alpha() < 255)
        xml.writeAttribute(opacity, number(colour.alphaF()));
}

/** Writes the gradient of @p brush into the defs as @p id; false when the brush has none. */
bool writeGradient(QXmlStreamWriter &xml, const QBrush &brush, const QString &id)
{
    const QGradient *gradient = brush.gradient();
    if (!gradient || (gradient->type() != QGradient::LinearGradient && gradient->type() != QGradient::RadialGradient))
        return false;
    if (gradient->type() == QGradient::LinearGradient) {
        const auto *linear = static_cast<const QLinearGradient *>(gradient);
        xml.writeStartElement(QStringLiteral("linearGradient"));
        xml.writeAttribute(QStringLiteral("id"), id);
        xml.writeAttribute(QStringLiteral("x1"), number(linear->start().x()));
        xml.writeAttribute(QStringLiteral("y1"), number(linear->start().y()));
        xml.writeAttribute(QStringLiteral("x2"), number(linear->finalStop().x()));
        xml.writeAttribute(QStringLiteral("y2"), number(linear->finalStop().y()));
    } else {
        const auto *radial = static_cast<const QRadialGradient *>(gradient);
        xml.writeStartElement(QStringLiteral("radialGradient"));
        xml.writeAttribute(QStringLiteral("id"), id);
        xml.writeAttribute(QStringLiteral("cx"), number(radial->center().x()));
        xml.writeAttribute(QStringLiteral("cy"), number(radial->center().y()));
        xml.writeAttribute(QStringLiteral("r"), number(radial->radius()));
        xml.writeAttribute(QStringLiteral("fx"), number(radial->focalPoint().x()));
        xml.writeAttribute(QStringLiteral("fy"), number(radial->focalPoint().y()));
    }
    // The shapes' coordinates are cells, and so are the gradients'.
    xml.writeAttribute(QStringLiteral("gradientUnits"), QStringLiteral("userSpaceOnUse"));
    if (gradient->spread() == QGradient::ReflectSpread)
        xml.writeAttribute(QStringLiteral("spreadMethod"), QStringLiteral("reflect"));
    else if (gradient->spread() == QGradient::RepeatSpread)
        xml.writeAttribute(QStringLiteral("spreadMethod"), QStringLiteral("repeat"));
    if (const QTransform transform = brush.transform(); !transform.isIdentity())
        xml.writeAttribute(QStringLiteral("gradientTransform"),
                           QStringLiteral("matrix(%1 %2 %3 %4 %5 %6)")
                               .arg(number(transform.m11()), number(transform.m12()), number(transform.m21()),
                                    number(transform.m22()), number(transform.dx()), number(transform.dy())));
    for (const QGradientStop &stop : gradient->stops()) {
        xml.writeStartElement(QStringLiteral("stop"));
        xml.writeAttribute(QStringLiteral("offset"), number(stop.first));
        writeColour(xml, QStringLiteral("stop-color"), stop.second, QStringLiteral("stop-opacity"));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    return true;
}

constexpr std::array<const char *, Display::TableLayerCount> LayerNames{
    "ground", "floor", "shadow", "wall", "openings", "stairs", "furniture", "grid", "marks", "labels"};

void writeShape(QXmlStreamWriter &xml, const Display::TableShape &shape, const QString &gradient)
{
    xml.writeStartElement(QStringLiteral("path"));
    xml.writeAttribute(QStringLiteral("d"), pathData(shape.path));
    const Qt::BrushStyle style = shape.brush.style();
    if (!gradient.isEmpty())
        xml.writeAttribute(QStringLiteral("fill"), QStringLiteral("url(#") + gradient + QLatin1Char(')'));
    else if (style == Qt::NoBrush)
        xml.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
    else
        writeColour(xml, QStringLiteral("fill"), shape.brush.color(), QStringLiteral("fill-opacity"));
    if (shape.path.fillRule() == Qt::OddEvenFill && style != Qt::NoBrush)
        xml.writeAttribute(QStringLiteral("fill-rule"), QStringLiteral("evenodd"));
    if (shape.pen.style() != Qt::NoPen) {
        writeColour(xml, QStringLiteral("stroke"), shape.pen.color(), QStringLiteral("stroke-opacity"));
        // A cosmetic pen of width 0 is a hair line: a tenth of a pixel's cell at 16 pixels a cell.
        xml.writeAttribute(QStringLiteral("stroke-width"),
                           number(shape.pen.widthF() > 0 ? shape.pen.widthF() : 1.0 / 16));
        // Qt's dashes are in pen widths, SVG's in the drawing's units.
        if (shape.pen.style() != Qt::SolidLine && !shape.pen.dashPattern().isEmpty()) {
            const double width = shape.pen.widthF() > 0 ? shape.pen.widthF() : 1.0 / 16;
            QStringList dashes;
            for (const qreal dash : shape.pen.dashPattern())
                dashes << number(dash * width);
            xml.writeAttribute(QStringLiteral("stroke-dasharray"), dashes.join(QLatin1Char(' ')));
        }
        if (shape.pen.capStyle() == Qt::RoundCap)
            xml.writeAttribute(QStringLiteral("stroke-linecap"), QStringLiteral("round"));
        else if (shape.pen.capStyle() == Qt::SquareCap)
            xml.writeAttribute(QStringLiteral("stroke-linecap"), QStringLiteral("square"));
        if (shape.pen.joinStyle() == Qt::RoundJoin)
            xml.writeAttribute(QStringLiteral("stroke-linejoin"), QStringLiteral("round"));
        else if (shape.pen.joinStyle() == Qt::BevelJoin)
            xml.writeAttribute(QStringLiteral("stroke-linejoin"), QStringLiteral("bevel"));
    }
    xml.writeEndElement();
}

} // namespace

const char *pictureExtension(PictureFormat format) noexcept
{
    return format == PictureFormat::Webp ? "webp" : "png";
}

QColor tableGroundColour(const Display::TableScene &scene)
{
    const std::vector<Display::TableShape> &ground = scene.layer(Display::TableLayer::Ground);
    if (ground.empty())
        return Qt::black;
    const QBrush &brush = ground.front().brush;
    if (const QGradient *gradient = brush.gradient(); gradient && !gradient->stops().isEmpty())
        return gradient->stops().front().second;
    return brush.style() == Qt::NoBrush ? QColor(Qt::black) : brush.color();
}

PngOverlay tablePainter(std::shared_ptr<const Display::TableScene> scene, QPointF origin, double cellSize)
{
    const QColor ground = tableGroundColour(*scene);
    PngOverlay paint;
    paint.draw = [scene = std::move(scene), origin, cellSize, ground](QPainter &painter, const QRect &band) {
        painter.fillRect(band, ground);
        scene->draw(painter, origin, cellSize, band);
    };
    return paint;
}

QImage paintedPicture(QSize size, const PngOverlay &paint, bool smooth)
{
    QImage picture(size, QImage::Format_RGB32);
    if (picture.isNull() || !paint)
        return {};
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, smooth);
    const QRect all(QPoint(0, 0), size);
    painter.setClipRect(all);
    paint.draw(painter, all);
    return picture;
}

bool writeWebp(QIODevice &out, const QImage &source, bool lossless, QString *error)
{
    if (source.isNull())
        return fail(error, tr("Cannot write an empty picture as WebP."));
    if (source.width() > WebpMaxSide || source.height() > WebpMaxSide)
        return fail(error, tr("Cannot write a WebP picture of %1 × %2 pixels: WebP takes at most %3 pixels a side.")
                               .arg(source.width())
                               .arg(source.height())
                               .arg(WebpMaxSide));
    if (!out.isWritable())
        return fail(error, tr("Cannot write the WebP picture: the device is not open for writing."));
    // 32-bit pixels as they lie in memory (blue, green, red, unused on a little-endian machine): no copy of a
    // picture that may be hundreds of megabytes.
    const bool direct = source.format() == QImage::Format_RGB32 && QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    const QImage picture = direct ? source : source.convertToFormat(QImage::Format_RGB888);
    if (picture.isNull())
        return fail(error, tr("Cannot write the WebP picture: out of memory."));

    WebPConfig config;
    if (!WebPConfigInit(&config))
        return fail(error, tr("Cannot write the WebP picture: this libwebp cannot be used."));
    config.lossless = lossless ? 1 : 0;
    // Lossy at 90 keeps the grain of boards and stones; lossless at method 4 is the encoder's own balance.
    config.quality = lossless ? 75.0f : 90.0f;
    config.method = 4;
    config.thread_level = 0;
    WebPPicture frame;
    if (!WebPPictureInit(&frame))
        return fail(error, tr("Cannot write the WebP picture: this libwebp cannot be used."));
    frame.use_argb = lossless ? 1 : 0;
    frame.width = picture.width();
    frame.height = picture.height();
    WebPMemoryWriter memory;
    WebPMemoryWriterInit(&memory);
    frame.writer = WebPMemoryWrite;
    frame.custom_ptr = &memory;
    const int stride = static_cast<int>(picture.bytesPerLine());
    bool encoded = (direct ? WebPPictureImportBGRX(&frame, picture.constBits(), stride)
                           : WebPPictureImportRGB(&frame, picture.constBits(), stride)) != 0;
    encoded = encoded && WebPEncode(&config, &frame) != 0;
    const int code = frame.error_code;
    WebPPictureFree(&frame);
    if (!encoded) {
        WebPMemoryWriterClear(&memory);
        return fail(error, tr("WebP encoding failed (libwebp error %1).").arg(code));
    }
    const auto size = static_cast<qint64>(memory.size);
    const qint64 written = out.write(reinterpret_cast<const char *>(memory.mem), size);
    WebPMemoryWriterClear(&memory);
    if (written != size)
        return fail(error, tr("Could not write the WebP picture: %1").arg(out.errorString()));
    if (auto *file = qobject_cast<QFileDevice *>(&out); file && !file->flush())
        return fail(error, tr("Could not write the WebP picture: %1").arg(file->errorString()));
    return true;
}

QByteArray tableSvg(const Display::TableScene &scene, const QString &caption)
{
    const QRectF bounds = scene.bounds();
    const QSize size(int(std::lround(bounds.width() * Display::CellPixels)),
                     int(std::lround(bounds.height() * Display::CellPixels)));
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    startSvgDocument(xml, size);
    xml.writeTextElement(QStringLiteral("title"), caption);

    // Gradients first, each named by its layer and shape.
    std::array<std::vector<QString>, Display::TableLayerCount> gradients;
    bool defsOpen = false;
    for (int layer = 0; layer < Display::TableLayerCount; ++layer) {
        const auto &shapes = scene.layer(static_cast<Display::TableLayer>(layer));
        gradients[std::size_t(layer)].resize(shapes.size());
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            if (!shapes[i].brush.gradient())
                continue;
            if (!defsOpen) {
                xml.writeStartElement(QStringLiteral("defs"));
                defsOpen = true;
            }
            const QString id = QStringLiteral("%1-%2").arg(QLatin1String(LayerNames[std::size_t(layer)])).arg(i);
            if (writeGradient(xml, shapes[i].brush, id))
                gradients[std::size_t(layer)][i] = id;
        }
    }
    if (defsOpen)
        xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("g"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("plan"));
    // Cell (0, 0) sits where the plan picture has it; the shapes stay in cells.
    xml.writeAttribute(QStringLiteral("transform"), QStringLiteral("translate(%1 %2) scale(%3)")
                                                        .arg(number(-bounds.left() * Display::CellPixels),
                                                             number(-bounds.top() * Display::CellPixels))
                                                        .arg(Display::CellPixels));
    for (int layer = 0; layer < Display::TableLayerCount; ++layer) {
        const auto &shapes = scene.layer(static_cast<Display::TableLayer>(layer));
        if (shapes.empty())
            continue;
        xml.writeStartElement(QStringLiteral("g"));
        xml.writeAttribute(QStringLiteral("id"), QLatin1String(LayerNames[std::size_t(layer)]));
        for (std::size_t i = 0; i < shapes.size(); ++i)
            writeShape(xml, shapes[i], gradients[std::size_t(layer)][i]);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

} // namespace Plotwright::Export
