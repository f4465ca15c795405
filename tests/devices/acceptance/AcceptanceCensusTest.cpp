// The acceptance suite's census: every control of a device window that shows a number, a
// choice or a unit either says what it shows (bound to a parameter item through its
// binding settings, or declared with shownvalue:: as a device parameter, a device variable
// or no device value with its reason), or it is named as a finding; and a control that
// shows a parameter or variable shows nothing the state of it does not allow: not read,
// no value; not held by the device, no value and greyed; a variable whose answer has not
// come, "-".
//
// One test per example file and cut: the device answers the window's first 1, 2 or 3
// requests, half of them, all but the last two, or all (the whole read), then falls
// silent. Every device of the file is walked in that state: its programming window (in
// both views), and its measurement and status windows while they poll. What was answered
// is the simulator's own record, not the window's: a parameter is read when an answered
// request brought its value (its command 144 page, or a command 131 for it), and held when
// the simulated device has it.

#include "AcceptanceFixture.h"
#include "ShownReadings.h"
#include "ShownValues.h"

#include "BaseParamItem.h"
#include "ComEngine.h"
#include "DevErrorMasksHolder.h"
#include "DevHartGeneric.h"
#include "EchoV3PrgWForm.h"
#include "HARTGenericProfilePrgWForm.h"
#include "HARTUnitCodeTableType.h"
#include "HartSimDevice.h"
#include "MyBaseComboBox.h"
#include "MyBaseControlForDTM.h"
#include "MyEMHCheckBox.h"
#include "MyFlatEditors.h"
#include "MyFlatLabels.h"
#include "PHV3BindingSettings.h"
#include "ParamHolderComponent.h"
#include "ShownValue.h"
#include "TypedParamItems.h"
#include "VMTListWTPanelFrameV3.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>
#include <climits>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

