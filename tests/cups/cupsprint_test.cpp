// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The print commands through a real print service: the plan window, opened as Generate opens it, prints on the
// default printer of a private CUPS scheduler, a cups-pdf printer, and the PDF files it writes are read back by
// rendering their pages (cups-pdf re-renders the fonts, so their text cannot be extracted reliably). Cancelled
// prints must leave no job behind, and the next print must go through.
//
// scripts/test starts the scheduler with scripts/cups-test-server and names its folder in PLOTWRIGHT_TEST_CUPS; the
// socket is <folder>/cups.sock, the printer's files land in <folder>/out.

#include "apptesting.h"
#include "popplertools.h"
#include "printing/abortdialog.h"
#include "printing/pagemetrics.h"
#include "printing/qtprinter.h"
#include "printing/scaleprint.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <cups/cups.h>
#include <functional>
#include <map>
#include <memory>
#include <vector>

using namespace Plotwright;
using App::PlanWindow;
using AppTesting::DesktopTest;
using AppTesting::onceShown;
using Printing::Testing::pageCount;
using Printing::Testing::render;
using Printing::Testing::run;
using Printing::Testing::similar;

namespace {

/** The folder of the test print server, empty when none was started. */
QString serverFolder()
{
    return qEnvironmentVariable("PLOTWRIGHT_TEST_CUPS");
}

QString outFolder()
{
    return serverFolder() + QStringLiteral("/out");
}

/** Runs a CUPS client tool on the test server and gives its output; bounded, so a stuck scheduler fails the test. */
QString cupsTool(const QString &program, const QStringList &arguments, bool *ok = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(30000);
    if (ok)
        *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!finished)
        process.kill();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

/** The ids of the scheduler's jobs in @p which ("all", "completed" or "not-completed"). */
QSet<int> jobIds(const QString &which)
{
    QSet<int> ids;
    const QString listing = cupsTool(QStringLiteral("lpstat"), {QStringLiteral("-W"), which, QStringLiteral("-o")});
    static const QRegularExpression line(QStringLiteral("^\\S+-(\\d+)\\s"), QRegularExpression::MultilineOption);
    for (auto match = line.globalMatch(listing); match.hasNext();)
        ids.insert(match.next().captured(1).toInt());
    return ids;
}

/** The PDF files the printer has written. */
QStringList printedFiles()
{
    return QDir(outFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

/**
 * Waits until job @p job has completed and cups-pdf has written its file; gives the file's path, empty when that
 * did not happen within two minutes.
 */
QString waitForPrintedFile(int job)
{
    // cups-pdf is told to name every file after its job: "<title>-job_<id>.pdf".
    const QRegularExpression name(QStringLiteral("-job_%1\\.pdf$").arg(job));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 120000) {
        if (jobIds(QStringLiteral("completed")).contains(job)) {
            const QStringList files = printedFiles().filter(name);
            if (files.size() == 1)
                return outFolder() + u'/' + files.first();
        }
        QTest::qWait(200);
    }
    return {};
}

/** The "copies" of job @p job as the scheduler keeps it; 1 when the job names none, 0 when it cannot be read. */
int jobCopies(int job)
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = QByteArrayLiteral("ipp://localhost/jobs/") + QByteArray::number(job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (response == nullptr)
        return 0;
    int copies = ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING ? 1 : 0;
    if (ipp_attribute_t *attribute = ippFindAttribute(response, "copies", IPP_TAG_INTEGER); attribute != nullptr)
        copies = ippGetInteger(attribute, 0);
    ippDelete(response);
    return copies;
}

/** The device caps of the default printer as the printer itself reports them, in the orientation asked for. */
Printing::DeviceCaps nativeCaps(bool landscape)
{
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    if (landscape)
        printer.setPageOrientation(QPageLayout::Landscape);
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Point);
    printer.setPageMargins(layout.minimumMargins(), QPageLayout::Point);
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    Printing::DeviceCaps caps;
    caps.physicalOffsetX = page.left() - paper.left();
    caps.physicalOffsetY = page.top() - paper.top();
    caps.physicalWidth = paper.width();
    caps.physicalHeight = paper.height();
    caps.horzRes = page.width();
    caps.vertRes = page.height();
    caps.logPixelsX = printer.resolution();
    caps.logPixelsY = printer.resolution();
    return caps;
}

/** The page size of page @p page of @p pdf in points, the shorter side first. */
QSizeF pageSizePoints(const QString &pdf, int page)
{
    const QString info =
        QString::fromLatin1(run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(page),
                                                            QStringLiteral("-l"), QString::number(page), pdf}));
    static const QRegularExpression size(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    const auto match = size.match(info);
    if (!match.hasMatch())
        return {};
    const double a = match.captured(1).toDouble();
    const double b = match.captured(2).toDouble();
    return {std::min(a, b), std::max(a, b)};
}

