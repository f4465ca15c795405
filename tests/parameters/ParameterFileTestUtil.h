#pragma once

#include "ParameterSaveAndLoaders.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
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

// A device, a loader for its parameter files and a temporary folder for them.
class TParameterFileTest : public ::testing::Test
{
protected:
    // The device's first five parameters: 12.25 (at most 100, checked), 42, "ABCD",
    // Text4 and -0.1. Answers the first.
    TParameterItem *AddFiveParams(const QString &Text4)
    {
        TParameterItems *ps = Device.Parameters();
        TParameterItem *p = AddParam(ps, 1, t_pvalue_single, 12.25f);
        p->SetMaxValue(100);
        p->SetMaxValueCheck(true);
        AddParam(ps, 2, t_pvalue_integer, 42);
        AddParam(ps, 3, t_pvalue_string4, 0, QStringLiteral("ABCD"));
        AddParam(ps, 4, t_pvalue_string, 0, Text4);
        AddParam(ps, 5, t_pvalue_single, -0.1f);
        return p;
    }
    // The loader works on the device, known as device type 5, and saves every used parameter.
    void BindLoader()
    {
        Sl.SetSaveLoadParameterHolder(&Device);
        Sl.DeviceInfo()->SetTypeID(5);
        Settings()->SetSavedModeSettings(SL_All_param);
    }

    TParamSaveLoadSettingsClass *Settings() { return Sl.SaveAndLoadSettings(); }
    QString Path(const QString &Name) const { return Dir.filePath(Name); }
    QString Path(const char *Name) const { return Path(QString::fromLatin1(Name)); }

    QTemporaryDir Dir;
    TParameterHolder Device;
    TParameterSaveAndLoader Sl;
};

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
