/*
 * Saves a holder, then strips clock-dependent attributes from the text.
 */
#include "FuzzV3.h"

#include <QRegularExpression>

namespace fuzz {

QByteArray SnapshotV3(TParameterHolderV3 &aHolder)
{
    // Matches both LastChangedTime and LastValueChangedTime, leading space included.
    static const QRegularExpression stamps(QStringLiteral(" Last(Value)?ChangedTime=\"[^\"]*\""));
    return QString::fromUtf8(SaveV3(aHolder)).remove(stamps).toUtf8();
}

} // namespace fuzz