/** The colours that cover at least a twentieth of @p picture, white and black left out. */
std::vector<QRgb> mainColours(const QImage &picture)
{
    std::map<QRgb, int> counts;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            ++counts[rgb.pixel(x, y) | 0xff000000U];
    std::vector<QRgb> colours;
    const int total = rgb.width() * rgb.height();
    for (const auto &[colour, count] : counts)
        if (count * 20 >= total && !similar(colour, qRgb(255, 255, 255), 24) && !similar(colour, qRgb(0, 0, 0), 24))
            colours.push_back(colour);
    return colours;
}

/** The share of the pixels of @p area of @p page that are near one of @p colours. */
double shareOfColours(const QImage &page, const QRect &area, const std::vector<QRgb> &colours)
{
    const QRect inside = area & page.rect();
    if (inside.isEmpty())
        return 0.0;
    int near = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = page.pixel(x, y);
            for (QRgb colour : colours) {
                // The print copy is quantised and dithered and the page re-rendered: colours come back close.
                if (similar(pixel, colour, 48)) {
                    ++near;
                    break;
                }
            }
        }
    }
    return double(near) / double(inside.width() * inside.height());
}

/** Calls @p action the moment an abort dialog's caption matches @p when; only once. */
class OnAbortCaption final : public QObject
{
public:
    OnAbortCaption(std::function<bool(const QString &)> when, std::function<void(Printing::TAbortDialog *)> action)
        : m_when(std::move(when)), m_action(std::move(action))
    {
        QApplication::instance()->installEventFilter(this);
    }
    ~OnAbortCaption() override { QApplication::instance()->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(OnAbortCaption)

    [[nodiscard]] bool fired() const { return m_fired; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The caption changes synchronously in ShowAbortStatus, so this runs at exactly that point of the print.
        if (event->type() == QEvent::WindowTitleChange && !m_fired) {
            if (auto *dialog = qobject_cast<Printing::TAbortDialog *>(watched);
                dialog != nullptr && m_when(dialog->windowTitle())) {
                m_fired = true;
                m_action(dialog);
            }
        }
        return false;
    }

private:
    std::function<bool(const QString &)> m_when;
    std::function<void(Printing::TAbortDialog *)> m_action;
    bool m_fired = false;
};

/** What one print command did. */
struct Outcome
{
    QStringList messages;
    int jobBefore = 0;
    int jobAfter = 0;
    bool landscape = false;
};

class CupsPrint : public DesktopTest
{
protected:
    static void SetUpTestSuite()
    {
        // libcups reads the server once, at its first use, so it is set before Qt or the tests touch it.
        if (!serverFolder().isEmpty())
            qputenv("CUPS_SERVER", QFile::encodeName(serverFolder() + QStringLiteral("/cups.sock")));
    }

    void SetUp() override
    {
        DesktopTest::SetUp();
        if (serverFolder().isEmpty())
            GTEST_SKIP() << "no test print server: scripts/test starts one; by hand, run "
                            "PLOTWRIGHT_TEST_CUPS=$(scripts/cups-test-server start) and stop it afterwards";
        bool ok = false;
        const QString status = cupsTool(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &ok);
        ASSERT_TRUE(ok && status.contains(QStringLiteral("is running")))
            << "PLOTWRIGHT_TEST_CUPS names a print server that does not answer: " << status.toStdString();
        ASSERT_FALSE(QPrinterInfo::defaultPrinter().isNull()) << "the test server has no default printer";
        ASSERT_TRUE(Printing::Testing::havePoppler());
        // The cases share the server and its output folder; ctest may run them side by side.
        m_lock = std::make_unique<QLockFile>(serverFolder() + QStringLiteral("/test.lock"));
        m_lock->setStaleLockTime(0);
        ASSERT_TRUE(m_lock->tryLock(300000)) << "another test held the print server too long";
        showOptionsWindow();
        // A Tiny building at 25.6 mm a cell still takes several pages.
        control<QRadioButton>("radTiny")->setChecked(true);
    }

    void TearDown() override
    {
        m_lock.reset();
        DesktopTest::TearDown();
    }

    /** The program's printer, the default printer through its spool file. */
    Printing::QtPrinter &programPrinter()
    {
        auto *printer = dynamic_cast<Printing::QtPrinter *>(&intro->printer());
        EXPECT_NE(printer, nullptr);
        return *printer;
    }

