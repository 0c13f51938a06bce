// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "aboutwindow.h"

#include "assets/assetpaths.h"
#include "plotwright/version.h"
#include "widgets/errorbox.h"
#include "widgets/layoutscale.h"

#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

namespace Plotwright::App {

using Widgets::layoutFont;
using Widgets::scaled;

namespace {

QLabel *makeBlueLabel(QWidget *parent, const char *name, const QString &text, int layoutX, int layoutY)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QFont font = layoutFont(QStringLiteral("MS Sans Serif"), 15);
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xFF));
    label->setPalette(palette);
    label->move(scaled(layoutX), scaled(layoutY));
    label->adjustSize();
    return label;
}

} // namespace

AboutWindow::AboutWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TBuildSplash"));
    setWindowTitle(Widgets::applicationTitle());
    setFont(layoutFont(QStringLiteral("MS Sans Serif"), 13));
    setFixedSize(scaled(400), scaled(239));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(scaled(0, 0, 400, 100));

    Label3 = makeBlueLabel(this, "Label3", QStringLiteral("The Random Building Generator"), 82, 108);
    Label1 = makeBlueLabel(this, "Label1", QStringLiteral("Version " PLOTWRIGHT_VERSION), 132, 132);
    // Where to read more, in the window's own font, as many lines as it takes within the window.
    Label2 = new QLabel(helpAndLicence(), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    QPalette blue = Label2->palette();
    blue.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xFF));
    Label2->setPalette(blue);
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    const int textWidth = scaled(380);
    Label2->setGeometry((scaled(400) - textWidth) / 2, scaled(156), textWidth, Label2->heightForWidth(textWidth));
    // The lines centred under the picture, one above the other.
    for (QLabel *line : {Label3, Label1}) {
        line->move((scaled(400) - line->width()) / 2, line->y());
    }

    butOK = new QPushButton(QStringLiteral("OK"), this);
    butOK->setObjectName(QStringLiteral("butOK"));
    const int buttonTop = std::max(scaled(186), Label2->geometry().bottom() + 1 + scaled(8));
    butOK->setGeometry((scaled(400) - scaled(73)) / 2, buttonTop, scaled(73), scaled(33));
    setFixedSize(scaled(400), std::max(scaled(239), butOK->geometry().bottom() + 1 + scaled(20)));
    butOK->setDefault(true);
    connect(butOK, &QPushButton::clicked, this, &AboutWindow::butOKClick);

    move(scaled(100), scaled(50));
    updatePicture();
}

AboutWindow::~AboutWindow() = default;

QString AboutWindow::helpAndLicence()
{
    return QStringLiteral("Help: press F1 in any window. The help and the licence are also in " PLOTWRIGHT_DOC_DIR);
}

void AboutWindow::butOKClick()
{
    accept();
}

void AboutWindow::showEvent(QShowEvent *event)
{
    // The screen, and with it the pixel ratio, may have changed since the last showing.
    updatePicture();
    QDialog::showEvent(event);
}

void AboutWindow::updatePicture()
{
    QImage picture(Assets::aboutPicturePath());
    if (picture.isNull()) {
        Image1->clear();
        return;
    }
    // Drawn transparent: the colour of the lower-left pixel lets the window show through.
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = picture.pixel(0, picture.height() - 1);
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (line[x] == key) {
                line[x] = qRgba(0, 0, 0, 0);
            }
        }
    }
    // Scaled once, smoothly, to the device pixels it covers, so it stays sharp at any screen scale.
    const qreal ratio = devicePixelRatioF();
    const QSize target = Image1->size() * ratio;
    QPixmap pixmap = QPixmap::fromImage(picture.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    Image1->setPixmap(pixmap);
}

} // namespace Plotwright::App
