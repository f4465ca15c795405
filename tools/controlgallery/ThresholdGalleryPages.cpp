/*
 * Builds gallery pages for threshold tables, echo parameters, the threshold item editor, a
 * measurement window and a device status window, with fixed sample data in place of a device.
 * GalleryThresholdSets() and GalleryInfoStorage() make the data objects and parent them to the
 * page or form that shows them, so both are deleted together. Two small subclasses fill in what
 * the generic measurement and status windows leave to a device family. The code is compiled only
 * when GALLERY_HAS_ECHO_UI is defined.
 */
#ifdef GALLERY_HAS_ECHO_UI

#include "EchoInfoParamListView.h"
#include "EchoInfoStorageHolder.h"
#include "GalleryPages.h"
#include "GenDeviceStatusANDErrorForm.h"
#include "GenericMeasWForm.h"
#include "HARTGeneric.h"
#include "MySpinEdit.h"
#include "ThresholdSettings.h"
#include "ThresholdSettingsItemEditForm.h"
#include "ThresholdSettingsItemEditFrame.h"
#include "ThresholdSettingsListView.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// A main threshold (start, mid, end) and a mask of two items, owned by parent.
void GalleryThresholdSets(QObject *parent, TThresholdSettings *&main, TThresholdSettings *&mask)
{
    // Both pointers are results: what the caller passed in is overwritten, and the new objects
    // belong to parent.
    main = new TThresholdSettings(parent);
    mask = new TThresholdSettings(parent);
    const struct { int Id; const char *Name; uint16_t Adc, Coarse, Width; double Dist; bool Valid; } points[] = {
        {1, "Start point", 2400, 12, 0, 0.35, true}, {2, "Mid point", 900, 160, 0, 4.8, true},
        {3, "End point", 420, 540, 0, 16.2, false}};
    // The End point is the one entered as not valid, so the main table shows both kinds.
    for (const auto &p : points) {
        TThresholdSettingsItem *item =
            main->ThresholdSettingsItems()->AddNewItem(p.Id, true, QString::fromLatin1(p.Name), 1);
        item->SetADCValue(p.Adc);
        item->SetDistCoarse(p.Coarse);
        item->SetDistValue(p.Dist);
        item->SetValueOkValid(p.Valid);
    }
    const struct { int Id; const char *Name; uint16_t Adc, Coarse, Width; double Dist; bool Valid; } masks[] = {
        {1, "Mask 1", 1800, 75, 20, 2.25, true}, {2, "Mask 2", 1500, 310, 35, 9.3, true}};
    for (const auto &p : masks) {
        // The second argument is true for Mask 1 and false for Mask 2, so the two rows differ in
        // it.
        TThresholdSettingsItem *item =
            mask->ThresholdSettingsItems()->AddNewItem(p.Id, p.Id == 1, QString::fromLatin1(p.Name), 2);
        item->SetADCValue(p.Adc);
        item->SetDistCoarse(p.Coarse);
        item->SetWidthCoarse(p.Width);
        item->SetDistValue(p.Dist);
        item->SetDistWidthValue(0.6);
    }
    // GetItem() takes a position from 0, not the Id from 1: the Mid point becomes modified and the
    // Start point downloaded. The marks come after the value setters in the loop, so those cannot
    // change them afterwards.
    main->ThresholdSettingsItems()->GetItem(1)->SetModified(true);
    main->ThresholdSettingsItems()->GetItem(0)->SetDownloadedOk(true);
    main->SetValid(true);
    mask->SetValid(true);
}

// A view in edit mode whose "Edit item" opens the item edit form.
TThresholdSettingsListView *GalleryThresholdView(QWidget *parent, TThresholdSettings *holder)
{
    auto *view = new TThresholdSettingsListView(parent);
    view->SetCheckboxes(true);
    view->SetThresholdSettingsHolder(holder);
    view->SetEditModeOn(true);
    // The result goes back through the Ok reference, so it must be set before the handler returns.
    // Capturing the raw view pointer works because the view itself holds the handler.
    view->OnUserEditItem = [view](QObject *, TThresholdSettingsItem *Item, bool &Ok, const TShowColumnsSettings &) {
        Ok = TThresholdSettingsItemEditForm::EditItem(view, Item, false);
    };
    return view;
}

QWidget *GalleryThresholdViews()
{
    auto *page = new QWidget;
    TThresholdSettings *main = nullptr;
    TThresholdSettings *mask = nullptr;
    GalleryThresholdSets(page, main, mask);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Main threshold"), page));
    layout->addWidget(GalleryThresholdView(page, main));
    layout->addWidget(new QLabel(QStringLiteral("Threshold mask"), page));
    TThresholdSettingsListView *maskView = GalleryThresholdView(page, mask);
    // The main view above keeps its default columns; the mask view also needs the width columns,
    // since its items have a width.
    maskView->SetShowColumnsSettings({SColSet_ADCValue, SColSet_DistCoarseValue, SColSet_WidthCoarse,
                                      SColSet_Distance, SColSet_DistanceWidth});
    layout->addWidget(maskView);
    page->resize(760, 420);
    return page;
}

