// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "fakeprinter.h"

#include <QTextItem>

namespace Plotwright::Printing::Testing {

// Stands in for a printer by recording what is painted. The engine takes the drawing calls a
// QPainter makes and hands pictures and text to its owner, while shapes are dropped. The device
// ties the painter to that engine and answers metric queries from the caps. beginDoc opens the
// painter on the device, newPage advances the page number stamped on later records, and endDoc or
// abortDoc closes the painter. Public flags and hooks let a test refuse a step or look in on it.
class FakePrinter::Engine final : public QPaintEngine
{
public:
    explicit Engine(FakePrinter &owner) : QPaintEngine(QPaintEngine::AllFeatures), m_owner(owner) {}

    bool begin(QPaintDevice *) override { return !m_owner.failBegin; }
    bool end() override { return true; }
    // Nothing is kept here because the record methods read transform, clip and background from the
    // painter itself.
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &) override
    {
        m_owner.recordImage(r, pm.toImage());
    }
    void drawImage(const QRectF &r, const QImage &image, const QRectF &, Qt::ImageConversionFlags) override
    {
        m_owner.recordImage(r, image);
    }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        m_owner.recordText(p, item.text(), item.font());
    }
    void drawRects(const QRectF *, int) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    Type type() const override { return QPaintEngine::User; }

private:
    FakePrinter &m_owner;
};

class FakePrinter::Device final : public QPaintDevice
{
public:
    Device(Engine &engine, const DeviceCaps &caps) : m_engine(engine), m_caps(caps) {}
    ~Device() override = default;
    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_caps.horzRes;
        case PdmHeight:
            return m_caps.vertRes;
        case PdmWidthMM:
            // An inch is 25.4 mm, written as 254 / 10 to stay in integers: 4800 units at 600 dpi
            // give 1219200 / 6000 = 203 mm, truncated.
            return m_caps.horzRes * 254 / (10 * m_caps.logPixelsX);
        case PdmHeightMM:
            return m_caps.vertRes * 254 / (10 * m_caps.logPixelsY);
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return m_caps.logPixelsX;
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return m_caps.logPixelsY;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    Engine &m_engine;
    DeviceCaps m_caps;
};

FakePrinter::FakePrinter(const DeviceCaps &caps)
    : m_caps(caps), m_engine(std::make_unique<Engine>(*this)), m_device(std::make_unique<Device>(*m_engine, caps))
{
}

FakePrinter::~FakePrinter()
{
    if (m_painter.isActive())
        m_painter.end();
}

bool FakePrinter::beginDoc(QString *error)
{
    // Counted and named before the checks, so a refused job still shows up in begins and jobNames.
    ++begins;
    jobNames << jobName();
    if (failBegin || alreadyPrinting || !m_painter.begin(m_device.get())) {
        if (error)
            *error = QStringLiteral("the fake job did not open");
        return false;
    }
    m_page = 1;
    m_outputFailed = false;
    if (onBegin)
        onBegin();
    return true;
}

bool FakePrinter::newPage()
{
    ++newPages;
    // The hook runs while m_page still names the old page, and a refused page leaves it there.
    if (onNewPage)
        onNewPage();
    if (failNewPageAt == newPages)
        return false;
    ++m_page;
    return true;
}

bool FakePrinter::endDoc()
{
    ++ends;
    // The painter is ended before failEnd is looked at, so a job refused at its end is closed all
    // the same.
    return m_painter.end() && !failEnd;
}

void FakePrinter::abortDoc()
{
    ++aborts;
    m_painter.end();
}

void FakePrinter::recordImage(const QRectF &target, const QImage &image)
{
    const QTransform transform = m_painter.transform();
    DrawnImage drawn;
    drawn.page = m_page;
    // toAlignedRect rounds outward, so a fractional edge widens the recorded rectangle: 10.5 to
    // 20.2 becomes 10 to 21.
    drawn.target = transform.mapRect(target).toAlignedRect();
    if (m_painter.hasClipping())
        drawn.clip = transform.mapRect(m_painter.clipBoundingRect()).toAlignedRect();
    drawn.imageSize = image.size();
    drawn.format = image.format();
    images.push_back(drawn);
    // The size after push_back is the picture's number from 1. It runs on across jobs, since
    // beginDoc clears the flag but not the list.
    if (failOutputAtImage == int(images.size()))
        m_outputFailed = true;
    if (onImage)
        onImage(int(images.size()));
}

void FakePrinter::recordText(const QPointF &position, const QString &text, const QFont &font)
{
    DrawnText drawn;
    drawn.page = m_page;
    drawn.text = text;
    drawn.baseline = m_painter.transform().map(position).toPoint();
    drawn.onWhite = m_painter.backgroundMode() == Qt::OpaqueMode && m_painter.background().color() == Qt::white;
    // A font set in points has a pixel size of -1, so it is converted: 12 points at 600 dpi are 12
    // * 600 / 72 = 100.
    drawn.pixelSize = font.pixelSize() > 0 ? font.pixelSize() : int(font.pointSizeF() * m_caps.logPixelsY / 72.0);
    drawn.family = font.family();
    texts.push_back(drawn);
    if (onText)
        onText(text);
}

DeviceCaps makeCaps(QSize paper, QRect printable, int dpi)
{
    DeviceCaps caps;
    caps.physicalOffsetX = printable.left();
    caps.physicalOffsetY = printable.top();
    caps.physicalWidth = paper.width();
    caps.physicalHeight = paper.height();
    caps.horzRes = printable.width();
    caps.vertRes = printable.height();
    caps.logPixelsX = dpi;
    caps.logPixelsY = dpi;
    return caps;
}

} // namespace Plotwright::Printing::Testing
