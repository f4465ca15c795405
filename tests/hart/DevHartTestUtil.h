/*
 * Lets a test run a device controller without real windows and see what it asked for. TFakeWindows
 * replaces the makers in the shared TDevWindowFactory; a maker called through the factory builds a
 * fake, keeps a pointer to it for the test and returns it. The fakes record calls as log lines,
 * counters or plain fields, and run some of the callbacks given to them. Prog and cal fakes write
 * to the Log of the TFakeWindows that made them, even while being destroyed, so they have to be
 * gone before it is.
 */
#pragma once

// Scripted windows of a device controller, and the window factory filled with them.

#include "DevHartGeneric.h"
#include "DevHartWindows.h"

#include <QStringList>
#include <functional>

namespace devharttest {

// Of the stored callbacks only OnShow is run here, from ShowModalForDevice. OnClose and OnClosed
// wait in public fields for the test to call, and destruction adds a log line without notifying
// anyone.
class TFakeProgWin : public IDevProgWindow
{
public:
    explicit TFakeProgWin(QStringList &log) : Log(log) {}
    ~TFakeProgWin() override { Log << QStringLiteral("prog freed"); }

    // Does not block: the line is logged, OnShow runs, and the result comes from OnModal or is
    // mrOk. Device 4 at level 2 logs "prog modal 4 level 2". Level is read before OnShow, so a
    // level set inside that callback is missing from the line.
    int ShowModalForDevice(uint8_t aDevIndex) override
    {
        Log << QStringLiteral("prog modal %1 level %2").arg(aDevIndex).arg(Level);
        if (OnShow)
            OnShow();
        return OnModal ? OnModal(*this) : devwin::mrOk;
    }
    void EndModal(int aModalResult) override { Log << QStringLiteral("prog end %1").arg(aModalResult); }
    void SetOnWinShow(TDevWinNotify Value) override { OnShow = std::move(Value); }
    void SetOnWinClose(TDevWinNotify Value) override { OnClose = std::move(Value); }
    void SetOnWinClosed(TDevWinNotify Value) override { OnClosed = std::move(Value); }
    uint8_t UserSecurityLevel() const override { return Level; }
    void SetUserSecurityLevel(uint8_t Value) override { Level = Value; }
    void UpdateDeviceStatusPanelFromHART_ErrANDStat() override { Log << QStringLiteral("prog panel"); }
    void UpdateMessageFields() override { Log << QStringLiteral("prog message"); }
    void UpdateTagAndDateFields() override { Log << QStringLiteral("prog tag"); }
    void UpdateSensorInfoFields() override { Log << QStringLiteral("prog sensor"); }
    void UpdateOutputAndPVFields() override { Log << QStringLiteral("prog output"); }
    void UpdateCalibrationFields() override { Log << QStringLiteral("prog calibration"); }

    QStringList &Log;
    uint8_t Level = 0;
    std::function<int(TFakeProgWin &)> OnModal;
    TDevWinNotify OnShow, OnClose, OnClosed;
};

class TFakeMeasWin : public IDevMeasWindow
{
public:
    void SetMyDevHandleID(IDevStatusWinSwitch *aSwitch) override { Switch = aSwitch; }
    void UpdateMeasValueInWindow() override { ++Refreshes; }
    void SetDeviceErrorModeOn(bool Value) override { ErrorMode = Value; }
    // Pulls the state through the switch: the box is on only for an answer of exactly 1, and a
    // missing switch counts as off. SwitchReads rises in either case.
    void GetDeviceStatusWinOn() override
    {
        ++SwitchReads;
        StatusBox = Switch && Switch->StatusWinShowingQuery() == 1;
    }
    bool Showing() const override { return Shown; }

    IDevStatusWinSwitch *Switch = nullptr;
    int Refreshes = 0, SwitchReads = 0;
    bool ErrorMode = false, StatusBox = false, Shown = true;
};

class TFakeTrendWin : public IDevTrendWindow
{
public:
    // OnClosed is tied to destruction, whoever deletes the window, so it runs for UserClose with
    // twcs_WinCloseFree as well as for a delete by the owner.
    ~TFakeTrendWin() override
    {
        if (OnClosed)
            OnClosed();
    }
    void Show() override
    {
        Shown = true;
        if (OnShow)
            OnShow();
    }
    void Hide() override
    {
        Shown = false;
        if (OnHide)
            OnHide();
    }
    bool Showing() const override { return Shown; }
    // Counts the question even if nothing is being recorded. The answer is no only while Recording
    // is true and AnswerYes false; with Recording false AnswerYes has no effect.
    bool ConfirmFree() override
    {
        ++Questions;
        return !Recording || AnswerYes;
    }
    bool IsTrendEmpty() const override { return !HasData; }
    void UpdateMeasValues() override { ++Updates; }
    void SetCloseSetting(TTrendWinCloseSettings Value) override { Setting = Value; }
    TTrendWinCloseSettings CloseSetting() const override { return Setting; }
    void SetOnTrendWinCloseAction(TTrendWinCloseActionQuery Value) override { OnCloseAction = std::move(Value); }