namespace acceptancecensustest {

using namespace acceptance;

// ---- the cuts

enum TCutKind { Ident, After1, After2, After3, Half, TwoBeforeEnd, Whole, Outside, HeldBit, VariedBit };

struct TCutName
{
    TCutKind Kind;
    const char *Name;
};
constexpr TCutName CutNames[] = {{Ident, "ident"}, {After1, "after1"},      {After2, "after2"},
                                 {After3, "after3"}, {Half, "half"},         {TwoBeforeEnd, "end2"},
                                 {Whole, "whole"},   {Outside, "outside"}};

// A case: its cut, and for a HeldBit cut the bit and the device ("bit3@2": bit 3 of the
// parameter numbers, the simulator's device 2); a VariedBit cut ("vary3@2") the same.
struct TCut
{
    TCutKind Kind = Whole;
    std::string Name;
    int Bit = -1;
    int SimIndex = -1;
};

TCut CutOfName(const std::string &aName)
{
    TCut cut;
    cut.Name = aName;
    if (aName.rfind("bit", 0) == 0 || aName.rfind("vary", 0) == 0) {
        const size_t at = aName.find('@');
        const size_t bit = aName[0] == 'b' ? 3 : 4;
        cut.Kind = bit == 3 ? HeldBit : VariedBit;
        cut.Bit = std::stoi(aName.substr(bit, at - bit));
        cut.SimIndex = std::stoi(aName.substr(at + 1));
        return cut;
    }
    for (const TCutName &c : CutNames)
        if (aName == c.Name)
            cut.Kind = c.Kind;
    return cut;
}

// The answers a cut lets through, of a whole read of aWhole answers (the identification
// cut stops at the first request for parameters instead).
int AnswersLetThrough(TCutKind aKind, int aWhole)
{
    switch (aKind) {
    case After1: return 1;
    case After2: return 2;
    case After3: return 3;
    case Half: return aWhole / 2;
    case TwoBeforeEnd: return std::max(1, aWhole - 2);
    case Ident:
    case Whole:
    case Outside:
    case HeldBit:
    case VariedBit: break;
    }
    return INT_MAX;
}

bool NeedsWholeCount(TCutKind aKind) { return aKind == Half || aKind == TwoBeforeEnd; }

// The cuts whose measurement and status windows are walked too: the others judge the
// parameters only.
bool WalksPolledWindows(TCutKind aKind)
{
    return aKind != Ident && aKind != Outside && aKind != HeldBit && aKind != VariedBit;
}

// The parameters the simulated device of a file holds, by number; empty: no table of the
// maker's.
std::set<int> HeldNumbers(const THartSimDevice &aDevice)
{
    std::set<int> held;
    if (aDevice.Maker)
        for (const auto &[n, p] : aDevice.Maker->Parameters)
            held.insert(n);
    return held;
}

// Every example file with every cut: "after1|t400.json"; and, for the first device of each
// family (the first file it is in), one case per bit of the parameter numbers it holds,
// where the device holds only the parameters whose bit is clear, then only those whose bit
// is set: any two parameters are held in one state and not held in the other somewhere;
// and as many cases where the lists' values vary by the same bit.
std::vector<std::string> CensusCases()
{
    std::vector<std::string> cases;
    std::set<QString> families;
    for (const std::string &file : ExampleFileNames()) {
        for (const TCutName &c : CutNames)
            cases.push_back(std::string(c.Name) + "|" + file);
        THartSimConfig config;
        if (!LoadHartSimConfig(QDir(ExamplesFolder()).filePath(QString::fromStdString(file)), config, nullptr))
            continue;
        for (int i = 0; i < int(config.Devices.size()); ++i) {
            const THartSimDevice &d = config.Devices[size_t(i)];
            const std::set<int> held = HeldNumbers(d);
            if (held.empty() || d.Personality.isEmpty() || !families.insert(d.Personality).second)
                continue;
            for (const char *cut : {"bit", "vary"})
                for (int bit = 0; (1 << bit) <= *held.rbegin(); ++bit)
                    cases.push_back(cut + std::to_string(bit) + "@" + std::to_string(i) + "|" + file);
        }
    }
    return cases;
}

std::string CensusCaseName(const ::testing::TestParamInfo<std::string> &aInfo)
{
    const size_t bar = aInfo.param.find('|');
    const std::string file = ExampleTestName({aInfo.param.substr(bar + 1), aInfo.index});
    std::string cut = aInfo.param.substr(0, bar);
    std::replace(cut.begin(), cut.end(), '@', '_');
    return file + "_" + cut;
}

// The parameter numbers a request reads: its command 144 page of parameters, or the one of
// a command 131; none for any other.
std::vector<int> ParametersOf(int aCommand, const QByteArray &aData)
{
    constexpr int perPage = 10;
    std::vector<int> numbers;
    if (aCommand == 144 && aData.size() >= 2 && aData[0] == 0)
        for (int i = 0; i < perPage; ++i)
            numbers.push_back(uint8_t(aData[1]) * perPage + i);
    else if (aCommand == 131 && !aData.isEmpty())
        numbers.push_back(uint8_t(aData[0]));
    return numbers;
}

// One device's answers from the moment it is armed: the first aLimit of its requests are
// answered, the rest meet silence until the cut is dropped. Runs on the simulator's thread.
class TAnswerCut
{
public:
    // aBeforeParameters: the first request for parameters meets silence, and all after it.
    // aLine: the line whose time-out the cut shortens once the device falls silent.
    TAnswerCut(THartSimulator &aSim, int aSimIndex, int aLimit, bool aBeforeParameters = false,
               TComEngine *aLine = nullptr)
        : FSim(aSim), FState(std::make_shared<TState>()), FLine(aLine)
    {
        FState->Limit = aLimit;
        if (aLine)
            FState->LineTimeout = aLine->WaitTimeout();
        std::shared_ptr<TState> state = FState;
        aSim.SetFaultScript([state, aSimIndex, aBeforeParameters, aLine](int aIndex, const THARTFrame &aRequest,
                                                                         int) -> std::optional<THartSimFault> {
            if (aIndex != aSimIndex)
                return std::nullopt;
            std::lock_guard lock(state->Mutex);
            state->Asked.push_back({int(aRequest.Command), aRequest.Data});
            if (aBeforeParameters && !ParametersOf(int(aRequest.Command), aRequest.Data).empty())
                state->Limit = std::min(state->Limit, int(state->Answered.size()));
            if (int(state->Answered.size()) < state->Limit) {
                state->Answered.push_back({int(aRequest.Command), aRequest.Data});
                return std::nullopt;
            }
            // From the first silent request on, every request to the device meets silence
            // until the cut ends: the line's time-out would only be waited out, retries and
            // all, so the line is given a short one (on its own thread) until then.
            if (aLine && !std::exchange(state->Silenced, true))
                QMetaObject::invokeMethod(
                    qApp,
                    [state, aLine] {
                        std::lock_guard lock(state->Mutex);
                        if (state->Armed)
                            aLine->SetWaitTimeout(SilentLineTimeoutMs);
                    },
                    Qt::QueuedConnection);
            THartSimFault silent;
            silent.Silent = true;
            return silent;
        });
    }
    ~TAnswerCut() { End(); }
    // The device answers again, at the line's own time-out.
    void End()
    {
        {
            std::lock_guard lock(FState->Mutex);
            if (!FState->Armed)
                return;
            FState->Armed = false;
            if (FLine)
                FLine->SetWaitTimeout(FState->LineTimeout);
        }
        FSim.SetFaultScript({});
    }
    TAnswerCut(const TAnswerCut &) = delete;
    TAnswerCut &operator=(const TAnswerCut &) = delete;

