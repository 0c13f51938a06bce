// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// A whole-process scale print, for measuring with /usr/bin/time -v: the largest building
// (Huge, seed 605: 58 × 58 cells, a 992 × 992 picture) at 25.6 mm a cell, A4 at 600 dpi, into
// the PDF file named by the first argument.
#include "display/planrenderer.h"
#include "generator/buildinggenerator.h"
#include "printing/messagesink.h"
#include "printing/printhost.h"
#include "printing/qtprinter.h"
#include "printing/scaleprint.h"

#include <QApplication>

#include <cstdio>

using namespace Plotwright;

namespace {

// Runs one scale print from start to finish without showing a plan window. main() generates the
// building, draws it and hands the picture, caption and options to a Host, through which the print
// code also reaches the printer and this message sink. Messages go to standard output and errors
// to standard error, so the two can be told apart when the process is measured.
class PrintOut final : public Printing::MessageSink
{
public:
    void showMessage(const QString &text) override { std::printf("%s\n", qPrintable(text)); }
    void showError(const QString &text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
};

// Owns the plan, the options and the message sink, but only refers to the printer, which must
// outlive it. The references it hands out are good only as long as the host itself.
class Host final : public Printing::PrintHost
{
public:
    Host(Printing::Printer &printer, Display::PlanRender plan, Generator::GenerationOptions options)
        : m_printer(printer), m_plan(std::move(plan)), m_options(std::move(options))
    {
    }
    QImage shownPicture() const override { return m_plan.picture; }
    QString caption() const override { return m_plan.caption; }
    const Generator::GenerationOptions &options() const override { return m_options; }
    // There is no plan window in this program to give.
    QWidget *planWindow() const override { return nullptr; }
    Printing::Printer &printer() override { return m_printer; }
    Printing::MessageSink &messages() override { return m_messages; }

private:
    Printing::Printer &m_printer;
    Display::PlanRender m_plan;
    Generator::GenerationOptions m_options;
    PrintOut m_messages;
};

} // namespace

int main(int argc, char **argv)
{
    // Comes before the argument check because Qt removes the options it knows from argc and argv;
    // what is left is the program's own.
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: scaleprint_run OUTPUT.pdf\n");
        return 2;
    }
    Generator::GenerationOptions options;
    options.SizeClass = Generator::BuildingSize::Huge;
    options.WallDensity = Generator::WallAmount::Lots;
    Generator::BuildingGenerator generator;
    // Set before generating, so that every run measures the same building.
    generator.seed(605);
    generator.GenerateBuilding(options);
    Display::PlanRender plan =
        Display::DrawBuilding(Generator::takeBuilding(generator), 1, Display::TileSet::fromResources());
    // The picture's size has to be read here, before the plan is moved into the host.
    std::printf("%d x %d cells, picture %d x %d\n", generator.GridWidth, generator.GridHeight, plan.picture.width(),
                plan.picture.height());

    auto printer = Printing::QtPrinter::pdfFile(QString::fromLocal8Bit(argv[1]));
    Host host(*printer, std::move(plan), options);
    Printing::Print25mmScale1Click(host);
    return 0;
}
