/*
 * Gives the simulator's port a lasting name through a symbolic link and an optional entry in the
 * additional ports. Open first closes what was open, then makes the link, then registers the name.
 * Close undoes these steps in reverse, so even an Open that fails has ended the earlier one.
 */
#include "HartSimPortLink.h"

#include "SerialPortEnumerator.h"

#include <QFile>
#include <QFileInfo>

namespace {

void SetError(QString *aError, const QString &aText)
{
    if (aError)
        *aError = aText;
}

} // namespace

THartSimPortLink::~THartSimPortLink()
{
    Close();
}

bool THartSimPortLink::Open(const QString &aTarget, const QString &aLinkPath, bool aRegister, QString *aError)
{
    Close();
    if (!aLinkPath.isEmpty()) {
        const QFileInfo existing(aLinkPath);
        // exists() follows the link, so a link that does not "exist" is one whose target is gone.
        if (existing.isSymLink() && !existing.exists()) {
            if (!QFile::remove(aLinkPath)) {
                SetError(aError, QStringLiteral("cannot replace the dangling link %1").arg(aLinkPath));
                return false;
            }
        } else if (existing.isSymLink() || existing.exists()) {
            SetError(aError, QStringLiteral("%1 is in use (another simulator's link, or not a link); "
                                            "stop that simulator or remove the file")
                                 .arg(aLinkPath));
            return false;
        }
        if (!QFile::link(aTarget, aLinkPath)) {
            SetError(aError, QStringLiteral("cannot create the link %1").arg(aLinkPath));
            return false;
        }
    }
    FTarget = aTarget;
    FLinkPath = aLinkPath;
    // Set before registering, because Close returns at once while this is false and could not
    // remove the new link if registering fails.
    FOpen = true;
    if (aRegister) {
        if (!TSystemSerialPortEnumerator::RegisterAdditionalPort(PortName(), FKnownModemRow)) {
            SetError(aError, QStringLiteral("cannot enter %1 in the program's additional ports").arg(PortName()));
            Close();
            return false;
        }
        FRegistered = true;
    }
    return true;
}

void THartSimPortLink::Close()
{
    if (!FOpen)
        return;
    // PortName() is built from the two paths, so this must come before they are cleared.
    if (FRegistered)
        TSystemSerialPortEnumerator::UnregisterAdditionalPort(PortName());
    if (!FLinkPath.isEmpty() && QFileInfo(FLinkPath).symLinkTarget() == QFileInfo(FTarget).absoluteFilePath())
        QFile::remove(FLinkPath);
    FRegistered = false;
    FOpen = false;
    FTarget.clear();
    FLinkPath.clear();
}
