/*
 * Shows one linearisation table view and two calibration table views side by side, with rows in a
 * mix of item states. Each view gets its own holder, whose table is filled by a helper before the
 * view is attached. Holders and views are children of the page and go with it. The popup menu is
 * opened later by a timer, because it needs the page on the screen.
 */
#include "GalleryPages.h"

#include "CalTableListView.h"
#include "VMTableListView.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QTimer>

namespace {

// Rows in every state: not initialised, new, changed, ok, downloaded, wrong.
void GalleryFillVMT(TVMTableItems_V3 *t)
{
    t->SetInputValueUnitStr(QStringLiteral("mm"));
    t->SetOutputValueUnitStr(QStringLiteral("%"));
    for (int i = 0; i < 6; ++i) {
        auto *r = static_cast<TVMTableItem_V3 *>(t->Add());
        r->SetInputValue(i * 125.5);
        r->SetOutputValue(i * 20.0);
        r->SetStatus(i == 5 ? QStringLiteral("Not monotonic") : QString());
        // The state is set after the values and the status, so whatever those setters do to it is
        // overridden. Row 5, with input 627.5 and output 100, is the wrong one and carries the
        // status text.
        switch (i) {
        case 0: r->SetItemState(BTItemS_UnInitialized); r->SetOutputValueValid(false); break;
        case 1: r->SetItemState(BTItemS_NewItemValueChanged); break;
        case 2: r->SetItemState(BTItemS_ItemValueChanged); break;
        case 3: r->SetItemOk(); break;
        case 4: r->SetItemOkDownloaded(); break;
        default: r->SetItemValueWrong(); break;
        }
    }
}

void GalleryFillCal(TCalTableItems_V3 *t)
{
    // Row 5, for example, gets 20, 20 and 2.5 with a status text. Rows 2 and 4 keep the state that
    // AddNewItem() gives them; row 2 is only checked.
    for (int i = 0; i < 6; ++i)
        t->AddNewItem(i * 4.0, 4 + i * 3.2, i * 0.5, i == 5 ? QStringLiteral("Out of range") : QString());
    static_cast<TCalTableItem_V3 *>(t->GetItem(2))->SetChecked(true);
    static_cast<TCalTableItem_V3 *>(t->GetItem(0))->SetItemState(BTItemS_UnInitialized);
    static_cast<TCalTableItem_V3 *>(t->GetItem(1))->SetItemOk();
    static_cast<TCalTableItem_V3 *>(t->GetItem(3))->SetItemOkDownloaded();
    static_cast<TCalTableItem_V3 *>(t->GetItem(5))->SetItemValueWrong();
}

QWidget *CreateTableListViewsPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *grid = new QGridLayout(page);
    auto *vmtHolder = NewObject<TVMTableHolder_V3>(page);
    vmtHolder->SetEnabled(true);
    GalleryFillVMT(vmtHolder->VMTable());
    auto *vmt = new TVMTableListView(page);
    vmt->SetShowValuesSettings({tvmt_ShowValue_DevValues, tvmt_ShowValue_StatusField});
    vmt->SetVMTableHolder(vmtHolder);
    vmt->SetEditModeOn(true);
    vmt->SetItemMoveModeEnabled(true);
    vmt->SetSelected(3);

    auto *calHolder = NewObject<TCalTableHolder_V3>(page);
    calHolder->SetEnabled(true);
    GalleryFillCal(calHolder->CalTable());
    auto *cal = new TCalTableListView(page);
    cal->SetExtraValueColumnOn(true);
    cal->SetStatusColumnOn(true);
    cal->SetCheckboxes(true);
    cal->SetCalTableHolder(calHolder);
    cal->SetSelected(1);

    auto *calOff = new TCalTableListView(page);
    auto *offHolder = NewObject<TCalTableHolder_V3>(page);
    GalleryFillCal(offHolder->CalTable());
    offHolder->SetEnabled(true);
    calOff->SetCalTableHolder(offHolder);
    offHolder->SetEnabled(false); // the view follows its table

    grid->addWidget(new QLabel(QStringLiteral("Linearisation table, edit mode"), page), 0, 0);
    // Spans rows 1 to 3, beside the first calibration view, the second label and the disabled
    // view.
    grid->addWidget(vmt, 1, 0, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Calibration table, check boxes"), page), 0, 1);
    grid->addWidget(cal, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Calibration table, disabled"), page), 2, 1);
    grid->addWidget(calOff, 3, 1);
    page->resize(1120, 520);
    // The edit-mode menu open over the linearisation view once the page shows.
    QTimer::singleShot(0, vmt, [vmt] {
        // The position is worked out here and not while the page is built, since mapToGlobal()
        // depends on where the view finally stands. With vmt as the timer's context, Qt drops the
        // call if the view is deleted first.
        vmt->setFocus();
        vmt->EditModePopupMenu()->popup(vmt->viewport()->mapToGlobal(QPoint(120, 60)));
    });
    return page;
}

const bool tableListViewPagesRegistered = AddGalleryPages({{QStringLiteral("TableListViews"), [] {
                                                                return CreateTableListViewsPage(nullptr);
                                                            }}});

} // namespace
