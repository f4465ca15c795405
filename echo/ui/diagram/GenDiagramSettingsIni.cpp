// The chart look as a section of the program's settings file.
#include "GenDiagramSettingsForm.h"

#include "Chart.h"
#include "FormatSettings.h"
#include "IniFile.h"

#include <QFile>

namespace {

// Ids 101 and 102 get fixed names and any other id becomes a number padded to two digits, so 3
// gives ".Axis_03" and 12 gives ".Axis_12". Saving and loading both build the name here. A changed
// pattern would leave the sections already in users' files unread.
QString DiagramIniAxisSection(const QString &s, int32_t id)
{
    if (id == 101)
        return s + QStringLiteral(".Left_Axis");
    if (id == 102)
        return s + QStringLiteral(".Right_Axis");
    return s + QStringLiteral(".Axis_%1").arg(id, 2, 10, QLatin1Char('0'));
}

QString DiagramIniSeriesSection(const QString &s, int32_t index)
{
    // Uses the same padding as the axis sections, so index 0 gives ".Series_00". The index is the
    // series' place in the chart, so a saved look belongs to the place and goes to whichever
    // series stands there at the next load.
    return s + QStringLiteral(".Series_%1").arg(index, 2, 10, QLatin1Char('0'));
}

// A key is applied only when it exists; a text that is no number gives the fallback.
template <typename Apply>
void DiagramIniColor(const TIniFile &ini, const QString &s, const char *key, TColor fallback, Apply apply)
{
    // Hands over a plain integer, which is why ReadSeries also uses it for widths, sizes and
    // pattern numbers.
    if (ini.ValueExists(s, QLatin1String(key)))
        apply(ini.ReadInteger(s, QLatin1String(key), fallback));
}

template <typename Apply>
void DiagramIniBool(const TIniFile &ini, const QString &s, const char *key, bool fallback, Apply apply)
{
    if (ini.ValueExists(s, QLatin1String(key)))
        apply(ini.ReadBool(s, QLatin1String(key), fallback));
}

} // namespace

bool TGenDiagramSettingsForm::SaveSettings()
{
    // Any mode other than 0 makes this return false before the file is touched. LoadSettings has
    // the same condition, so the two are switched off together.
    return FSaveLoadSettingsMode == 0 && WriteSettingsToIni(FSaveLoadSettingsFileName, FSaveLoadSettingsSectionName);
}

bool TGenDiagramSettingsForm::LoadSettings()
{
    return FSaveLoadSettingsMode == 0 && ReadSettingsFromIni(FSaveLoadSettingsFileName, FSaveLoadSettingsSectionName);
}

bool TGenDiagramSettingsForm::SaveExtraSettings(TIniFile *ini, const QString &)
{
    // The base dialog has no keys of its own to add, so a valid ini counts as success. The result
    // becomes part of what WriteSettingsToIni returns, and an override that returns false makes
    // the whole save report failure.
    return ini != nullptr;
}

bool TGenDiagramSettingsForm::LoadExtraSettings(TIniFile *ini, const QString &)
{
    // ReadSettingsFromIni returns this result as its own, after all the common settings have
    // already been put into the chart.
    return ini != nullptr;
}

bool TGenDiagramSettingsForm::WriteSettingsToIni(const QString &fileName, const QString &section)
{
    // FMyChart is a QPointer and turns null when the chart is destroyed, so this also covers a
    // dialog that outlives its chart.
    if (fileName.isEmpty() || section.isEmpty() || !FMyChart)
        return false;
    // Read now, not earlier: other windows write their own sections into this file.
    TIniFile ini(fileName);
    // Going on after a failed load would risk replacing the file with one that holds only this
    // dialog's keys, losing the sections of the other windows.
    if (!ini.LoadedOk())
        return false;
    WriteGeneral(ini, section);
    // The bottom axis has no entry in FMyAxisList, which holds the vertical axes, so it is stored
    // here by itself and with its colour only.
    ini.WriteInteger(section + QStringLiteral(".Bottom_Axis"), QStringLiteral("Axis_Color"),
                     FMyChart->BottomAxis()->TitleColor());
    // Values are taken from the chart's axes and series, not from the dialog's controls. Edits
    // must therefore have been applied to the chart before a save can include them. An entry
    // without an axis is passed over, and its section in the file stays as it was.
    for (const auto &item : FMyAxisList)
        if (item->ChartAxis())
            WriteAxis(ini, DiagramIniAxisSection(section, item->FAxisIndexID), item->ChartAxis());
    for (const auto &item : FMySeriesList)
        if (item->ChartSeries())
            WriteSeries(ini, DiagramIniSeriesSection(section, item->FSeriesIndexID), item->ChartSeries());
    if (FSelectedItemOn)
        ini.WriteInteger(section + QStringLiteral(".SelectedItemProperties"), QStringLiteral("Selected_Item_Color"),
                         FSelectedItemColor);
    // Must run before UpdateFile so that the extra keys go out in the same write. The result is
    // kept aside instead of ending the method: if it is false, the common settings are still
    // written, but the caller gets false.
    const bool extra = SaveExtraSettings(&ini, section);
    return ini.UpdateFile() && extra;
}

