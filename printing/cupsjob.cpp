// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "printing/cupsjob.h"

#include <QFile>
#include <QStringList>

#include <cups/cups.h>

namespace Plotwright::Printing {

namespace {

/** A libcups option list that frees itself. */
class Options
{
public:
    Options() = default;
    ~Options() { cupsFreeOptions(m_count, m_options); }
    Options(const Options &) = delete;
    Options &operator=(const Options &) = delete;

    void add(const char *name, const char *value) { m_count = cupsAddOption(name, value, m_count, &m_options); }
    [[nodiscard]] int count() const { return m_count; }
    [[nodiscard]] cups_option_t *options() const { return m_options; }

private:
    int m_count = 0;
    cups_option_t *m_options = nullptr;
};

} // namespace

int SubmitCupsJob(const QString &destination, const QString &file, const QString &media, const QString &title,
                  QString *error, const QStringList &jobOptions)
{
    const QStringList parts = destination.split(u'/');
    const QByteArray name = parts.value(0).toLocal8Bit();
    const QByteArray instance = parts.value(1).toLocal8Bit();
    if (name.isEmpty()) {
        if (error)
            *error = QStringLiteral("No printer to send the job to");
        return 0;
    }

    Options options;
    // The options the user saved for this printer (lpoptions) apply as they would to any other print.
    if (cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(),
                                             instance.isEmpty() ? nullptr : instance.constData())) {
        for (int i = 0; i < dest->num_options; ++i)
            options.add(dest->options[i].name, dest->options[i].value);
        cupsFreeDests(1, dest);
    }
    // What the user chose for this run comes after what was saved, and so wins.
    for (qsizetype i = 0; i + 1 < jobOptions.size(); i += 2)
        options.add(jobOptions[i].toUtf8().constData(), jobOptions[i + 1].toUtf8().constData());
    if (!media.isEmpty())
        options.add("media", media.toUtf8().constData());

    const QByteArray path = QFile::encodeName(file);
    // Without a title the queue would show the spool file's name.
    const QByteArray jobTitle = title.toUtf8();
    const int job =
        cupsPrintFile2(CUPS_HTTP_DEFAULT, name.constData(), path.constData(),
                       jobTitle.isEmpty() ? nullptr : jobTitle.constData(), options.count(), options.options());
    if (job <= 0) {
        if (error) {
            const QString why = QString::fromUtf8(cupsLastErrorString());
            *error = why.isEmpty() ? QStringLiteral("The printer did not accept the job") : why;
        }
        return 0;
    }
    return job;
}

} // namespace Plotwright::Printing
