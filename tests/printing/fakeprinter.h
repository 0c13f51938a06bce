// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "printing/printer.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRect>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace Plotwright::Printing::Testing {

/** One picture drawn on the fake page, in device units. */
struct DrawnImage
{
    int page = 0;    ///< from 1
    QRect target;    ///< where it landed on the device
    QRect clip;      ///< the clip in force, on the device (null when none)
    QSize imageSize; ///< the size of the picture handed to the device
    QImage::Format format = QImage::Format_Invalid;
};

/** One text drawn on the fake page. */
struct DrawnText
{
    int page = 0;
    QString text;
    QPoint baseline; ///< on the device
    int pixelSize = 0;
    QString family;
    bool onWhite = false; ///< written on an opaque white background
};

/**
 * A printer that prints nowhere: it records what is drawn, page by page, in device units, reports the page metrics
 * it is given, and fails on purpose where a test asks it to.
 */
class FakePrinter final : public Printer
{
public:
    explicit FakePrinter(const DeviceCaps &caps);
    ~FakePrinter() override;

    [[nodiscard]] bool isPrinting() const override { return alreadyPrinting || m_painter.isActive(); }
    [[nodiscard]] bool isLandscape() const override { return m_landscape; }
    void setLandscape() override { m_landscape = true; }
    [[nodiscard]] bool beginDoc(QString *error) override;
    [[nodiscard]] bool newPage() override;
    [[nodiscard]] bool endDoc() override;
    void abortDoc() override;
    QPainter &canvas() override { return m_painter; }
    [[nodiscard]] DeviceCaps deviceCaps() const override { return m_caps; }
    [[nodiscard]] bool outputFailed() const override { return m_outputFailed; }
    [[nodiscard]] QString errorString() const override { return failEnd ? endError : QString(); }

    // What to do wrong.
    bool alreadyPrinting = false; ///< another job is open
    bool failBegin = false;       ///< the job cannot open
    int failOutputAtImage = 0;    ///< output fails at this picture (from 1); 0 never
    int failNewPageAt = 0;        ///< this new page (from 1) is refused; 0 never
    bool failEnd = false;         ///< the job cannot be sent when it ends, for the reason endError
    QString endError = QStringLiteral("The printer went away");
    /** Called after every picture drawn, with its number from 1. */
    std::function<void(int)> onImage;
    /** Called when the job opens. */
    std::function<void()> onBegin;
    /** Called at every new page, before it is counted. */
    std::function<void()> onNewPage;
    /** Called after every text drawn. */
    std::function<void(const QString &)> onText;

    // What happened.
    int begins = 0;
    int newPages = 0;
    int ends = 0;
    int aborts = 0;
    QStringList jobNames; ///< the name of every job begun, in order
    int pages() const { return m_page; }
    std::vector<DrawnImage> images;
    std::vector<DrawnText> texts;

    /** Called by the recording engine. */
    void recordImage(const QRectF &target, const QImage &image);
    void recordText(const QPointF &position, const QString &text, const QFont &font);

private:
    class Device;
    class Engine;

    DeviceCaps m_caps;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<Device> m_device;
    QPainter m_painter;
    bool m_landscape = false;
    bool m_outputFailed = false;
    int m_page = 0;
};

/** Caps of a sheet @p paper with the printable area @p printable inside it, at @p dpi. */
[[nodiscard]] DeviceCaps makeCaps(QSize paper, QRect printable, int dpi);

} // namespace Plotwright::Printing::Testing