    // The user closes the window: the close setting, as the query leaves it, decides.
    // Answers the action taken; after twcs_WinCloseFree the window is gone.
    TTrendWinCloseSettings UserClose()
    {
        // The query works on a local copy, so a changed answer counts for this close alone and is
        // not written back to Setting.
        TTrendWinCloseSettings action = Setting;
        if (OnCloseAction)
            OnCloseAction(this, action);
        switch (action) {
        case twcs_WinCloseHide:
            Hide();
            if (OnClose)
                OnClose();
            break;
        // OnClosed runs from the destructor. After this no member may be touched, so the value
        // returned below has to be a local. TFakeWindows::Trend keeps the old address and must not
        // be used either.
        case twcs_WinCloseFree: delete this; break;
        default: break;
        }
        return action;
    }
    void SetOnTrendWinShow(TDevWinNotify Value) override { OnShow = std::move(Value); }
    void SetOnTrendWinClose(TDevWinNotify Value) override { OnClose = std::move(Value); }
    void SetOnTrendWinClosed(TDevWinNotify Value) override { OnClosed = std::move(Value); }
    void SetOnTrendWinHide(TDevWinNotify Value) override { OnHide = std::move(Value); }
    void SetOnTrendWinCloseQuery(std::function<void(bool &)> Value) override { OnCloseQuery = std::move(Value); }

    bool Shown = false, Recording = false, AnswerYes = false, HasData = false;
    int Questions = 0, Updates = 0;
    TTrendWinCloseSettings Setting = twcs_WinCloseMinimize;
    TDevWinNotify OnShow, OnClose, OnClosed, OnHide;
    std::function<void(bool &)> OnCloseQuery;
    TTrendWinCloseActionQuery OnCloseAction;
};

class TFakeCalWin : public IDevUserCalWindow
{
public:
    explicit TFakeCalWin(QStringList &log) : Log(log) {}
    ~TFakeCalWin() override { Log << QStringLiteral("cal freed"); }

    // Shown, then closed at once unless OnModal says otherwise.
    int ShowModalForDevice(uint8_t aDevIndex) override
    {
        Log << QStringLiteral("cal modal %1").arg(aDevIndex);
        if (OnShow)
            OnShow();
        const int result = OnModal ? OnModal(*this) : devwin::mrOk;
        // OnClosed runs here and not from the destructor, unlike in the trend and status fakes:
        // the caller gets its closed notice while still inside ShowModalForDevice.
        if (OnClosed)
            OnClosed();
        return result;
    }
    void EndModal(int aModalResult) override { Log << QStringLiteral("cal end %1").arg(aModalResult); }
    void SetOnWinShow(TDevWinNotify Value) override { OnShow = std::move(Value); }
    void SetOnWinClose(TDevWinNotify Value) override { OnClose = std::move(Value); }
    void SetOnWinClosed(TDevWinNotify Value) override { OnClosed = std::move(Value); }

    QStringList &Log;
    std::function<int(TFakeCalWin &)> OnModal;
    TDevWinNotify OnShow, OnClose, OnClosed;
};

// Both status kinds: what the controller pushes shows which one it took it for.
class TFakeStatusWin : public IDevStatusWindow, public IDevAdditionalStatusWindow, public IDevErrStatWindow
{
public:
    ~TFakeStatusWin() override
    {
        if (OnClosed)
            OnClosed();
    }
    void Show() override { Shown = true; }
    void Close() override
    {
        Shown = false;
        if (OnClose)
            OnClose();
    }
    bool Showing() const override { return Shown; }
    void SetRefreshEnabled(bool Value) override { Refresh = Value; }
    bool RefreshEnabled() const override { return Refresh; }
    void SetOnCloseEvent(TDevWinNotify Value) override { OnClose = std::move(Value); }
    void SetOnClosedEvent(TDevWinNotify Value) override { OnClosed = std::move(Value); }
    void SetOnRefreshEvent(TDevWinRefreshRequest Value) override { OnRefresh = std::move(Value); }
    void SetAdditionalStatus(TBaseStatusAndErrorHolder *aHolder) override
    {
        Holder = aHolder;
        ++AdditionalPushes;
    }
    void SetDeviceErrorAndStatus(uint32_t aErrorAndStatus) override
    {
        ErrStat = aErrorAndStatus;
        ++ErrStatPushes;
    }