void TGenDiagramSettingsForm::WriteGeneral(TIniFile &ini, const QString &s) const
{
    const TChart *c = FMyChart;
    // The general keys go straight into the dialog's section, while axes and series get sections
    // of their own with a suffix. Each key must match the text in ReadGeneral letter for letter,
    // unusual spellings included, because a key that is not found is silently skipped on loading.
    ini.WriteString(s, QStringLiteral("Title_Name"), c->TitleText());
    ini.WriteBool(s, QStringLiteral("Title_Visible"), c->TitleVisible());
    ini.WriteInteger(s, QStringLiteral("Title_Color"), c->TitleColor());
    ini.WriteInteger(s, QStringLiteral("Background_Color"), c->Color());
    ini.WriteBool(s, QStringLiteral("Background_GradientOn"), c->GradientVisible());
    ini.WriteInteger(s, QStringLiteral("Background_Start_Color"), c->GradientStartColor());
    ini.WriteInteger(s, QStringLiteral("Background_End_Color"), c->GradientEndColor());
    ini.WriteInteger(s, QStringLiteral("Background_Middle_Color"), c->GradientMiddleColor());
    ini.WriteBool(s, QStringLiteral("Background_Sub_Visble"), c->SubGradientVisible());
    ini.WriteInteger(s, QStringLiteral("Background_Sub_Color"), c->SubGradientStartColor());
    ini.WriteBool(s, QStringLiteral("Legends_Visible"), c->LegendVisible());
    ini.WriteBool(s, QStringLiteral("Legends_Transparant"), c->LegendTransparent());
    ini.WriteInteger(s, QStringLiteral("Legends_Start_Color"), c->LegendStartColor());
    ini.WriteInteger(s, QStringLiteral("Legends_End_Color"), c->LegendEndColor());
    ini.WriteInteger(s, QStringLiteral("Legends_Middle_Color"), c->LegendMiddleColor());
}

void TGenDiagramSettingsForm::WriteAxis(TIniFile &ini, const QString &s, const TChartAxis *axis)
{
    // ReadAxis takes the same current format settings to parse the limits, so both sides have to
    // keep using one source for them.
    const TFormatSettings fs = TFormatSettings::Current();
    ini.WriteInteger(s, QStringLiteral("Axis_Color"), axis->TitleColor());
    ini.WriteInteger(s, QStringLiteral("Axis_LabelFontColor"), axis->LabelsColor());
    ini.WriteBool(s, QStringLiteral("Axis_Automatic"), axis->Automatic());
    ini.WriteBool(s, QStringLiteral("Axis_AutomaticMinimum"), axis->AutomaticMinimum());
    // A limit that follows the data has no fixed value worth keeping. Deleting the key also
    // removes a number left by an earlier save, so that ReadAxis falls back on the limit the axis
    // has at that time.
    if (axis->MinimumFollowsData())
        ini.DeleteKey(s, QStringLiteral("Axis_Minimum"));
    else
        ini.WriteFloat(s, QStringLiteral("Axis_Minimum"), axis->Minimum(), fs);
    ini.WriteBool(s, QStringLiteral("Axis_AutomaticMaximum"), axis->AutomaticMaximum());
    if (axis->MaximumFollowsData())
        ini.DeleteKey(s, QStringLiteral("Axis_Maximum"));
    else
        ini.WriteFloat(s, QStringLiteral("Axis_Maximum"), axis->Maximum(), fs);
}

void TGenDiagramSettingsForm::WriteSeries(TIniFile &ini, const QString &s, const TChartSeries *series)
{
    ini.WriteBool(s, QStringLiteral("Series_Marks_Visible"), series->Marks().Visible);
    ini.WriteInteger(s, QStringLiteral("Series_Color"), series->Color());
    ini.WriteInteger(s, QStringLiteral("Series_Width"), series->PenWidth());
    // The pattern keys exist only for shapes and the point keys only for lines; ReadSeries makes
    // the same distinction. Keys of another kind already in this section are neither changed nor
    // deleted.
    if (series->Kind() == TSeriesKind::Shape) {
        ini.WriteInteger(s, QStringLiteral("Series_Pattern_Color"), series->BrushColor());
        ini.WriteInteger(s, QStringLiteral("Series_Pattern_Type"), static_cast<int32_t>(series->BrushPattern()));
        ini.WriteInteger(s, QStringLiteral("Series_Pattern_Transparency"), series->Transparency());
    }
    if (series->Kind() == TSeriesKind::Line) {
        ini.WriteBool(s, QStringLiteral("Series_Point_Visible"), series->PointerVisible());
        ini.WriteInteger(s, QStringLiteral("Series_Point_Size"), series->PointerSize());
    }
}