    /** Chooses the File item @p item of @p plan, dismissing and collecting the messages that close it. */
    Outcome choose(PlanWindow *plan, const char *item)
    {
        Outcome outcome;
        outcome.jobBefore = programPrinter().lastJobId();
        QStringList *messages = &outcome.messages;
        const auto watch = onceShown<QMessageBox>([messages](QMessageBox *box) {
            messages->append(box->text());
            box->accept();
        });
        plan->findChild<QAction *>(QLatin1String(item))->trigger();
        outcome.jobAfter = programPrinter().lastJobId();
        outcome.landscape = programPrinter().isLandscape();
        return outcome;
    }

    /** The number of pages a scale print of @p picture takes on the default printer, from its own metrics. */
    static int expectedScalePages(QSize picture, bool landscape)
    {
        const Printing::PageMetrics metrics = Printing::PageMetricsFromCaps(nativeCaps(landscape));
        const Printing::ScaleLayout layout = Printing::ComputeScaleLayout(
            picture, metrics.DpiX, metrics.DpiY, QSize(metrics.UsableWidth, metrics.UsableHeight));
        return layout.PagesAcross * layout.PagesDown;
    }

private:
    std::unique_ptr<QLockFile> m_lock;
};

TEST_F(CupsPrint, SpoolKeepsThePrintersOwnPageMetricsAndAnAbortedJobNeverReachesIt)
{
    auto printer = Printing::QtPrinter::systemDefault();
    const QSet<int> jobsBefore = jobIds(QStringLiteral("all"));
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        if (landscape)
            printer->setLandscape();
        QString error;
        ASSERT_TRUE(printer->beginDoc(&error)) << error.toStdString();
        const Printing::DeviceCaps spooled = printer->deviceCaps();
        const Printing::DeviceCaps native = nativeCaps(landscape);
        EXPECT_EQ(spooled.physicalWidth, native.physicalWidth);
        EXPECT_EQ(spooled.physicalHeight, native.physicalHeight);
        EXPECT_EQ(spooled.physicalOffsetX, native.physicalOffsetX);
        EXPECT_EQ(spooled.physicalOffsetY, native.physicalOffsetY);
        EXPECT_EQ(spooled.horzRes, native.horzRes);
        EXPECT_EQ(spooled.vertRes, native.vertRes);
        EXPECT_EQ(spooled.logPixelsX, native.logPixelsX);
        EXPECT_EQ(spooled.logPixelsY, native.logPixelsY);
        EXPECT_EQ(landscape, native.physicalWidth > native.physicalHeight);

        const QString spool = printer->spoolFile();
        EXPECT_FALSE(spool.isEmpty());
        EXPECT_EQ(QFileInfo(QFileInfo(spool).path()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                  QFile::Permissions{})
            << "the spool folder is private";
        printer->canvas().fillRect(QRect(0, 0, 100, 100), Qt::black);
        printer->abortDoc();
        EXPECT_FALSE(printer->isPrinting());
        EXPECT_FALSE(QFileInfo::exists(spool));
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(spool).path()));
    }
    EXPECT_EQ(printer->lastJobId(), 0);
    EXPECT_EQ(jobIds(QStringLiteral("all")), jobsBefore) << "nothing was sent";
}

