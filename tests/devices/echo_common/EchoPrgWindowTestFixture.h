#pragma once

// What the programming-window tests of the echo transmitters share: an example device's
// engine on the scripted line with its parameter list loaded, the window made over it,
// the window's model items, and the table conversion by unit.

#include "HartNetworkTestUtil.h"
#include "ThresholdFrameFields.h"

#include "EchoTransmitterPrgWForm.h"
#include "EchoV3PrgWForm.h"
#include "HARTOstEchoTransmitter.h"
#include "HARTGenericPrgWForm.h"
#include "MyBaseControlForDTM.h"
#include "MyPHComboBox.h"
#include "MyPHSpinEdit.h"
#include "ParameterDeviceReply.h"
#include "ParameterHolder.h"
#include "ParameterHolderV3.h"
#include "ParameterItem.h"
#include "ParameterListResources.h"
#include "RealParamItems.h"
#include "ScriptedDialogService.h"
#include "ThresholdCurveDescriptor.h"
#include "ThresholdSettingsListView.h"
#include "VMTContainer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QString>
#include <QtEndian>

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <vector>

namespace echoprgwindowtest {

// The parameter list aList loaded into aHolder.
inline void LoadParameterList(TParameterHolder *aHolder, const QString &aList)
{
    const std::unique_ptr<QIODevice> list = TParameterListResources::Open(aList);
    EXPECT_NE(list, nullptr) << aList.toStdString();
    if (list)
        aHolder->LoadFromStream(list.get());
}

// An engine of class TEngine for device aDevice of the example file aExample on the
// scripted line, with the dialogs scripted. Holder takes the device's parameter list
// aList: a container of the test's own, or (aOnDevice) the device object's, as the
// device list opens the window.
template <class TEngine> struct TEchoPrgWindowFixture
{
    hartnettest::TNetFixture Fix{false};
    TScriptedDialogService Dialogs;
    TEngine *Engine = nullptr;
    TParameterHolder *Holder = nullptr;
    TParameterHolder *OnDevice = nullptr; // the device object's container, once a window is made on it

    TEchoPrgWindowFixture(const char *aExample, int aDevice, const char *aList, bool aOnDevice = false)
        : FList(QString::fromUtf8(aList))
    {
        Engine = Fix.Net.template AddDevice<TEngine>(Fix.SimulateExampleDevice(QString::fromUtf8(aExample), aDevice));
        if (aOnDevice) {
            Holder = OnDevice = DeviceHolder();
            if (!Holder)
                return;
        } else {
            FOwnHolder.reset(NewObject<TParameterHolder>(nullptr));
            Holder = FOwnHolder.get();
        }
        LoadParameterList(Holder, FList);
    }

    // The window over the engine and Holder (the device's index where Holder is the
    // device object's).
    template <class TForm> std::unique_ptr<TForm> Make()
    {
        return std::unique_ptr<TForm>(
            THARTGenericPrgWForm::Create<TForm>(Engine, Holder, Holder == OnDevice ? Engine->Index() : 0));
    }

    // A window on the device object's own container, as the device list opens it (the
    // settings-file editor works on that container); the container then is OnDevice.
    template <class TForm> std::unique_ptr<TForm> MakeOnDevice()
    {
        TParameterHolder *own = DeviceHolder();
        if (!own)
            return nullptr;
        LoadParameterList(own, FList);
        OnDevice = own;
        return std::unique_ptr<TForm>(THARTGenericPrgWForm::Create<TForm>(Engine, own, Engine->Index()));
    }

    int Count(uint16_t aCmd) const { return int(Fix.Line.WrittenCommands().count(aCmd)); }
    TParameterItem *Flat(int aNumber) const { return Holder->Parameters()->GetItemByPID(aNumber); }

private:
    TParameterHolder *DeviceHolder()
    {
        TDev_HartGeneric *device = Fix.Net.GetDevice_(Engine->Index());
        EXPECT_NE(device, nullptr);
        return device ? device->DeviceParameterHolder() : nullptr;
    }

    QString FList;
    std::unique_ptr<TParameterHolder> FOwnHolder;
};

// The window's model item aId.
inline TBaseParamItem *V3(THARTOstEchoV3PrgWForm *w, int32_t aId)
{
    return w->ParameterHolderV3()->Parameters()->GetItemByParamID(aId);
}

// The window's model record of parameter aNumber.
inline TRealParamItem *Record(THARTOstEchoV3PrgWForm *w, int32_t aNumber)
{
    return w->ParameterHolderV3()->Parameters()->RealParameterItems()->GetItemByParamNumberID(aNumber);
}

// The window's model item aItem as a number; -1, and a failure, where it has none.
inline double ModelValue(THARTOstEchoV3PrgWForm *w, int32_t aItem)
{
    double v = -1;
    TBaseParamItem *item = V3(w, aItem);
    EXPECT_TRUE(item && item->GetValueAsFloat(v)) << aItem;
    return v;
}

// The value a page row shows: its edit's text, or its list's field.
inline QString RowValueText(TMyBaseControlWithPHForDTM *aRow)
{
    if (auto *spin = qobject_cast<TMyPHSpinEditForDTM *>(aRow))
        return spin->ValueSpinEdit()->text();
    if (auto *list = qobject_cast<TMyPHComboBoxForDTM *>(aRow))
        return list->ValueComboBox()->FieldText();
    if (auto *edit = qobject_cast<TMyPHEditForDTM *>(aRow))
        return edit->ValueEdit()->text();
    return QStringLiteral("(no value control)");
}

// The rows of the window's pages after a read that ended early, against the parameters
// list: a row whose parameter the list shows as not read (or not held by the device) shows
// "-", every other row a value; a row of a record that repeats a parameter goes by that
// parameter. Answers how many rows of each there were (not read, read).
inline std::pair<int, int> ExpectRowsShowWhatTheReadLeftOut(THARTOstEchoV3PrgWForm *w)
{
    std::pair<int, int> counts;
    TParameterItems *flat = w->ParameterHolder()->Parameters();
    for (TMyBaseControlWithPHForDTM *row : w->findChildren<TMyBaseControlWithPHForDTM *>()) {
        const TBaseParamItem *item = row->GetParameterItem();
        // A record that shows a parameter again on another page follows that parameter.
        const int32_t repeated = item ? w->RepeatedParameter(item->ParameterNumberID()) : -1;
        const TParameterItem *parameter =
            item ? flat->GetItemByPID(repeated >= 0 ? repeated : item->ParameterNumberID()) : nullptr;
        if (!parameter)
            continue;
        const bool notRead = ParameterValueUnknown(*parameter);
        EXPECT_EQ(RowValueText(row) == QLatin1String("-"), notRead)
            << row->objectName().toStdString() << " P" << item->ParameterNumberID() << ": "
            << RowValueText(row).toStdString();
        ++(notRead ? counts.first : counts.second);
    }
    return counts;
}

// The user types aValue into a row's spin edit and confirms it with Return.
inline void TypeValue(TValueSpinEdit *aEdit, double aValue)
{
    aEdit->setFocus();
    aEdit->SetValue(aValue);
    QTest::keyClick(aEdit, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// A user's step on the window: a new security level (none where Level is negative), a
// full refresh after it where Refresh, and whether the simulation group is hidden then.
struct TSimulationGroupStep
{
    int Level;
    bool Refresh;
    bool Hidden;
};

// The simulation group is hidden at opening, whatever level the window starts with,
// then follows each step.
template <class TWindow> void ExpectSimulationGroupSteps(TWindow &aWindow, std::span<const TSimulationGroupStep> aSteps)
{
    EXPECT_TRUE(aWindow.SimulationGroup()->isHidden());
    for (const TSimulationGroupStep &step : aSteps) {
        SCOPED_TRACE(testing::Message() << "level " << step.Level << (step.Refresh ? ", refreshed" : ""));
        if (step.Level >= 0)
            aWindow.SetUserSecurityLevel(uint8_t(step.Level));
        if (step.Refresh)
            aWindow.RefreshAllParameterItems();
        EXPECT_EQ(aWindow.SimulationGroup()->isHidden(), step.Hidden);
    }
}

// The threshold page of a fresh window on fixture aFix: before the sets are read nothing
// sends them (the send buttons are off and asked directly write nothing; the lists show
// no rows of zeros); "Refresh Threshold settings" reads them, and then a set loaded from
// a threshold settings file counts as known too. aWrite is the command that writes the
// set (145 for the page-table transmitters, 154 for the others).
template <class TFixture, class TWindowPtr>
void ExpectThresholdSendWaitsForTheSet(TFixture &aFix, const TWindowPtr &w, uint16_t aWrite)
{
    THART_OstEchoTransmitter *e = w->EchoEngine();
    ASSERT_NE(e, nullptr);
    QPushButton *send = w->SendThresholdSettingsGomb();
    const auto rows = [&w] {
        return w->MainThresholdSettingsLV()->model()->rowCount() + w->MaskThresholdSettingsLV()->model()->rowCount();
    };
    EXPECT_FALSE(e->ThresholdSetKnown());
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(send->toolTip(), w->ThresholdSetNotReadText());
    EXPECT_EQ(rows(), 0);
    const int before = aFix.Count(aWrite);
    w->SendThresholdSettingsGombClick();
    EXPECT_TRUE(aFix.Fix.WaitIdle());
    EXPECT_EQ(aFix.Count(aWrite), before);

    w->RefreshThresholdSettingsGombClick();
    ASSERT_TRUE(aFix.Fix.WaitIdle(10000));
    ASSERT_TRUE(e->ThresholdSetKnown());
    EXPECT_TRUE(send->isEnabled());
    EXPECT_TRUE(send->toolTip().isEmpty());
    EXPECT_EQ(rows(), 7);

    // A set saved to a file and loaded into a window that has not read it yet.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("curve.ths"));
    aFix.Dialogs.ExpectSaveFile(file);
    w->SaveThresholdSettingsToFileGombClick();
    e->ThresholdCurveDescriptorSettings()->SetValid(false);
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(rows(), 0);
    aFix.Dialogs.ExpectOpenFile(file);
    w->LoadThresholdSettingsFromFileGombClick();
    EXPECT_TRUE(aFix.Dialogs.AllAnsweredAsScripted());
    EXPECT_TRUE(send->isEnabled());
    EXPECT_EQ(rows(), 7);
    const int read = aFix.Count(aWrite);
    send->click();
    EXPECT_TRUE(aFix.Fix.WaitIdle(10000));
    EXPECT_GT(aFix.Count(aWrite), read);
}

// The threshold page's files on a fresh window of fixture aFix: before the sets are read
// "Save Th. settings to file" is off and asked directly saves nothing (a file of sets nobody
// read would hold their zeros); once read it saves them. A file of sets that are not valid
// (one saved before a read) is refused with its reason and changes nothing.
template <class TFixture, class TWindowPtr>
void ExpectThresholdSaveWaitsForTheSetAndAnInvalidFileIsRefused(TFixture &aFix, const TWindowPtr &w)
{
    THART_OstEchoTransmitter *e = w->EchoEngine();
    ASSERT_NE(e, nullptr);
    TThresholdCurveDescriptorSettings *d = e->ThresholdCurveDescriptorSettings();
    QPushButton *save = w->template findChild<QPushButton *>(QStringLiteral("SaveThresholdSettingsGomb"));
    ASSERT_NE(save, nullptr);
    QTemporaryDir dir;
    const QString notRead = dir.filePath(QStringLiteral("not-read.ths"));
    EXPECT_FALSE(save->isEnabled());
    const size_t asked = aFix.Dialogs.Requests().size();
    w->SaveThresholdSettingsToFileGombClick();
    EXPECT_EQ(aFix.Dialogs.Requests().size(), asked);
    // What a save before the read used to write: the user set's zeros, not valid.
    ASSERT_GT(d->SaveToFile(notRead, SetTypeBit(tSType_UserSet), true, true), 0);

    w->RefreshThresholdSettingsGombClick();
    ASSERT_TRUE(aFix.Fix.WaitIdle(10000));
    ASSERT_TRUE(e->ThresholdSetKnown());
    EXPECT_TRUE(save->isEnabled());
    const auto rows = [&w] {
        return w->MainThresholdSettingsLV()->model()->rowCount() + w->MaskThresholdSettingsLV()->model()->rowCount();
    };
    const int shown = rows();
    const uint16_t start = d->UserSettingsSet()->MainThresholdSettings()->ThresholdSettingsItems()->GetItem(0)->DevADCValue();
    aFix.Dialogs.ExpectOpenFile(notRead);
    aFix.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("not valid"));
    w->LoadThresholdSettingsFromFileGombClick();
    EXPECT_TRUE(aFix.Dialogs.AllAnsweredAsScripted());
    EXPECT_TRUE(e->ThresholdSetKnown());
    EXPECT_TRUE(w->SendThresholdSettingsGomb()->isEnabled());
    EXPECT_EQ(rows(), shown);
    EXPECT_EQ(d->UserSettingsSet()->MainThresholdSettings()->ThresholdSettingsItems()->GetItem(0)->DevADCValue(), start);

    const QString read = dir.filePath(QStringLiteral("read.ths"));
    aFix.Dialogs.ExpectSaveFile(read);
    w->SaveThresholdSettingsToFileGombClick();
    EXPECT_TRUE(aFix.Dialogs.AllAnsweredAsScripted());
    EXPECT_TRUE(QFileInfo::exists(read));

    // The set as read, saved plain and given a first distance of 1e300 by hand: the window
    // (which loads with the checksum check off) refuses it naming the value, the set stays
    // as read, and a send then carries no distance the file brought.
    const QString far = dir.filePath(QStringLiteral("far.ths"));
    ASSERT_EQ(d->SaveToFile(far, SetTypeBit(tSType_UserSet), true, false), 1);
    QByteArray bytes;
    {
        QFile f(far);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        bytes = f.readAll();
    }
    const qsizetype at = bytes.indexOf(" DistValue=\"");
    ASSERT_GT(at, 0);
    bytes.replace(at, bytes.indexOf('"', at + 12) - at + 1, " DistValue=\"1e300\"");
    {
        QFile f(far);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    const auto distances = [d] {
        std::vector<double> out;
        for (const TThresholdSettings *list :
             {d->UserSettingsSet()->MainThresholdSettings(), d->UserSettingsSet()->MaskThresholdSettings()})
            for (int32_t i = 0; i < list->ThresholdSettingsItems()->Count(); ++i)
                out.push_back(list->ThresholdSettingsItems()->GetItem(i)->DistValue());
        return out;
    };
    const std::vector<double> asRead = distances();
    aFix.Dialogs.ExpectOpenFile(far);
    aFix.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("DistValue=\"1e+300\""));
    w->LoadThresholdSettingsFromFileGombClick();
    EXPECT_TRUE(aFix.Dialogs.AllAnsweredAsScripted());
    EXPECT_EQ(distances(), asRead);
    const qsizetype sent = aFix.Fix.Line.Written.size();
    w->SendThresholdSettingsGomb()->click();
    ASSERT_TRUE(aFix.Fix.WaitIdle(10000));
    const auto floatBytes = [](float aValue) {
        QByteArray b(4, '\0');
        qToLittleEndian(std::bit_cast<uint32_t>(aValue), b.data());
        return b;
    };
    bool wrote = false;
    for (qsizetype i = sent; i < aFix.Fix.Line.Written.size(); ++i) {
        THARTFrame frame;
        if (ParseHARTFrame(aFix.Fix.Line.Written[i], frame) != hferr_NONE || (frame.Command != 145 && frame.Command != 154))
            continue;
        wrote = true;
        EXPECT_FALSE(frame.Data.contains(floatBytes(250000.0f))) << "the page's stand-in for a distance beyond it";
        EXPECT_FALSE(frame.Data.contains(floatBytes(std::numeric_limits<float>::infinity())));
    }
    EXPECT_TRUE(wrote);
}

// The sets the line carried from request aFrom on in threshold writes, each after the byte
// before it: command 145 (page 12) from its unit byte, command 154 from its function 16.
inline std::vector<QByteArray> ThresholdSetsWritten(const hartnettest::TFakeLineTransport &aLine, qsizetype aFrom)
{
    std::vector<QByteArray> sets;
    for (qsizetype i = aFrom; i < aLine.Written.size(); ++i) {
        THARTFrame frame;
        if (ParseHARTFrame(aLine.Written[i], frame) != hferr_NONE)
            continue;
        if (frame.Command == 145 && frame.Data.size() > 2 && uint8_t(frame.Data[0]) == 12)
            sets.push_back(frame.Data.mid(2));
        else if (frame.Command == 154 && frame.Data.size() > 1 && uint8_t(frame.Data[0]) == 16)
            sets.push_back(frame.Data);
    }
    return sets;
}

// A threshold set the simulated device is given before the window reads it. FileLoadsBack:
// whether a file saved of it loads back (a NaN is no number a file brings). RangeRefusal:
// what refuses its file where the read does not mark a value beyond the device's ranges
// (command 154 marks only masks that are off), naming the value; none: nothing.
struct TPlantedThresholdSet
{
    const char *Name;
    std::function<void(THartSimK700ThresholdSet &)> Plant;
    bool FileLoadsBack = true;
    const char *RangeRefusal = nullptr;
};

// Sets whose items a read marks not valid or whose values only their bytes tell: a point
// beyond the device's range; a multiplier it would not take, at the gain code in use; masks
// that are off but hold an AD value and a width; a negative zero, a signalling NaN and an
// AD value beyond the device's.
inline const std::vector<TPlantedThresholdSet> &PlantedThresholdSets()
{
    static const std::vector<TPlantedThresholdSet> sets = {
        {"a point at 300 m", [](THartSimK700ThresholdSet &s) { s.Points[1] = {300.0f, 900}; }, true,
         "DistValue=\"300\""},
        {"a multiplier of 50 in use",
         [](THartSimK700ThresholdSet &s) {
             s.Gain = 3;
             s.GainMultipliers = {1.0f, 2.111f, 4.4f, 50.0f};
         }},
        {"masks off holding values",
         [](THartSimK700ThresholdSet &s) {
             s.Masks[1] = {0.0f, 1500, 0.6f};
             s.Masks[2] = {-0.0f, 700, 0.3f};
         }},
        {"an AD value beyond the device's", [](THartSimK700ThresholdSet &s) { s.Masks[3] = {9.0f, 5000, 0.2f}; },
         true, "DevADCValue=\"5000\""},
        {"a signalling NaN",
         [](THartSimK700ThresholdSet &s) { s.Points[2].Distance = std::bit_cast<float>(0x7FA00001u); }, false},
    };
    return sets;
}

// On window w of a fresh fixture aFix whose device holds a planted set (aDeviceSet: the set
// the window reads, in the simulated device): "Refresh Threshold settings", then "Send
// Threshold settings" without an edit writes the set as the device sent it, byte for byte
// (aPrefix: the byte the write carries before the set, the page's unit byte or command
// 154's function 16); and so does a Send after the set was saved to a file and loaded back
// (or after its file was refused, naming the value, where aReadMarksRanges is off: the read
// took a value beyond the device's ranges as valid).
template <class TFixture, class TWindowPtr>
void ExpectThresholdSendWritesTheSetRead(TFixture &aFix, const TWindowPtr &w, const TPlantedThresholdSet &aPlanted,
                                         const std::function<THartSimK700ThresholdSet &()> &aDeviceSet,
                                         const QByteArray &aPrefix, bool aReadMarksRanges)
{
    aPlanted.Plant(aDeviceSet());
    const QByteArray read = aPrefix + Kx700ProSetBody(aDeviceSet());
    w->RefreshThresholdSettingsGombClick();
    ASSERT_TRUE(aFix.Fix.WaitIdle(10000));
    ASSERT_TRUE(w->EchoEngine()->ThresholdSetKnown());
    const auto expectSentAsRead = [&](const char *aWhen) {
        SCOPED_TRACE(aWhen);
        const qsizetype from = aFix.Fix.Line.Written.size();
        w->SendThresholdSettingsGomb()->click();
        ASSERT_TRUE(aFix.Fix.WaitIdle(10000));
        EXPECT_TRUE(aFix.Dialogs.AllAnsweredAsScripted())
            << (aFix.Dialogs.Requests().empty() ? std::string() : aFix.Dialogs.Requests().back().Text.toStdString());
        const std::vector<QByteArray> written = ThresholdSetsWritten(aFix.Fix.Line, from);
        ASSERT_EQ(written.size(), 1u) << "threshold sets written";
        if (written[0] == read)
            return;
        THartSimK700ThresholdSet was;
        THartSimK700ThresholdSet sent;
        std::string fields;
        if (thresholdframe::SetOfFrame(read, 0, was) && thresholdframe::SetOfFrame(written[0], 0, sent))
            for (const std::string &field : thresholdframe::FieldsChanged(was, sent))
                fields += "\n  " + field;
        ADD_FAILURE() << "written otherwise than read:\n  read    " << read.toHex(' ').toStdString() << "\n  written "
                      << written[0].toHex(' ').toStdString() << fields;
    };
    expectSentAsRead("Send after the read");
    if (!aPlanted.FileLoadsBack)
        return;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("as-read.ths"));
    aFix.Dialogs.ExpectSaveFile(file);
    w->SaveThresholdSettingsToFileGombClick();
    aFix.Dialogs.ExpectOpenFile(file);
    if (aPlanted.RangeRefusal && !aReadMarksRanges)
        aFix.Dialogs.ExpectMessageDlg(mrOk, QString::fromLatin1(aPlanted.RangeRefusal));
    w->LoadThresholdSettingsFromFileGombClick();
    expectSentAsRead("Send after Save and Load");
}

// A threshold file saved from the set read, its start point's distance edited by hand into
// another unit (aDistance in aUnitCode, whose text is aUnitText): "Load" takes it converted
// into the unit the write carries (metres in every example), so the list shows the start
// point at aShown in "m" and Send writes what the list shows, about aWritten; a unit that is no length (32, degrees
// Celsius) refuses the file, naming the item.
template <class TFixture, class TWindowPtr>
void ExpectAThresholdFileInAnotherUnitLoadsConverted(TFixture &aFix, const TWindowPtr &w, const char *aDistance,
                                                     const char *aUnitCode, const char *aUnitText, float aWritten,
                                                     const QString &aShown)
{
    w->RefreshThresholdSettingsGombClick();
    ASSERT_TRUE(aFix.Fix.WaitIdle(10000));
    TThresholdCurveDescriptorSettings *d = w->EchoEngine()->ThresholdCurveDescriptorSettings();
    ASSERT_EQ(d->DistanceUnitCode(), 45);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("edited.ths"));
    ASSERT_EQ(d->SaveToFile(file, SetTypeBit(tSType_UserSet), true, false), 1);
    QByteArray saved;
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        saved = f.readAll();
    }
    const auto load = [&](const char *aCode, const char *aText, const QString &aRefusal) {
        QByteArray bytes = thresholdframe::WithAttribute(saved, "DistValue", aDistance);
        bytes = thresholdframe::WithAttribute(bytes, "DistValueUnitCode", aCode);
        bytes = thresholdframe::WithAttribute(bytes, "DistValueUnit", aText);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        aFix.Dialogs.ExpectOpenFile(file);
        if (!aRefusal.isEmpty())
            aFix.Dialogs.ExpectMessageDlg(mrOk, aRefusal);
        w->LoadThresholdSettingsFromFileGombClick();
        EXPECT_TRUE(aFix.Dialogs.AllAnsweredAsScripted())
            << (aFix.Dialogs.Requests().empty() ? std::string() : aFix.Dialogs.Requests().back().Text.toStdString());
    };
    // A load that is taken makes the items afresh.
    const auto start = [d] {
        return d->UserSettingsSet()->MainThresholdSettings()->ThresholdSettingsItems()->FoundItemByTSItemID(1);
    };
    const double asRead = start()->DistValue();
    {
        SCOPED_TRACE("a unit that is no length");
        load("32", "degC", QStringLiteral("DistValueUnitCode=\"32\""));
        EXPECT_EQ(start()->DistValue(), asRead);
        EXPECT_EQ(start()->DistValueUnitCode(), 45);
    }
    load(aUnitCode, aUnitText, QString());
    EXPECT_NEAR(start()->DistValue(), aWritten, 1e-3);
    EXPECT_EQ(start()->DistValueUnitCode(), 45);
    TThresholdSettingsListView *list = w->MainThresholdSettingsLV();
    int row = -1;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        if (list->ItemAt(r) == start())
            row = r;
    ASSERT_GE(row, 0);
    const auto cell = [&](int aTag) {
        return list->model()->data(list->model()->index(row, list->ColumnByTag(aTag))).toString();
    };
    EXPECT_EQ(cell(thslv::Distance), aShown);
    EXPECT_EQ(cell(thslv::DistanceUnit), QStringLiteral("m"));
    const qsizetype from = aFix.Fix.Line.Written.size();
    w->SendThresholdSettingsGomb()->click();
    ASSERT_TRUE(aFix.Fix.WaitIdle(10000));
    const std::vector<QByteArray> written = ThresholdSetsWritten(aFix.Fix.Line, from);
    ASSERT_EQ(written.size(), 1u);
    if (uint8_t(written[0][0]) != 16) {
        EXPECT_EQ(uint8_t(written[0][0]), 45) << "the page's distance unit";
    }
    THartSimK700ThresholdSet sent;
    ASSERT_TRUE(thresholdframe::SetOfFrame(written[0], 0, sent));
    EXPECT_EQ(sent.Points[0].Distance, float(start()->DistValue())) << "what the list shows";
}

// A table of one row at 1.5 m whose input unit the window sets to cm: the row's input is
// then aExpected (150 where the window converts the table's values, 1.5 where it changes
// only the unit).
template <class TWindowPtr> void ExpectTableInputAfterTheUnitGoesToCm(TVMTHolder *aTable, const TWindowPtr &aWindow,
                                                                      float aExpected)
{
    aTable->DelAllItems();
    aTable->SetInputDimCode(45);
    aTable->AddNewItem(1.5f, 10, QString());
    aWindow->SetVMTInputUnit(QStringLiteral("cm"), 48);
    EXPECT_FLOAT_EQ(aTable->GetItem(0)->InputValue(), aExpected);
}

} // namespace echoprgwindowtest
