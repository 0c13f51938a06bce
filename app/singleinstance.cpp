// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "singleinstance.h"

#include "app/filenames.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace Plotwright::App {

namespace {

constexpr int ConnectBoundMs = 3000;  // how long a second start looks for the running copy
constexpr int AnswerBoundMs = 5000;   // and waits for it to have come to the front
constexpr int ReadBoundMs = 2000;     // how long the running copy listens to one connection
constexpr char Acknowledgement = '1'; // sent back once the activation has been handled
constexpr qsizetype MessageLength = sizeof(SingleInstance::ActivationMessage) - 1;
constexpr qsizetype OpenHeadLength = sizeof(SingleInstance::OpenMessage) - 1;
// The open message's length line: at most the digits of MaxPathBytes and its line feed.
constexpr qsizetype MaxLengthLine = 5;
// The most any message takes: nothing past it is ever read.
constexpr qsizetype MaxMessageLength = OpenHeadLength + MaxLengthLine + SingleInstance::MaxPathBytes;
// Connections held at once while they say what they want; more are dropped at once, so that a
// flood cannot take every file the process may open.
constexpr int MaxHeldConnections = 32;
// How often the running copy checks that it still listens: Qt closes the server for good when
// accepting a connection fails (at the open-file limit, say).
constexpr int ListenCheckMs = 500;
// The longest path a Unix socket takes (sockaddr_un::sun_path less its terminating zero).
constexpr qsizetype MaxSocketPath = 107;

/** Whether @p path is a folder owned by us that nobody else may enter. */
bool isPrivateFolder(const QString &path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 0777) == 0700;
}

/** $XDG_RUNTIME_DIR when it may be used: set, absolute (a relative one must be ignored) and private. */
QString usableXdgFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !xdg.isEmpty() && QDir::isAbsolutePath(xdg) && isPrivateFolder(xdg) ? xdg : QString();
}

/** Our own private folder under the temporary folder, made when missing; empty if it cannot be had. */
QString fallbackFolder()
{
    // Refuse one that someone else made.
    const QString own = QDir::tempPath() + QStringLiteral("/plotwright-runtime-") + QString::number(::getuid());
    const QByteArray path = QFile::encodeName(own);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    // Ours but opened up (say by a umask of old): close it again; never touch one that is not ours.
    struct stat info = {};
    if (::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid())
        ::chmod(path.constData(), 0700);
    return isPrivateFolder(own) ? own : QString();
}

} // namespace

SingleInstance::SingleInstance(const QString &name, QObject *parent) : QObject(parent), m_name(name)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::handleConnection);
    m_listenCheck.setInterval(ListenCheckMs);
    connect(&m_listenCheck, &QTimer::timeout, this, [this] {
        if (!m_server.isListening())
            listen();
    });
}

SingleInstance::~SingleInstance()
{
    m_server.close();
    if (m_lock)
        m_lock->unlock();
}

QString SingleInstance::runtimeFolder()
{
    const QString xdg = usableXdgFolder();
    return xdg.isEmpty() ? fallbackFolder() : xdg;
}

QString SingleInstance::socketPath(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('/') + name + QLatin1Char('-') + QString::number(::getuid()) +
           QStringLiteral(".socket");
}

void SingleInstance::useRuntimeFolder()
{
    if (!usableXdgFolder().isEmpty())
        return;
    const QString own = runtimeFolder();
    if (!own.isEmpty())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(own));
}

QByteArray SingleInstance::openMessage(const QString &path)
{
    // The name's own bytes, those that are not UTF-8 too.
    const QByteArray bytes = filePathBytes(path);
    return QByteArray(OpenMessage, OpenHeadLength) + QByteArray::number(bytes.size()) + '\n' + bytes;
}

