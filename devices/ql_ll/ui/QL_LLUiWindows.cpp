/*
 * Registers the windows of both twins, so that each family name leads to its own programming,
 * measurement, status and trend window classes.
 */
#include "QL_LLUiWindows.h"

#include "DevHartOstQL_LL.h"
#include "FamilyWindowHooks.h"
#include "HARTOstQL_LLWindows.h"
#include "OstMemberWindows.h"

void RegisterQL_LLUiWindows()
{
    // Taken by reference, so the inserts reach the shared table. The key is the class name from
    // Qt's meta-object, which differs between the twins because each has its own Q_OBJECT class.
    auto &pictures = TFamilyWindowHooks::Instance().DevicePictures;
    pictures.insert(QString::fromLatin1(THARTOstQL_QFPrgWForm::staticMetaObject.className()),
                    QStringLiteral("QL_QFDevice"));
    pictures.insert(QString::fromLatin1(THARTOstLL_LFPrgWForm::staticMetaObject.className()),
                    QStringLiteral("LL_LFDevice"));
    RegisterOstMemberWindows<THARTOstQL_QFPrgWForm, THARTOstQL_QFMeasWForm, TOstQL_QF_DeviceStatusANDErrorForm>(
        QStringLiteral("QL_QF"));
    devwindows::RegisterTrendWindow<THARTOstQL_QF_TrendWindow>(TDev_HartOstQL_LL::TrendWindowName(QStringLiteral("QL_QF")));
    RegisterOstMemberWindows<THARTOstLL_LFPrgWForm, THARTOstLL_LFMeasWForm, TOstLL_LF_DeviceStatusANDErrorForm>(
        QStringLiteral("LL_LF"));
    devwindows::RegisterTrendWindow<THARTOstLL_LF_TrendWindow>(TDev_HartOstQL_LL::TrendWindowName(QStringLiteral("LL_LF")));
}
