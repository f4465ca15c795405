/*
 * Holds the logic behind the service settings: which parameters belong to a group, whether values
 * have changed, how history records read as text, and how a typed number or a chosen file name is
 * adjusted. The group functions share one lookup, so reading, writing and change detection work on
 * the same lists. Marks add up over calls, so a caller that wants only certain groups marked
 * clears the image first. Nothing is kept between calls except the constant lists.
 */
#include "GL200ServiceSettings.h"

#include "ParameterHolder.h"
#include "ParameterItem.h"

#include <QFileInfo>

namespace gl200 {

// The lists are static, so the returned reference stays valid after the call. P45 stands in both
// the operation and the calibration list; marking both groups simply sets its mark twice.
const QList<int32_t> &ServiceGroupParameters(TServiceGroup aGroup)
{
    static const QList<int32_t> operation{40, 43, 45, 46, 49};
    static const QList<int32_t> calibration{44, 47, 48, 50, 45};
    static const QList<int32_t> userData{72, 73, 74, 75, 76, 77};
    static const QList<int32_t> config1{80, 81, 3, 4, 5, 6, 7, 8, 18};
    static const QList<int32_t> config2{11, 12, 13, 16, 17, 19};
    static const QList<int32_t> config4{40, 43, 45, 46, 49, 44, 50, 47, 48, 42};
    switch (aGroup) {
    case TServiceGroup::Operation: return operation;
    case TServiceGroup::Calibration: return calibration;
    case TServiceGroup::UserData:
    case TServiceGroup::Config5: return userData;
    case TServiceGroup::Config1: return config1;
    case TServiceGroup::Config2: return config2;
    case TServiceGroup::Config4: return config4;
    }
    // Reached only with a value outside the enumeration, since the switch covers each named group.
    return operation;
}

void MarkServiceGroups(TParameterItems *aImage, std::initializer_list<TServiceGroup> aGroups)
{
    if (!aImage)
        return;
    for (const TServiceGroup group : aGroups)
        for (const int32_t p : ServiceGroupParameters(group))
            aImage->SetPDwlUplCheckedState(uint16_t(p), true);
}

void ClearServiceMarks(TParameterItems *aImage)
{
    if (!aImage)
        return;
    for (int32_t i = 0; i < aImage->Count(); ++i)
        aImage->Items(i)->SetCheckedForDownloadUpload(false);
}

bool AnyServiceValueChanged(const TParameterItems *aImage)
{
    if (!aImage)
        return false;
    // Writing the bound as i + 1 leaves out the last item and also copes with an empty image: with
    // 5 items, indexes 0 to 3 are looked at.
    for (int32_t i = 0; i + 1 < aImage->Count(); ++i) {
        const TParameterItem *item = aImage->Items(i);
        if (item->Used() && item->ValueChanged())
            return true;
    }
    return false;
}

bool AnyServiceGroupChanged(const TParameterItems *aImage, std::initializer_list<TServiceGroup> aGroups)
{
    if (!aImage)
        return false;
    // The search goes by parameter number here, so the last item of the image is not left out as
    // it is in AnyServiceValueChanged.
    for (const TServiceGroup group : aGroups)
        for (const int32_t p : ServiceGroupParameters(group))
            if (const TParameterItem *item = aImage->GetItemByPID(p); item && item->Used() && item->ValueChanged())
                return true;
    return false;
}

bool ServiceImageEqualsSnapshot(const TParameterItems *aImage, const TParameterItems *aSnapshot)
{
    // Equal counts are what allow one index to serve both holders in the loop below.
    if (!aImage || !aSnapshot || aImage->Count() != aSnapshot->Count())
        return false;
    for (int32_t i = 0; i + 1 < aImage->Count(); ++i) {
        const TParameterItem *now = aImage->Items(i);
        const TParameterItem *then = aSnapshot->Items(i);
        // An item used in only one of the two is passed over and does not count as a difference.
        if (!now->Used() || !then->Used() || now->ParamGroup() < pt_Normal || now->ParamGroup() > pt_Service)
            continue;
        if (IsTextValueType(now->ValueType())) {
            if (now->ValueInStr() != then->ValueInStr())
                return false;
        } else if (float(now->Value()) != float(then->Value())) {
            // A NaN never equals anything, itself included, so such a value makes the image count
            // as changed.
            return false;
        }
    }
    return true;
}

QStringList StatusHistoryRowTexts(const TStatusHistoryType_oneRecord &aRecord)
{
    const auto bit = [](bool aSet, const char *aText) { return aSet ? QString::fromLatin1(aText) : QStringLiteral("-"); };
    switch (aRecord.ErrorType) {
    case tHardwareError: {
        const THadwareErStatus s = THART_OstGL200::GetHardwareStatusHistory(aRecord.ErStatus);
        return {QStringLiteral("Hardware"), bit(s.ElecOffset, "Elec. Offset"), bit(s.Gain, "Gain"),
                bit(s.Digitising, "Digitising"), bit(s.ROM, "ROM"), bit(s.RAM, "RAM"), bit(s.EEPROM, "EEPROM")};
    }
    case tVoltageError: {
        const TVoltageErStatus s = THART_OstGL200::GetVoltageStatusHistory(aRecord.ErStatus);
        // The two empty texts stand for bits 5 and 4, which keeps the remaining texts in the same
        // columns as in a hardware row.
        return {QStringLiteral("Voltage"), QString(), QString(), bit(s.VCO2, "VCO2"), bit(s.VCO1, "VCO1"),
                bit(s.Minusz3Volts, "-3Volts"), bit(s.Plusz3Volts, "+3Volts")};
    }
    case tChecksumError: {
        const TChecksumErStatus s = THART_OstGL200::GetChecksumStatusHistory(aRecord.ErStatus);
        return {QStringLiteral("Checksum"), QString(), QString(), bit(s.ChecksumFactoryBk1, "Factory Bk1"),
                bit(s.ChecksumUserBk1, "User Bk1"), bit(s.ChecksumFactoryBk0, "Factory Bk0"),
                bit(s.ChecksumUserBk0, "User Bk0")};
    }
    case tPulsesError: {
        const TPulsesErStatus s = THART_OstGL200::GetPulsesStatusHistory(aRecord.ErStatus);
        return {QStringLiteral("Pulses"), QString(), bit(s.FPGAparity, "FPGA parity"), bit(s.ReprogFPGA, "Reprog. FPGA"),
                bit(s.Flangenotfound, "Flange not found"), bit(s.Refnotfound, "Ref. not found"),
                bit(s.Delayoutoflimits, "Delay out of limits")};
    }
    }
    // An unknown error type still gives seven texts, so callers can rely on the length of the row.
    return QStringList(7, QString());
}

QString MeasureStatusText(TMeasureStatusType aState)
{
    switch (aState) {
    case tLevelNormal: return QStringLiteral("Level \"Normal\"");
    case tFullTank: return QStringLiteral("Full Tank");
    case tEmptyTank: return QStringLiteral("Empty Tank");
    case tLevelLost: return QStringLiteral("Level Lost");
    }
    return QString();
}

QString NomenclatureIntoP73(const QString &aP73, const QString &aTyped)
{
    // With 10 characters or fewer there is no 11th one to replace, so the text comes back
    // unchanged.
    if (aP73.size() <= 10)
        return aP73;
    // Padding guarantees two characters to insert and so keeps the length of P73: "7" put into
    // "ABCDEFGHIJKL" gives "ABCDEFGHI7 L". Of a longer input only the first two characters are
    // used.
    const QString typed = aTyped.leftJustified(3, QLatin1Char(' '));
    QString p73 = aP73;
    p73.replace(9, 2, typed.left(2)); // the 10th and 11th characters
    return p73;
}

QString ServiceLoadFileName(const QString &aChosen, int aFilterIndex)
{
    // An empty choice must stay empty; otherwise it would turn into the name ".par".
    if (aChosen.isEmpty() || aFilterIndex > 2)
        return aChosen;
    const QFileInfo info(aChosen);
    const QString wanted = aFilterIndex == 2 ? QStringLiteral("krf") : QStringLiteral("par");
    if (info.suffix().compare(wanted, Qt::CaseInsensitive) == 0)
        return aChosen; // "settings.KRF" stays the file it names
    // Only the part after the last dot is replaced, and the folder stays: "data/a.b.txt" becomes
    // "data/a.b.par" under the first filter.
    const QString base = info.suffix().isEmpty() ? aChosen : aChosen.left(aChosen.size() - info.suffix().size() - 1);
    return base + QLatin1Char('.') + wanted;
}

bool IsConfigurationFileName(const QString &aName)
{
    return aName.toUpper().endsWith(QStringLiteral(".KRF"));
}

} // namespace gl200
