#pragma once

#include "ParameterSaveAndLoaders.h"
#include "TestUtil.h"

#include <QString>
#include <functional>

namespace partest {

// A used parameter with number, type and value.
inline TParameterItem *AddParam(TParameterItems *Items, int32_t Number, TParamValueType Type, float Value,
                                const QString &Text = QString())
{
    TParameterItem *p = Items->AddUsed();
    p->SetParameterNumberID(Number);
    p->SetValueType(Type);
    if (Type == t_pvalue_string || Type == t_pvalue_string4)
        p->SetValueInStr(Text);
    else
        p->SetValue(Value);
    return p;
}

// Saves the parameters Fill adds as a plain XML file (every used parameter).
inline QString WriteSourceFile(const QString &Path, const std::function<void(TParameterItems *)> &Fill)
{
    TParameterHolder source;
    Fill(source.Parameters());
    TParameterSaveAndLoader writer;
    writer.SetSaveLoadParameterHolder(&source);
    writer.SaveAndLoadSettings()->SetSavedModeSettings(SL_All_param);
    writer.SaveAndLoadSettings()->SetDefaultSaveFileType(dsft_XMLFile);
    return writer.SaveToFile(Path, true) > 0 ? Path : QString();
}

} // namespace partest
