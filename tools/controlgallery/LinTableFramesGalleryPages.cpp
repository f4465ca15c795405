/*
 * Shows linearisation tables in three gallery pages: a plain table frame, a frame with an on/off
 * switch, and an editor for one value pair. Each page function creates its widget, fills a holder
 * with the same ten rows through GalleryLinRows and then hands the holder or one of its rows to
 * the widget. The on/off page also needs a parameter holder, because its check boxes work on
 * parameter 110 and not on the table itself. The registration at the end adds the three functions
 * to the gallery under their page names.
 */
#include "GalleryPages.h"

#include "HARTValueConverter.h"
#include "MyBaseControlForDTM.h"
#include "MyPHCheckBox.h"
#include "ParameterHolderV3.h"
#include "TypedParamItems.h"
#include "VMTOnOffFramesV3.h"
#include "ValueNameLists.h"

namespace {

constexpr uint16_t GalleryLinOpenSecurity = 0xC000;

// Ten rows (device and user pair) in every state, one with a status text.
void GalleryLinRows(TVMTableItems_V3 *t)
{
    // Codes 45 and 41 are also the values GalleryLinParams selects in its unit lists, so the table
    // and the parameters agree on metres and litres.
    t->SetInputAndOutputValueUnit(QStringLiteral("m"), 45, QStringLiteral("l"), 41);
    t->SetUserInputAndOutputValueUnit(QStringLiteral("m"), 45, QStringLiteral("l"), 41);
    for (int i = 0; i < 10; ++i) {
        // The third number mirrors the first about 10, while both pairs share the output. Row 3,
        // for example, gets 0.5 + 3 * 0.95 = 3.35 with 750, and 10 - 3.35 = 6.65 with 750.
        TVMTableItem_V3 *r = t->AddNewItemWithUserData(0.5 + i * 0.95, i * 250.0, 10 - (0.5 + i * 0.95), i * 250.0,
                                                       QString());
        switch (i) {
        case 0: r->SetItemOkDownloaded(); break;
        case 3: r->SetItemState(BTItemS_ItemValueChanged); break;
        case 7:
            r->SetStatus(QStringLiteral("Conv. error! (input)"));
            r->SetItemValueWrong();
            break;
        default: r->SetItemOk(); break;
        }
    }
}

// The cast is not checked at run time, so T must be the item class that belongs to Type:
// TIntegerParamItem goes with ptype_Integer and TFloatParamItem with ptype_Float.
template <class T>
T *GalleryLinParam(TParameterHolderV3 *Holder, int32_t Id, TRParamType Type, int32_t Number, const QString &Caption)
{
    auto *item = static_cast<T *>(Holder->Parameters()->Add(Id, Type, Number, pst_NotSegmented));
    item->SetUsed(true);
    item->SetSecurityLevel(GalleryLinOpenSecurity);
    item->SetCaption(Caption);
    return item;
}

// Gives the parameter one list of named values and then selects Value. Value should be one of the
// listed numbers, so that it has a caption; 45 in the source unit list, for example, stands for
// "m".
void GalleryLinList(TIntegerParamItem *Item, std::initializer_list<std::pair<const char *, int>> Lines, int Value)
{
    TValueNameList *list = Item->ValueNameListsTable()->Add()->ValueNameList();
    for (auto [caption, value] : Lines) {
        TValueNameListItem *entry = list->Add();
        entry->SetCaption(QString::fromLatin1(caption));
        entry->SetValue(value);
    }
    Item->SetValue(Value);
    Item->Changed(false);
}

// The user-data parameters and the table-mode switch (110).
TParameterHolderV3 *GalleryLinParams(QObject *Owner)
{
    auto *h = new TParameterHolderV3(Owner);
    GalleryLinList(GalleryLinParam<TIntegerParamItem>(h, 1, ptype_Integer, 700, QStringLiteral("Source")),
                   {{"Distance", 1}, {"Level", 2}}, 1);
    GalleryLinList(GalleryLinParam<TIntegerParamItem>(h, 2, ptype_Integer, 701, QStringLiteral("Output")),
                   {{"Volume", 1}, {"Ullage", 2}}, 1);
    GalleryLinList(GalleryLinParam<TIntegerParamItem>(h, 3, ptype_Integer, 702, QStringLiteral("Source unit")),
                   {{"m", 45}, {"cm", 48}, {"mm", 49}}, 45);
    GalleryLinList(GalleryLinParam<TIntegerParamItem>(h, 4, ptype_Integer, 703, QStringLiteral("Output unit")),
                   {{"l", 41}, {"m3", 43}}, 41);
    // This number must stay equal to the one GalleryLinOnOffFrame gives its two check boxes. The
    // start value 1 selects the linear table, so the mode begins switched on.
    GalleryLinList(GalleryLinParam<TIntegerParamItem>(h, 5, ptype_Integer, 110, QStringLiteral("Mode")),
                   {{"Off", 0}, {"VMT (linear)", 1}, {"VMT (spline)", 2}}, 1);
    auto *dist = GalleryLinParam<TFloatParamItem>(h, 6, ptype_Float, 4, QStringLiteral("Distance"));
    dist->SetValueUnit(QStringLiteral("m"));
    dist->SetValueUnitCode(45);
    dist->SetValue(10.0);
    auto *volume = GalleryLinParam<TFloatParamItem>(h, 7, ptype_Float, 47, QStringLiteral("Volume"));
    volume->SetValueUnit(QStringLiteral("l"));
    volume->SetValueUnitCode(41);
    volume->SetValue(2500.0);
    // Runs after the values are set and goes by Count, so a parameter added above is marked as
    // saved too.
    for (int32_t i = 0; i < h->Parameters()->Count(); ++i)
        h->Parameters()->GetItem(i)->SetValueOkSaved();
    return h;
}

QWidget *GalleryLinFrame()
{
    auto *frame = new TVMT_FrameV3;
    auto *holder = NewObject<TVMTableHolder_V3>(frame);
    holder->SetEnabled(true);
    GalleryLinRows(holder->VMTable());
    frame->SetVMT_Holders(holder);
    frame->SetDelAllGombEnabled(true);
    frame->resize(620, 380);
    return frame;
}

QWidget *GalleryLinOnOffFrame()
{
    auto *frame = new TVMT_OnOffWitRPanelListWTP_FrameV3;
    auto *holder = NewObject<TVMTableHolder_V3>(frame);
    holder->SetEnabled(true);
    GalleryLinRows(holder->VMTable());
    // Both check boxes are bound to the same parameter, before SetParameterHolder supplies the
    // holder that contains it.
    for (TCompPHSettings *s : {frame->VMTOnStateCheckBox()->CPHSettings(), frame->CalculationModeVMTOnOff()->CPHSettings()}) {
        s->SetParameterDigit(pdst_NotSegmented);
        s->SetParameterNumberID(110);
    }
    frame->SetVMT_Holders(holder);
    frame->SetValueConverter(NewObject<THARTValueConverter>(frame));
    frame->SetParameterHolder(GalleryLinParams(frame));
    frame->VMTOnStateCheckBox()->click(); // off, then on again: the list and the warning show
    frame->VMTOnStateCheckBox()->click();
    frame->resize(860, 600);
    return frame;
}

QWidget *GalleryLinPairEditor()
{
    auto *form = new TV3VMTEditForm;
    auto *holder = NewObject<TVMTableHolder_V3>(form);
    GalleryLinRows(holder->VMTable());
    // Row 2 carries 2.4 and 500 as one pair and 7.6 and 500 as the other, so the page shows which
    // pair the editor took.
    TVMTableItem_V3 *row = holder->VMTable()->GetItem(2);
    form->SetVMTDataMode(tvmtd_UserData);
    form->SetEditItem(row);
    return form;
}

// The constant exists for its initialiser, which registers the pages at program start. It passes
// the functions on without calling them, so no widget is created here.
const bool LinTableFramesGalleryRegistered = AddGalleryPages({
    {QStringLiteral("lintable-frame-v3"), GalleryLinFrame},
    {QStringLiteral("lintable-onoff-frame-v3"), GalleryLinOnOffFrame},
    {QStringLiteral("lintable-pair-editor-v3"), GalleryLinPairEditor},
});

} // namespace
