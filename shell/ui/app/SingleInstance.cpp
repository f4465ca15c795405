#include "SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QWidget>

namespace {

// The one request a refused start sends.
const QByteArray SingleInstanceRestoreRequest = QByteArrayLiteral("RESTORE\n");

} // namespace

TSingleInstance::TSingleInstance(const QString &aFolder, const QString &aName, QObject *AOwner)
    : QObject(AOwner), FFolder(aFolder), FName(aName)
{
}

TSingleInstance::~TSingleInstance()
{
    if (FServer)
        FServer->close();
    // FLock unlocks (and removes the file) when it goes.
}

QString TSingleInstance::LockFileName() const
{
    return QDir(FFolder).filePath(FName + QLatin1String(".lock"));
}

QString TSingleInstance::ServerName() const
{
    return QDir(FFolder).filePath(FName + QLatin1String(".socket"));
}

bool TSingleInstance::TryAcquire()
{
    if (FHolder)
        return true;
    auto lock = std::make_unique<QLockFile>(LockFileName());
    // The default stale time (30 s) would give away the lock of a program that
    // has simply been running that long; a dead holder is still detected.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() == QLockFile::LockFailedError)
            return false;
        // No lock file can be made here: starting without the guard beats never starting.
        qWarning("Single instance: no lock file %s (error %d); starting unguarded", qPrintable(LockFileName()),
                 int(lock->error()));
        return true;
    }
    FLock = std::move(lock);
    FHolder = true;

    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    // Only the lock holder gets here, so a socket file left by a crash is ours to remove.
    QLocalServer::removeServer(ServerName());
    if (FServer->listen(ServerName()))
        connect(FServer, &QLocalServer::newConnection, this, &TSingleInstance::NewConnection);
    else
        qWarning("Single instance: cannot listen on %s: %s", qPrintable(ServerName()),
                 qPrintable(FServer->errorString()));
    return true;
}

void TSingleInstance::NewConnection()
{
    while (QLocalSocket *socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QPointer<TSingleInstance> self(this);
        connect(socket, &QLocalSocket::readyRead, this, [self, socket]() {
            if (socket->bytesAvailable() < SingleInstanceRestoreRequest.size())
                return;
            const bool restore = socket->read(SingleInstanceRestoreRequest.size()) == SingleInstanceRestoreRequest;
            socket->disconnectFromServer();
            if (restore && self && self->FOnRestoreRequest)
                self->FOnRestoreRequest();
        });
    }
}

bool TSingleInstance::AskHolderToRestore(int aTimeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(ServerName());
    if (!socket.waitForConnected(aTimeoutMs))
        return false;
    socket.write(SingleInstanceRestoreRequest);
    const bool written = socket.waitForBytesWritten(aTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(aTimeoutMs);
    return written;
}

void TSingleInstance::RestoreWindow(QWidget *aWindow)
{
    if (!aWindow)
        return;
    if (aWindow->isHidden())
        aWindow->show();
    if (aWindow->isMinimized())
        aWindow->setWindowState((aWindow->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    aWindow->raise();
    aWindow->activateWindow();
}
