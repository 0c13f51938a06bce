// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

namespace Plotwright::App {

/**
 * Makes sure one copy of the program runs per user.
 *
 * The running copy holds a lock file in the user's runtime folder and listens on a local
 * socket there that only this user can reach. A later start finds the lock held, asks the
 * running copy over the socket to come to the front, waits until it has, and reports
 * State::Secondary so that it can end. A lock left by a copy that crashed is recovered.
 */
class SingleInstance final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    enum class State
    {
        Primary,   ///< this is the running copy
        Secondary, ///< another copy runs and was asked to come to the front
        Failed     ///< no marker, no socket, or the running copy did not answer: run anyway, unmarked
    };

    /** @p name names the lock and the socket; the program uses "Plotwright". */
    explicit SingleInstance(const QString &name, QObject *parent = nullptr);
    ~SingleInstance() override;

    /** Tries to become the running copy, or activates the one that runs. Call once. */
    State start();

    [[nodiscard]] State state() const { return m_state; }

    /**
     * The user's private runtime folder: $XDG_RUNTIME_DIR when it is set, absolute and private,
     * otherwise a folder of mode 0700 of our own under the temporary folder. Empty if neither can
     * be had. The socket goes to the folder of our own when its path would not fit a Unix socket.
     */
    [[nodiscard]] static QString runtimeFolder();

    /** Where the running copy named @p name listens, in the runtime folder @p folder. */
    [[nodiscard]] static QString socketPath(const QString &folder, const QString &name);

    /**
     * Points $XDG_RUNTIME_DIR at runtimeFolder() when it is unset or not private, before Qt
     * starts, so that Qt finds a usable folder instead of warning about it.
     */
    static void useRuntimeFolder();

    /** The bytes a second start sends; anything else arriving on the socket is ignored. */
    static constexpr char ActivationMessage[] = "Plotwright activate\n";

signals:
    /** A second start asked this copy to come to the front; emitted on the UI thread. */
    void activationRequested();

private:
    bool activateRunningCopy();
    bool listen();
    void handleConnection();

    QString m_name;
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    int m_held = 0; // before the server: its connections count down as it deletes them
    QLocalServer m_server;
    QTimer m_listenCheck;
    State m_state = State::Failed;
};

} // namespace Plotwright::App