    using TRequests = std::vector<std::pair<int, QByteArray>>;
    TRequests Answered() const
    {
        std::lock_guard lock(FState->Mutex);
        return FState->Answered;
    }
    TRequests Asked() const
    {
        std::lock_guard lock(FState->Mutex);
        return FState->Asked;
    }

private:
    struct TState
    {
        std::mutex Mutex;
        int Limit = INT_MAX;
        TRequests Answered;
        TRequests Asked;
        bool Silenced = false;
        bool Armed = true;
        uint32_t LineTimeout = 0;
    };
    // A silent request's time-out: what the simulator's silence needs to be told apart.
    static constexpr uint32_t SilentLineTimeoutMs = 30;
    THartSimulator &FSim;
    std::shared_ptr<TState> FState;
    TComEngine *FLine;
};

// What the walked window was given: the parameters its answered requests brought, whether
// it asked for parameters at all (else their state is not the census's to judge), the
// parameters the device holds (empty: the device's table is not known), and the commands
// answered.
struct TTruth
{
    std::set<int> Read;
    bool AskedParameters = false;
    std::set<int> Held;
    std::set<int> AnsweredCommands;
    std::string Cut;
};

TTruth TruthOf(const TAnswerCut &aAnswers, const THartSimDevice &aDevice, const std::string &aCut)
{
    TTruth t;
    t.Cut = aCut;
    for (const auto &[command, data] : aAnswers.Asked())
        if (!ParametersOf(command, data).empty())
            t.AskedParameters = true;
    for (const auto &[command, data] : aAnswers.Answered()) {
        t.AnsweredCommands.insert(command);
        for (int n : ParametersOf(command, data))
            t.Read.insert(n);
    }
    for (const auto &[n, v] : acceptanceshowntest::DeviceParameters(aDevice))
        t.Held.insert(n);
    return t;
}

// ---- what a control is

enum TControlKind { NoValueControl, EditControl, ListControl, BoxControl, LabelControl };

// Unit texts a label may show alone: the HART unit table's and the families' own.
const std::set<QString> &UnitTexts()
{
    static const std::set<QString> units = [] {
        std::set<QString> u;
        for (const THARTUnitCodeTableOneItemType &item : HARTUnitCodeTableV5())
            if (item.UnitStr)
                u.insert(QString::fromUtf16(item.UnitStr).trimmed());
        for (const char *s : {"m", "mm", "cm", "dm", "ft", "in", "%", "mA", "V", "mV", "s", "sec", "ms", "min", "h",
                              "m3", "m3/h", "m3/sec", "m3/s", "l", "l/s", "l/h", "hl", "mBar", "bar", "Bar", "Pa",
                              "kPa", "MPa", "psi", "Hgmm", "mmH2O", "inH2O", "degC", "degF", "K", "pH", "uS", "mS"})
            u.insert(QString::fromLatin1(s));
        u.insert(QStringLiteral("°C"));
        u.insert(QStringLiteral("°F"));
        u.erase(QString());
        return u;
    }();
    return units;
}

// A label that stands as a caption: a form row's caption, a buddy's, a row's caption part.
bool IsCaptionLabel(const QLabel *aLabel)
{
    if (aLabel->buddy() || qobject_cast<const TCaptionLabel *>(aLabel))
        return true;
    if (QWidget *parent = aLabel->parentWidget())
        if (auto *form = qobject_cast<QFormLayout *>(parent->layout())) {
            int row = -1;
            QFormLayout::ItemRole role{};
            form->getWidgetPosition(const_cast<QLabel *>(aLabel), &row, &role);
            if (row >= 0 && role == QFormLayout::LabelRole)
                return true;
        }
    return false;
}

// A label that shows a number, a unit, "-" (a value not come), or that the window writes
// its engineering unit into, or a value field of a window (selectable text).
bool LabelShowsAValue(const QLabel *aLabel)
{
    if (IsCaptionLabel(aLabel))
        return false;
    if (aLabel->property("tag").toInt() == 666)
        return true;
    const QString text = aLabel->text().trimmed();
    if (text.isEmpty() || Qt::mightBeRichText(text) || text.endsWith(QLatin1Char(':')))
        return false;
    if (text == QLatin1String("-") || UnitTexts().count(text))
        return true;
    static const QRegularExpression number(QStringLiteral("^[-+]?[0-9]+([.,][0-9]+)?(\\s*\\S{1,8})?$"));
    if (number.match(text).hasMatch())
        return true;
    return aLabel->textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
}

TControlKind KindOf(QWidget *aWidget)
{
    if (qobject_cast<QComboBox *>(aWidget))
        return ListControl;
    if (qobject_cast<QCheckBox *>(aWidget))
        return BoxControl;
    if (qobject_cast<QAbstractSpinBox *>(aWidget))
        return EditControl;
    if (auto *edit = qobject_cast<QLineEdit *>(aWidget))
        return qobject_cast<QComboBox *>(edit->parentWidget()) || qobject_cast<QAbstractSpinBox *>(edit->parentWidget())
                   ? NoValueControl
                   : EditControl;
    if (auto *label = qobject_cast<QLabel *>(aWidget))
        return LabelShowsAValue(label) ? LabelControl : NoValueControl;
    return NoValueControl;
}

// What a control says it shows.
struct TBinding
{
    enum TKind { None, Item, Parameter, Variable, NoDeviceValue } Kind = None;
    int Param = -1;
    QList<int> Commands;
    QString Reason;
    bool UnitLabel = false; // a row's unit label: Param is the parameter its unit follows
    QList<int> Follows;     // the parameters its value depends on besides Param
};

// A control of a flat holder's binding: its parameter number (-1: none).
int FlatBoundParameter(QWidget *aWidget)
{
    if (auto *c = dynamic_cast<TMyCustomComboBox *>(aWidget))
        return c->ParametersHolder() ? c->ParameterIDNum() : -1;
    if (auto *c = dynamic_cast<TMyCustomJediSpinEdit *>(aWidget))
        return c->ParametersHolder() ? c->ParameterIDNum() : -1;
    if (auto *c = dynamic_cast<TMyCustomLabel *>(aWidget))
        return c->ParametersHolder() ? c->ParameterIDNum() : -1;
    if (auto *c = dynamic_cast<TMyCustomStaticText *>(aWidget))
        return c->ParametersHolder() ? c->ParameterIDNum() : -1;
    if (auto *c = dynamic_cast<TMyCustomEdit *>(aWidget))
        return c->ParametersHolder() ? c->ParameterIDNum() : -1;
    return -1;
}

TBinding BindingOf(QWidget *aWidget)
{
    TBinding b;
    if (auto *bound = dynamic_cast<IParamHolderComponent *>(aWidget); bound && bound->GetParameterItem()) {
        b.Kind = TBinding::Item;
        b.Param = bound->GetParameterItem()->ParameterNumberID();
        return b;
    }
    if (const int flat = FlatBoundParameter(aWidget); flat >= 0) {
        b.Kind = TBinding::Item;
        b.Param = flat;
        return b;
    }
    if (auto *mask = dynamic_cast<TMyErrorMasksCheckBoxCustom *>(aWidget))
        if (TDevErrorMasksHolder *holder = mask->DevErrorMasksHolder(); holder && holder->ErrorMasksParamID() >= 0) {
            b.Kind = TBinding::Item;
            b.Param = holder->ErrorMasksParamID();
            return b;
        }
    if (const int number = shownvalue::ShownParameter(aWidget); number >= 0) {
        b.Kind = TBinding::Parameter;
        b.Param = number;
        b.Follows = shownvalue::FollowedParameters(aWidget);
        return b;
    }
    if (!shownvalue::ShownVariable(aWidget).isEmpty()) {
        b.Kind = TBinding::Variable;
        b.Commands = shownvalue::ShownVariableCommands(aWidget);
        return b;
    }
    if (const QString reason = shownvalue::NoDeviceValueReason(aWidget); !reason.isEmpty()) {
        b.Kind = TBinding::NoDeviceValue;
        b.Reason = reason;
        return b;
    }
    // A row's unit label shows its bound item's unit (whose state is not the item's value's):
    // the unit of the item its unit follows, where it follows one.
    if (auto *row = qobject_cast<TMyBaseControlForDTM *>(aWidget->parentWidget()))
        if (aWidget == row->UnitLabel() && row->ValueObject() && row->ValueObject() != aWidget
            && BindingOf(row->ValueObject()).Kind != TBinding::None) {
            b.Kind = TBinding::Item;
            b.UnitLabel = true;
            if (auto *bound = dynamic_cast<IParamHolderComponent *>(row); bound && bound->GetParameterItem())
                if (const TParamItemDependenceSettingsIntf *d = bound->GetParameterItem()->DependenceSettings())
                    if (const TBaseParamItem *source = d->UnitSourceItem())
                        b.Param = source->ParameterNumberID();
            return b;
        }
    return b;
}

// The text the user reads in the control.
QString TextOf(QWidget *aWidget)
{
    if (auto *own = qobject_cast<TMyBaseCustomComboBox *>(aWidget))
        return own->FieldText();
    if (auto *combo = qobject_cast<QComboBox *>(aWidget))
        return combo->currentIndex() < 0 ? combo->placeholderText() : combo->currentText();
    if (auto *box = qobject_cast<QCheckBox *>(aWidget))
        return box->checkState() == Qt::PartiallyChecked ? QStringLiteral("[-]")
               : box->isChecked()                         ? QStringLiteral("[x]")
                                                          : QStringLiteral("[ ]");
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(aWidget))
        return spin->text();
    if (auto *edit = qobject_cast<QLineEdit *>(aWidget))
        return edit->text();
    if (auto *label = qobject_cast<QLabel *>(aWidget))
        return label->text();
    return {};
}