TEST_F(CupsPrint, PlanWindowPrintsBothCommandsOnTheDefaultPrinter)
{
    QImage picture;
    std::vector<Outcome> outcomes;
    ASSERT_TRUE(generate([&](PlanWindow *plan) {
        picture = plan->shownPicture();
        for (const char *item : {"Print1", "Print25mmScale1"})
            outcomes.push_back(choose(plan, item));
    }));
    ASSERT_EQ(outcomes.size(), 2U);
    const Outcome &page = outcomes[0];
    const Outcome &scale = outcomes[1];
    EXPECT_TRUE(page.messages.isEmpty()) << page.messages.join(u'|').toStdString();
    EXPECT_EQ(scale.messages, QStringList{QStringLiteral("Printing Completed!")});
    ASSERT_GT(page.jobAfter, page.jobBefore) << "the fitted page was sent";
    ASSERT_GT(scale.jobAfter, page.jobAfter) << "the scale print was sent";

    const std::vector<QRgb> colours = mainColours(picture);
    ASSERT_FALSE(colours.empty());
    QTemporaryDir scratch;

    // The fitted page: one page of the printer's paper, the plan across its middle.
    const QString fitted = waitForPrintedFile(page.jobAfter);
    ASSERT_FALSE(fitted.isEmpty()) << "job " << page.jobAfter << " left no file in " << outFolder().toStdString();
    EXPECT_EQ(pageCount(fitted), 1);
    // cups-pdf names its files after the job's title, which is the window's caption.
    EXPECT_TRUE(QFileInfo(fitted).fileName().startsWith(QStringLiteral("Plotwright"))) << fitted.toStdString();
    const Printing::DeviceCaps caps = nativeCaps(page.landscape);
    const QSizeF paper(std::min(caps.physicalWidth, caps.physicalHeight) * 72.0 / caps.logPixelsX,
                       std::max(caps.physicalWidth, caps.physicalHeight) * 72.0 / caps.logPixelsX);
    const QSizeF printed = pageSizePoints(fitted, 1);
    EXPECT_NEAR(printed.width(), paper.width(), 2.0);
    EXPECT_NEAR(printed.height(), paper.height(), 2.0);
    const QImage fittedPage = render(fitted, 1, 40, scratch.filePath(QStringLiteral("fitted")));
    ASSERT_FALSE(fittedPage.isNull());
    const QRect middle(fittedPage.width() * 35 / 100, fittedPage.height() * 40 / 100, fittedPage.width() * 30 / 100,
                       fittedPage.height() * 15 / 100);
    EXPECT_GE(shareOfColours(fittedPage, middle, colours), 0.5) << "the plan fills the middle of the page";
    const QRect topEdge(0, 0, fittedPage.width(), fittedPage.height() / 50);
    EXPECT_LT(shareOfColours(fittedPage, topEdge, colours), 0.05) << "the picture starts below the caption";

    // The scale print: as many pages as the printer's own metrics give, the first covered by the plan's corner, every
    // one carrying some of it.
    const QString scaled = waitForPrintedFile(scale.jobAfter);
    ASSERT_FALSE(scaled.isEmpty()) << "job " << scale.jobAfter << " left no file in " << outFolder().toStdString();
    EXPECT_TRUE(QFileInfo(scaled).fileName().startsWith(QStringLiteral("Plotwright"))) << scaled.toStdString();
    const int pages = expectedScalePages(picture.size(), scale.landscape);
    ASSERT_GE(pages, 2);
    ASSERT_EQ(pageCount(scaled), pages);
    for (int number = 1; number <= pages; ++number) {
        SCOPED_TRACE(number);
        const QImage scalePage = render(scaled, number, 20, scratch.filePath(QStringLiteral("scale-%1").arg(number)));
        ASSERT_FALSE(scalePage.isNull());
        const double share = shareOfColours(scalePage, scalePage.rect(), colours);
        EXPECT_GE(share, number == 1 ? 0.6 : 0.005);
    }
}

TEST_F(CupsPrint, CancelledScalePrintLeavesNoJobAndTheNextOneGoesThrough)
{
    struct Case
    {
        const char *name;
        std::function<bool(const QString &)> cancelAt;
        QString message;
    };
    const std::vector<Case> cases = {
        {"Cancel seen between pages",
         [](const QString &caption) { return caption == QStringLiteral("Printing Page 2:1 - 0%"); },
         QStringLiteral("Printing Aborted!")},
        {"Cancel seen while the first page prints",
         [](const QString &caption) {
             return caption.startsWith(QStringLiteral("Printing Page 1:1 - ")) &&
                    caption != QStringLiteral("Printing Page 1:1 - 0%");
         },
         QStringLiteral("User Aborted!")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QSet<int> jobsBefore = jobIds(QStringLiteral("all"));
        const QStringList filesBefore = printedFiles();
        QImage picture;
        Outcome cancelled;
        Outcome completed;
        QString spool;
        bool fired = false;
        ASSERT_TRUE(generate([&](PlanWindow *plan) {
            picture = plan->shownPicture();
            {
                Printing::QtPrinter *printer = &programPrinter();
                const OnAbortCaption cancel(c.cancelAt, [&spool, printer](Printing::TAbortDialog *dialog) {
                    spool = printer->spoolFile();
                    dialog->cancelButton()->click();
                });
                cancelled = choose(plan, "Print25mmScale1");
                fired = cancel.fired();
            }
            completed = choose(plan, "Print25mmScale1");
        }));
        ASSERT_TRUE(fired) << "the print never reached the point to cancel at";
        EXPECT_EQ(cancelled.messages, QStringList{c.message});
        EXPECT_EQ(cancelled.jobAfter, cancelled.jobBefore) << "nothing was sent";
        EXPECT_FALSE(spool.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(spool)) << "the spool file is gone";
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(spool).path()));

        // The printer is free again: the next print is one job, and the only one since the cancelled print.
        EXPECT_EQ(completed.messages, QStringList{QStringLiteral("Printing Completed!")});
        ASSERT_GT(completed.jobAfter, cancelled.jobAfter);
        const QString file = waitForPrintedFile(completed.jobAfter);
        ASSERT_FALSE(file.isEmpty());
        EXPECT_EQ(pageCount(file), expectedScalePages(picture.size(), completed.landscape));
        EXPECT_EQ(jobIds(QStringLiteral("all")) - jobsBefore, QSet<int>{completed.jobAfter});
        QStringList newFiles = printedFiles();
        for (const QString &old : filesBefore)
            newFiles.removeAll(old);
        EXPECT_EQ(newFiles.join(u'|').toStdString(), QFileInfo(file).fileName().toStdString());
    }
}

