// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include <QApplication>

#include <gtest/gtest.h>

// The print commands use widgets (the abort dialog, the plan window), so the tests run inside a QApplication. Test
// discovery runs this program without the tests' environment, so the offscreen platform is the default here too.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
