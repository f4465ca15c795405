#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

// "Program settings...": a settings tree beside its pages. What it shows is not
// stored anywhere; no menu entry opens it.
class TProgramSettingsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TProgramSettingsForm(QWidget *AOwner = nullptr);

    // The language pack's languages by their English names, filled in at show.
    void SetLanguageNames(const QStringList &aNames) { FLanguageNames = aNames; }
    // The page of the tree node at aAbsoluteIndex (pre-order), or -1.
    int PageOfAbsoluteIndex(int aAbsoluteIndex) const;
    QTreeWidget *Tree() const { return FTree; }
    QStackedWidget *Pages() const { return FPages; }
    QComboBox *PortChoice() const { return ComboBox1; }
    QString RememberedPort() const { return FLastPort; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *ProgramPage();
    QWidget *NetworkConfigPage();
    QWidget *NetworkListPage();
    QWidget *SerialPortPage();
    int AbsoluteIndex(QTreeWidgetItem *aNode) const;
    void TreeSelectionChanged();

    bool FRootElemTabSheetOn = false;
    QTreeWidget *FTree = nullptr;
    QStackedWidget *FPages = nullptr;
    QComboBox *ProgramLanguage_ComboBox = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QString FLastPort;
    QStringList FLanguageNames{QStringLiteral("English")};
};