// The control shows no value: "-" or nothing in an edit or a label, no line chosen, a box
// partly checked.
bool ShowsNoValue(QWidget *aWidget)
{
    if (auto *combo = qobject_cast<QComboBox *>(aWidget))
        return combo->currentIndex() < 0;
    if (auto *box = qobject_cast<QCheckBox *>(aWidget))
        return box->checkState() == Qt::PartiallyChecked;
    const QString text = TextOf(aWidget).trimmed();
    if (text.isEmpty() || text == QLatin1String("-"))
        return true;
    // Several values, each with its caption ("TOT1: -, TOT2: -"): none of them shown.
    static const QRegularExpression captions(QStringLiteral("[A-Za-z][A-Za-z0-9 ]*:"));
    static const QRegularExpression noValues(QStringLiteral("^[-,; ]+$"));
    return text.contains(QLatin1Char(':')) && noValues.match(QString(text).remove(captions)).hasMatch();
}

// Greyed: the control, or the row it is a part of, takes no input.
bool Greyed(QWidget *aWidget)
{
    if (!aWidget->isEnabled())
        return true;
    if (auto *row = qobject_cast<TMyBaseControlForDTM *>(aWidget->parentWidget()))
        return !row->Enabled();
    return false;
}

// The findings of one walk, each once.
struct TFindings
{
    std::vector<std::string> Lines;
    std::set<std::string> Seen;
    void Add(const std::string &aLine)
    {
        if (Seen.insert(aLine).second)
            Lines.push_back(aLine);
    }
};

