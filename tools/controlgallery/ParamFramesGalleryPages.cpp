/*
 * Presents the parameter lists, the edit dialogs and the parameter file windows in five pages.
 * GalleryParamHolder supplies a common set of eight parameters for all but the file viewer. The
 * editor and the viewer also load a file that GalleryParameterFile writes beforehand, while a
 * scripted service answers the message that would otherwise wait for a user. Widgets that are
 * normally windows get the Qt::Widget flag so that they can be laid out inside a page.
 */
#include "GalleryPages.h"

#include "BatchErrorQuestion.h"
#include "DevHartGeneric.h"
#include "DevIdentDataHolder.h"
#include "DeviceParameterEditorAndViewerForms.h"
#include "DeviceStatusBar.h"
#include "EditParameterForms.h"
#include "ParameterEditForms.h"
#include "ParameterHolder.h"
#include "ParameterList_frame.h"
#include "Parameters_frame.h"
#include "ScriptedDialogService.h"

#include <QDir>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// One row of the sample table. Value is a float for integer parameters as well, and Type tells the
// item how to treat it.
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

// The returned holder belongs to owner, so every page gets its own copy and may change it freely.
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
        // Pads the number to two digits: 1 becomes "P01" and 20 stays "P20".
        item->SetNumStr(QStringLiteral("P%1").arg(r.Number, 2, 10, QLatin1Char('0')));
        item->SetName(QString::fromLatin1(r.Name));
        item->SetParamGroup(r.Group);
        item->SetValueType(r.Type);
        item->SetValueDecimalNum(3);
        item->SetValue(r.Value);
        // Accepts the value just set, so the item does not count as edited. The order matters,
        // because a value set after this call is a new change, as the one for Damping below.
        item->ValueChangeOK();
        item->SetValueUnitDim(QString::fromLatin1(r.Unit));
        item->SetStatus(QString::fromLatin1(r.Status));
        item->SetStatusIndex(r.StatusIndex);
        if (r.Group == pt_Info)
            item->SetSecurityLevel(0x01 | 0x80);
    }
    // Damping goes from 10 to 8 with no ValueChangeOK after it, which is what leaves the item in
    // the edited state.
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
    // The service level is set before the holder arrives, so the frame already knows it when it
    // first gets the parameters.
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
    // Needs the holder from the line above, since it fills the frame from the parameters stored
    // there.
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
    // Index 1 is "Empty tank distance", a decimal value with a unit; the other edit form gets a
    // whole number without an item behind it.
    edit->SetParameterItem(holder->Parameters()->Items(1));
    auto *flatEdit = new TParameterEditForm(page);
    flatEdit->SetParameterName(QStringLiteral("P01 Measurement mode"));
    flatEdit->SetParameterIsIntNum(true);
    flatEdit->SetParameterValue(1);
    auto *ask = new TUserFigyKritikusParamChangeForm(page);
    auto *layout = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    // The casts give both entries the same type, which the braced list needs for its element type
    // to be deduced.
    for (QDialog *d : {static_cast<QDialog *>(edit), static_cast<QDialog *>(flatEdit)}) {
        // A QDialog is a window even when it has a parent. This flag turns it into an ordinary
        // child that the layout can place.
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

// A parameter file of a device type with the values given, in the temporary folder.
QString GalleryParameterFile(const QString &name, uint16_t type, const std::vector<std::pair<int, float>> &values)
{
    TParameterHolder holder;
    for (const auto &[number, value] : values) {
        TParameterItem *item = holder.Parameters()->AddUsed();
        item->SetParameterNumberID(number);
        item->SetParamGroup(pt_Normal);
        item->SetValueType(t_pvalue_single);
        item->SetValue(value);
        item->SetChecked(true);
    }
    TDeviceIdentData info;
    info.SetFactoryID(151);
    info.SetTypeID(type);
    // Holds pointers to the holder and the identity data, so it is declared after them and
    // destroyed before them.
    TParameterSaveAndLoader saver;
    saver.SetSaveLoadParameterHolder(&holder);
    saver.SetDeviceInfo(&info);
    const QString file = QDir::temp().filePath(name);
    saver.SaveToFile(file, true);
    return file;
}

// The editor of a maker device, after loading a file with one value above its limit.
QWidget *CreateDeviceParameterEditorPage()
{
    auto *page = new QWidget;
    auto *device = NewObject<TDev_HartOstGeneric>(page, -1, -1);
    TDevice ident;
    // Maker 151 and type 10 are the same numbers that GalleryParameterFile writes for this page,
    // so file and device match.
    ident.DevFactID = 151;
    ident.DevTypeID = 10;
    device->DeviceHARTEngine()->SetDeviceIDData(ident);
    TParameterHolder *gallery = GalleryParamHolder(page);
    TParameterItems *items = device->DeviceParameterHolder()->Parameters();
    for (int32_t i = 0; i < gallery->Parameters()->Count(); ++i) {
        TParameterItem *item = items->AddUsed();
        // The copy comes first, so that the check mark and limits set below are not overwritten by
        // the gallery item's own.
        gallery->Parameters()->Items(i)->AssignTo(item);
        item->SetChecked(false);
        item->SetMinValue(0);
        item->SetMinValueCheck(true);
        // With this limit the file's value 250 for parameter 3 is too high, while 11.5 and 12 for
        // parameters 2 and 4 fit.
        item->SetMaxValue(100);
        item->SetMaxValueCheck(true);
    }
    auto *editor = NewObject<TDeviceParameterEditorForm>(page, device, page);
    editor->setWindowFlags(Qt::Widget);
    editor->SetShowFormATFoundError(false); // the page shows it instead of a modal show
    {
        // Lives only in this block, so the scripted answer covers the loading and nothing after
        // it. The expected answer has to be given before LoadFromFile asks.
        TScriptedDialogService answers;
        answers.ExpectMessageDlg(mrOk);
        editor->LoadFromFile(true, GalleryParameterFile(QStringLiteral("gallery-editor.par"), 10,
                                                        {{2, 11.5f}, {3, 250}, {4, 12}}));
    }
    (new QVBoxLayout(page))->addWidget(editor);
    page->resize(940, 600);
    return page;
}

// The viewer after loading a file of a type it lists.
QWidget *CreateParameterFileViewerPage()
{
    auto *page = new QWidget;
    auto *viewer = NewObject<TDeviceParameterEditorViewerForm>(page);
    viewer->setWindowFlags(Qt::Widget);
    {
        TScriptedDialogService answers;
        answers.ExpectMessageDlg(mrOk);
        // The viewer has no device, so the type number 1 in the file is what it has to recognise.
        // The values need no limits here.
        viewer->LoadFromFile(false, GalleryParameterFile(QStringLiteral("gallery-viewer.par"), 1,
                                                         {{1, 2}, {2, 11.5f}, {3, 0.4f}}));
    }
    (new QVBoxLayout(page))->addWidget(viewer);
    page->resize(940, 600);
    return page;
}

} // namespace

// The lambdas only forward to the page functions; the initialiser runs at program start and
// creates no widget.
static const bool ParamFramesPagesRegistered = AddGalleryPages({
    {QStringLiteral("parameter-list-frame"), [] { return CreateParameterListFramePage(); }},
    {QStringLiteral("parameters-frame"), [] { return CreateParametersFramePage(); }},
    {QStringLiteral("parameter-dialogs"), [] { return CreateParameterDialogsPage(); }},
    {QStringLiteral("device-parameter-editor"), [] { return CreateDeviceParameterEditorPage(); }},
    {QStringLiteral("parameter-file-viewer"), [] { return CreateParameterFileViewerPage(); }},
});
