#include "GalleryPages.h"

#include "BatchErrorQuestion.h"
#include "DeviceStatusBar.h"
#include "EditParameterForms.h"
#include "ParameterEditForms.h"
#include "ParameterHolder.h"
#include "ParameterList_frame.h"
#include "Parameters_frame.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

struct TGalleryParamRow
{
    int Number;
    const char *Name;
    TParamItemBesorolasType Group;
    TParamValueType Type;
    float Value;
    const char *Unit;
    int StatusIndex;
    const char *Status;
};

TParameterHolder *GalleryParamHolder(QObject *owner)
{
    static const TGalleryParamRow rows[] = {
        {1, "Measurement mode", pt_Normal, t_pvalue_integer, 1, "", 0, "Ok"},
        {2, "Empty tank distance", pt_Normal, t_pvalue_single, 12.5f, "m", 9, "Ok - saved"},
        {3, "Full tank distance", pt_Normal, t_pvalue_single, 0.35f, "m", 3, ""},
        {4, "Damping", pt_Normal, t_pvalue_single, 10, "s", -1, "Timeout"},
        {10, "Software version", pt_Info, t_pvalue_integer, 312, "", 7, ""},
        {11, "Serial number", pt_Info, t_pvalue_integer, 4711, "", 1, ""},
        {20, "Zero offset", pt_Calibrate, t_pvalue_single, 0.012f, "m", -1, ""},
        {30, "Service counter", pt_Service, t_pvalue_integer, 17, "", 8, "Validated"},
    };
    auto *holder = new TParameterHolder(owner);
    TParameterItems *items = holder->Parameters();
    items->BeginUpdate();
    for (const TGalleryParamRow &r : rows) {
        TParameterItem *item = items->AddUsed();
        item->SetParameterNumberID(r.Number);
        item->SetNumStr(QStringLiteral("P%1").arg(r.Number, 2, 10, QLatin1Char('0')));
        item->SetName(QString::fromLatin1(r.Name));
        item->SetParamGroup(r.Group);
        item->SetValueType(r.Type);
        item->SetValueDecimalNum(3);
        item->SetValue(r.Value);
        item->ValueChangeOK();
        item->SetValueUnitDim(QString::fromLatin1(r.Unit));
        item->SetStatus(QString::fromLatin1(r.Status));
        item->SetStatusIndex(r.StatusIndex);
        if (r.Group == pt_Info)
            item->SetSecurityLevel(0x01 | 0x80);
    }
    items->Items(3)->SetValue(8); // edited, not yet sent: "*"
    items->Items(0)->SetChecked(true);
    items->EndUpdate();
    return holder;
}

QWidget *CreateParameterListFramePage()
{
    auto *page = new QWidget;
    auto *frame = new TParameterList_Frame(page);
    frame->SetShowStatesImages(true);
    frame->SetUserSecurityLevel(UserSecurityLevel_Service);
    frame->SetParameterHolder(GalleryParamHolder(page));
    auto *status = new TDeviceStatusBar(page);
    status->SetPanelText(TDeviceStatusBar::ConnectionPanel, QStringLiteral("Connected"));
    status->SetPanelText(TDeviceStatusBar::PortPanel, QStringLiteral("COM1 Opened."));
    status->SetPanelText(TDeviceStatusBar::ExchangePanel, QStringLiteral("RX"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(frame);
    layout->addWidget(status);
    page->resize(760, 460);
    return page;
}

QWidget *CreateParametersFramePage()
{
    auto *page = new QWidget;
    auto *frame = new TParameters_Frame(page);
    frame->SetUserSecurityLevel(UserSecurityLevel_Service);
    frame->SetParameterHolder(GalleryParamHolder(page));
    frame->UpdateAllParameterItemFromParametersHolderAtUsedState();
    (new QVBoxLayout(page))->addWidget(frame);
    page->resize(760, 460);
    return page;
}

QWidget *CreateParameterDialogsPage()
{
    auto *page = new QWidget;
    auto *holder = GalleryParamHolder(page);
    auto *edit = new TEditParameterForm(page);
    edit->SetParameterItem(holder->Parameters()->Items(1));
    auto *flatEdit = new TParameterEditForm(page);
    flatEdit->SetParameterName(QStringLiteral("P01 Measurement mode"));
    flatEdit->SetParameterIsIntNum(true);
    flatEdit->SetParameterValue(1);
    auto *ask = new TUserFigyKritikusParamChangeForm(page);
    auto *layout = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    for (QDialog *d : {static_cast<QDialog *>(edit), static_cast<QDialog *>(flatEdit)}) {
        d->setWindowFlags(Qt::Widget);
        left->addWidget(d);
    }
    left->addStretch();
    ask->setWindowFlags(Qt::Widget);
    layout->addLayout(left);
    layout->addWidget(ask, 0, Qt::AlignTop);
    page->resize(820, 320);
    return page;
}

} // namespace

static const bool ParamFramesPagesRegistered = AddGalleryPages({
    {QStringLiteral("parameter-list-frame"), [] { return CreateParameterListFramePage(); }},
    {QStringLiteral("parameters-frame"), [] { return CreateParametersFramePage(); }},
    {QStringLiteral("parameter-dialogs"), [] { return CreateParameterDialogsPage(); }},
});
