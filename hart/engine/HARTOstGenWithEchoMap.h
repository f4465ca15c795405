#pragma once

#include "HARTOstGeneric.h"

namespace EchoMapHolder {
class TEchoMapHolder;
}

// The maker engine of older echo devices that give their echo map pair by pair with
// command 136 (pair 0 brings the map's size), followed by the parameters that
// describe the map. Create with NewObject<THART_OstGenWithEchoMap>(owner). GUI
// thread only.
class THART_OstGenWithEchoMap : public THART_OstGeneric
{
    Q_OBJECT
public:
    explicit THART_OstGenWithEchoMap(QObject *AOwner = nullptr);
    ~THART_OstGenWithEchoMap() override;

    void AfterConstruction() override;
    // The maker engine's reset, then the map emptied.
    void Init() override;
    QString GetClassName() const override { return QStringLiteral("HART_OstGenWithEchoMap"); }
    QString GetCommandNameStr(uint8_t command_code) const override;
    // Ticks the parameters that describe the map; families replace the list.
    virtual void SetEchoMapInfoParamsChecked();

    EchoMapHolder::TEchoMapHolder *EchoMap() const { return FEchoMapHolder; }

    // False, nothing built, without a usable long address.
    bool RdEchoMapPair(uint8_t record_num);
    void PrepareEchomapReadBatch();
    void AddBatchTo_EchoMapParamsRDBatch();

    // --- batch steps ---
    uint8_t FirstEchoMapItemRDControl();
    uint8_t NextEchoMapIndexForReadBatch();
    bool RdEchoMapPairForBatch();
    uint8_t EchoMapParamsRDStartControl();
    uint8_t EchoMapParamsRDEndControl();

protected:
    void RegisterMakerReplyParsers() override;
    bool Process_RdEchoMapPairCmd136();

private:
    EchoMapHolder::TEchoMapHolder *FEchoMapHolder = nullptr; // owned (child)
};
