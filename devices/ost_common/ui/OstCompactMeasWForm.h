#pragma once

#include "GenericMeasWForm.h"

class QFormLayout;
class QLabel;
class THART_OstGenericMeasBlock;
struct TFormatSettings;

// The measurement window of a compact maker family: a column of captioned value fields
// in the "Measurements:" group, refreshed from the engine's measured-value block after
// each answer (the last update time, then the family's fields) between the window's
// before and after hooks. A family adds its rows when it is made and fills them in
// ShowMeasValues. Create one, then AfterConstruction.
class THARTOstCompactMeasWForm : public TGenericMeasWFormGenGraphic
{
    Q_OBJECT
public:
    void UpdateMeasValueInWindow() override;

protected:
    // How the rows stand: captions right-aligned, and the rows kept at the top of the
    // group (else the family adds below them).
    struct TRowsLook
    {
        bool CaptionsRight = true;
        bool AtTop = true;
    };
    THARTOstCompactMeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID, int32_t mwLeft, int32_t mwTop,
                             int32_t mwWidth, int32_t mwHeight, const TRowsLook &aLook);
    THARTOstCompactMeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID, int32_t mwLeft, int32_t mwTop,
                             int32_t mwWidth, int32_t mwHeight);

    // A value field under its caption, "-" until the first answer.
    QLabel *AddValueRow(const QString &aCaption, const char *aName, bool aBold = false);
    // A value field placed by the family itself shows aVariable of the family's answers.
    static void ShowsMeasVariable(QLabel *aField, const QString &aVariable);
    QFormLayout *ValueRows() const { return FRows; }

    // The family's block; null when the engine is not the family's.
    virtual const THART_OstGenericMeasBlock *MeasValuesBlock() const = 0;
    virtual void ShowMeasValues(const THART_OstGenericMeasBlock &aBlock, const TFormatSettings &aFs) = 0;

    // The long status text as the field's text and hint.
    static void ShowStatusText(QLabel *aField, const THART_OstGenericMeasBlock &aBlock);

private:
    QFormLayout *FRows = nullptr;
};
