#pragma once

#include "TrendArchive.h"

#include <QDialog>
#include <QListWidget>
#include <functional>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class TChart;
class TMyComboBox;

// The archive settings dialog: file, formats and the data fields of the header.
// The field list mirrors the mapping; its cells can be edited but the edits reach
// nothing.
class TArchiveSettingsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TArchiveSettingsForm(QWidget *AOwner = nullptr);

    TArchiveSettings *ArchiveSettings() const { return FArchiveSettings; }

    void AddNewMappingDataFieldItem(const QString &FieldName, const QString &FieldValue, const QString &aSeriesName,
                                    bool Active);
    bool DelMappingDataFieldItemByFieldName(const QString &FieldName);
    bool DelMappingDataFieldItemByIndex(int FieldIndex);
    bool UpdateMappingDataFieldItemMeasureUnitByFieldName(const QString &FieldName, const QString &NewMeasureUnit);
    bool UpdateMappingDataFieldItemByFieldName(const QString &FieldName, const QString &NewValue,
                                               const QString &NewFieldName, bool Active);
    bool UpdateMappingDataFieldItemByIndex(int Index, const QString &NewValue, const QString &NewFieldName,
                                           bool Active);

    void LoadControls();
    void StoreControls();
    void Browse();

    // Parts, for tests and the gallery.
    TMyComboBox *SaveToComboBox() const { return FSaveTo; }
    QStackedWidget *Pages() const { return FPages; }
    QLineEdit *FilePathEdit() const { return FFilePath; }
    QLineEdit *DateFormatEdit() const { return FDateFormat; }
    QLineEdit *TimeFormatEdit() const { return FTimeFormat; }
    QLineEdit *DecimalSeparatorEdit() const { return FDecimalSeparator; }
    QLineEdit *ListSeparatorEdit() const { return FListSeparator; }
    QTableWidget *FieldsEditor() const { return FFields; }
    QCheckBox *IncludeHeaderCheck() const { return FIncludeHeader; }
    QCheckBox *AttachUnitCheck() const { return FAttachUnit; }
    QPushButton *OkButton() const { return FOk; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int RowOfKey(const QString &Key) const;
    bool UpdateRow(int Row, const QString &NewValue, const QString &NewFieldName, bool Active);
    void SaveToChanged();
    // False (after the error box, the focus back on the edit) when the edit's value fails its check.
    bool CheckEdit(QLineEdit *Edit);

    TArchiveSettings *FArchiveSettings;
    TMyComboBox *FSaveTo = nullptr;
    QStackedWidget *FPages = nullptr;
    QWidget *FEmptyPage = nullptr;
    QLineEdit *FFilePath = nullptr;
    QLineEdit *FDateFormat = nullptr;
    QLineEdit *FTimeFormat = nullptr;
    QLineEdit *FDecimalSeparator = nullptr;
    QLineEdit *FListSeparator = nullptr;
    QTableWidget *FFields = nullptr;
    QCheckBox *FIncludeHeader = nullptr;
    QCheckBox *FAttachUnit = nullptr;
    QPushButton *FOk = nullptr;
    bool FChecking = false;
};

// The check list of the archived data fields; a check switches the field's Active.
class TArchiveCheckListFrame : public QListWidget
{
    Q_OBJECT
public:
    explicit TArchiveCheckListFrame(QWidget *AOwner = nullptr);
    ~TArchiveCheckListFrame() override;

    TDataFieldsMapping *DataFieldsMapping() const { return FMapping; }
    void SetDataFieldsMapping(TDataFieldsMapping *Value);
    // The chart whose series "Select Visible Series" follows; none hides that entry.
    TChart *SeriesList() const { return FChart; }
    void SetSeriesList(TChart *Value);
    void RebuildList();

    void SelectAll();
    void DeselectAll();
    void SelectInvert();
    void SelectVisibleSeries();
    QMenu *PopupMenu() const { return FPopup; }

private:
    QListWidgetItem *ItemOfID(int32_t ID) const;
    void ItemCheckChanged(QListWidgetItem *Item);

    TDataFieldsMapping *FMapping = nullptr;
    TChart *FChart = nullptr;
    TDataFieldItemLinks FLink;
    QMenu *FPopup = nullptr;
    QAction *FSelectVisible = nullptr;
    bool FUpdating = false;
};

// The archive field list as a dialog of its own.
class TArchiveListSettingsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TArchiveListSettingsForm(QWidget *AOwner = nullptr);
    TArchiveCheckListFrame *CheckList() const { return FList; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TArchiveCheckListFrame *FList;
};

// The progress of a whole-trend save.
class TGenTrendProgressForm : public QDialog
{
    Q_OBJECT
public:
    explicit TGenTrendProgressForm(QWidget *AOwner = nullptr);
    void Show(int MaxPoz, int AktPoz);
    void UpdateForm(int AktPoz, int MaxPoz);
    QProgressBar *ProgressBar() const { return FBar; }

private:
    QProgressBar *FBar;
};
