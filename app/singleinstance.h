// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QLocalSocket;

namespace Plotwright::App {

/**
 * Makes sure one copy of the program runs per user.
 *
 * The running copy holds a lock file in the user's runtime folder and listens on a local
 * socket there that only this user can reach. A later start finds the lock held, asks the
 * running copy over the socket to come to the front (and to open a plan file, when it was
 * started with one), waits until it has, and reports State::Secondary so that it can end. A lock
 * left by a copy that crashed is recovered.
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

    /**
     * Tries to become the running copy, or activates the one that runs: with @p planFile, asks it
     * to open that file (made absolute here, since the running copy has a working folder of its
     * own). Call once.
     */
    State start(const QString &planFile = QString());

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

    /**
     * What a second start with a plan file sends: this, the length of the file's absolute path in
     * bytes in decimal and a line feed, then the path's bytes (any byte but NUL may be in a path,
     * a line feed too, so its length goes first).
     */
    static constexpr char OpenMessage[] = "Plotwright open\n";

    /** The longest path, in bytes, that the open message carries. */
    static constexpr qsizetype MaxPathBytes = 4096;

    /** The open message for the absolute path @p path. */
    [[nodiscard]] static QByteArray openMessage(const QString &path);

signals:
    /** A second start asked this copy to come to the front; emitted on the UI thread. */
    void activationRequested();
    /** A second start asked this copy to open the plan file at the absolute path @p path; emitted on the UI thread. */
    void openRequested(const QString &path);

private:
    bool activateRunningCopy(const QByteArray &message);
    /** Reads what the connection @p socket says once enough has arrived; drops it when it is nothing we know. */
    void readMessage(QLocalSocket *socket);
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