// "window / page / object name (caption)".
std::string Where(const QString &aWindow, const QString &aPage, QWidget *aControl)
{
    QString name = aControl->objectName();
    if (name.isEmpty())
        name = QStringLiteral("<%1>").arg(QString::fromLatin1(aControl->metaObject()->className()));
    QString caption = CaptionOf(aControl);
    if (caption == aControl->objectName())
        caption.clear();
    return (aWindow + QStringLiteral(" / ") + (aPage.isEmpty() ? QStringLiteral("-") : aPage) + QStringLiteral(" / ")
            + name + (caption.isEmpty() ? QString() : QStringLiteral(" (") + caption + QStringLiteral(")")))
        .toStdString();
}

// A record of the window's own that shows a device parameter again (the echo windows' flow
// and table pages) is judged by the parameter it shows; any other number stands.
int ShownDeviceParameter(THARTGenericPrgWForm *aWindow, int aNumber)
{
    if (aNumber > 255)
        if (auto *echo = dynamic_cast<THARTOstEchoV3PrgWForm *>(aWindow))
            if (const int32_t repeated = echo->RepeatedParameter(aNumber); repeated >= 0)
                return repeated;
    return aNumber;
}

// The unit lists of a linearisation table's user columns show a unit of the device's: the
// source column's that of the table's reference distance, the output column's that of its
// total volume. They are judged by the parameter that unit follows (-1: not such a list).
int FollowedUnitParameter(QWidget *aControl)
{
    for (QWidget *p = aControl->parentWidget(); p; p = p->parentWidget())
        if (auto *frame = qobject_cast<TVMTListWTPanel_FrameV3 *>(p)) {
            TParameterHolderOneParamSettings *reference =
                aControl == frame->SourceUnitPHComboBox()   ? frame->MaxDistValueParamSettings()
                : aControl == frame->OutputUnitPHComboBox() ? frame->TotalVolumeValueParamSettings()
                                                            : nullptr;
            const TBaseParamItem *item = reference ? reference->FloatParamItem() : nullptr;
            const TParamItemDependenceSettingsIntf *d = item ? item->DependenceSettings() : nullptr;
            const TBaseParamItem *source = d ? d->UnitSourceItem() : nullptr;
            return source ? source->ParameterNumberID() : -1;
        }
    return -1;
}

// One control: bound or declared, and showing what its state allows.
void Census(QWidget *aControl, const QString &aWindow, const QString &aPage, const TTruth &aTruth, bool aParameterState,
            TFindings &aFindings, THARTGenericPrgWForm *aPrgWindow = nullptr)
{
    TBinding b = BindingOf(aControl);
    if (aPrgWindow) {
        b.Param = ShownDeviceParameter(aPrgWindow, b.Param);
        for (int &f : b.Follows)
            f = ShownDeviceParameter(aPrgWindow, f);
    }
    if (const int followed = FollowedUnitParameter(aControl); followed >= 0)
        b.Param = followed;
    const std::string where = Where(aWindow, aPage, aControl);
    const std::string shown = " shows \"" + TextOf(aControl).toStdString() + "\"";
    switch (b.Kind) {
    case TBinding::None:
        aFindings.Add("neither bound nor declared: " + where + shown);
        return;
    case TBinding::NoDeviceValue: return;
    case TBinding::Variable: {
        if (aParameterState || b.Commands.isEmpty() || ShowsNoValue(aControl))
            return;
        std::string commands;
        for (const int c : b.Commands) {
            if (aTruth.AnsweredCommands.count(c))
                return;
            commands += (commands.empty() ? "" : "/") + std::to_string(c);
        }
        aFindings.Add("variable of command " + commands + " not answered: " + where + shown);
        return;
    }
    case TBinding::Item:
    case TBinding::Parameter: break;
    }
    if (!aParameterState || !aTruth.AskedParameters || b.Param < 0 || b.Param > 255)
        return;
    std::string param = "P" + std::to_string(b.Param);
    // A parameter it follows, not read or not held, is judged as the one it shows.
    for (const int f : b.Follows)
        if (f != b.Param && (!aTruth.Read.count(f) || (!aTruth.Held.empty() && !aTruth.Held.count(f)))
            && aTruth.Read.count(b.Param) && (aTruth.Held.empty() || aTruth.Held.count(b.Param))) {
            b.Param = f;
            param = "P" + std::to_string(f) + " (followed)";
        }
    if (!aTruth.Read.count(b.Param)) {
        if (!ShowsNoValue(aControl))
            aFindings.Add(param + " not read: " + where + shown);
        return;
    }
    if (!aTruth.Held.empty() && !aTruth.Held.count(b.Param)) {
        if (!ShowsNoValue(aControl))
            aFindings.Add(param + " not held: " + where + shown);
        else if (!b.UnitLabel && KindOf(aControl) != LabelControl && !Greyed(aControl))
            aFindings.Add(param + " not held: " + where + " takes input");
        return;
    }
    // A list of a value the device gave shows a line, or the value marked, never a blank box.
    if (KindOf(aControl) == ListControl && TextOf(aControl).trimmed().isEmpty())
        aFindings.Add(param + " read, list blank: " + where);
}

