// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QString>

namespace Plotwright::Printing {

/** Where the print commands' messages go: message boxes in the program, a list in tests. */
class MessageSink
{
public:
    virtual ~MessageSink() = default;

    /** A modal message with an OK button, such as "Printing Completed!". */
    virtual void showMessage(const QString &text) = 0;
    /** An error report: the standard error box. */
    virtual void showError(const QString &text) = 0;
};

} // namespace Plotwright::Printing
