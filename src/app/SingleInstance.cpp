// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace veltrana {

namespace {
constexpr char kRaise[] = "raise\n";
constexpr char kAck[] = "ok\n";
} // namespace

QString SingleInstance::keyFor(const QString& programFolder)
{
    const QByteArray id = QByteArray::number(::getuid()) + '\n' +
                          QDir(programFolder).canonicalPath().toUtf8() + '\n' + programFolder.toUtf8();
    const QString name =
        QStringLiteral("veltrana-") +
        QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Sha256).toHex().left(24));
    // The user's own runtime folder (mode 0700): another local user cannot
    // create the socket there first and so keep the program from starting.
    const QString folder = runtimeFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

QString SingleInstance::runtimeFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return {};
    struct stat st
    {
    };
    const QByteArray name = QFile::encodeName(folder);
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return folder;
}

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent), m_key(key) {}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

bool SingleInstance::claim()
{
    // Without a private runtime folder there is no safe place for the
    // socket: run without the single-instance guard rather than not at all.
    if (m_key.isEmpty())
        return true;
    {
        QLocalSocket probe;
        probe.connectToServer(m_key);
        if (probe.waitForConnected(500)) {
            probe.disconnectFromServer();
            return false;
        }
    }
    // Nobody answers: whatever socket file is left belongs to a crashed run.
    QLocalServer::removeServer(m_key);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_key)) {
        delete server;
        // Another instance may have started listening in between.
        QLocalSocket probe;
        probe.connectToServer(m_key);
        if (probe.waitForConnected(500))
            return false;
        // The socket cannot be made (e.g. no runtime folder): run without the
        // single-instance guard rather than not at all.
        return true;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
    return true;
}

bool SingleInstance::notifyRunning(int timeoutMs)
{
    if (m_key.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_key);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kRaise);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    if (!socket.waitForReadyRead(timeoutMs))
        return false;
    return socket.readAll().startsWith("ok");
}

void SingleInstance::onConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            const QByteArray line = socket->readAll();
            if (line.startsWith("raise")) {
                socket->write(kAck);
                socket->flush();
                emit activationRequested();
            }
        });
    }
}

} // namespace veltrana
