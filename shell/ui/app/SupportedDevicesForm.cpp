/*
 * Lists the catalogue entries in a dialog and shows the picked entry's texts and picture beside
 * them. The constructor builds the widgets and loads the catalogue once; each show event then
 * refills the rows and picks the first. A row's position in the tree serves as the entry's index
 * in the holder's collection, so the rows must stay in catalogue order and the tree must not sort
 * them.
 */
#include "SupportedDevicesForm.h"

#include "ShellPictures.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TIsmertKeszulekekListaForm::TIsmertKeszulekekListaForm(QWidget *AOwner) : QDialog(AOwner)
{
    ShellInitPictures();
    setWindowTitle(tr("Supported devices..."));
    IsmertKeszulekekLista = new QTreeWidget(this);
    IsmertKeszulekekLista->setRootIsDecorated(false);
    IsmertKeszulekekLista->setHeaderLabels({tr("Manufacturer"), tr("Device type")});
    IsmertKeszulekekLista->setColumnWidth(0, 110);
    IsmertKeszulekekLista->header()->setMinimumSectionSize(80);
    IsmertKeszulekekLista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    IsmertKeszulekekLista->setSelectionBehavior(QAbstractItemView::SelectRows);
    IsmertKeszulekekLista->setMinimumWidth(240);
    DeviceDescriptor_StaticText = new QLabel(this);
    DeviceDescriptor_StaticText->setWordWrap(true);
    DeviceInfoMemo = new QPlainTextEdit(this);
    DeviceInfoMemo->setReadOnly(true);
    DeviceImage = new QLabel(this);
    DeviceImage->setFixedSize(100, 100);
    DeviceImage->setAlignment(Qt::AlignCenter);
    BezarGomb = new QPushButton(tr("Close"), this);
    connect(BezarGomb, &QPushButton::clicked, this, &QDialog::accept);
    // With no current item the index is -1, which makes SelectDevice empty the panes.
    connect(IsmertKeszulekekLista, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *cur) {
        SelectDevice(cur ? IsmertKeszulekekLista->indexOfTopLevelItem(cur) : -1);
    });

    auto *right = new QVBoxLayout;
    auto *top = new QHBoxLayout;
    top->addWidget(DeviceImage);
    top->addWidget(DeviceDescriptor_StaticText, 1);
    right->addLayout(top);
    right->addWidget(DeviceInfoMemo, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BezarGomb);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(IsmertKeszulekekLista);
    layout->addLayout(right, 1);
    resize(620, 380);
    // A failed load leaves the holder's list as it was, here empty, so the dialog then opens with
    // no rows.
    FSupportedDeviceListHolder.LoadCatalogue();
}

void TIsmertKeszulekekListaForm::FillList()
{
    // Without the block, clear() could emit currentItemChanged and run SelectDevice while the rows
    // are being replaced. Only the tree widget's own signals are held back; its view still learns
    // of the new rows.
    const QSignalBlocker block(IsmertKeszulekekLista);
    IsmertKeszulekekLista->clear();
    const TSupportedDeviceItems &items = FSupportedDeviceListHolder.SupportedDevices();
    for (int i = 0; i < items.Count(); ++i)
        new QTreeWidgetItem(IsmertKeszulekekLista, {items[i]->FactoryName(), items[i]->TypeName()});
}

void TIsmertKeszulekekListaForm::SelectDevice(int aIndex)
{
    const TSupportedDeviceItem *item = FSupportedDeviceListHolder.SupportedDevices().GetItem(aIndex);
    if (!item) {
        DeviceDescriptor_StaticText->clear();
        DeviceInfoMemo->clear();
        DeviceImage->clear();
        return;
    }
    DeviceDescriptor_StaticText->setText(item->ShortDescriptor().join(QLatin1Char('\n')));
    DeviceInfoMemo->setPlainText(item->LongDescriptor().join(QLatin1Char('\n')));
    // An entry without a picture must clear the label, or the previous entry's picture would stay
    // beside the new texts.
    if (item->Image().isNull())
        DeviceImage->clear();
    else
        DeviceImage->setPixmap(QPixmap::fromImage(item->Image()));
}

void TIsmertKeszulekekListaForm::showEvent(QShowEvent *event)
{
    FillList();
    IsmertKeszulekekLista->setFocus();
    if (IsmertKeszulekekLista->topLevelItemCount() > 0)
        IsmertKeszulekekLista->setCurrentItem(IsmertKeszulekekLista->topLevelItem(0));
    // Setting the current item normally brings SelectDevice(0) through the signal; the direct call
    // also covers an empty list, where no signal comes and -1 empties the panes.
    SelectDevice(IsmertKeszulekekLista->topLevelItemCount() > 0 ? 0 : -1);
    QDialog::showEvent(event);
}