// An echo storage with P35 and its two auxiliary values, owned by parent.
TEchoInfoStorageHolder *GalleryInfoStorage(QObject *parent)
{
    auto *storage = new TEchoInfoStorageHolder(parent);
    TEchoMapInfoParamItems *params = storage->EchoInfoParameters();
    const double values[] = {12.0, 0.35, 0.3, 0.5, 11.5, 25, 3, 4.2, 0.8, 55, 18.5, 0.3, 343.2};
    // The storage already has its standard parameters, and the loop stops at the shorter of that
    // list and the 13 values. Position 9, with the value 55, is marked not valid to show that
    // state.
    for (int i = 0; i < params->Count() && i < 13; ++i) {
        params->GetItem(i)->SetValue(values[i]);
        params->GetItem(i)->SetValueValid(i != 9);
    }
    // AddNew() returns the new item, so the value is set in the same statement. The three values
    // agree with each other: an offset of 3 times a step of 2.5 gives 7.5, so change them
    // together.
    params->AddNew(35, pdst_NotSegmented, true, nullptr, QStringLiteral("Interface offset"), 1, 0xC0FF)->SetValue(3);
    params->AddNew(4000, pdst_NotSegmented, true, nullptr, QStringLiteral("Interface offset (dB)"), 1, 0xC0FF)
        ->SetValue(7.5);
    params->AddNew(4001, pdst_NotSegmented, true, nullptr, QStringLiteral("Interface step"), 1, 0xC0FF)->SetValue(2.5);
    return storage;
}

QWidget *GalleryInfoParamView()
{
    auto *page = new QWidget;
    TEchoInfoStorageHolder *storage = GalleryInfoStorage(page);
    auto *view = new TEchoInfoParamListView(page);
    view->SetEchoInfoParamHolder(storage->EchoMapParamInfos());
    // The name column as the offline viewer sets it, wide enough for the longest names.
    view->AddOrUpdateColumn(eiplv::Name, QStringLiteral("Name"), true, false, -1, false, eiplv::ColumnMinWidth, 215);
    (new QVBoxLayout(page))->addWidget(view);
    page->resize(420, 420);
    return page;
}

// The frame as a device echo window hosts it, with captions on its buttons.
QWidget *GalleryThresholdFrame(bool selected)
{
    auto *page = new QWidget;
    TThresholdSettings *main = nullptr;
    TThresholdSettings *mask = nullptr;
    GalleryThresholdSets(page, main, mask);
    auto *frame = new TThresholdSettingsItemEditFrame(page);
    // The frame must exist before this table, which copies its button pointers. Two sets of read,
    // reset and add buttons get the same captions.
    const struct { QPushButton *Button; const char *Text; } buttons[] = {
        {frame->ReadThSettingFromDevGomb2, "Read"}, {frame->AddNewThMPointGomb2, "Add mask point"},
        {frame->ResetThresholdGomb2, "Reset"}, {frame->MainTHOffsetValueApplyGomb, "Apply"},
        {frame->ApplyAndSendToGomb, "Apply and send"}, {frame->ReadThSettingFromDevGomb, "Read"},
        {frame->ResetThresholdGomb, "Reset"}, {frame->AddNewThMPointGomb, "Add mask point"}};
    for (const auto &b : buttons)
        b.Button->setText(QString::fromLatin1(b.Text));
    frame->SetEchoInfoStorageHolder(GalleryInfoStorage(page));
    frame->IntfMainTHOffsetValueSPE->show();
    frame->SetMainThresholdOffsetEditEnabled(true);
    // Without a selection the frame is left with no threshold item, which is the state of the
    // second page. With one, it edits Mask 1 with its fields open.
    if (selected) {
        frame->SetEditAllFieldsEnabled(true);
        frame->SetThresholdSettingsItem(mask->ThresholdSettingsItems()->GetItem(0));
    }
    (new QVBoxLayout(page))->addWidget(frame);
    page->resize(520, 380);
    return page;
}

// The form is the page itself and also the parent of the sample sets. It is filled directly and
// not through EditItem(), so it can be returned to the gallery. Position 1 is Mask 2.
QWidget *GalleryThresholdForm()
{
    auto *form = new TThresholdSettingsItemEditForm;
    TThresholdSettings *main = nullptr;
    TThresholdSettings *mask = nullptr;
    GalleryThresholdSets(form, main, mask);
    form->SetEditAllFieldsEnabled(true);
    form->SetThresholdSettingsItem(mask->ThresholdSettingsItems()->GetItem(1));
    return form;
}

