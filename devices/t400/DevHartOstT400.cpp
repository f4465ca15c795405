/*
 * Chooses the names under which a T400 device object finds its programming window and its registry
 * entry, and gives typed access to its engine. ProgWindowClassName() collects the codes the engine
 * holds, T400ProgWindowClassName() turns them into a model, and ProgWindowName() joins model and
 * label. The labelled classes steer this through the virtual Label(). Without an engine the codes
 * count as 0.
 */
#include "DevHartOstT400.h"

#include "DevIdentDataHolder.h"
#include "DeviceFactoryIDTablesDataHolder.h"
#include "HARTOstT400.h"
#include "T400DeviceData.h"

namespace {
QString LabelName(TT400Label aLabel)
{
    switch (aLabel) {
    case TT400Label::Brannick: return QStringLiteral("Brannick");
    case TT400Label::Graniel: return QStringLiteral("Graniel");
    // The maker's own label falls through to the empty string, so its names carry no label part.
    case TT400Label::Ostrand: break;
    }
    return {};
}
} // namespace

QString T400ProgWindowClassName(TT400Label aLabel, bool aT400Engine, uint16_t aFWFeatureSubCode,
                                uint16_t aSubTypeID)
{
    constexpr uint16_t TV800Mask = 0x07F9;
    constexpr uint16_t TV800Code = 0x0120;
    QString model;
    // The mask drops bits 1, 2 and 11 to 15, so 0x0126 still matches 0x0120 while 0x0121 does not.
    if (aLabel != TT400Label::Brannick && aT400Engine && (aFWFeatureSubCode & TV800Mask) == TV800Code)
        model = QStringLiteral("TL800");
    else if (aSubTypeID != 0)
        model = QStringLiteral("T400");
    else
        model = QStringLiteral("TV400");
    return TDev_HARTOstT400::ProgWindowName(model, aLabel);
}

QString TDev_HARTOstT400::ProgWindowName(const QString &aModel, TT400Label aLabel)
{
    return QStringLiteral("THARTOst%1%2PrgWForm").arg(aModel, LabelName(aLabel));
}

QString TDev_HARTOstT400::RegistryClassName(TT400Label aLabel)
{
    return QStringLiteral("TDev_HARTOst%1T400").arg(LabelName(aLabel));
}

THART_OstT400 *TDev_HARTOstT400::Engine() const { return qobject_cast<THART_OstT400 *>(FDeviceHARTEngine.data()); }

void TDev_HARTOstT400::CreateDeviceHARTEngine(QObject *AOwner) { FDeviceHARTEngine = NewObject<THART_OstT400>(AOwner); }

QString TDev_HARTOstT400::ProgWindowClassName() const
{
    const THART_OstT400 *engine = Engine();
    const TDeviceFactoryIDTablesDataHolder *tables = engine ? engine->FactoryIDTablesHolder() : nullptr;
    const TDeviceIdentData *ident = FDeviceHARTEngine ? FDeviceHARTEngine->DeviceIdentData() : nullptr;
    // With no engine both codes are 0, which ends at the TV400 name with the object's label.
    return T400ProgWindowClassName(Label(), engine != nullptr, tables ? tables->FWFeatureSubCode() : 0,
                                   ident ? ident->SubTypeID() : 0);
}

TBaseStatusAndErrorHolder *TDev_HARTOstT400::AdditionalStatusHolder() const
{
    const THART_OstT400 *engine = Engine();
    return engine ? engine->AdditionalDevStatusAndError() : nullptr;
}
