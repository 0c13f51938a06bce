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
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowTitle(Widgets::applicationTitle());
    setFont(layoutFont(QStringLiteral("MS Sans Serif"), 13));
    setFixedSize(scaled(400), scaled(239));

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setGeometry(scaled(0, 0, 400, 100));

    m_subtitleLabel = makeBlueLabel(this, "Label3", QStringLiteral("The Random Building Generator"), 82, 108);
    m_versionLabel = makeBlueLabel(this, "Label1", QStringLiteral("Version " PLOTWRIGHT_VERSION), 132, 132);
    // Where to read more, in the window's own font, as many lines as it takes within the window.
    m_helpLabel = new QLabel(helpAndLicence(), this);
    m_helpLabel->setObjectName(QStringLiteral("Label2"));
    m_helpLabel->setWordWrap(true);
    QPalette blue = m_helpLabel->palette();
    blue.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xFF));
    m_helpLabel->setPalette(blue);
    m_helpLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    const int textWidth = scaled(380);
    m_helpLabel->setGeometry((scaled(400) - textWidth) / 2, scaled(156), textWidth,
                             m_helpLabel->heightForWidth(textWidth));
    // The lines centred under the picture, one above the other.
    for (QLabel *line : {m_subtitleLabel, m_versionLabel}) {
        line->move((scaled(400) - line->width()) / 2, line->y());
    }

    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("butOK"));
    const int buttonTop = std::max(scaled(186), m_helpLabel->geometry().bottom() + 1 + scaled(8));
    m_okButton->setGeometry((scaled(400) - scaled(73)) / 2, buttonTop, scaled(73), scaled(33));
    setFixedSize(scaled(400), std::max(scaled(239), m_okButton->geometry().bottom() + 1 + scaled(20)));
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &AboutWindow::okClicked);

    move(scaled(100), scaled(50));
    updatePicture();
}

AboutWindow::~AboutWindow() = default;

QString AboutWindow::helpAndLicence()
{
    return QStringLiteral("Help: press F1 in any window. The help and the licence are also in " PLOTWRIGHT_DOC_DIR);
}

void AboutWindow::okClicked()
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
        m_picture->clear();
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
    const QSize target = m_picture->size() * ratio;
    QPixmap pixmap = QPixmap::fromImage(picture.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    m_picture->setPixmap(pixmap);
}

} // namespace Plotwright::App
