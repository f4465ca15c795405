/*
 * Builds the settings dialog as a tree with one root beside a stack of pages, and links the two by
 * number: a page carries in its "tag" property the pre-order index of its tree node. A selection
 * change turns the node into that index and then looks for the page with the same tag. The
 * language list and the ports of ComboBox1 are filled at show, not in the constructor, so
 * SetLanguageNames takes effect at the next show.
 */
#include "ProgramSettingsForm.h"

#include "ComPort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {
constexpr int ProgramSettingsTagRole = Qt::UserRole + 1;
}

TProgramSettingsForm::TProgramSettingsForm(QWidget *AOwner) : QDialog(AOwner)
{
    setWindowTitle(tr("Program settings..."));
    FTree = new QTreeWidget(this);
    FTree->setHeaderHidden(true);
    FTree->setMaximumWidth(200);
    FPages = new QStackedWidget(this);
    auto *root = new QTreeWidgetItem(FTree, {tr("Settings")});
    const QList<QPair<QString, QWidget *>> pages = {{tr("Program settings"), ProgramPage()},
                                                    {tr("Network Configuration"), NetworkConfigPage()},
                                                    {tr("Network list"), NetworkListPage()},
                                                    {tr("Serial Port settings"), SerialPortPage()}};
    for (const auto &[name, page] : pages) {
        new QTreeWidgetItem(root, {name});
        // The root node has index 0, so the tags start at 1: count() is 0 for the first page and 3
        // for the last, giving tags 1 to 4. The tag has to be set before addWidget raises the
        // count, and nodes and pages must be added in the same order.
        page->setProperty("tag", FPages->count() + 1); // the absolute index of its node
        FPages->addWidget(page);
    }
    FTree->expandAll();
    connect(FTree, &QTreeWidget::itemSelectionChanged, this, &TProgramSettingsForm::TreeSelectionChanged);

    auto *apply = new QPushButton(tr("Apply"), this);
    auto *ok = new QPushButton(tr("Ok"), this);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {apply, ok, cancel})
        buttons->addWidget(b);
    auto *body = new QHBoxLayout;
    body->addWidget(FTree);
    body->addWidget(FPages, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    resize(620, 380);
}

QWidget *TProgramSettingsForm::ProgramPage()
{
    // Created without a parent; the stack takes ownership when the constructor adds the page.
    auto *page = new QWidget;
    auto *language = new QGroupBox(tr("Language"), page);
    ProgramLanguage_ComboBox = new QComboBox(language);
    (new QVBoxLayout(language))->addWidget(ProgramLanguage_ComboBox);
    auto *startup = new QGroupBox(tr("Program startup settings"), page);
    auto *sl = new QVBoxLayout(startup);
    sl->addWidget(new QCheckBox(tr("Verimo may only be started once"), startup));
    // Radio buttons with the same parent exclude each other, so this group box makes the three
    // start-up options a single choice.
    auto *choice = new QGroupBox(tr("Program startup"), startup);
    auto *cl = new QVBoxLayout(choice);
    for (const QString &t : {tr("Open empty project"), tr("Open last project"), tr("Show wizard")})
        cl->addWidget(new QRadioButton(t, choice));
    sl->addWidget(choice);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(language);
    layout->addWidget(startup);
    layout->addStretch();
    return page;
}

QWidget *TProgramSettingsForm::NetworkConfigPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    for (const QString &t : {tr("Quick Detect"), tr("Use Only Short Address"), tr("Detect First Only")})
        layout->addWidget(new QCheckBox(t, page));
    layout->addStretch();
    return page;
}

QWidget *TProgramSettingsForm::NetworkListPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QCheckBox(tr("Auto save on Exit"), page));
    layout->addStretch();
    return page;
}

QWidget *TProgramSettingsForm::SerialPortPage()
{
    auto *page = new QWidget;
    auto *serial = new QGroupBox(tr("Serial port Configurations:"), page);
    ComboBox1 = new QComboBox(serial);
    auto *f1 = new QFormLayout(serial);
    f1->addRow(tr("Port:"), ComboBox1);
    f1->addRow(tr("Cycle time:"), new QSpinBox(serial));
    auto *network = new QGroupBox(tr("Network Serial Ports Configuration"), page);
    ComboBox2 = new QComboBox(network);
    auto *f2 = new QFormLayout(network);
    f2->addRow(tr("Channel:"), new QSpinBox(network));
    f2->addRow(tr("Com Port:"), ComboBox2);
    f2->addRow(tr("Cycle time:"), new QSpinBox(network));
    for (QComboBox *c : {ComboBox1, ComboBox2})
        connect(c, &QComboBox::currentTextChanged, this, [this] { FLastPort = ComboBox1->currentText(); });
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(serial);
    layout->addWidget(network);
    layout->addStretch();
    return page;
}

// Counts nodes in the iterator's pre-order until it meets aNode: the root gives 0, "Network list"
// gives 3. A node that is not in the tree gives -1.
int TProgramSettingsForm::AbsoluteIndex(QTreeWidgetItem *aNode) const
{
    int index = 0;
    for (QTreeWidgetItemIterator it(FTree); *it; ++it, ++index)
        if (*it == aNode)
            return index;
    return -1;
}

int TProgramSettingsForm::PageOfAbsoluteIndex(int aAbsoluteIndex) const
{
    // The root has no page of its own while FRootElemTabSheetOn is false. The check also matters
    // because a page without a tag would read as 0 and match it.
    if (aAbsoluteIndex < 0 || (aAbsoluteIndex == 0 && !FRootElemTabSheetOn))
        return -1;
    // Compares tags instead of calculating a position, so index 3 finds the page tagged 3, which
    // is widget 2 in the stack.
    for (int i = 0; i < FPages->count(); ++i)
        if (FPages->widget(i)->property("tag").toInt() == aAbsoluteIndex)
            return i;
    return -1;
}

void TProgramSettingsForm::TreeSelectionChanged()
{
    const QList<QTreeWidgetItem *> sel = FTree->selectedItems();
    // An empty selection, like the root node, gives -1 and leaves the current page showing.
    const int page = sel.isEmpty() ? -1 : PageOfAbsoluteIndex(AbsoluteIndex(sel.first()));
    if (page >= 0)
        FPages->setCurrentIndex(page);
}

void TProgramSettingsForm::showEvent(QShowEvent *event)
{
    ProgramLanguage_ComboBox->clear();
    ProgramLanguage_ComboBox->addItems(FLanguageNames);
    // Copied before the list is rebuilt: clear() and addItems() change the current text, and the
    // handler connected in SerialPortPage then overwrites FLastPort.
    const QString remembered = FLastPort;
    QStringList ports;
    TComPort::EnumComPorts(ports);
    ComboBox1->clear();
    ComboBox1->addItems(QStringList{tr("(Default)")} + ports);
    // Selects the remembered port again if it is still present. On the first show, or when the
    // port has gone, findText gives -1 and entry 0, "(Default)", is chosen; that text is then what
    // FLastPort holds.
    const int found = ComboBox1->findText(remembered);
    ComboBox1->setCurrentIndex(found >= 0 ? found : 0);
    QDialog::showEvent(event);
}
