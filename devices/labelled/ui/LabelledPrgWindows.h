#pragma once

#include "HARTOstHR200PrgWForm.h"
#include "HARTOstKx800PrgWForms.h"
#include "HARTOstNLxxxPrgWForms.h"
#include "HARTOstNOU700Windows.h"
#include "HARTOstT600PrgWForm.h"

// What a partner's window shows in place of the maker's names.
struct TPartnerWindowTexts
{
    QString Caption;     // "Brannick - HBN"
    QString DeviceName;  // "HBN"
    QString FactoryName; // "Brannick"
    QString Picture;     // the device picture's resource name
    // "Device (<device name>)", the device-info page's caption.
    QString DeviceTabCaption() const { return QStringLiteral("Device (%1)").arg(DeviceName); }
};

// The caption, device-info page caption, device and factory names of a window.
void ApplyPartnerWindowTexts(THARTOstGenericPrgWForm &aWindow, const TPartnerWindowTexts &aTexts);

// A partner's programming window: its base window, whose texts become the partner's
// once the base has made its pages. Made by THARTGenericPrgWForm::Create.
template <class TBase> class TPartnerPrgWForm : public TBase
{
public:
    virtual const TPartnerWindowTexts &PartnerTexts() const = 0;

protected:
    using TBase::TBase;
    void Init() override
    {
        TBase::Init();
        ApplyPartnerWindowTexts(*this, PartnerTexts());
    }
};

// The partner windows by class name, with their texts.
struct TPartnerWindow
{
    QString ClassName;
    TPartnerWindowTexts Texts;
};
const std::vector<TPartnerWindow> &PartnerWindows();
// The texts of a partner window's class; null for another class.
const TPartnerWindowTexts *PartnerWindowTexts(const QString &aClassName);

// The KR800's description with a partner's texts and its "liter" unit spellings.
const TKx800MemberDescription &PartnerKR800Description(const QString &aClassName);

class THARTOstT600BrannickPrgWForm : public TPartnerPrgWForm<THARTOstT600PrgWForm>
{
    Q_OBJECT
public:
    const TPartnerWindowTexts &PartnerTexts() const override { return *PartnerWindowTexts(QStringLiteral("THARTOstT600BrannickPrgWForm")); }

protected:
    friend class THARTGenericPrgWForm;
    using TPartnerPrgWForm::TPartnerPrgWForm;
};

class THARTOstKV800BrannickPrgWForm : public TPartnerPrgWForm<THARTOstKV800PrgWForm>
{
    Q_OBJECT
public:
    const TPartnerWindowTexts &PartnerTexts() const override { return *PartnerWindowTexts(QStringLiteral("THARTOstKV800BrannickPrgWForm")); }

protected:
    friend class THARTGenericPrgWForm;
    using TPartnerPrgWForm::TPartnerPrgWForm;
};

class THARTOstKR800BrannickPrgWForm : public TPartnerPrgWForm<THARTOstKR800PrgWForm>
{
    Q_OBJECT
public:
    const TPartnerWindowTexts &PartnerTexts() const override { return *PartnerWindowTexts(QStringLiteral("THARTOstKR800BrannickPrgWForm")); }

protected:
    friend class THARTGenericPrgWForm;
    THARTOstKR800BrannickPrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder)
        : TPartnerPrgWForm(AOwner, aParameterHolder, PartnerKR800Description(QStringLiteral("THARTOstKR800BrannickPrgWForm")))
    {
    }
};

class THARTOstHR200BrannickPrgWForm : public TPartnerPrgWForm<THARTOstHR200PrgWForm>
{
    Q_OBJECT
public:
    const TPartnerWindowTexts &PartnerTexts() const override { return *PartnerWindowTexts(QStringLiteral("THARTOstHR200BrannickPrgWForm")); }

protected:
    friend class THARTGenericPrgWForm;
    using TPartnerPrgWForm::TPartnerPrgWForm;
};

class THARTOstNL700BrannickPrgWForm : public TPartnerPrgWForm<THARTOstNL700PrgWForm>
{
    Q_OBJECT
public:
    const TPartnerWindowTexts &PartnerTexts() const override { return *PartnerWindowTexts(QStringLiteral("THARTOstNL700BrannickPrgWForm")); }

protected:
    friend class THARTGenericPrgWForm;
    using TPartnerPrgWForm::TPartnerPrgWForm;
};

class THARTOstNOU700BrannickPrgWForm : public TPartnerPrgWForm<THARTOstNOU700PrgWForm>
{
    Q_OBJECT
public:
    const TPartnerWindowTexts &PartnerTexts() const override { return *PartnerWindowTexts(QStringLiteral("THARTOstNOU700BrannickPrgWForm")); }

protected:
    friend class THARTGenericPrgWForm;
    using TPartnerPrgWForm::TPartnerPrgWForm;
};

class THARTOstKV800CarrowFennPrgWForm : public TPartnerPrgWForm<THARTOstKV800PrgWForm>
{
    Q_OBJECT
public:
    const TPartnerWindowTexts &PartnerTexts() const override { return *PartnerWindowTexts(QStringLiteral("THARTOstKV800CarrowFennPrgWForm")); }

protected:
    friend class THARTGenericPrgWForm;
    using TPartnerPrgWForm::TPartnerPrgWForm;
};

class THARTOstKR800CarrowFennPrgWForm : public TPartnerPrgWForm<THARTOstKR800PrgWForm>
{
    Q_OBJECT
public:
    const TPartnerWindowTexts &PartnerTexts() const override { return *PartnerWindowTexts(QStringLiteral("THARTOstKR800CarrowFennPrgWForm")); }

protected:
    friend class THARTGenericPrgWForm;
    THARTOstKR800CarrowFennPrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder)
        : TPartnerPrgWForm(AOwner, aParameterHolder, PartnerKR800Description(QStringLiteral("THARTOstKR800CarrowFennPrgWForm")))
    {
    }
};
