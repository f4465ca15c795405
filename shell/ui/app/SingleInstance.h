#pragma once

#include <QLatin1String>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;
class QWidget;

// The single-instance rule of the program. The first start takes a lock file
// in a per-user folder (the runtime folder) and holds it for life; it also
// listens on a local socket beside it. A later start that is refused the lock
// asks the holder over that socket to bring its main window forward and ends.
//
// The lock counts as held while its holder process lives, however old the file
// is; a lock left by a process that died (even by SIGKILL) is taken over.
// Main thread only.
class TSingleInstance : public QObject
{
    Q_OBJECT
public:
    inline static constexpr QLatin1String DefaultName{"OneCopyVerimo2"};

    // aFolder: per-user folder of the lock and the socket; aName: their base name.
    explicit TSingleInstance(const QString &aFolder, const QString &aName = DefaultName,
                             QObject *AOwner = nullptr);
    ~TSingleInstance() override;

    // Takes the lock without waiting and starts listening. False only when
    // another living process holds it; when no lock file can be made at all the
    // start goes on unguarded (true, IsHolder false) with a warning.
    bool TryAcquire();
    bool IsHolder() const { return FHolder; }

    // Refused side: asks the holder to restore its window, waiting at most
    // aTimeoutMs for the connection. False when nobody answered.
    bool AskHolderToRestore(int aTimeoutMs = 2000) const;

    // Holder side: runs (on the main thread) when a refused start asks.
    void SetOnRestoreRequest(std::function<void()> Value) { FOnRestoreRequest = std::move(Value); }

    QString LockFileName() const;
    QString ServerName() const;

    // What the holder does with its main window: show it when hidden, restore
    // it when minimised, raise and activate it.
    static void RestoreWindow(QWidget *aWindow);

private:
    void NewConnection();

    QString FFolder;
    QString FName;
    std::unique_ptr<QLockFile> FLock;
    QLocalServer *FServer = nullptr; // owned (child)
    bool FHolder = false;
    std::function<void()> FOnRestoreRequest;
};
