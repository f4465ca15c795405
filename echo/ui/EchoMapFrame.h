#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "EchoMapHolder.h"

struct TSaveFileChoice;

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QTreeView;
class TDeviceIdentData;
class TEchoMapWindowForm;
class TEchomapSaveAndLoader;
class TMySpinEdit;

// The rows of an older echo map table, read from the holder on demand. The row
// count follows the holder's notices, so that each change is told to the view
// as it happens.
class TEchoMapListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetHolder(::EchoMapHolder::TEchoMapHolder *holder);
    void Reload();
    void RowChanged(int row);
    void RowAdded(int row);
    void RowRemoved(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QPointer<::EchoMapHolder::TEchoMapHolder> FHolder;
    int FRows = 0;
};

// A page of an older device's programming window: the echo map table as a list,
// Get with automatic refresh, the file save and the chart window. It never talks
// to the device: Get fires OnGetButton and the owner reads the echo map into the
// holder, which both the list and the chart follow.
class TEchoMapFrame : public QWidget
{
    Q_OBJECT
public:
    // Automatic-refresh modes requested through OnGetButton.
    enum TLekeresMode { lmStop = 0, lmReadOnce = 1, lmStartAuto = 2 };

    explicit TEchoMapFrame(QWidget *owner = nullptr);
    ~TEchoMapFrame() override;

    ::EchoMapHolder::TEchoMapHolder *EchoMapHolder() const { return FHolder.data(); }
    void SetEchoMapHolder(::EchoMapHolder::TEchoMapHolder *holder);
    TDeviceIdentData *DeviceInfo() const { return FDeviceInfo; }
    void SetDeviceInfo(TDeviceIdentData *info) { FDeviceInfo = info; }
    // Automatic reading has ended: the controls are free again and Get released.
    void StopLekeres();

    int AutoRefreshEchoMapTimeValue() const { return FAutoRefreshTimeValue; }
    int AutoRefreshMode() const { return FAutoRefreshMode; }
    bool ShowNoiseSeriesInDiagram() const;
    void SetShowNoiseSeriesInDiagram(bool value);

    std::function<void(QObject *sender)> OnGetButton;

    // ---- commands and widgets (for the owner and tests)
    void ExecuteGet();
    void ExecuteShowDiagram();
    void ExecuteSaveToFile();
    QTreeView *EchoMapListView() const { return FListView; }
    TEchoMapListModel *ListModel() const { return FModel; }
    QPushButton *GetButton() const { return FGetButton; }
    QCheckBox *AutoRefreshCheckBox() const { return FAutoRefresh; }
    TMySpinEdit *PeriodEdit() const { return FPeriodEdit; }
    QLabel *PeriodLabel() const { return FPeriodLabel; }
    QAction *GetAction() const { return FGetAction; }
    QAction *SaveAction() const { return FSaveAction; }
    QAction *ShowDiagramAction() const { return FShowDiagramAction; }
    QMenu *ListPopupMenu() const { return FListMenu; }
    TEchoMapWindowForm *EchoMapWindow() const { return FWindow; }
    TEchomapSaveAndLoader *Saver() const { return FSaver; }

private:
    QWidget *BuildListGroup();
    QWidget *BuildControlColumn();
    void BuildActions();
    void AutoRefreshToggled(bool on);
    void HolderChanged();
    void UpdateSaveEnabled();
    TSaveFileChoice AskSaveFile();

    TEchoMapListModel *FModel = nullptr;
    QTreeView *FListView = nullptr;
    QPushButton *FGetButton = nullptr;
    QCheckBox *FAutoRefresh = nullptr;
    TMySpinEdit *FPeriodEdit = nullptr;
    QLabel *FPeriodLabel = nullptr;
    QPushButton *FSaveButton = nullptr;
    QPushButton *FShowDiagramButton = nullptr;
    QAction *FGetAction = nullptr;
    QAction *FSaveAction = nullptr;
    QAction *FShowDiagramAction = nullptr;
    QAction *FAutoRefreshAction = nullptr;
    QMenu *FListMenu = nullptr;
    TEchoMapWindowForm *FWindow = nullptr; // Qt child, a window of its own
    TEchomapSaveAndLoader *FSaver = nullptr; // Qt child
    QPointer<::EchoMapHolder::TEchoMapHolder> FHolder;
    QMetaObject::Connection FHolderDestroyedConnection;
    std::unique_ptr<::EchoMapHolder::TEchomapEventsLink> FLink;
    TDeviceIdentData *FDeviceInfo = nullptr;
    int FAutoRefreshMode = lmStop;
    int FAutoRefreshTimeValue = 10;
};
