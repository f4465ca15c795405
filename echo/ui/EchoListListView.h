#pragma once

#include "BaseTableListView.h"
#include "EchoInfoStorageHolder.h"

#include <QPointer>
#include <functional>

class TEchoListItem;
class TCustomEchoListListView;

// The owner edits the proposed echo row and sets accept to take it.
using TEchoListLVItemEvent = std::function<void(TCustomEchoListListView *view, TEchoListItem *item, bool &accept)>;

// Look of the selected echo's row: colours "none" (unchanged) until set.
class TEchoListTLVStyleSelectedPeakSettings : public TBaseStyleColorSettings
{
    Q_OBJECT
public:
    explicit TEchoListTLVStyleSelectedPeakSettings(TMyCustomListViewV2 *view) : TBaseStyleColorSettings(view, {}) {}
};

// Shows values that are not valid per column: distance, amplitude.
class TEchoListTLVShowValueValidSettings : public TCustomBaseTLVShowValueValidSettings
{
    Q_OBJECT
public:
    using TCustomBaseTLVShowValueValidSettings::TCustomBaseTLVShowValueValidSettings;
    bool ShowNotValidValues() const override
    {
        return ShowNotValidValue() && (FShowNotValidDistance || FShowNotValidAmplitude);
    }
    bool ShowNotValidDistanceValue() const { return FShowNotValidDistance; }
    void SetShowNotValidDistanceValue(bool value) { Store(FShowNotValidDistance, value); }
    bool ShowNotValidAmplitudeValue() const { return FShowNotValidAmplitude; }
    void SetShowNotValidAmplitudeValue(bool value) { Store(FShowNotValidAmplitude, value); }

private:
    bool FShowNotValidDistance = false;
    bool FShowNotValidAmplitude = false;
};

// The echo list of a storage as an owner-data report list: number, distance and
// its unit, amplitude and its unit, optional status. The selected echo's row is
// drawn in its own style. The storage is watched: freed first, it is forgotten.
class TCustomEchoListListView : public TCustomBaseTableListView
{
    Q_OBJECT
public:
    explicit TCustomEchoListListView(QWidget *parent = nullptr);

    TEchoInfoStorageHolder *EchoInfoStorageHolder() const { return FStorage.data(); }
    void SetEchoInfoStorageHolder(TEchoInfoStorageHolder *storage);

    TEchoListTLVStyleSelectedPeakSettings *StyleSelectedPeak() const { return FStyleSelectedPeak; }
    TEchoListTLVShowValueValidSettings *ShowSettings() const
    {
        return static_cast<TEchoListTLVShowValueValidSettings *>(ValueValidVisibilitySettings());
    }
    int DecimalNumDistance() const { return ValueDecimalNum(0); }
    void SetDecimalNumDistance(int value) { SetValueDecimalNum(0, std::min(value, 9)); }
    int DecimalNumAmplitude() const { return ValueDecimalNum(1); }
    void SetDecimalNumAmplitude(int value) { SetValueDecimalNum(1, std::min(value, 9)); }

    QString ItemText(int row, int tag) const override;
    int ItemImageIndex(int row) const override;
    // 1 for the selected echo's row, else -1.
    int ItemStateImage(int row) const;

    TEchoListLVItemEvent OnUserEditItem, OnUserAddItem, OnUserInsertItem;

protected:
    void CreateDefaultColumns() override;
    TCustomBaseTLVShowValueValidSettings *CreateValueValidVisibilitySettings() override;
    QString ValueText(TBaseTableItem *row, int tag) const override;
    void AdjustCellStyle(int row, const TCellStyleInput &in, TCellColors &colors, QFont &font) const override;
    void DoEditItem() override;
    void DoAddNewItem() override;
    void DoInsertNewItem() override;

private:
    std::unique_ptr<TEchoListItem> NewProposal() const;
    QString NumberText(double value, bool valid, bool columnFlag, int column) const;

    QPointer<TEchoInfoStorageHolder> FStorage;
    TEchoListTLVStyleSelectedPeakSettings *FStyleSelectedPeak; // Qt child
};

class TEchoListListView : public TCustomEchoListListView
{
    Q_OBJECT
public:
    using TCustomEchoListListView::TCustomEchoListListView;
};