    bool Shown = false, Refresh = false;
    TBaseStatusAndErrorHolder *Holder = nullptr;
    uint32_t ErrStat = 0;
    int AdditionalPushes = 0, ErrStatPushes = 0;
    TDevWinNotify OnClose, OnClosed;
    TDevWinRefreshRequest OnRefresh;
};

// Fills the program-wide window factory with fakes for the test's life; records which
// maker made what.
struct TFakeWindows
{
    QStringList Log;
    // These point to the last fake made of each kind and own nothing. A pointer is not cleared
    // when its window is deleted.
    TFakeProgWin *Prog = nullptr;
    TFakeMeasWin *Meas = nullptr;
    TFakeTrendWin *Trend = nullptr;
    TFakeStatusWin *Status = nullptr;
    TFakeCalWin *Cal = nullptr;
    // Called on the new fake before the factory hands it over, so a test can set OnModal ahead of
    // a modal run that starts at once.
    std::function<void(TFakeProgWin &)> OnProgMade;
    std::function<void(TFakeCalWin &)> OnCalMade;
    // False makes the status makers return null after logging, as a factory with no window to
    // give; Status then becomes null too.
    bool MakeStatus = true;

    // The makers capture this, so the object must stay at its address while they are installed,
    // and a second TFakeWindows would take the factory over from the first.
    TFakeWindows()
    {
        TDevWindowFactory &f = TDevWindowFactory::Instance();
        f.GenericProgWin = [this](THART_Generic *, int32_t n, int32_t d, TParameterHolder *) { return MakeProg("generic", n, d); };
        f.OstGenericProgWin = [this](THART_Generic *, int32_t n, int32_t d, TParameterHolder *) { return MakeProg("ost", n, d); };
        f.GenericMeasWin = [this](THART_Generic *, int32_t n, int32_t d, int32_t l, int32_t t, int32_t, int32_t) {
            Log << QStringLiteral("meas generic %1 %2 at %3,%4").arg(n).arg(d).arg(l).arg(t);
            return Meas = new TFakeMeasWin;
        };
        f.OstGenericMeasWin = [this](THART_Generic *, int32_t n, int32_t d, int32_t l, int32_t t, int32_t, int32_t) {
            Log << QStringLiteral("meas ost %1 %2 at %3,%4").arg(n).arg(d).arg(l).arg(t);
            return Meas = new TFakeMeasWin;
        };
        f.GenericTrendWin = [this](THART_Generic *, int32_t, int32_t) { return Trend = new TFakeTrendWin; };
        f.OstGenericTrendWin = f.GenericTrendWin;
        f.GenericUserCalWin = [this](THART_Generic *, int32_t n, int32_t d, TParameterHolder *) {
            Log << QStringLiteral("cal %1 %2").arg(n).arg(d);
            Cal = new TFakeCalWin(Log);
            if (OnCalMade)
                OnCalMade(*Cal);
            return Cal;
        };
        f.H7GenStatusWin = [this](QObject *, int32_t, int32_t) { return MakeStatusWin("h7"); };
        f.OstGenStatusWin = [this](QObject *, int32_t, int32_t) { return MakeStatusWin("ost"); };
    }
    // Puts back a default-constructed factory, not the makers found at construction. Without it
    // the factory would keep lambdas that refer to a dead object.
    ~TFakeWindows() { TDevWindowFactory::Instance() = TDevWindowFactory{}; }

private:
    IDevProgWindow *MakeProg(const char *kind, int32_t n, int32_t d)
    {
        Log << QStringLiteral("prog %1 %2 %3").arg(QLatin1String(kind)).arg(n).arg(d);
        Prog = new TFakeProgWin(Log);
        if (OnProgMade)
            OnProgMade(*Prog);
        return Prog;
    }
    IDevStatusWindow *MakeStatusWin(const char *kind)
    {
        Log << QStringLiteral("status %1").arg(QLatin1String(kind));
        return Status = MakeStatus ? new TFakeStatusWin : nullptr;
    }
};

} // namespace devharttest