bool TGenDiagramSettingsForm::ReadSettingsFromIni(const QString &fileName, const QString &section)
{
    // A file that does not exist yet gives false and leaves the chart with its own look.
    if (fileName.isEmpty() || section.isEmpty() || !FMyChart || !QFile::exists(fileName))
        return false;
    TIniFile ini(fileName);
    if (!ini.LoadedOk())
        return false;
    // Everything read goes directly into the chart. The dialog's controls do not change here and
    // have to be refreshed from the chart afterwards.
    ReadGeneral(ini, section);
    DiagramIniColor(ini, section + QStringLiteral(".Bottom_Axis"), "Axis_Color", clBtnText,
                    [this](TColor c) { FMyChart->BottomAxis()->SetTitleColor(c); });
    // Only axes and series that already have an entry are loaded, so both lists must have been
    // built from the chart before this call.
    for (const auto &item : FMyAxisList)
        if (item->ChartAxis())
            ReadAxis(ini, DiagramIniAxisSection(section, item->FAxisIndexID), item->ChartAxis());
    for (const auto &item : FMySeriesList)
        if (item->ChartSeries())
            ReadSeries(ini, DiagramIniSeriesSection(section, item->FSeriesIndexID), item->ChartSeries());
    // Without the key the current selection colour stays; clRed is used only when the key holds
    // something that is no number.
    if (FSelectedItemOn)
        DiagramIniColor(ini, section + QStringLiteral(".SelectedItemProperties"), "Selected_Item_Color", clRed,
                        [this](TColor c) { FSelectedItemColor = c; });
    return LoadExtraSettings(&ini, section);
}

void TGenDiagramSettingsForm::ReadGeneral(const TIniFile &ini, const QString &s)
{
    TChart *c = FMyChart;
    // Checking for the key first keeps the chart's own title when none was saved; the empty
    // default alone would wipe it.
    if (ini.ValueExists(s, QStringLiteral("Title_Name")))
        c->SetTitleText(ini.ReadString(s, QStringLiteral("Title_Name"), QString()));
    DiagramIniBool(ini, s, "Title_Visible", true, [c](bool v) { c->SetTitleVisible(v); });
    DiagramIniColor(ini, s, "Title_Color", clBtnText, [c](TColor v) { c->SetTitleColor(v); });
    DiagramIniColor(ini, s, "Background_Color", clWhite, [c](TColor v) { c->SetColor(v); });
    DiagramIniBool(ini, s, "Background_GradientOn", true, [c](bool v) { c->SetGradientVisible(v); });
    DiagramIniColor(ini, s, "Background_Start_Color", clWindow, [c](TColor v) { c->SetGradientStartColor(v); });
    DiagramIniColor(ini, s, "Background_End_Color", clWindow, [c](TColor v) { c->SetGradientEndColor(v); });
    DiagramIniColor(ini, s, "Background_Middle_Color", clWindow, [c](TColor v) { c->SetGradientMiddleColor(v); });
    DiagramIniBool(ini, s, "Background_Sub_Visble", true, [c](bool v) { c->SetSubGradientVisible(v); });
    DiagramIniColor(ini, s, "Background_Sub_Color", clWindow, [c](TColor v) { c->SetSubGradientStartColor(v); });
    DiagramIniBool(ini, s, "Legends_Visible", true, [c](bool v) { c->SetLegendVisible(v); });
    DiagramIniBool(ini, s, "Legends_Transparant", true, [c](bool v) { c->SetLegendTransparent(v); });
    DiagramIniColor(ini, s, "Legends_Start_Color", clWindow, [c](TColor v) { c->SetLegendStartColor(v); });
    DiagramIniColor(ini, s, "Legends_End_Color", clWindow, [c](TColor v) { c->SetLegendEndColor(v); });
    DiagramIniColor(ini, s, "Legends_Middle_Color", clWindow, [c](TColor v) { c->SetLegendMiddleColor(v); });
}