bool ShownOnPageHere(QWidget *aWidget, QWidget *aPage) { return ShownOnPage(aWidget, aPage); }

// Every offered page of the programming window in its present view.
void WalkPages(THARTGenericPrgWForm *aWindow, const QString &aView, const TTruth &aTruth, TFindings &aFindings)
{
    const QString window = aView.isEmpty() ? QStringLiteral("programming window")
                                           : QStringLiteral("programming window (%1)").arg(aView);
    for (QWidget *w : OfferedPages(aWindow)->findChildren<QWidget *>()) {
        if (KindOf(w) == NoValueControl)
            continue;
        QWidget *page = PageOf(aWindow, w);
        if (!page || !PageOffered(aWindow, page) || !ShownOnPageHere(w, page))
            continue;
        Census(w, window, page->windowTitle(), aTruth, true, aFindings, aWindow);
    }
}

// The programming window in both views (one view where it has no basic one).
void WalkProgrammingWindow(THARTGenericPrgWForm *aWindow, const TTruth &aTruth, TFindings &aFindings)
{
    ForEachView(aWindow, [&](bool aBasic, bool aProfiled) {
        WalkPages(aWindow, aBasic ? QStringLiteral("basic") : (aProfiled ? QStringLiteral("advanced") : QString()),
                  aTruth, aFindings);
    });
}

// What a control of the programming window shows, with what it says it shows.
struct TShownText
{
    std::string Where;
    QString Text;
    TBinding::TKind Kind = TBinding::None;
    int Param = -1;
    QList<int> Follows;
};
// By view, page, object name and the how-manieth widget of that name on the page.
using TShownTexts = std::map<std::string, TShownText>;

// The texts of the programming window's controls in both views; aLastLines: the parameters
// of its lists, each with whether a list of it shows its last line.
void CollectTexts(THARTGenericPrgWForm *aWindow, TShownTexts &aTexts, std::map<int, bool> *aLastLines = nullptr)
{
    ForEachView(aWindow, [&](bool aBasic, bool aProfiled) {
        const QString window = aBasic ? QStringLiteral("programming window (basic)")
                                      : QStringLiteral("programming window%1").arg(aProfiled ? " (advanced)" : "");
        std::map<QString, int> named;
        for (QWidget *w : OfferedPages(aWindow)->findChildren<QWidget *>()) {
            QWidget *page = PageOf(aWindow, w);
            if (!page)
                continue;
            const QString name = window + QStringLiteral(" / ") + page->windowTitle() + QStringLiteral(" / ")
                                 + (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                              : w->objectName());
            const int nth = named[name]++;
            // A label of a parameter is compared whatever it shows now ("-", a unit the
            // census does not know).
            const TBinding b = BindingOf(w);
            const bool label = qobject_cast<QLabel *>(w) && !IsCaptionLabel(qobject_cast<QLabel *>(w))
                               && (b.Kind == TBinding::Item || b.Kind == TBinding::Parameter);
            if ((KindOf(w) == NoValueControl && !label) || !PageOffered(aWindow, page) || !ShownOnPageHere(w, page))
                continue;
            TShownText &t = aTexts[name.toStdString() + " #" + std::to_string(nth)];
            t = {Where(window, page->windowTitle(), w), TextOf(w), b.Kind, ShownDeviceParameter(aWindow, b.Param), {}};
            for (const int f : b.Follows)
                t.Follows.append(ShownDeviceParameter(aWindow, f));
            if (auto *list = qobject_cast<QComboBox *>(w); aLastLines && list && t.Param >= 0 && t.Param <= 255)
                (*aLastLines)[t.Param] |= list->count() > 0 && list->currentIndex() == list->count() - 1;
        }
    });
}

// The example's texts against the texts with the values of aVaried changed: a control that
// shows another text says it shows one of them (a unit label: follows one of them).
void CompareTexts(const TShownTexts &aExample, const TShownTexts &aVaried, const std::set<int> &aChanged,
                  TFindings &aFindings)
{
    for (const auto &[key, varied] : aVaried) {
        const auto example = aExample.find(key);
        if (example == aExample.end() || example->second.Text == varied.Text || varied.Kind == TBinding::Variable
            || varied.Kind == TBinding::None || aChanged.count(varied.Param)
            || std::any_of(varied.Follows.begin(), varied.Follows.end(), [&](int f) { return aChanged.count(f) > 0; }))
            continue;
        const std::string says = varied.Param >= 0 ? "P" + std::to_string(varied.Param) + ", not changed"
                                                   : std::string("no parameter");
        aFindings.Add(varied.Where + " shows \"" + varied.Text.toStdString() + "\", with the example's values \""
                      + example->second.Text.toStdString() + "\", and says it shows " + says);
    }
}

// A measurement or status window: every control it shows.
void WalkWindow(QWidget *aWindow, const QString &aName, const TTruth &aTruth, TFindings &aFindings)
{
    for (QWidget *w : aWindow->findChildren<QWidget *>()) {
        if (KindOf(w) == NoValueControl || !w->isVisibleTo(aWindow))
            continue;
        Census(w, aName, QString(), aTruth, false, aFindings);
    }
}

} // namespace acceptancecensustest

