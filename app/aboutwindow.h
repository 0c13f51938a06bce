// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace Plotwright::App {

/** The About window: the program's picture, name, version and web address, and OK. */
class AboutWindow final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutWindow)

public:
    /** Makes the window, hidden; exec() shows it modally, OK hides it again. */
    explicit AboutWindow(QWidget *parent = nullptr);
    ~AboutWindow() override;

    /** What the third label shows: how to open the help, and the folder the help and the licence are installed in. */
    [[nodiscard]] static QString helpAndLicence();

public Q_SLOTS:
    /** Close the window. */
    void okClicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updatePicture();

    QLabel *m_picture = nullptr;
    QLabel *m_subtitleLabel = nullptr;
    QLabel *m_versionLabel = nullptr;
    QLabel *m_helpLabel = nullptr;
    QPushButton *m_okButton = nullptr;
};

} // namespace Plotwright::App
