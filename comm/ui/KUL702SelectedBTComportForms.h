#pragma once

#include <QDialog>
#include <QStringList>

class QPushButton;
class TMyBaseComboBox;

// Lets the user choose the Bluetooth COM port the modem is to be switched to.
// The items are "caption=port name" lines; SelectedComPort is the port name.
class TKUL702SelectedBTPortForm : public QDialog
{
    Q_OBJECT
public:
    explicit TKUL702SelectedBTPortForm(QWidget *AOwner = nullptr);

    // Empty without items, otherwise the value of the selected item.
    QString SelectedComPort() const;
    // Stores the name and selects the item whose value equals it.
    void SetSelectedComPort(const QString &Value);
    QStringList ComPortItemsList() const;
    // An empty list empties the choice; otherwise the stored name is selected again.
    void SetComPortItemsList(const QStringList &Value);
    QStringList ComPortItemsHintsList() const;
    void SetComPortItemsHintsList(const QStringList &Value);

    TMyBaseComboBox *SelectedBTComPortComboBox() const { return FCombo; }
    QPushButton *OkGomb() const { return FOkGomb; }
    QPushButton *CancelGomb() const { return FCancelGomb; }

protected:
    void showEvent(QShowEvent *event) override;
    // Enter in the choice presses OK once a port is chosen.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OkClick();

    QString FSelectedComPort;
    TMyBaseComboBox *FCombo = nullptr;
    QPushButton *FOkGomb = nullptr;
    QPushButton *FCancelGomb = nullptr;
};
