/*
 * Shows the first-generation linearisation table in five gallery pages: two frames, a bare list
 * view and two editors. Four of them draw on GalleryGen1Table, which makes a fresh table owned by
 * the widget that displays it, so no page can change the data of another. The point editor takes
 * no table and gets its values one by one.
 */
#include "GalleryPages.h"

#include "MyVMTListView.h"
#include "VMTEditForm.h"
#include "VMTItemEditForm.h"
#include "VMTOnOffFrame.h"

#include <QLabel>

namespace {

// Ten points in metres and litres; the fifth not valid, the eighth with a status.
TVMTHolder *GalleryGen1Table(QObject *Owner)
{
    auto *t = new TVMTHolder(Owner);
    t->SetInputAndOutputDimUnit(QStringLiteral("m"), 45, QStringLiteral("liter"), 41);
    for (int i = 0; i < 10; ++i)
        t->AddNewItem(0.5f + i * 0.95f, i * 250.0f, QString());
    // Index 4 is the point 4.3 m and 1000 litres, index 7 the point 7.15 m and 1750 litres.
    t->GetItem(4)->SetValueOkValid(false);
    t->GetItem(7)->SetStatus(QStringLiteral("Check!"));
    return t;
}

QWidget *GalleryGen1Frame()
{
    auto *frame = new TVMT_Frame;
    frame->SetVMT_Holders(GalleryGen1Table(frame));
    frame->SetDelAllGombEnabled(true);
    frame->resize(560, 360);
    return frame;
}

QWidget *GalleryGen1OnOffFrame()
{
    auto *frame = new TVMTOnOffWithRightPanel;
    frame->SetVMT_Holders(GalleryGen1Table(frame));
    frame->SetDelAllGombEnabled(true);
    frame->resize(560, 420);
    return frame;
}

QWidget *GalleryGen1ListView()
{
    auto *view = new TVMTListView;
    view->SetVMTHolder(GalleryGen1Table(view));
    view->SetStatusColumnOn(true);
    view->SetEditModeOn(true);
    view->SetHideSelection(false);
    view->SetSelected(2);
    view->resize(420, 300);
    return view;
}

QWidget *GalleryGen1PointEditor()
{
    auto *form = new TVMTEditForm;
    // These values repeat the table's third point: 0.5 + 2 * 0.95 = 2.4 and 2 * 250 = 500, hence
    // "No. 03".
    form->SetSourceValue(2.4f);
    form->SetSourceDim(QStringLiteral("m"));
    form->SetOutputValue(500.0f);
    form->SetOutputDim(QStringLiteral("liter"));
    form->SetValuesPairName(QStringLiteral("No. 03"));
    return form;
}

QWidget *GalleryGen1ItemEditor()
{
    auto *form = new TVMTItemEdit;
    auto *table = GalleryGen1Table(form);
    // Show passes the item and the edit mode to the form, and hide follows at once, so the page is
    // returned prepared but not visible.
    form->Show(table->GetItem(5), vmtEMode_Edit);
    form->hide();
    return form;
}

const bool LinTableGen1GalleryRegistered = AddGalleryPages({
    {QStringLiteral("lintable-frame-gen1"), GalleryGen1Frame},
    {QStringLiteral("lintable-onoff-right-gen1"), GalleryGen1OnOffFrame},
    {QStringLiteral("lintable-listview-gen1"), GalleryGen1ListView},
    {QStringLiteral("lintable-point-editor-gen1"), GalleryGen1PointEditor},
    {QStringLiteral("lintable-item-editor-gen1"), GalleryGen1ItemEditor},
});

} // namespace
