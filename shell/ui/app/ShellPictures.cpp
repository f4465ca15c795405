/*
 * Registers the compiled-in shell_pictures resource with Qt.
 */
#include "ShellPictures.h"

#include <QtCore/qglobal.h>
#include <QDir>

void ShellInitPictures()
{
    Q_INIT_RESOURCE(shell_pictures);
}
