/*
 * Lets the user set up an archive of trend data, choose which data fields go into it and watch its
 * progress. The settings dialog keeps a TArchiveSettings as its child and edits it partly live,
 * partly on Ok, while its table mirrors the data field mapping row by row. The check list shows
 * the same kind of mapping through a registered link: changes in the mapping arrive as callbacks,
 * and the user's ticks go back with SetActive, with FUpdating breaking the circle. The list needs
 * SetDataFieldsMapping to have entries, and SetSeriesList before its visible series command
 * appears.
 */
#include "TrendArchiveForms.h"

#include "Chart.h"
#include "DialogService.h"
#include "MyFlatEditors.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Must equal the number after "=" in the "Save to..." item, as SaveToChanged finds the page by
// comparing the two.
constexpr int CsvPageTag = 0;
// Holds the mapping item's IndexID in a list entry, the only tie between the two.
constexpr int IndexIDRole = Qt::UserRole;

// The text is looked up on each call, so it follows the translator installed at that moment.
QString FormatErrorText()
{
    return QCoreApplication::translate("TrendArchive", "Format error! Please check the entered values and correct it!");
}
} // namespace

// ---------------------------------------------------------------- TArchiveSettingsForm

TArchiveSettingsForm::TArchiveSettingsForm(QWidget *AOwner)
    : QDialog(AOwner), FArchiveSettings(new TArchiveSettings(this))
{
    // Builds the controls first, connects them next and loads the stored settings last, so the
    // default ticks set during building do not reach FArchiveSettings.
    setWindowTitle(tr("Archive settings..."));

    auto *saveToGroup = new QGroupBox(tr("Save to..."), this);
    FSaveTo = new TMyComboBox(saveToGroup);
    FSaveTo->setObjectName(QStringLiteral("SaveToComboBox"));
    FSaveTo->SetCaptionValueMode(true);
    // The item carries its page's Tag as its value: ".csv File=0" selects the page whose Tag is 0.
    // A new file kind needs an item and a page with the same number.
    FSaveTo->SetItems({tr(".csv File") + QStringLiteral("=0")});
    auto *saveToLayout = new QHBoxLayout(saveToGroup);
    saveToLayout->addWidget(FSaveTo);

    FPages = new QStackedWidget(this);
    auto *csvPage = new QWidget(FPages);
    csvPage->setProperty("Tag", CsvPageTag);
    auto *csvGroup = new QGroupBox(tr(".csv - File settings"), csvPage);
    FFilePath = new QLineEdit(csvGroup);
    FFilePath->setObjectName(QStringLiteral("FilePathEdit"));
    FFilePath->setReadOnly(true);
    auto *browse = new QPushButton(tr("Browse..."), csvGroup);
    browse->setObjectName(QStringLiteral("BrowseButton"));
    // A push button in a QDialog is auto default unless told otherwise, and Enter could then click
    // it. Enter is used here to step through the format fields.
    browse->setAutoDefault(false);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(FFilePath, 1);
    pathRow->addWidget(browse);
    FDateFormat = new QLineEdit(csvGroup);
    FTimeFormat = new QLineEdit(csvGroup);
    FDecimalSeparator = new QLineEdit(csvGroup);
    FListSeparator = new QLineEdit(csvGroup);
    // Both separators are kept as a single character, and StoreControls reads only the one at
    // position 0.
    FDecimalSeparator->setMaxLength(1);
    FListSeparator->setMaxLength(1);
    auto *csvForm = new QFormLayout(csvGroup);
    csvForm->addRow(tr("File path:"), pathRow);
    csvForm->addRow(tr("Date format:"), FDateFormat);
    csvForm->addRow(tr("Time format:"), FTimeFormat);
    csvForm->addRow(tr("Decimal separator:"), FDecimalSeparator);
    csvForm->addRow(tr("List item separator:"), FListSeparator);
    auto *csvLayout = new QVBoxLayout(csvPage);
    csvLayout->setContentsMargins(0, 0, 0, 0);
    csvLayout->addWidget(csvGroup);
    FPages->addWidget(csvPage);
    // What shows while no file kind is chosen.
    FEmptyPage = new QWidget(FPages);
    // SaveToChanged picks this page by its pointer; the Tag -1 only keeps it from matching the
    // item value 0.
    FEmptyPage->setProperty("Tag", -1);
    FPages->addWidget(FEmptyPage);

    auto *mapGroup = new QGroupBox(tr("Mapping of datafields"), this);
    FFields = new QTableWidget(0, 2, mapGroup);
    FFields->setHorizontalHeaderLabels({tr("Field Name"), tr("Value")});
    FFields->horizontalHeader()->setStretchLastSection(true);
    FFields->verticalHeader()->hide();
    FFields->setMinimumHeight(110);
    FIncludeHeader = new QCheckBox(tr("Include datafields header"), mapGroup);
    FAttachUnit = new QCheckBox(tr("Attach unit to datafield"), mapGroup);
    FIncludeHeader->setChecked(true);
    FAttachUnit->setChecked(true);
    auto *mapLayout = new QVBoxLayout(mapGroup);
    mapLayout->addWidget(FFields, 1);
    mapLayout->addWidget(FIncludeHeader);
    mapLayout->addWidget(FAttachUnit);

    auto *buttons = new QDialogButtonBox(this);
    FOk = buttons->addButton(tr("Ok"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    FOk->setAutoDefault(false);
    cancel->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(saveToGroup);
    layout->addWidget(FPages);
    layout->addWidget(mapGroup, 1);
    layout->addWidget(buttons);
    resize(460, 520);

    connect(FSaveTo, &QComboBox::currentIndexChanged, this, [this] { SaveToChanged(); });
    connect(browse, &QPushButton::clicked, this, &TArchiveSettingsForm::Browse);
    // The path goes into the settings at each change, whether it comes from Browse or
    // LoadControls. The four format fields wait for StoreControls.
    connect(FFilePath, &QLineEdit::textChanged, this,
            [this](const QString &text) { FArchiveSettings->CSV_FileSettings()->SetFilePath(text); });
    // The unit is attached to the header text, so its box can be used only while the header is on.
    connect(FIncludeHeader, &QCheckBox::toggled, this, [this](bool on) {
        FArchiveSettings->SetIncludeDateFieldHeader(on);
        FAttachUnit->setEnabled(on);
    });
    connect(FAttachUnit, &QCheckBox::toggled, this,
            [this](bool on) { FArchiveSettings->SetAttachUnitToDataFieldHeader(on); });
    // The settings must be filled before accept() ends the dialog, as the caller may read them
    // right after it.
    connect(FOk, &QPushButton::clicked, this, [this] {
        StoreControls();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // These four fields get the format check and the Enter handling of eventFilter. The path field
    // is read only and needs neither.
    for (QLineEdit *edit : {FDateFormat, FTimeFormat, FDecimalSeparator, FListSeparator})
        edit->installEventFilter(this);

    FSaveTo->SetItemIndex(0);
    FArchiveSettings->SetFileSaveMode(sfMode_CSV);
    // Called directly as well, because currentIndexChanged does not fire when index 0 was already
    // current.
    SaveToChanged();
    LoadControls();
}

// Brings the page and the save mode in line with the chosen item. With no item chosen the empty
// page shows and the mode is sfMode_none_def.
void TArchiveSettingsForm::SaveToChanged()
{
    const int index = FSaveTo->ItemIndex();
    if (index < 0) {
        FPages->setCurrentWidget(FEmptyPage);
        FArchiveSettings->SetFileSaveMode(sfMode_none_def);
        return;
    }
    const int tag = FSaveTo->ValueOfItemIndex(index);
    for (int i = 0; i < FPages->count(); ++i)
        if (FPages->widget(i)->property("Tag").toInt() == tag)
            FPages->setCurrentIndex(i);
    // The modes are numbered one above the item index: item 0 gives mode value 1. The order of the
    // items must therefore follow the order of the enum.
    FArchiveSettings->SetFileSaveMode(TArchiveSettingsSaveFileModes(index + 1));
}

// Copies the settings into the controls. It runs at construction and at each show, so format texts
// left over from a cancelled session are replaced by the stored ones.
void TArchiveSettingsForm::LoadControls()
{
    const TCSV_FileSettings *csv = FArchiveSettings->CSV_FileSettings();
    FFilePath->setText(csv->FilePath());
    FDateFormat->setText(csv->DateFormat());
    FTimeFormat->setText(csv->TimeFormat());
    FDecimalSeparator->setText(csv->DecimalSeparator());
    FListSeparator->setText(csv->ListItemSeparator());
    FIncludeHeader->setChecked(FArchiveSettings->IncludeDateFieldHeader());
    // With the header off the box shows ticked and greyed out, whatever the stored value is. With
    // the header on it shows the stored value.
    FAttachUnit->setChecked(FArchiveSettings->AttachUnitToDataFieldHeader() || !FIncludeHeader->isChecked());
    FAttachUnit->setEnabled(FIncludeHeader->isChecked());
}

// Writes the controls back without checking the formats; that is done field by field in CheckEdit.
void TArchiveSettingsForm::StoreControls()
{
    TCSV_FileSettings *csv = FArchiveSettings->CSV_FileSettings();
    csv->SetFilePath(FFilePath->text());
    csv->SetDateFormat(FDateFormat->text());
    csv->SetTimeFormat(FTimeFormat->text());
    // An empty field has no character 0 to read, so the separator stored before is kept.
    if (!FDecimalSeparator->text().isEmpty())
        csv->SetDecimalSeparator(FDecimalSeparator->text().at(0));
    if (!FListSeparator->text().isEmpty())
        csv->SetListItemSeparator(FListSeparator->text().at(0));
}

// Asks for the target file and puts it in the path field, whose textChanged handler stores it. A
// cancelled dialog changes nothing.
void TArchiveSettingsForm::Browse()
{
    TFileDialogOptions options;
    options.Filter = tr("CSV file|*.csv|All files|*.*");
    options.DefaultExt = QStringLiteral("csv");
    options.FileName = FFilePath->text();
    const TFileDialogResult result = DialogService().SaveFileDialog(options);
    if (!result.Accepted())
        return;
    QString name = result.FileName;
    // With the second filter, "All files", the name is kept exactly as given, and so is the name
    // of an existing directory.
    if (!QFileInfo(name).isDir() && result.FilterIndex != 2) {
        // The chosen filter's pattern gives the extension.
        const int slash = name.lastIndexOf(QLatin1Char('/'));
        // Only a dot after the last slash starts an extension. "/data/run.txt" becomes
        // "/data/run.csv", while in "/data.d/run" the dot comes before the slash, so nothing is
        // cut and the result is "/data.d/run.csv".
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot > slash)
            name.truncate(dot);
        name += QStringLiteral(".csv");
    }
    FFilePath->setText(name);
}

void TArchiveSettingsForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    LoadControls();
}

// Checks one field by the rule for its kind and returns true without any message when it passes.
// On failure it shows the error, sends the focus back to the field and returns false. An empty
// separator fails before at(0) could be read.
bool TArchiveSettingsForm::CheckEdit(QLineEdit *Edit)
{
    const QString text = Edit->text();
    bool ok = true;
    if (Edit == FDateFormat)
        ok = TMyLocalSettingsInfo::CheckDateFormatIsOk(text);
    else if (Edit == FTimeFormat)
        ok = TMyLocalSettingsInfo::CheckTimeFormatIsOk(text);
    else if (Edit == FDecimalSeparator)
        ok = !text.isEmpty() && TMyLocalSettingsInfo::CheckDecimalSeparatorIsOk(text.at(0));
    else if (Edit == FListSeparator)
        ok = !text.isEmpty() && TMyLocalSettingsInfo::CheckListItemSeparatorIsOk(text.at(0));
    if (ok)
        return true;
    // The message box takes the focus, and the FocusOut this causes would start the same check
    // again. The flag makes eventFilter skip it.
    FChecking = true;
    DialogService().MessageDlg(FormatErrorText(), mtError, {mbOK});
    FChecking = false;
    // The call may come from inside a FocusOut event, where the focus is still on its way to
    // another widget. The timer sets it again once that event is done, and the QPointer covers a
    // field deleted in the meantime.
    QPointer<QLineEdit> edit(Edit);
    QTimer::singleShot(0, this, [edit] {
        if (edit)
            edit->setFocus(Qt::OtherFocusReason);
    });
    Edit->setFocus(Qt::OtherFocusReason);
    return false;
}

// Checks a format field when it loses the focus, and on Enter moves to the next one: date, time,
// decimal separator, list separator, then Ok.
bool TArchiveSettingsForm::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit)
        return QDialog::eventFilter(watched, event);
    // A field also loses the focus when the dialog is hidden, and no message should come up then.
    if (event->type() == QEvent::FocusOut && !FChecking && isVisible())
        CheckEdit(edit);
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the number pad carries KeypadModifier, so that one is masked out. With Shift,
        // Ctrl or Alt held the key goes on to normal handling.
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            QWidget *next = edit == FDateFormat ? static_cast<QWidget *>(FTimeFormat)
                            : edit == FTimeFormat ? static_cast<QWidget *>(FDecimalSeparator)
                            : edit == FDecimalSeparator ? static_cast<QWidget *>(FListSeparator)
                                                        : static_cast<QWidget *>(FOk);
            // Moving on makes the field lose the focus, so the check runs a second time; it passes
            // silently, as the text has not changed.
            if (CheckEdit(edit))
                next->setFocus(Qt::TabFocusReason);
            // The key is consumed even when the check failed, otherwise the dialog could take
            // Enter as a click on its default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Adds the field to the mapping and to the table together. Row r of the table stands for item r of
// the mapping, and the methods below use one index for both, so neither may be changed alone.
void TArchiveSettingsForm::AddNewMappingDataFieldItem(const QString &FieldName, const QString &FieldValue,
                                                      const QString &aSeriesName, bool Active)
{
    TMappingDataFieldsItem *item = FArchiveSettings->DataFieldsMap()->AddItem();
    item->SetFieldName(FieldName);
    item->SetFieldValue(FieldValue);
    item->SetSeriesName(aSeriesName);
    item->SetActive(Active);
    const int row = FFields->rowCount();
    FFields->insertRow(row);
    FFields->setItem(row, 0, new QTableWidgetItem(FieldName));
    FFields->setItem(row, 1, new QTableWidgetItem(FieldValue));
}

// Finds the first row whose field name equals Key exactly, case included. The result -1 may be
// passed on as it is: the index checks of the callers turn it into false.
int TArchiveSettingsForm::RowOfKey(const QString &Key) const
{
    for (int r = 0; r < FFields->rowCount(); ++r)
        if (FFields->item(r, 0) && FFields->item(r, 0)->text() == Key)
            return r;
    return -1;
}

bool TArchiveSettingsForm::DelMappingDataFieldItemByFieldName(const QString &FieldName)
{
    return DelMappingDataFieldItemByIndex(RowOfKey(FieldName));
}

bool TArchiveSettingsForm::DelMappingDataFieldItemByIndex(int FieldIndex)
{
    if (FieldIndex < 0 || FieldIndex >= FFields->rowCount())
        return false;
    // Both sides are removed at the same index, so the rows after it still match their items.
    FArchiveSettings->DataFieldsMap()->DelItem(FieldIndex);
    FFields->removeRow(FieldIndex);
    return true;
}

// The unit goes only into the mapping item, as the table has no column for it. False means that no
// row has this name.
bool TArchiveSettingsForm::UpdateMappingDataFieldItemMeasureUnitByFieldName(const QString &FieldName,
                                                                           const QString &NewMeasureUnit)
{
    const int row = RowOfKey(FieldName);
    if (row < 0)
        return false;
    if (TMappingDataFieldsItem *item = FArchiveSettings->DataFieldsMap()->GetItem(row))
        item->SetMeasureUnit(NewMeasureUnit);
    return true;
}

// Updates value, name and active state of one row in both the table and the mapping; the update
// methods by name and by index end here.
bool TArchiveSettingsForm::UpdateRow(int Row, const QString &NewValue, const QString &NewFieldName, bool Active)
{
    if (Row < 0 || Row >= FFields->rowCount())
        return false;
    TMappingDataFieldsItem *item = FArchiveSettings->DataFieldsMap()->GetItem(Row);
    const QString key = FFields->item(Row, 0)->text();
    // An empty value with a new, different name is a plain rename that keeps the old value. For a
    // row "PV", the call ("", "SV") renames it, but ("", "PV") and ("", "") take the other branch
    // and clear the value.
    if (NewValue.isEmpty() && !NewFieldName.isEmpty() && NewFieldName != key) {
        FFields->item(Row, 0)->setText(NewFieldName);
        if (item)
            item->SetFieldName(NewFieldName);
    } else {
        FFields->item(Row, 1)->setText(NewValue);
        if (item)
            item->SetFieldValue(NewValue);
        if (!NewFieldName.isEmpty()) {
            FFields->item(Row, 0)->setText(NewFieldName);
            if (item)
                item->SetFieldName(NewFieldName);
        }
    }
    // The active state is set in both cases, so a caller that only renames must still pass the
    // state it wants.
    if (item)
        item->SetActive(Active);
    return true;
}

bool TArchiveSettingsForm::UpdateMappingDataFieldItemByFieldName(const QString &FieldName, const QString &NewValue,
                                                                 const QString &NewFieldName, bool Active)
{
    return UpdateRow(RowOfKey(FieldName), NewValue, NewFieldName, Active);
}

bool TArchiveSettingsForm::UpdateMappingDataFieldItemByIndex(int Index, const QString &NewValue,
                                                             const QString &NewFieldName, bool Active)
{
    return UpdateRow(Index, NewValue, NewFieldName, Active);
}

// ---------------------------------------------------------------- TArchiveCheckListFrame

TArchiveCheckListFrame::TArchiveCheckListFrame(QWidget *AOwner) : QListWidget(AOwner)
{
    // Sets the link's callbacks before any mapping is known, as RebuildList calls OnAddItem
    // directly.
    setObjectName(QStringLiteral("ArchiveCheckList"));
    FLink.OnAddItem = [this](QObject *, TMappingDataFieldsItem *NewItem) {
        auto *entry = new QListWidgetItem(NewItem->FieldName());
        entry->setData(IndexIDRole, NewItem->IndexID());
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        // The old flag is put back rather than false, because RebuildList calls this with the flag
        // already set and needs it to stay set for the rest of its loop.
        const bool old = std::exchange(FUpdating, true);
        entry->setCheckState(NewItem->Active() ? Qt::Checked : Qt::Unchecked);
        addItem(entry);
        FUpdating = old;
    };
    FLink.OnChangedItem = [this](QObject *, TMappingDataFieldsItem *Item) {
        if (QListWidgetItem *entry = ItemOfID(Item->IndexID())) {
            // setText alone fires itemChanged while the entry still has its old tick. Without the
            // flag, ItemCheckChanged would write that old state back into the mapping.
            const bool old = std::exchange(FUpdating, true);
            entry->setText(Item->FieldName());
            entry->setCheckState(Item->Active() ? Qt::Checked : Qt::Unchecked);
            FUpdating = old;
        }
    };
    // Deleting a QListWidgetItem also takes it out of its list, and for an unknown id this deletes
    // a null pointer, which does nothing.
    FLink.OnDelItem = [this](QObject *, int32_t DelItemID, const QString &) { delete ItemOfID(DelItemID); };
    connect(this, &QListWidget::itemChanged, this, &TArchiveCheckListFrame::ItemCheckChanged);

    FPopup = new QMenu(this);
    FPopup->addAction(tr("Select All"), this, &TArchiveCheckListFrame::SelectAll);
    FPopup->addAction(tr("Deselect All"), this, &TArchiveCheckListFrame::DeselectAll);
    FPopup->addAction(tr("Select Invert"), this, &TArchiveCheckListFrame::SelectInvert);
    FSelectVisible = FPopup->addAction(tr("Select Visible Series"), this, &TArchiveCheckListFrame::SelectVisibleSeries);
    // Stays hidden until SetSeriesList gets a chart, as there are no series to compare with before
    // that.
    FSelectVisible->setVisible(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // In a scroll area the position comes in viewport coordinates, so the viewport does the
    // mapping to the screen.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { FPopup->popup(viewport()->mapToGlobal(pos)); });
}

TArchiveCheckListFrame::~TArchiveCheckListFrame()
{
    // FLink is a member and its callbacks use this object, so the mapping must not keep it any
    // longer.
    if (FMapping)
        FMapping->UnRegisterLink(&FLink);
}

// Moves the link from the old mapping to the new one and refills the list. A null Value leaves the
// list empty.
void TArchiveCheckListFrame::SetDataFieldsMapping(TDataFieldsMapping *Value)
{
    if (FMapping)
        FMapping->UnRegisterLink(&FLink);
    FMapping = Value;
    if (FMapping) {
        FMapping->RegisterLink(&FLink);
        // The link must go before the mapping does.
        connect(FMapping, &QObject::destroyed, this, [this] { FMapping = nullptr; });
    }
    RebuildList();
}

void TArchiveCheckListFrame::SetSeriesList(TChart *Value)
{
    FChart = Value;
    FSelectVisible->setVisible(FChart != nullptr);
}

// Fills the list from the mapping through the same callback that handles a single added item, so
// both ways give equal entries.
void TArchiveCheckListFrame::RebuildList()
{
    const bool old = std::exchange(FUpdating, true);
    clear();
    if (FMapping)
        for (int i = 0; i < FMapping->Count(); ++i)
            FLink.OnAddItem(FMapping, FMapping->GetItem(i));
    FUpdating = old;
}

// Returns the entry with this id, or null when there is none.
QListWidgetItem *TArchiveCheckListFrame::ItemOfID(int32_t ID) const
{
    for (int r = 0; r < count(); ++r)
        if (item(r)->data(IndexIDRole).toInt() == ID)
            return item(r);
    return nullptr;
}

// Carries a tick made by the user into the mapping. Changes made by the link callbacks are skipped
// through FUpdating.
void TArchiveCheckListFrame::ItemCheckChanged(QListWidgetItem *Item)
{
    if (FUpdating || !FMapping || !Item)
        return;
    const int32_t id = Item->data(IndexIDRole).toInt();
    // An entry without stored id data reads as 0, so 0 counts as no item.
    if (id == 0)
        return;
    // Ids are never renumbered: the item is found by its id, not its place.
    for (int i = 0; i < FMapping->Count(); ++i)
        if (FMapping->GetItem(i)->IndexID() == id) {
            FMapping->GetItem(i)->SetActive(Item->checkState() == Qt::Checked);
            return;
        }
}

// With a mapping the states change there, and the entries are left to the link's callbacks.
// Without one the ticks are set directly, and ItemCheckChanged ignores them. DeselectAll and
// SelectInvert work the same way.
void TArchiveCheckListFrame::SelectAll()
{
    if (FMapping)
        FMapping->SetAllActive();
    else
        for (int r = 0; r < count(); ++r)
            item(r)->setCheckState(Qt::Checked);
}

void TArchiveCheckListFrame::DeselectAll()
{
    if (FMapping)
        FMapping->SetAllInActive();
    else
        for (int r = 0; r < count(); ++r)
            item(r)->setCheckState(Qt::Unchecked);
}

void TArchiveCheckListFrame::SelectInvert()
{
    if (FMapping)
        FMapping->SetAllInvert();
    else
        for (int r = 0; r < count(); ++r)
            item(r)->setCheckState(item(r)->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// Sets each field active or inactive like the chart series whose title equals the field's name.
// The first match decides, and a field without a matching series keeps its state.
void TArchiveCheckListFrame::SelectVisibleSeries()
{
    if (!FMapping || !FChart)
        return;
    for (int i = 0; i < FMapping->Count(); ++i) {
        TMappingDataFieldsItem *item = FMapping->GetItem(i);
        for (int s = 0; s < FChart->SeriesCount(); ++s)
            if (FChart->Series(s)->Title() == item->FieldName()) {
                item->SetActive(FChart->Series(s)->Active());
                break;
            }
    }
}

// ---------------------------------------------------------------- TArchiveListSettingsForm

TArchiveListSettingsForm::TArchiveListSettingsForm(QWidget *AOwner) : QDialog(AOwner)
{
    setWindowTitle(tr("Archive Save List"));
    FList = new TArchiveCheckListFrame(this);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(tr("Ok"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FList, 1);
    layout->addWidget(buttons);
    resize(260, 320);
    // Must come after all children are created, since findChildren sees only those that exist by
    // now.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

void TArchiveListSettingsForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Puts the focus on a filtered child, so that key presses go through eventFilter.
    FList->setFocus();
}

// Swallows the key presses sent to the children, so Space or Enter does nothing in the list. Only
// Escape and Alt+F4 have an effect, and both close the dialog as Cancel does.
bool TArchiveListSettingsForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier)
            || (key->key() == Qt::Key_F4 && key->modifiers() == Qt::AltModifier))
            reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- TGenTrendProgressForm

TGenTrendProgressForm::TGenTrendProgressForm(QWidget *AOwner)
    : QDialog(AOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    // The window flags given to QDialog leave a title bar without the usual close button.
    setWindowTitle(tr("Archiving progress..."));
    auto *title = new QLabel(tr("Archiving progress..."), this);
    auto *wait = new QLabel(tr("Please wait!"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    FBar = new QProgressBar(this);
    FBar->setTextVisible(false);
    FBar->setStyleSheet(QStringLiteral(
        "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 blue, stop:1 lime);"
        " width: 8px; margin: 1px; }"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(wait);
    layout->addWidget(FBar);
    resize(320, 110);
}

// Sets the bar, centres the window on its parent and returns at once, as show() does not wait. The
// maximum comes first here, while UpdateForm takes the position first.
void TGenTrendProgressForm::Show(int MaxPoz, int AktPoz)
{
    // The maximum has to be set before the value, because QProgressBar ignores a value outside its
    // range. With a maximum of 100 still in place, a position of 250 out of 500 would be lost.
    FBar->setMaximum(MaxPoz);
    FBar->setValue(AktPoz);
    if (parentWidget()) {
        const QRect owner = parentWidget()->frameGeometry();
        // A parent frame at (100, 100) of 800 x 600 has its centre at (499, 399). A 320 x 110
        // window has its own at (159, 54), so it moves to (340, 345).
        move(owner.center() - rect().center());
    }
    show();
}

void TGenTrendProgressForm::UpdateForm(int AktPoz, int MaxPoz)
{
    // Zero means that the maximum stays as it is; a range of 0 to 0 would turn the bar into a busy
    // indicator.
    if (MaxPoz != 0)
        FBar->setMaximum(MaxPoz);
    FBar->setValue(AktPoz);
}