void TGenDiagramSettingsForm::ReadAxis(const TIniFile &ini, const QString &s, TChartAxis *axis)
{
    // An axis without a section of its own keeps all its values, and the automatic flags at the
    // end are not set again either.
    if (!ini.SectionExists(s))
        return;
    const TFormatSettings fs = TFormatSettings::Current();
    DiagramIniColor(ini, s, "Axis_LabelFontColor", clWindowText, [axis](TColor v) { axis->SetLabelsColor(v); });
    // One saved colour serves two targets. WriteAxis stores the title colour alone, so after a
    // load the axis line takes the colour of the title.
    DiagramIniColor(ini, s, "Axis_Color", clBtnText, [axis](TColor v) {
        axis->SetTitleColor(v);
        axis->SetAxisColor(v);
    });
    // Missing keys keep this axis' own values, never those read for another axis.
    bool automatic = axis->Automatic(), autoMin = axis->AutomaticMinimum(), autoMax = axis->AutomaticMaximum();
    DiagramIniBool(ini, s, "Axis_Automatic", true, [&](bool v) { automatic = v; });
    // The axis' present limits are the fallback, so a key deleted by WriteAxis leaves the limit
    // unchanged.
    const double minimum = ini.ReadFloat(s, QStringLiteral("Axis_Minimum"), axis->Minimum(), fs);
    const double maximum = ini.ReadFloat(s, QStringLiteral("Axis_Maximum"), axis->Maximum(), fs);
    DiagramIniBool(ini, s, "Axis_AutomaticMinimum", true, [&](bool v) { autoMin = v; });
    DiagramIniBool(ini, s, "Axis_AutomaticMaximum", true, [&](bool v) { autoMax = v; });
    // A saved limit counts only when both the common flag and its own flag are off. With
    // Axis_Automatic on and Axis_AutomaticMinimum off, the saved minimum is ignored.
    const bool minManual = !automatic && !autoMin, maxManual = !automatic && !autoMax;
    // Two manual limits are compared with each other and not with the present range. On an axis
    // showing 0 to 10 a saved 20 to 30 is accepted as a pair, while the single test below would
    // refuse the minimum, as 10 is not above 20.
    if (minManual && maxManual && minimum < maximum) {
        axis->SetMinimum(minimum);
        axis->SetMaximum(maximum);
    } else {
        // Reached with one manual limit or with a pair in the wrong order; each limit is then
        // taken only if it fits the opposite limit of the axis. A saved pair of 30 and 20 on an
        // axis showing 0 to 10 drops the minimum, since 10 is not above 30, and takes the maximum,
        // giving 0 to 20.
        if (minManual && axis->Maximum() > minimum)
            axis->SetMinimum(minimum);
        if (maxManual && axis->Minimum() < maximum)
            axis->SetMaximum(maximum);
    }
    // The flags follow the limits, and the two single flags follow the common one, so the saved
    // flags are what stands at the end. The common flag forces both single ones on; with it off,
    // one end can be fixed while the other follows the data.
    axis->SetAutomatic(automatic);
    axis->SetAutomaticMinimum(automatic || autoMin);
    axis->SetAutomaticMaximum(automatic || autoMax);
    DiagramIniBool(ini, s, "Axis_ScalesInverted", true, [axis](bool v) { axis->SetInverted(v); });
}

void TGenDiagramSettingsForm::ReadSeries(const TIniFile &ini, const QString &s, TChartSeries *series)
{
    // A series added since the last save has no section and keeps its own look.
    if (!ini.SectionExists(s))
        return;
    DiagramIniBool(ini, s, "Series_Marks_Visible", true, [series](bool v) {
        // The marks are fetched whole, changed in one field and set back, so their other settings
        // survive.
        TSeriesMarks marks = series->Marks();
        marks.Visible = v;
        series->SetMarks(marks);
    });
    DiagramIniColor(ini, s, "Series_Color", clRed, [series](TColor v) { series->SetColor(v); });
    // The colour helper serves here as an integer reader; a width that is no number becomes 1.
    DiagramIniColor(ini, s, "Series_Width", 1, [series](int32_t v) { series->SetPenWidth(v); });
    if (series->Kind() == TSeriesKind::Shape) {
        DiagramIniColor(ini, s, "Series_Pattern_Color", clBlue, [series](TColor v) { series->SetBrushColor(v); });
        // The number is checked before the cast because the file can hold any integer: 0 to 7 are
        // taken as they are, while 9 or -1 becomes pattern 0.
        DiagramIniColor(ini, s, "Series_Pattern_Type", 0, [series](int32_t v) {
            series->SetBrushPattern(static_cast<TBrushPattern>(v >= 0 && v <= 7 ? v : 0));
        });
        DiagramIniColor(ini, s, "Series_Pattern_Transparency", 100,
                        [series](int32_t v) { series->SetTransparency(v); });
    }
    if (series->Kind() == TSeriesKind::Line) {
        DiagramIniBool(ini, s, "Series_Point_Visible", false, [series](bool v) { series->SetPointerVisible(v); });
        DiagramIniColor(ini, s, "Series_Point_Size", 4, [series](int32_t v) { series->SetPointerSize(v); });
    }
}
