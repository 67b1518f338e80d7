#include "SingleInstanceGuard.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <cstdio>

namespace {
constexpr int kAnswerWaitMs = 5000;
// A console that has just taken the lock may not listen yet; a later start tries for this long.
constexpr int kConnectForMs = 5000;
// A request is one path; anything longer is not one of ours.
constexpr qint64 kMaxRequestBytes = 64 * 1024;
const QByteArray kAnswer = QByteArrayLiteral("ok\n");
} // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString& settingsFolder, QObject* parent)
    : QObject(parent), folder_(settingsFolder),
      lock_(QDir(settingsFolder).filePath(QStringLiteral("Lanternworks.lock")))
{
    // Never stale by age: a console may run for days. A lock whose process is gone is stale.
    lock_.setStaleLockTime(0);
}

SingleInstanceGuard::~SingleInstanceGuard() = default;

QString SingleInstanceGuard::settingsFolder()
{
    return QFileInfo(QSettings().fileName()).absolutePath();
}

QString SingleInstanceGuard::serverName(const QString& settingsFolder)
{
    const QString folder = QFileInfo(settingsFolder).absoluteFilePath();
    const QByteArray hash =
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    // The user's runtime folder (only theirs to read); Qt puts a bare name in the temporary folder.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString name = QStringLiteral("lanternworks-%1").arg(QString::fromLatin1(hash));
    return runtime.isEmpty() ? name : QDir(runtime).filePath(name);
}

SingleInstanceGuard::Outcome SingleInstanceGuard::claimOrHandOver(const QString& show)
{
    QDir().mkpath(folder_);
    if (lock_.tryLock(0)) {
        listen();
        return Outcome::First;
    }
    if (lock_.error() != QLockFile::LockFailedError) {
        // The folder cannot hold a lock (read-only, say): the console runs unguarded rather than not
        // at all, and leaves the socket alone, as another console may be listening on it.
        std::fprintf(stderr,
                     "Lanternworks: cannot write the lock file %s; not checking for another console\n",
                     qPrintable(lock_.fileName()));
        return Outcome::First;
    }
    return handOver(show) ? Outcome::HandedOver : Outcome::NoAnswer;
}

int SingleInstanceGuard::report(Outcome outcome, const QString& show)
{
    if (outcome == Outcome::NoAnswer) {
        std::fprintf(stderr, "lanternworks: another Lanternworks holds these settings but does not answer\n");
        return 1;
    }
    const QString what = show.isEmpty() ? QString() : QStringLiteral(" to open ") + show;
    std::printf("Lanternworks is already running: brought it to the front%s\n",
                what.toLocal8Bit().constData());
    return 0;
}

void SingleInstanceGuard::listen()
{
    const QString name = serverName(folder_);
    // A socket left by a console that was killed; the lock says none runs now.
    QLocalServer::removeServer(name);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(name)) {
        std::fprintf(stderr, "Lanternworks: a later start cannot reach this console (%s)\n",
                     qPrintable(server_.errorString()));
        return;
    }
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
            readRequest(socket);
        }
    });
}

void SingleInstanceGuard::readRequest(QLocalSocket* socket)
{
    // A request is the show's path in UTF-8 after its length (4 bytes, most significant first).
    if (socket->bytesAvailable() < 4)
        return;
    const QByteArray head = socket->peek(4);
    const quint32 length = quint32(quint8(head[0])) << 24 | quint32(quint8(head[1])) << 16 |
                           quint32(quint8(head[2])) << 8 | quint32(quint8(head[3]));
    if (length > kMaxRequestBytes) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < 4 + qint64(length))
        return; // the rest is still on its way
    socket->skip(4);
    const QString show = QString::fromUtf8(socket->read(length));
    socket->write(kAnswer);
    socket->flush();
    socket->disconnectFromServer();
    emit requested(show);
}

bool SingleInstanceGuard::handOver(const QString& show)
{
    const QString name = serverName(folder_);
    const QDeadlineTimer deadline(kConnectForMs);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(name);
        if (socket.waitForConnected(500))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    const QByteArray path = show.toUtf8();
    const quint32 length = quint32(path.size());
    const char head[4] = {char(length >> 24), char(length >> 16), char(length >> 8), char(length)};
    socket.write(QByteArray(head, 4) + path);
    if (!socket.waitForBytesWritten(kAnswerWaitMs))
        return false;
    QByteArray answer;
    while (answer.size() < kAnswer.size() && socket.waitForReadyRead(kAnswerWaitMs))
        answer += socket.readAll();
    return answer.startsWith(kAnswer);
}