// A family measurement window with two value rows.
class TGalleryMeasWForm : public TGenericMeasWFormGenGraphic
{
public:
    using TGenericMeasWFormGenGraphic::TGenericMeasWFormGenGraphic;
    // The base call comes first, because the rows are added to the layout that
    // MeasurementsLayout() returns.
    void AfterConstruction() override
    {
        TGenericMeasWFormGenGraphic::AfterConstruction();
        auto *values = new QFormLayout;
        values->addRow(QStringLiteral("Distance:"), new QLabel(QStringLiteral("3.215 m")));
        values->addRow(QStringLiteral("Current:"), new QLabel(QStringLiteral("12.340 mA")));
        MeasurementsLayout()->addLayout(values);
    }
    // Empty because the rows hold fixed text that no reading may replace.
    void UpdateMeasValueInWindow() override {}
};

QWidget *GalleryMeasWindow(bool error)
{
    // The form's constructor takes the engine, so the engine is made first without a parent and
    // handed to the form afterwards, which then deletes it.
    THART_Generic *engine = NewObject<THART_Generic>();
    engine->SetDeviceIDData(TDevice{true, 0, 0x123456, 0x97, 0x970D, 2, 5});
    engine->SetTag(QStringLiteral("LT-101"));
    engine->SetDescriptor(QStringLiteral("TANK 3"));
    auto *form = new TGalleryMeasWForm(engine, 0, 0, 0, 0, 360, 300);
    engine->setParent(form);
    // Called by hand after new, as a virtual call from a base constructor would not reach the
    // override that adds the rows.
    form->AfterConstruction();
    form->SetDeviceInfoBoxOn(true);
    form->RefreshPollingState(3);
    // One flag drives both the relay box and the error display, so the plain page has neither and
    // the error page has both.
    form->SetRelayBoxOn(error);
    form->RelayStateLabel->setText(QStringLiteral("Energised"));
    form->SetDeviceErrorModeAndRefresh(error, error ? QStringLiteral("Echo lost") : QString());
    return form;
}

// A family status window: the two words and a Refresh button.
class TGalleryStatusForm : public TGenDeviceStatusANDErrorForm
{
public:
    using TGenDeviceStatusANDErrorForm::TGenDeviceStatusANDErrorForm;
    void InitWindow() override
    {
        FWords = new QLabel(this);
        FRefresh = new QPushButton(tr("Refresh"), this);
        connect(FRefresh, &QPushButton::clicked, this, [this] { DoRefresh(); });
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(FWords);
        layout->addWidget(FRefresh);
        setMinimumWidth(280);
        // Shows the words already stored in the form, since an earlier call to
        // ShowDeviceStatusAndErrors() had no label to write to.
        ShowDeviceStatusAndErrors(DeviceStatusAndErrors());
    }
    // The null test lets a call that comes before InitWindow() pass without effect. Each word is
    // printed in hexadecimal, padded with zeros to four digits: 0x0030 becomes 0030. A longer
    // value would not be cut.
    void ShowDeviceStatusAndErrors(const THART_ERRSTAT &aWord) override
    {
        if (FWords)
            FWords->setText(QStringLiteral("Error word: %1\nStatus word: %2")
                                .arg(aWord.error, 4, 16, QLatin1Char('0'))
                                .arg(aWord.status, 4, 16, QLatin1Char('0')));
    }
    void RefreshEnabledChanged(bool aEnabled) override
    {
        // The button is null until InitWindow() has run, so an earlier change of state is not
        // applied to it.
        if (FRefresh)
            FRefresh->setEnabled(aEnabled);
    }

private:
    QLabel *FWords = nullptr;
    QPushButton *FRefresh = nullptr;
};

QWidget *GalleryStatusWindow()
{
    // A form without a parent, which the caller owns. The words are set after AfterConstruction(),
    // so they arrive as an update.
    auto *form = new TGalleryStatusForm(nullptr, 2, 5);
    form->AfterConstruction();
    form->SetDeviceStatusAndErrors(THART_ERRSTAT{0x0001, 0x0030});
    return form;
}

const bool ThresholdGalleryRegistered = AddGalleryPages({
    {QStringLiteral("threshold-settings-list-views"), [] { return GalleryThresholdViews(); }},
    {QStringLiteral("echo-info-param-list-view"), [] { return GalleryInfoParamView(); }},
    {QStringLiteral("threshold-item-edit-frame"), [] { return GalleryThresholdFrame(true); }},
    {QStringLiteral("threshold-item-edit-frame-not-selected"), [] { return GalleryThresholdFrame(false); }},
    {QStringLiteral("threshold-item-edit-form"), [] { return GalleryThresholdForm(); }},
    {QStringLiteral("generic-meas-window"), [] { return GalleryMeasWindow(false); }},
    {QStringLiteral("generic-meas-window-error"), [] { return GalleryMeasWindow(true); }},
    {QStringLiteral("device-status-window"), [] { return GalleryStatusWindow(); }},
});

} // namespace

#endif
