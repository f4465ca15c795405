#pragma once

#include "DevHartOstMember.h"
#include "DevIdentFrames.h"
#include "DevWindowRegistration.h"
#include "HARTOstGenericPrgWForm.h"
#include "ParameterHolder.h"

#include <QTreeWidget>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <utility>

// Puts a member's three windows into the window factory under its names
// (TDev_HartOstMember).
template <class TPrgForm, class TMeasForm, class TStatusForm> void RegisterOstMemberWindows(const QString &aMember)
{
    devwindows::RegisterProgWindow<TPrgForm>(TDev_HartOstMember::ProgWindowName(aMember));
    devwindows::RegisterMeasWindow<TMeasForm>(TDev_HartOstMember::MeasWindowName(aMember));
    devwindows::RegisterStatusWindow<TStatusForm>(TDev_HartOstMember::StatusWindowName(aMember));
}

// A member's name as a template argument ("KL800").
template <std::size_t N> struct TOstMemberName
{
    char Text[N];
    constexpr TOstMemberName(const char (&aText)[N]) { std::copy_n(aText, N, Text); }
    QString ToString() const { return QString::fromLatin1(Text, qsizetype(N - 1)); }
};

// A member's programming window on its family's window: the family window made with the
// member's description from the family's table (MemberOf(Name)), or with a variant's
// description for a window derived for a variant of the member. The member's class
// gives its class name (Q_OBJECT) and takes these constructors.
template <class TFamilyPrgWForm, auto MemberOf, TOstMemberName Name> class TOstMemberPrgWForm : public TFamilyPrgWForm
{
protected:
    friend class THARTGenericPrgWForm; // Create runs the two construction phases
    TOstMemberPrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder)
        : TFamilyPrgWForm(AOwner, aParameterHolder, *MemberOf(Name.ToString()))
    {
    }
    template <class TDescription>
    TOstMemberPrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder, const TDescription &aVariant)
        : TFamilyPrgWForm(AOwner, aParameterHolder, aVariant)
    {
    }
};

// The end of a member's programming window set-up: status and settings read at show,
// the root tab, profile mode in the basic arrangement at the first page, the
// download-settings button; binding the tables filled the lists, so nothing is waiting
// to be sent.
inline void FinishOstMemberPrgWFormInit(THARTOstGenericPrgWForm *aForm)
{
    aForm->SetDownloadSettingATFormShow(THARTOstGenericPrgWForm::DwnlSet(t_dwnl_status) |
                                        THARTOstGenericPrgWForm::DwnlSet(t_dwnl_pr_settings));
    aForm->FinishProfileWindowSetup({.TreeItem = 1, .ValuesTakenAsRead = true});
}

// The device page of a member's programming window: its tab caption, the device and
// maker names in its info box, and the page tree wide enough for the members' long
// page captions.
inline void SetOstMemberDevicePage(THARTOstGenericPrgWForm *aForm, const QString &aTabCaption,
                                   const QString &aDeviceName)
{
    aForm->Page(THARTOstGenericPrgWForm::pg_Device)->setWindowTitle(aTabCaption);
    aForm->PageTree()->setMinimumWidth(250);
    aForm->DeviceInfoBox()->SetDeviceName(aDeviceName);
    aForm->DeviceInfoBox()->SetDeviceFactoryName(QStringLiteral("Ostrand"));
}

// The 16 names of a status window's word: "-" but for the named bits.
inline QStringList OstBitNames(std::initializer_list<std::pair<int, const char *>> aNamed)
{
    QStringList names(16, QStringLiteral("-"));
    for (const auto &[bit, name] : aNamed)
        names[bit] = QString::fromUtf8(name);
    return names;
}
