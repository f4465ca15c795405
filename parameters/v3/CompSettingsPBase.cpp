#include "CompSettingsPBase.h"

void TCompSettingsPBase::Changed()
{
    if (FOnChanged) {
        const TNotifyEvent handler = FOnChanged; // the handler may replace itself
        handler(this);
    }
}
