#pragma once

#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapItems.h"

// A storage with three echoes (the second selected) and, when asked, samples in echo maps 0 and 2.
inline void EchoUiFillStorage(TEchoInfoStorageHolder &h, bool withMaps)
{
    TEchoListItems *list = h.EchoList();
    list->SetDistAndAmplUnit(QStringLiteral("m"), 45, QStringLiteral("dB"), 244);
    for (int i = 0; i < 3; ++i)
        list->AddNewItem(1.0 + i, 10.0 + i, QString());
    list->GetItem(1)->SetSelectedPeak(true);
    if (!withMaps)
        return;
    for (int m : {0, 2})
        for (int k = 0; k < 5; ++k)
            h.EchoMap(m)->AddNewItem(0.5 * k, -20.0 + k);
}
