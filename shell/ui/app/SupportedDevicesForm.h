#pragma once

#include "SupportedDeviceList.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// "Supported devices...": the catalogue, one row per device type, with the
// selected one's descriptions and picture.
class TIsmertKeszulekekListaForm : public QDialog
{
    Q_OBJECT
public:
    explicit TIsmertKeszulekekListaForm(QWidget *AOwner = nullptr);

    TSupportedDeviceListHolder &SupportedDeviceListHolder() { return FSupportedDeviceListHolder; }
    QTreeWidget *List() const { return IsmertKeszulekekLista; }
    QLabel *ShortText() const { return DeviceDescriptor_StaticText; }
    QPlainTextEdit *InfoMemo() const { return DeviceInfoMemo; }
    QLabel *Picture() const { return DeviceImage; }
    // Shows the entry of the supported device list at aIndex; anything else empties the texts.
    void SelectDevice(int aIndex);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FillList();

    QTreeWidget *IsmertKeszulekekLista = nullptr;
    QLabel *DeviceDescriptor_StaticText = nullptr;
    QPlainTextEdit *DeviceInfoMemo = nullptr;
    QLabel *DeviceImage = nullptr;
    QPushButton *BezarGomb = nullptr;
    TSupportedDeviceListHolder FSupportedDeviceListHolder;
};