namespace acceptance {

using namespace acceptancecensustest;

struct Census : TAcceptanceOnSim
{
    TCut Cut() const { return CutOfName(CutName()); }
    std::string CutName() const { return GetParam().substr(0, GetParam().find('|')); }

    // The programming window of the device, its first read cut, walked.
    void InCutProgrammingWindow(const TExampleDevice &aDevice, TFindings &aFindings)
    {
        const TCutKind kind = Cut().Kind;
        int whole = INT_MAX;
        if (NeedsWholeCount(kind)) {
            TAnswerCut count(Sim, aDevice.SimIndex, INT_MAX);
            InProgrammingWindow(aDevice, [&](THARTGenericPrgWForm *) { whole = int(count.Answered().size()); });
            ASSERT_FALSE(HasFatalFailure());
        }
        auto cut = std::make_unique<TAnswerCut>(Sim, aDevice.SimIndex, AnswersLetThrough(kind, whole), kind == Ident,
                                                List->ComEngine());
        InProgrammingWindow(aDevice, [&](THARTGenericPrgWForm *w) {
            const TTruth truth = TruthOf(*cut, Sim.Device(aDevice.SimIndex), CutName());
            WalkProgrammingWindow(w, truth, aFindings);
            cut.reset();
        });
    }

    // The parameters the lists of the device's programming window show (after a whole read).
    std::set<int> ListParameters(const TExampleDevice &aDevice)
    {
        std::set<int> numbers;
        InProgrammingWindow(aDevice, [&](THARTGenericPrgWForm *w) {
            ForEachView(w, [&](bool, bool) {
                for (QWidget *c : OfferedPages(w)->findChildren<QWidget *>())
                    if (KindOf(c) == ListControl)
                        if (const int n = ShownDeviceParameter(w, BindingOf(c).Param); n >= 0 && n <= 255)
                            numbers.insert(n);
            });
        });
        return numbers;
    }

    // The device's parameters as they are, to be put back after a case changed them.
    struct TKeptParameters
    {
        THartSimulator &Sim;
        int SimIndex;
        std::map<uint8_t, THartSimMakerParam> Kept;
        TKeptParameters(THartSimulator &aSim, int aSimIndex) : Sim(aSim), SimIndex(aSimIndex)
        {
            if (const THartSimDevice d = Sim.Device(SimIndex); d.Maker)
                Kept = d.Maker->Parameters;
        }
        ~TKeptParameters()
        {
            Sim.ModifyDevice(SimIndex, [this](THartSimDevice &d) {
                if (d.Maker)
                    d.Maker->Parameters = Kept;
            });
        }
    };

    // Every list's parameter given a value none of the lists of the census has a line for.
    void InOutsideValuesProgrammingWindow(const TExampleDevice &aDevice, TFindings &aFindings)
    {
        if (!Sim.Device(aDevice.SimIndex).Maker)
            return;
        const std::set<int> lists = ListParameters(aDevice);
        ASSERT_FALSE(HasFatalFailure());
        const TKeptParameters kept(Sim, aDevice.SimIndex);
        Sim.ModifyDevice(aDevice.SimIndex, [&](THartSimDevice &d) {
            for (const int n : lists)
                if (auto it = d.Maker->Parameters.find(uint8_t(n)); it != d.Maker->Parameters.end())
                    it->second.Value = OutsideEveryList;
        });
        InCutProgrammingWindow(aDevice, aFindings);
    }
    static constexpr double OutsideEveryList = 199;

    // The device holding only the parameters whose bit is clear, then only those whose bit
    // is set; the programming window of each, read whole, walked.
    void InHeldBitProgrammingWindows(const TExampleDevice &aDevice, TFindings &aFindings)
    {
        const TCut cut = Cut();
        const TKeptParameters kept(Sim, aDevice.SimIndex);
        for (const bool set : {false, true}) {
            SCOPED_TRACE(set ? "held: bit set" : "held: bit clear");
            Sim.ModifyDevice(aDevice.SimIndex, [&](THartSimDevice &d) {
                d.Maker->Parameters = kept.Kept;
                std::erase_if(d.Maker->Parameters,
                              [&](const auto &p) { return bool(p.first & (1 << cut.Bit)) != set; });
            });
            TFindings found;
            InCutProgrammingWindow(aDevice, found);
            ASSERT_FALSE(HasFatalFailure());
            for (const std::string &line : found.Lines)
                aFindings.Add(std::string(set ? "[bit set held] " : "[bit clear held] ") + line);
        }
    }