TEST_F(CupsPrint, JobTheServerRefusesIsReportedAndLeavesThePrinterFreeForTheNext)
{
    const QString printer = QPrinterInfo::defaultPrinter().printerName();
    bool ok = false;
    (void)cupsTool(QStringLiteral("cupsreject"), {printer}, &ok);
    ASSERT_TRUE(ok) << "could not make " << printer.toStdString() << " refuse jobs";
    // Accept again on every way out, so that a failure here cannot spoil the other cases.
    const std::shared_ptr<void> accept(nullptr,
                                       [printer](void *) { (void)cupsTool(QStringLiteral("cupsaccept"), {printer}); });

    const QSet<int> jobsBefore = jobIds(QStringLiteral("all"));
    std::vector<Outcome> refused;
    QSet<int> jobsAfterRefusal;
    Outcome after;
    ASSERT_TRUE(generate([&](PlanWindow *plan) {
        for (const char *item : {"Print1", "Print25mmScale1"})
            refused.push_back(choose(plan, item));
        jobsAfterRefusal = jobIds(QStringLiteral("all"));
        (void)cupsTool(QStringLiteral("cupsaccept"), {printer});
        after = choose(plan, "Print25mmScale1");
    }));
    ASSERT_EQ(refused.size(), 2U);
    ASSERT_EQ(refused[0].messages.size(), 1);
    EXPECT_TRUE(refused[0].messages[0].startsWith(QStringLiteral("The page could not be sent to the printer: ")))
        << refused[0].messages[0].toStdString();
    EXPECT_EQ(refused[1].messages, QStringList{QStringLiteral("Printer corrupt or not installed!")});
    for (const Outcome &outcome : refused)
        EXPECT_EQ(outcome.jobAfter, outcome.jobBefore);
    EXPECT_EQ(jobsAfterRefusal, jobsBefore) << "no job was made of the refused prints";

    EXPECT_EQ(after.messages, QStringList{QStringLiteral("Printing Completed!")});
    ASSERT_GT(after.jobAfter, after.jobBefore);
    EXPECT_FALSE(waitForPrintedFile(after.jobAfter).isEmpty());
}

} // namespace

TEST_F(CupsPrint, CopiesChosenInPrinterSetupReachTheJobsOfBothPrintCommands)
{
    std::vector<Outcome> outcomes;
    bool chosen = false;
    ASSERT_TRUE(generate([&](PlanWindow *plan) {
        // One print before the setup: one copy, as the printer's own settings say.
        outcomes.push_back(choose(plan, "Print1"));
        const auto dialog = onceShown<QPrintDialog>([&chosen](QPrintDialog *shown) {
            auto *copies = shown->findChild<QSpinBox *>(QStringLiteral("copies"));
            auto *buttons = shown->findChild<QDialogButtonBox *>();
            if (copies == nullptr || buttons == nullptr || buttons->button(QDialogButtonBox::Ok) == nullptr) {
                ADD_FAILURE() << "the dialog lacks its copies or its OK button";
                shown->reject();
                return;
            }
            copies->setValue(2);
            chosen = true;
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        plan->findChild<QAction *>(QStringLiteral("PrinterSetup1"))->trigger();
        for (const char *item : {"Print1", "Print25mmScale1"})
            outcomes.push_back(choose(plan, item));
    }));
    ASSERT_TRUE(chosen);
    ASSERT_EQ(outcomes.size(), 3U);
    const std::vector<int> expected{1, 2, 2};
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_GT(outcomes[i].jobAfter, outcomes[i].jobBefore) << outcomes[i].messages.join(u'|').toStdString();
        EXPECT_EQ(jobCopies(outcomes[i].jobAfter), expected[i]);
    }
}
