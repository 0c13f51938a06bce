// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "printing/messagesink.h"

#include <QPointer>
#include <QWidget>

namespace Plotwright::Printing {

/** Shows the print commands' messages in message boxes titled "Plotwright", parented to @p parent. */
class MessageBoxSink final : public MessageSink
{
public:
    explicit MessageBoxSink(QWidget *parent) : m_parent(parent) {}

    /** A plain box with the text and an OK button. */
    void showMessage(const QString &text) override;
    /** A critical box; the text gets a full stop unless it already ends in one or in "!". */
    void showError(const QString &text) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace Plotwright::Printing
