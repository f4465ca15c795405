#pragma once

#include "DeviceFrameEvents.h"

#include <QWidget>
#include <array>

class QLabel;
class TMyBaseComboBox;
class TMySpinEdit;

// A float spin edit of the device pages (three decimals, no limits).
TMySpinEdit *NewDeviceFloatSpinEdit(QWidget *parent, const QString &Name);

// The tank or silo shape page: shape (P40 digit 1), bottom "b" (digit 2), the
// five dimensions P41..P45 and a picture of the shape.
class TTankSiloAlakFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TTankSiloAlakFrame(QWidget *parent = nullptr);

    int32_t CalcSystemType() const { return FMertekEgysegRendszerTyp; }
    void SetCalcSystemType(int32_t Value);
    QString Mertekegyseg() const { return FMertekegysegStr; }
    void SetMertekegyseg(const QString &Value);
    int32_t TartalyAlak_ItemIndex() const;
    void SetTartalyAlak_ItemIndex(int32_t Value);
    int32_t TartalyAlak_b_ItemIndex() const;
    void SetTartalyAlak_b_ItemIndex(int32_t Value);
    // Dimension Index 0..4 is P41..P45.
    float TartalySiloMeret(int Index) const;
    void SetTartalySiloMeret(int Index, float Value);
    float TartalySiloMeret_P41() const { return TartalySiloMeret(0); }
    void SetTartalySiloMeret_P41(float Value) { SetTartalySiloMeret(0, Value); }
    float TartalySiloMeret_P42() const { return TartalySiloMeret(1); }
    void SetTartalySiloMeret_P42(float Value) { SetTartalySiloMeret(1, Value); }
    float TartalySiloMeret_P43() const { return TartalySiloMeret(2); }
    void SetTartalySiloMeret_P43(float Value) { SetTartalySiloMeret(2, Value); }
    float TartalySiloMeret_P44() const { return TartalySiloMeret(3); }
    void SetTartalySiloMeret_P44(float Value) { SetTartalySiloMeret(3, Value); }
    float TartalySiloMeret_P45() const { return TartalySiloMeret(4); }
    void SetTartalySiloMeret_P45(float Value) { SetTartalySiloMeret(4, Value); }
    void SetOnChangeParamValue(TChange_Event Value) { FOnChange = std::move(Value); }

    void DoChange(uint8_t pszam, uint16_t digit_num, float pvalue);

    TMyBaseComboBox *TartalyAlak_Combobox() const { return FShape; }
    TMyBaseComboBox *TartalyAlak_b_Combobox() const { return FBottom; }
    TMySpinEdit *DimensionSpinEdit(int Index) const { return FDims[size_t(Index)]; }
    QLabel *UnitLabel(int Index) const { return FUnits[size_t(Index)]; }
    QLabel *TartalyImage() const { return FImage; }

    // The user's choices.
    void TartalyAlak_ComboboxChange();
    void TartalyAlak_b_ComboboxChange();

protected:
    virtual void ApplyCalcSystemType(int32_t) {}
    // Writes the text into all five unit labels.
    virtual void ApplyMertekegyseg(const QString &Value);
    bool FEventChangeDisabled = false;

private:
    void ApplyShape(int32_t Shape);

    int32_t FMertekEgysegRendszerTyp = 0;
    QString FMertekegysegStr = QStringLiteral("m");
    TChange_Event FOnChange;
    // The controls below are owned (children).
    TMyBaseComboBox *FShape;
    TMyBaseComboBox *FBottom;
    QLabel *FImage;
    std::array<TMySpinEdit *, 5> FDims{};
    std::array<QLabel *, 5> FUnits{};
};

// The open-channel flow page: measuring method (P40 digit 11), P41, P42, P46
// and a picture of the flume or weir.
class TAramlasMeresFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TAramlasMeresFrame(QWidget *parent = nullptr);

    int32_t CalcSystemType() const { return FMertekEgysegRendszerTyp; }
    void SetCalcSystemType(int32_t Value);
    QString Mertekegyseg() const { return FMertekegysegStr; }
    void SetMertekegyseg(const QString &Value);
    int32_t AramlasMeresModszerei_ItemIndex() const;
    void SetAramlasMeresModszerei_ItemIndex(int32_t Value);
    float P41_Value() const;
    void SetP41_Value(float Value);
    float P42_Value() const;
    void SetP42_Value(float Value);
    float P46_Value() const;
    void SetP46_Value(float Value);
    void SetOnChangeParamValue(TChange_Event Value) { FOnChange = std::move(Value); }

    void DoChange(uint8_t pszam, uint16_t digit_num, float pvalue);

    TMyBaseComboBox *AramlasMeresModszerei_Combobox() const { return FMethod; }
    TMySpinEdit *P41_SpinEdit() const { return FP41; }
    TMySpinEdit *P42_SpinEdit() const { return FP42; }
    TMySpinEdit *P46_SpinEdit() const { return FP46; }
    QLabel *PharshallCsatornaKepekImage() const { return FImage; }
    QLabel *MertekegysegLabel00() const { return FUnitLabel; }

    void AramlasMeresModszerei_ComboboxChange();

    // The method's picture resource (empty for the general formula and beyond).
    static QString MethodPictureName(int32_t Method);

protected:
    virtual void ApplyCalcSystemType(int32_t) {}
    bool FEventChangeDisabled = false;

private:
    void ApplyMethod(int32_t Method);
    void SetSpin(TMySpinEdit *Spin, float Value);

    int32_t FMertekEgysegRendszerTyp = 0;
    QString FMertekegysegStr = QStringLiteral("m");
    TChange_Event FOnChange;
    // The controls below are owned (children).
    TMyBaseComboBox *FMethod;
    QLabel *FImage;
    TMySpinEdit *FP41;
    TMySpinEdit *FP42;
    TMySpinEdit *FP46;
    QLabel *FUnitLabel;
};