SingleInstance::State SingleInstance::start(const QString &planFile)
{
    m_folder = runtimeFolder();
    // Every copy makes the same choice, so all of them still meet in one folder.
    if (QFile::encodeName(socketPath(m_folder, m_name)).size() > MaxSocketPath)
        m_folder = fallbackFolder();
    if (m_folder.isEmpty() || QFile::encodeName(socketPath(m_folder, m_name)).size() > MaxSocketPath)
        return m_state = State::Failed;

    const QString user = QString::number(::getuid());
    m_lock = std::make_unique<QLockFile>(m_folder + QLatin1Char('/') + m_name + QLatin1Char('-') + user +
                                         QStringLiteral(".lock"));
    m_lock->setStaleLockTime(0); // only a lock whose process is gone is stale, however old
    if (m_lock->tryLock(0)) {
        if (listen()) {
            m_listenCheck.start();
            return m_state = State::Primary;
        }
        // A lock with no socket would turn every later start into a copy of its own after a wait.
        m_lock->unlock();
        std::fprintf(stderr, "%s: no single-instance socket at %s (%s); running as a copy of its own\n",
                     qPrintable(m_name.toLower()), qPrintable(socketPath(m_folder, m_name)),
                     qPrintable(m_server.errorString()));
        return m_state = State::Failed;
    }
    if (m_lock->error() != QLockFile::LockFailedError)
        return m_state = State::Failed;
    const QByteArray message =
        planFile.isEmpty() ? QByteArray(ActivationMessage, MessageLength) : openMessage(absoluteFilePath(planFile));
    return m_state = activateRunningCopy(message) ? State::Secondary : State::Failed;
}

bool SingleInstance::listen()
{
    const QString path = socketPath(m_folder, m_name);
    // We hold the lock, so a socket file left there belongs to a copy that has gone.
    QLocalServer::removeServer(path);
    return m_server.listen(path);
}

bool SingleInstance::activateRunningCopy(const QByteArray &message)
{
    const QString path = socketPath(m_folder, m_name);
    // The running copy may have taken the lock an instant ago and not be listening yet.
    const QDeadlineTimer connectDeadline(ConnectBoundMs);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(static_cast<int>(qMax<qint64>(1, connectDeadline.remainingTime()))))
            break;
        socket.abort();
        if (connectDeadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    socket.write(message);
    if (!socket.waitForBytesWritten(AnswerBoundMs))
        return false;
    const QDeadlineTimer answerDeadline(AnswerBoundMs);
    while (socket.bytesAvailable() < 1) {
        if (answerDeadline.hasExpired() ||
            !socket.waitForReadyRead(static_cast<int>(qMax<qint64>(1, answerDeadline.remainingTime()))))
            return false;
    }
    char answer = 0;
    return socket.read(&answer, 1) == 1 && answer == Acknowledgement;
}

void SingleInstance::handleConnection()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        if (m_held >= MaxHeldConnections) {
            socket->abort();
            delete socket;
            continue;
        }
        ++m_held;
        connect(socket, &QObject::destroyed, this, [this] { --m_held; });
        socket->setReadBufferSize(MaxMessageLength); // never take in more than the longest message
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A connection that says nothing useful in time is dropped.
        QTimer::singleShot(ReadBoundMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
    }
}

void SingleInstance::readMessage(QLocalSocket *socket)
{
    const QByteArray activation(ActivationMessage, MessageLength);
    const QByteArray openHead(OpenMessage, OpenHeadLength);
    const QByteArray seen = socket->peek(MaxMessageLength);
    QString path;
    if (seen.startsWith(activation)) {
        socket->read(MessageLength);
    } else if (seen.startsWith(openHead)) {
        const qsizetype end = seen.indexOf('\n', OpenHeadLength);
        if (end < 0) {
            if (seen.size() - OpenHeadLength >= MaxLengthLine) {
                socket->abort();
            }
            return;
        }
        const QByteArray digits = seen.mid(OpenHeadLength, end - OpenHeadLength);
        bool number = !digits.isEmpty() && digits.size() < MaxLengthLine && digits.front() != '0';
        for (const char digit : digits)
            number = number && digit >= '0' && digit <= '9';
        const qsizetype length = number ? digits.toLongLong() : 0;
        if (!number || length > MaxPathBytes) {
            socket->abort();
            return;
        }
        if (seen.size() < end + 1 + length)
            return; // the rest of the path is on its way
        const QByteArray bytes = seen.mid(end + 1, length);
        // Only an absolute path of a file, as a second start sends it: never one relative to our own folder.
        if (!bytes.startsWith('/') || bytes.contains('\0')) {
            socket->abort();
            return;
        }
        socket->read(end + 1 + length);
        path = filePathFromBytes(bytes);
    } else {
        // What has come so far may still become a message; anything else is dropped at once.
        if (!activation.startsWith(seen) && !openHead.startsWith(seen))
            socket->abort();
        return;
    }
    const QPointer<QLocalSocket> guard(socket);
    emit activationRequested();
    if (!path.isEmpty())
        emit openRequested(path);
    if (guard) {
        guard->write(&Acknowledgement, 1);
        guard->flush();
        guard->disconnectFromServer();
    }
}

} // namespace Plotwright::App
