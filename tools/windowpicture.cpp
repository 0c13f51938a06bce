// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// A picture of the plan window with the editor showing, for the README: the window opens offscreen on a
// building code, the largest room of the level is selected so that the Room panel shows it, and the window's
// own drawing is saved as a PNG. The settings it reads and writes are its own, in a folder it makes and removes.
//
//   plotwright_windowpicture CODE OUT.png [--plan-style tiles|table] [--zoom PERCENT] [--level N]
//                                        [--size WIDTHxHEIGHT] [--tool select|door|wall|furniture|window]

#include "app/application.h"
#include "app/planeditor.h"
#include "app/planwindow.h"
#include "generator/generationoptions.h"
#include "plan/plan.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>

using namespace Plotwright;

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "plotwright_windowpicture: %s\n", message.toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // Offscreen on a screen large enough for any window asked for, unless another platform is asked for, with
    // settings of its own: the user's are never read or changed.
    QTemporaryDir settings;
    if (!settings.isValid())
        return fail(QStringLiteral("cannot make a folder for the settings"));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        QFile screens(settings.filePath(QStringLiteral("screens.json")));
        if (screens.open(QIODevice::WriteOnly)) {
            screens.write(R"({"screens": [{"name": "picture", "x": 0, "y": 0, "width": 3840, "height": 2160,)"
                          R"( "logicalDpi": 96, "dpr": 1}]})");
            screens.close();
        }
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(screens.fileName()));
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.filePath(QStringLiteral("config"))));
    QApplication application(argc, argv);
    App::initialiseApplication(application);

    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("code"), QStringLiteral("The building code"));
    parser.addPositionalArgument(QStringLiteral("out"), QStringLiteral("The PNG to write"));
    const QCommandLineOption style(QStringLiteral("plan-style"), QStringLiteral("tiles or table"),
                                   QStringLiteral("style"), QStringLiteral("tiles"));
    const QCommandLineOption zoom(QStringLiteral("zoom"), QStringLiteral("The zoom in percent"),
                                  QStringLiteral("percent"), QStringLiteral("100"));
    const QCommandLineOption level(QStringLiteral("level"), QStringLiteral("The level shown"), QStringLiteral("n"),
                                   QStringLiteral("1"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("The window's size"),
                                  QStringLiteral("WIDTHxHEIGHT"), QStringLiteral("1200x800"));
    const QCommandLineOption tool(QStringLiteral("tool"), QStringLiteral("The tool in hand"), QStringLiteral("tool"),
                                  QStringLiteral("select"));
    parser.addOptions({style, zoom, level, size, tool});
    parser.addHelpOption();
    parser.process(application);
    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() != 2)
        return fail(QStringLiteral("give a building code and the PNG to write"));

    Document::Plan plan;
    try {
        plan = Document::makePlan(Generator::parseBuildingCode(arguments[0].toStdString()));
    } catch (const std::exception &error) {
        return fail(QString::fromLocal8Bit(error.what()));
    }
    const std::map<QString, App::ToolId> tools{{QStringLiteral("select"), App::ToolId::Select},
                                               {QStringLiteral("door"), App::ToolId::Door},
                                               {QStringLiteral("wall"), App::ToolId::Wall},
                                               {QStringLiteral("furniture"), App::ToolId::Furniture},
                                               {QStringLiteral("window"), App::ToolId::Window}};
    const auto chosenTool = tools.find(parser.value(tool));
    if (chosenTool == tools.end())
        return fail(QStringLiteral("no tool named ") + parser.value(tool));
    const QStringList sides = parser.value(size).split(QLatin1Char('x'));
    const QSize windowSize = sides.size() == 2 ? QSize(sides[0].toInt(), sides[1].toInt()) : QSize();
    if (windowSize.width() <= 0 || windowSize.height() <= 0)
        return fail(QStringLiteral("the size is WIDTHxHEIGHT in pixels"));

    App::PlanWindow window(std::move(plan));
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    window.showStyle(parser.value(style) == QStringLiteral("table") ? App::WindowStyle::Table
                                                                    : App::WindowStyle::Tiles);
    window.showLevel(parser.value(level).toInt());
    while (window.zoom() < parser.value(zoom).toInt() && window.zoom() < 800)
        window.zoomIn();
    while (window.zoom() > parser.value(zoom).toInt() && window.zoom() > 50)
        window.zoomOut();
    window.chooseTool(chosenTool->second);
    // The largest room selected: the Room panel shows what the editor offers.
    const auto &rooms = window.plan().rooms().floor(window.shownLevel()).rooms;
    if (!rooms.empty())
        window.editor()->selectRoom(std::ranges::max_element(rooms, {}, &Generator::Room::area)->number);
    // The panel takes its column once it has settled; the size asked for is the window's after that.
    QTest::qWait(50);
    window.setWindowState(Qt::WindowNoState);
    window.resize(windowSize);
    QTest::qWait(50);
    if (!window.grab().toImage().save(arguments[1], "PNG"))
        return fail(QStringLiteral("cannot write ") + arguments[1]);
    return 0;
}
