// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The desktop's settings: each key's default before anything is kept, what is kept read back, and the settings
// older versions kept elsewhere found where they are kept today.

#include "app/viewsettings.h"
#include "apptesting.h"

#include <QSettings>

#include <gtest/gtest.h>
#include <set>

using namespace Plotwright;
using App::ViewSettings;
using Key = App::ViewSettings::Key;

namespace {

class ViewSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppTesting::testApplication();
        QSettings().clear();
    }
    void TearDown() override { QSettings().clear(); }
};

constexpr Key AllKeys[] = {Key::RoomNumbers,         Key::FurnishAs,
                           Key::SecretDoors,         Key::Zoom,
                           Key::PlanStyle,           Key::Panel,
                           Key::Maximised,           Key::RecentFiles,
                           Key::PlanFolder,          Key::ExportFolder,
                           Key::ExportFormat,        Key::ExportPixelsPerGrid,
                           Key::ExportDialogSize,    Key::ExportPaper,
                           Key::ExportMargin,        Key::ExportOverlap,
                           Key::ExportWindowPortals, Key::ExportVttLights,
                           Key::ExportMarks,         Key::ExportSquare,
                           Key::ExportStyle,         Key::ExportTabletopStyle,
                           Key::ExportGrid,          Key::ExportTabletopGrid,
                           Key::ExportPicture,       Key::ExportEveryFloor,
                           Key::ExportFloorHeight,   Key::ExportFoundryFolder};

} // namespace

TEST_F(ViewSettingsTest, EverySettingHasAKeyOfItsOwn)
{
    std::set<QString> names;
    for (const Key key : AllKeys) {
        const QString name = ViewSettings::keyName(key);
        EXPECT_FALSE(name.isEmpty());
        EXPECT_TRUE(names.insert(name).second) << name.toStdString() << " is kept twice";
    }
    EXPECT_EQ(names.size(), std::size(AllKeys));
}

TEST_F(ViewSettingsTest, NothingKeptGivesTheDefaults)
{
    EXPECT_FALSE(ViewSettings::roomNumbers());
    EXPECT_EQ(ViewSettings::zoom(), 100);
    EXPECT_EQ(ViewSettings::furnishAs(), Generator::Kind::None);
    EXPECT_EQ(ViewSettings::secretDoors(), Generator::SecretDoorAmount::None);
    EXPECT_EQ(ViewSettings::windowStyle(), App::WindowStyle::Tiles) << "the tiles are the window's own style";
    EXPECT_FALSE(ViewSettings::maximised());
    EXPECT_TRUE(ViewSettings::panelState().isEmpty());
    EXPECT_TRUE(ViewSettings::planFolder().isEmpty());
    EXPECT_FALSE(ViewSettings::exportDialogSize().isValid());
    EXPECT_EQ(ViewSettings::exportStyle(), Display::PlanStyle::Plan);
    EXPECT_EQ(ViewSettings::tabletopStyle(), Display::PlanStyle::Table) << "the tabletops take the table style";
    EXPECT_TRUE(ViewSettings::value(Key::ExportVttLights).toBool());
    EXPECT_FALSE(ViewSettings::contains(Key::Zoom)) << "a default is not written by reading it";
}

TEST_F(ViewSettingsTest, WhatIsKeptIsReadBackUnderItsKey)
{
    ViewSettings::setRoomNumbers(true);
    ViewSettings::setZoom(300);
    ViewSettings::setFurnishAs(Generator::Kind::Inn);
    ViewSettings::setSecretDoors(Generator::SecretDoorAmount::Some);
    ViewSettings::setWindowStyle(App::WindowStyle::Table);
    ViewSettings::setExportStyle(Display::PlanStyle::Ink);
    ViewSettings::setTabletopStyle(Display::PlanStyle::Plan);
    ViewSettings::setValue(Key::ExportPixelsPerGrid, 64, QStringLiteral("png"));
    EXPECT_TRUE(ViewSettings::roomNumbers());
    EXPECT_EQ(ViewSettings::zoom(), 300);
    EXPECT_EQ(ViewSettings::furnishAs(), Generator::Kind::Inn);
    EXPECT_EQ(ViewSettings::secretDoors(), Generator::SecretDoorAmount::Some);
    EXPECT_EQ(ViewSettings::windowStyle(), App::WindowStyle::Table);
    EXPECT_EQ(ViewSettings::exportStyle(), Display::PlanStyle::Ink);
    EXPECT_EQ(ViewSettings::tabletopStyle(), Display::PlanStyle::Plan);
    // The keys a settings file edited by hand, and the versions before, have.
    const QSettings settings;
    EXPECT_EQ(settings.value(QStringLiteral("view/zoom")).toInt(), 300);
    EXPECT_EQ(settings.value(QStringLiteral("view/furnishAs")).toString(), QStringLiteral("inn"));
    EXPECT_EQ(settings.value(QStringLiteral("view/style")).toString(), QStringLiteral("table"));
    EXPECT_EQ(settings.value(QStringLiteral("export/styleName")).toString(), QStringLiteral("ink"));
    EXPECT_EQ(settings.value(QStringLiteral("export/pixelsPerGrid/png")).toInt(), 64);
}

// The export style was kept as its enumerator's number; it is read as its word, and the old key goes.
TEST_F(ViewSettingsTest, TheOldExportStyleNumberMigratesToItsWord)
{
    const struct
    {
        QVariant old;
        Display::PlanStyle style;
    } cases[] = {{0, Display::PlanStyle::Plan},
                 {1, Display::PlanStyle::Ink},
                 {QStringLiteral("junk"), Display::PlanStyle::Plan}};
    for (const auto &each : cases) {
        SCOPED_TRACE(each.old.toString().toStdString());
        QSettings().clear();
        QSettings().setValue(QStringLiteral("export/style"), each.old);
        EXPECT_EQ(ViewSettings::exportStyle(), each.style);
        EXPECT_FALSE(QSettings().contains(QStringLiteral("export/style")));
        EXPECT_EQ(QSettings().value(QStringLiteral("export/styleName")).toString(),
                  ViewSettings::styleWord(each.style));
    }
    // Migrated all at once, as at start-up; a value kept under today's key wins over the old one.
    QSettings().clear();
    QSettings().setValue(QStringLiteral("export/style"), 1);
    QSettings().setValue(QStringLiteral("export/styleName"), QStringLiteral("table"));
    ViewSettings::migrate();
    EXPECT_FALSE(QSettings().contains(QStringLiteral("export/style")));
    EXPECT_EQ(ViewSettings::exportStyle(), Display::PlanStyle::Table);
    // Setting today's value before reading clears the old one too, so it never comes back.
    QSettings().setValue(QStringLiteral("export/style"), 1);
    ViewSettings::setExportStyle(Display::PlanStyle::Plan);
    EXPECT_FALSE(QSettings().contains(QStringLiteral("export/style")));
    EXPECT_EQ(ViewSettings::exportStyle(), Display::PlanStyle::Plan);
}

TEST_F(ViewSettingsTest, StyleWordsGoBothWays)
{
    for (const Display::PlanStyle style :
         {Display::PlanStyle::Plan, Display::PlanStyle::Ink, Display::PlanStyle::Table})
        EXPECT_EQ(ViewSettings::styleOfWord(ViewSettings::styleWord(style)), style);
    EXPECT_EQ(ViewSettings::styleOfWord(QStringLiteral("tiles")), std::nullopt);
}
