// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "printing/messagesink.h"
#include "printing/printer.h"
#include "printing/printhost.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

namespace Plotwright::Printing::Testing {

/** One message as the user would have seen it, with the state of things at that moment. */
struct SeenMessage
{
    bool error = false;
    QString text;
    bool windowEnabled = true;
    int liveBlocks = 0;
    bool printing = false;
    int abortDialogs = 0;
    bool busyCursor = false;
};

/** A plan window stand-in: a picture, a caption, options, a hidden window, and messages collected in a list. */
class TestHost final : public PrintHost, public MessageSink
{
public:
    TestHost(Printer &printer, QImage picture);
    ~TestHost() override;

    QImage shownPicture() const override
    {
        ++pictureReads;
        return picture;
    }
    QString caption() const override { return captionText; }
    const Generator::GenerationOptions &options() const override { return generationOptions; }
    Display::Audience audience() const override { return shownAudience; }
    QWidget *planWindow() const override { return window.get(); }
    Printer &printer() override { return *m_printer; }
    MessageSink &messages() override { return *this; }
    TAbortDialog *openAbortDialog() override;
    QDateTime now() const override { return clock; }

    /** The print copy a print command makes of the picture: the same picture gives the same copy. */
    [[nodiscard]] QImage printCopy() const;

    void showMessage(const QString &text) override { record(false, text); }
    void showError(const QString &text) override { record(true, text); }

    QImage picture;
    QString captionText = QStringLiteral("Plotwright - Level 1 - Untitled");
    Generator::GenerationOptions generationOptions;
    Display::Audience shownAudience = Display::Audience::GameMaster;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    /** How often a print command read the picture shown. */
    mutable int pictureReads = 0;
    QDateTime clock = QDateTime(QDate(2024, 3, 5), QTime(9, 7));
    bool failDialog = false;
    int dialogsOpened = 0;
    /** Every caption the abort dialog showed, in order. */
    QStringList dialogCaptions;
    std::vector<SeenMessage> seen;

private:
    void record(bool error, const QString &text);
    Printer *m_printer;
};

/** The abort dialogs now open. */
[[nodiscard]] int openAbortDialogs();

/** Presses Cancel on the open abort dialog, if any. */
void pressCancel();

/** A picture of @p cells (16 pixels per cell plus the 32-pixel margin) in distinct colours per cell. */
[[nodiscard]] QImage planPicture(QSize cells);

} // namespace Plotwright::Printing::Testing