    // The programming window read whole with the example's values, then with those of the
    // lists' parameters whose bit is clear changed to another line, then those whose bit is
    // set: a control whose text changed shows a parameter that changed.
    void InVariedProgrammingWindows(const TExampleDevice &aDevice, TFindings &aFindings)
    {
        const TCut cut = Cut();
        TShownTexts example;
        std::map<int, bool> lastLines;
        InProgrammingWindow(aDevice, [&](THARTGenericPrgWForm *w) { CollectTexts(w, example, &lastLines); });
        ASSERT_FALSE(HasFatalFailure());
        const TKeptParameters kept(Sim, aDevice.SimIndex);
        for (const bool set : {false, true}) {
            SCOPED_TRACE(set ? "varied: bit set" : "varied: bit clear");
            std::set<int> changed;
            Sim.ModifyDevice(aDevice.SimIndex, [&](THartSimDevice &d) {
                d.Maker->Parameters = kept.Kept;
                for (auto &[n, p] : d.Maker->Parameters)
                    if (const auto list = lastLines.find(n);
                        list != lastLines.end() && bool(n & (1 << cut.Bit)) == set) {
                        // The next line's value, or the one before where a list shows its last.
                        p.Value += list->second && p.Value >= 1 ? -1 : 1;
                        changed.insert(n);
                    }
            });
            if (changed.empty())
                continue;
            TShownTexts varied;
            InProgrammingWindow(aDevice, [&](THARTGenericPrgWForm *w) { CollectTexts(w, varied); });
            ASSERT_FALSE(HasFatalFailure());
            TFindings found;
            CompareTexts(example, varied, changed, found);
            for (const std::string &line : found.Lines)
                aFindings.Add(std::string(set ? "[bit set varied] " : "[bit clear varied] ") + line);
        }
    }

    // The measurement and status windows of the device while it polls, its answers cut.
    void InCutPolledWindows(const TExampleDevice &aDevice, TFindings &aFindings)
    {
        TDev_HartGeneric *controller = Controller(aDevice.Row);
        const auto close = [&] {
            StopPolling();
            List->Row(aDevice.Row)->setCheckState(0, Qt::Unchecked);
            if (controller->DeviceStatusWin())
                controller->CloseDevStatusWin();
            if (controller->DeviceMeasWin())
                controller->CloseDevMeasWin();
            QCoreApplication::processEvents();
        };
        const auto open = [&] {
            if (!RunRowCommand(QStringLiteral("Measuring window On"), aDevice.Row))
                return false;
            RunRowCommand(QStringLiteral("Show Device Status Window"), aDevice.Row);
            return true;
        };
        // The answers of the first cycle: the requests before the first one asked again
        // (the first request may be one the windows ask once only, as a 131 at opening).
        int whole = INT_MAX;
        if (NeedsWholeCount(Cut().Kind)) {
            TAnswerCut count(Sim, aDevice.SimIndex, INT_MAX);
            if (!open())
                return;
            const auto cycle = [&] {
                const TAnswerCut::TRequests asked = count.Asked();
                for (size_t i = 1; i < asked.size(); ++i)
                    if (std::find(asked.begin(), asked.begin() + i, asked[i]) != asked.begin() + i)
                        return int(i);
                return 0;
            };
            PollUntil(aDevice.Row, [&] { return cycle() > 0; }, 30000);
            whole = std::max(cycle(), 1);
            close();
        }
        const int limit = AnswersLetThrough(Cut().Kind, whole);
        TAnswerCut cut(Sim, aDevice.SimIndex, limit, false, List->ComEngine());
        if (!open())
            return;
        // Cut: the first silent request and its retry have been met; whole: two cycles.
        const size_t enough = limit == INT_MAX ? 24 : size_t(limit) + 2;
        PollUntil(aDevice.Row, [&] { return cut.Asked().size() >= enough; }, limit == INT_MAX ? 30000 : 15000);
        QCoreApplication::processEvents();
        const TTruth truth = TruthOf(cut, Sim.Device(aDevice.SimIndex), CutName());
        if (auto *meas = dynamic_cast<QWidget *>(controller->DeviceMeasWin()))
            WalkWindow(meas, QStringLiteral("measurement window"), truth, aFindings);
        if (auto *status = dynamic_cast<QWidget *>(controller->DeviceStatusWin()))
            WalkWindow(status, QStringLiteral("status window"), truth, aFindings);
        cut.End();
        close();
    }
};

TEST_P(Census, EveryShownValueIsTheDevicesOrDeclaredAsNone)
{
    OpenExample();
    ASSERT_FALSE(HasFatalFailure());
    const TCut cut = Cut();
    for (const TExampleDevice &device : Devices) {
        if ((cut.Kind == HeldBit || cut.Kind == VariedBit) && device.SimIndex != cut.SimIndex)
            continue;
        SCOPED_TRACE(Name(device));
        TFindings findings;
        if (cut.Kind == HeldBit)
            InHeldBitProgrammingWindows(device, findings);
        else if (cut.Kind == VariedBit)
            InVariedProgrammingWindows(device, findings);
        else if (cut.Kind == Outside)
            InOutsideValuesProgrammingWindow(device, findings);
        else
            InCutProgrammingWindow(device, findings);
        ASSERT_FALSE(HasFatalFailure());
        if (WalksPolledWindows(cut.Kind)) {
            InCutPolledWindows(device, findings);
            ASSERT_FALSE(HasFatalFailure());
        }
        for (const std::string &line : findings.Lines) {
            const std::string finding = "census " + ExampleFileName() + " " + device.Tag.toStdString() + " " + CutName()
                                        + ": " + line;
            ADD_FAILURE() << finding;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, Census, ::testing::ValuesIn(CensusCases()), CensusCaseName);

} // namespace acceptance
