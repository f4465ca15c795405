#pragma once

#include "DevHartOstEchoTransmitter.h"

class THART_OstT400;

// The programming-window variants: the maker's own and the partner firms' labels.
enum class TT400Label { Ostrand, Brannick, Graniel };

// The class name of the programming window a T400 device object opens, the first rule
// that holds winning: a T400 engine whose feature sub code (masked with 0x07F9) is
// 0x0120 is the TV800 (the TL800 form); a sub type other than 0 the TR400; else the
// TV400. The Brannick label skips the first rule.
QString T400ProgWindowClassName(TT400Label aLabel, bool aT400Engine, uint16_t aFWFeatureSubCode,
                                uint16_t aSubTypeID);

// The device object of a T400 radar transmitter (151/0x973C): the T400 engine, its
// windows by class name, the T400's threshold reset; no factory calibration window.
class TDev_HARTOstT400 : public TDev_HartOstEchoTransmitter
{
    Q_OBJECT
public:
    using TDev_HartOstEchoTransmitter::TDev_HartOstEchoTransmitter;

    // The class names the registry's rows give.
    static QString RegistryClassName(TT400Label aLabel);
    virtual TT400Label Label() const { return TT400Label::Ostrand; }

    // The class names of its windows, under which its window library registers them; the
    // programming window's by model ("T400", "TV400", "TL800") and label.
    static QString ProgWindowName(const QString &aModel, TT400Label aLabel);
    static QString MeasWindowName() { return QStringLiteral("THARTOstT400MeasWForm"); }
    static QString TrendWindowName() { return QStringLiteral("THARTOstT400TrendWindow"); }
    static QString StatusWindowName() { return QStringLiteral("TOstT400DeviceStatusANDErrorForm"); }
    static QString EchoMapWindowName() { return QStringLiteral("TT400EchoListMapWForm"); }

    QString ProgWindowClassName() const override;
    QString MeasWindowClassName() const override { return MeasWindowName(); }
    QString TrendWindowClassName() const override { return TrendWindowName(); }
    QString StatusWindowClassName() const override { return StatusWindowName(); }
    QString EchoMapWindowClassName() const override { return EchoMapWindowName(); }

    QString GetParameterListResName() const override { return QStringLiteral("DevOstT400_ParameterList"); }
    QString GetClassName() const override { return QStringLiteral("OstT400_Device"); }
    // The device list keeps its factory calibration command off: there is no window.
    bool IsDeviceHasFactoryCalWindow() const override { return false; }
    bool IsDeviceSupportedFactoryCalWindow() const override { return true; }
    bool IsDeviceFactoryCalWindowShowEnabled() const override { return true; }

    THART_OstT400 *Engine() const;

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override;
    void CreateDeviceFactoryCalWin() override {}
    TBaseStatusAndErrorHolder *AdditionalStatusHolder() const override;
};

// The Brannick-labelled T400 (211/0xD374, 0xD375): only its programming windows differ.
class TDev_HARTOstBrannickT400 : public TDev_HARTOstT400
{
    Q_OBJECT
public:
    using TDev_HARTOstT400::TDev_HARTOstT400;
    TT400Label Label() const override { return TT400Label::Brannick; }
};

// The Graniel-labelled T400 (121/0x7974, 0x7975): only its programming windows differ.
class TDev_HARTOstGranielT400 : public TDev_HARTOstT400
{
    Q_OBJECT
public:
    using TDev_HARTOstT400::TDev_HARTOstT400;
    TT400Label Label() const override { return TT400Label::Graniel; }
};
