/*
 * Shows a device's 16 status and 16 error bits as two coloured check lists in sections that fold.
 * ShowDeviceStatusAndErrors takes a new status word to both lists and to the section headers. A
 * second class adds a side section that follows an additional status holder through an event link
 * and shows itself while the holder is in use. Two further classes put a HART 7 or a HART 5 frame
 * in that section and pass the holder on to it. One TRollOutCollapseAll is shared by all sections,
 * those of derived windows included.
 */
#include "OstGenDeviceStatusANDErrorForm.h"
#include "ShownValue.h"

#include "BaseAStatusErrors.h"
#include "H7DevAStatusErrorFrame.h"
#include "HARTV5AdditionalStatusErrorFrame.h"
#include "RollOutSection.h"
#include "ScreenFitScrollArea.h"
#include "StatusBitCheckList.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Sixteen names, as many as FDeviceStatusArrayColor has entries. Names and colours are matched by
// place, so the order must not change on its own.
QStringList OstStatusBitNames()
{
    return {QStringLiteral("Calc. Mode 0"),   QStringLiteral("Calc. Mode 1"),
            QStringLiteral("Calc. Mode 2"),   QStringLiteral("Manual Prog."),
            QStringLiteral("Remote Prog."),   QStringLiteral("Simulation"),
            QStringLiteral("PSW Present"),    QStringLiteral("Relay"),
            QStringLiteral("User Locked"),    QStringLiteral("Factory Locked"),
            QStringLiteral("SAP Present/Display present"), QStringLiteral("HART Burst"),
            QStringLiteral("Logger Open"),    QStringLiteral("Calibration Mode"),
            QStringLiteral("Meas Valid"),     QStringLiteral("Com Mode 3")};
}

// The first eight, up to "AC COM.  Error", fall on the red entries that InitWindow sets, the other
// eight on the yellow ones.
QStringList OstErrorBitNames()
{
    return {QStringLiteral("No Input signal"),   QStringLiteral("EEPROM COM. Error"),
            QStringLiteral("EEPROM CRC Error"),  QStringLiteral("VMT Input Error"),
            QStringLiteral("VMT Output Error"),  QStringLiteral("VMT Size Error"),
            QStringLiteral("VMT Over Range"),    QStringLiteral("AC COM.  Error"),
            QStringLiteral("Signal in F.D.B"),   QStringLiteral("Signal in N.D.B"),
            QStringLiteral("Sub0"),              QStringLiteral("Temp Sensor Error"),
            QStringLiteral("Math Overload"),     QStringLiteral("Relay Error"),
            QStringLiteral("Integrity Error"),   QStringLiteral("Sensor Cal. Error")};
}

// Set when the value is given: a collapsed roll-out with a checked bit shows the
// highlight, anything else the button face.
void OstHeaderColor(TRollOutSection *aSection, const TStatusBitCheckList *aList, TColor aHighlight)
{
    aSection->SetHeaderColor(aSection->Collapsed() && aList->Bits() != 0 ? aHighlight : clBtnFace);
}

} // namespace

// ================================================================ TOstGenDeviceStatusANDErrorForm

TOstGenDeviceStatusANDErrorForm::TOstGenDeviceStatusANDErrorForm(QObject *AOwner, int32_t aNodeID,
                                                                 int32_t aDeviceID)
    : TGenDeviceStatusANDErrorForm(AOwner, aNodeID, aDeviceID)
{
    FStatusRollOut = new TRollOutSection(tr("Status"), this);
    FStatusRollOut->setObjectName(QStringLiteral("StatusRollOut"));
    FStatusList = new TStatusBitCheckList(OstStatusBitNames(), FStatusRollOut->Content());
    FStatusList->setObjectName(QStringLiteral("StatusCheckList"));
    FStatusRollOut->ContentLayout()->addWidget(FStatusList);
    FErrorsRollOut = new TRollOutSection(tr("Errors"), this);
    FErrorsRollOut->setObjectName(QStringLiteral("ErrorsRollOut"));
    FErrorList = new TStatusBitCheckList(OstErrorBitNames(), FErrorsRollOut->Content());
    FErrorList->setObjectName(QStringLiteral("ErrorCheckList"));
    FErrorsRollOut->ContentLayout()->addWidget(FErrorList);

    FCollapseAll = new QCheckBox(tr("Collapse all"), this);
    FCollapseAll->setObjectName(QStringLiteral("CollapseAllCheckBox"));
    shownvalue::ShowsNoDeviceValue(FCollapseAll, QStringLiteral("folds the window's lists for the user"));
    FRefreshButton = new QPushButton(tr("Refresh"), this);
    FRefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    connect(FRefreshButton, &QPushButton::clicked, this, [this] { DoRefresh(); });
    FCollapseAllLogic = std::make_unique<TRollOutCollapseAll>(FCollapseAll, this);
    FCollapseAllLogic->Add(FStatusRollOut);
    FCollapseAllLogic->Add(FErrorsRollOut);

    auto *lists = new QVBoxLayout;
    lists->addWidget(FStatusRollOut);
    lists->addWidget(FErrorsRollOut);
    lists->addStretch(1);
    // Left empty here; a derived window puts its own sections in it through SideLayout().
    FSideLayout = new QVBoxLayout;
    FSideLayout->setContentsMargins(0, 0, 0, 0);
    auto *columns = new QHBoxLayout;
    columns->addLayout(lists);
    columns->addLayout(FSideLayout);
    auto *strip = new QHBoxLayout;
    strip->addWidget(FCollapseAll);
    strip->addStretch(1);
    strip->addWidget(FRefreshButton);
    // Lists and byte roll-outs scroll where the screen is too low for all of them.
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("StatusBody"));
    // The sections were created with the window as parent; setting the layout makes them children
    // of body, so that they scroll with it.
    body->setLayout(columns);
    columns->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new TScreenFitScrollArea(this);
    // AdditionalStatusLayoutChanged finds the area by this name, so both places must change
    // together.
    scroll->setObjectName(QStringLiteral("StatusScrollArea"));
    // The scroll area takes ownership of body, which was created without a parent.
    scroll->setWidget(body);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    // The strip is outside the scroll area, so "Collapse all" and "Refresh" stay in view while the
    // lists scroll.
    layout->addLayout(strip);
}

TOstGenDeviceStatusANDErrorForm::~TOstGenDeviceStatusANDErrorForm() = default;

// Sets the default colours: lime for all status bits, red for error bits 0..7 and yellow for
// 8..15. The arrays are filled before ApplyColors hands them on.
void TOstGenDeviceStatusANDErrorForm::InitWindow()
{
    FDeviceStatusArrayColor.fill(clLime);
    for (size_t i = 0; i < FDeviceErrorArrayColor.size(); ++i)
        FDeviceErrorArrayColor[i] = i < 8 ? clRed : clYellow;
    ApplyColors();
}

void TOstGenDeviceStatusANDErrorForm::ApplyColors()
{
    // The list is given a copy of the array, so a later change to the array shows only after
    // ApplyColors has run again.
    FStatusList->SetBitColors(QVector<TColor>(FDeviceStatusArrayColor.begin(), FDeviceStatusArrayColor.end()));
    FErrorList->SetBitColors(QVector<TColor>(FDeviceErrorArrayColor.begin(), FDeviceErrorArrayColor.end()));
}

// Replaces the names and applies the colours the arrays hold at this moment; a derived window that
// wants others sets the arrays first or uses the longer overload.
void TOstGenDeviceStatusANDErrorForm::ApplyFamilyBitTables(const QStringList &aStatusNames,
                                                           const QStringList &aErrorNames)
{
    ApplyColors();
    FStatusList->SetItemTexts(aStatusNames);
    FErrorList->SetItemTexts(aErrorNames);
}

void TOstGenDeviceStatusANDErrorForm::ApplyFamilyBitTables(const std::array<TColor, 16> &aStatusColors,
                                                           const std::array<TColor, 16> &aErrorColors,
                                                           const QStringList &aStatusNames,
                                                           const QStringList &aErrorNames)
{
    // Both arrays are replaced before the shorter overload is called, because that one passes them
    // to the lists.
    FDeviceStatusArrayColor = aStatusColors;
    FDeviceErrorArrayColor = aErrorColors;
    ApplyFamilyBitTables(aStatusNames, aErrorNames);
}

const std::array<TColor, 16> &TOstGenDeviceStatusANDErrorForm::LimeStatusColors()
{
    // Built once, on the first call; later calls return a reference to the same array, which lives
    // until the program ends.
    static const std::array<TColor, 16> colors = [] {
        std::array<TColor, 16> c{};
        c.fill(clLime);
        return c;
    }();
    return colors;
}

void TOstGenDeviceStatusANDErrorForm::ShowDeviceStatusAndErrors(const THART_ERRSTAT &aWord)
{
    // Counts calls, not changes: the same word given twice counts twice.
    ++FValueRepaintCount;
    FStatusList->SetBits(aWord.status);
    FErrorList->SetBits(aWord.error);
    // A family window may have replaced the tables since the last value.
    ApplyColors();
    // OstHeaderColor reads the bits back from the lists, so it has to follow SetBits. It gives one
    // colour for a whole section: with the default colours, error bit 9 alone is yellow in the
    // list, yet the collapsed header turns red.
    OstHeaderColor(FStatusRollOut, FStatusList, clLime);
    OstHeaderColor(FErrorsRollOut, FErrorList, clRed);
}

void TOstGenDeviceStatusANDErrorForm::RefreshEnabledChanged(bool aEnabled)
{
    FRefreshButton->setEnabled(aEnabled);
}

void TOstGenDeviceStatusANDErrorForm::SetAllRollsCollapsed(bool Value)
{
    // Goes through the shared logic, so a section added by a derived window folds along with the
    // two lists.
    FCollapseAllLogic->SetAllCollapsed(Value);
}

bool TOstGenDeviceStatusANDErrorForm::IsAllRollsCollapsed() const
{
    return FCollapseAllLogic->AllCollapsed();
}

bool TOstGenDeviceStatusANDErrorForm::IsAllRollsExpanded() const
{
    return FCollapseAllLogic->AllExpanded();
}

void TOstGenDeviceStatusANDErrorForm::SetStatusFieldsCollapsedState(bool aCollapsed)
{
    FStatusRollOut->SetCollapsed(aCollapsed);
}

void TOstGenDeviceStatusANDErrorForm::SetErrorFieldsCollapsedState(bool aCollapsed)
{
    FErrorsRollOut->SetCollapsed(aCollapsed);
}

// ================================================================ with additional status

TOstGenDeviceStatusANDErrorWithBaseAStatusForm::TOstGenDeviceStatusANDErrorWithBaseAStatusForm(QObject *AOwner,
                                                                                               int32_t aNodeID,
                                                                                               int32_t aDeviceID)
    : TOstGenDeviceStatusANDErrorForm(AOwner, aNodeID, aDeviceID)
{
    FAddDevStErrEventLink = new TAdditionalTransStatusErrorEventLink(this);
    // The end of an update and a change of the in-use flag lead to the same method, which sets the
    // section's visibility as well as its fields.
    FAddDevStErrEventLink->SetOnEndUpdate([this](QObject *) { HolderUpdated(); });
    // The in-use flag changes outside the bytes' update.
    FAddDevStErrEventLink->SetOnChanged([this](QObject *) { HolderUpdated(); });
    FAdditionalRollOut = new TRollOutSection(tr("Additional Device Status"), this);
    FAdditionalRollOut->setObjectName(QStringLiteral("AdditionalStatusRollOut"));
    // Stays hidden until a holder that is in use is set, or the one set comes into use.
    FAdditionalRollOut->hide();
    SideLayout()->addWidget(FAdditionalRollOut);
    SideLayout()->addStretch(1);
    // Joins the collapse logic while still hidden, so it is already part of "Collapse all" when it
    // appears.
    CollapseAllLogic()->Add(FAdditionalRollOut);
}

// The holder can outlive the window, so it must drop the link before the link is deleted as the
// window's child. The destroyed connection is cut too, so that HolderDestroyed cannot run on a
// window half taken down.
TOstGenDeviceStatusANDErrorWithBaseAStatusForm::~TOstGenDeviceStatusANDErrorWithBaseAStatusForm()
{
    if (TBaseStatusAndErrorHolder *holder = FAddDevStErrHolder.data())
        holder->UnRegisterLink(FAddDevStErrEventLink);
    disconnect(FHolderGoes);
    FAddDevStErrHolder = nullptr;
}

// Lets go of the old holder completely before taking the new one, so the link is registered with
// one holder at a time. With null it stops halfway, with the section hidden.
void TOstGenDeviceStatusANDErrorWithBaseAStatusForm::SetAdditionalStatusHolder(TBaseStatusAndErrorHolder *aHolder)
{
    // Without this test, setting the same holder again would hide the section and register the
    // link anew for nothing.
    if (aHolder == FAddDevStErrHolder.data())
        return;
    if (TBaseStatusAndErrorHolder *old = FAddDevStErrHolder.data())
        old->UnRegisterLink(FAddDevStErrEventLink);
    disconnect(FHolderGoes);
    FHolderGoes = {};
    FAddDevStErrHolder = nullptr;
    FAdditionalRollOut->hide();
    AdditionalStatusLayoutChanged();
    if (!aHolder)
        return;
    FAddDevStErrHolder = aHolder;
    // The connection is kept so that exactly this one can be cut when the holder changes.
    FHolderGoes = connect(aHolder, &QObject::destroyed, this, [this] { HolderDestroyed(); });
    aHolder->RegisterLink(FAddDevStErrEventLink);
    // A holder may already be in use when it is set, so the section does not wait for the first
    // update. The fields are not filled here; the derived windows pass the holder to their frame
    // for that.
    FAdditionalRollOut->setVisible(aHolder->UsedOn());
    AdditionalStatusLayoutChanged();
}

void TOstGenDeviceStatusANDErrorWithBaseAStatusForm::HolderUpdated()
{
    const TBaseStatusAndErrorHolder *holder = FAddDevStErrHolder.data();
    // Without a holder the section is hidden, so a late call does no harm to the layout.
    FAdditionalRollOut->setVisible(holder && holder->UsedOn());
    AdditionalStatusLayoutChanged();
    RefreshAdditionalStatusFields();
}

// Runs from the holder's destroyed signal, when its own class part is already gone. So the link is
// not unregistered here; the pointer and the connection are just forgotten.
void TOstGenDeviceStatusANDErrorWithBaseAStatusForm::HolderDestroyed()
{
    FAddDevStErrHolder = nullptr;
    FHolderGoes = {};
    FAdditionalRollOut->hide();
    AdditionalStatusLayoutChanged();
}

void TOstGenDeviceStatusANDErrorWithBaseAStatusForm::SetAdditionaStatuslFieldsCollapsedState(bool aCollapsed)
{
    FAdditionalRollOut->SetCollapsed(aCollapsed);
}

// ================================================================ HART 7

TOstGenDeviceStatusANDErrorWithAStatusHV7Form::TOstGenDeviceStatusANDErrorWithAStatusHV7Form(QObject *AOwner,
                                                                                             int32_t aNodeID,
                                                                                             int32_t aDeviceID)
    : TOstGenDeviceStatusANDErrorWithBaseAStatusForm(AOwner, aNodeID, aDeviceID)
{
    FFrame = new TH7DevAStatusErrorFrame(AdditionalStatusRollOut()->Content());
    AdditionalStatusRollOut()->ContentLayout()->addWidget(FFrame);
}

TOstGenDeviceStatusANDErrorWithAStatusHV7Form::~TOstGenDeviceStatusANDErrorWithAStatusHV7Form()
{
    // The derived destructor runs before the base one, while the frame still exists, so the frame
    // lets go of the holder before the base takes its link off.
    FFrame->SetDeviceErrorAndStatus(nullptr);
}

void TOstGenDeviceStatusANDErrorWithAStatusHV7Form::SetAdditionalStatusHolder(TBaseStatusAndErrorHolder *aHolder)
{
    // The base goes first and settles the link and the section's visibility; the frame then
    // follows the same holder on its own.
    TOstGenDeviceStatusANDErrorWithBaseAStatusForm::SetAdditionalStatusHolder(aHolder);
    FFrame->SetDeviceErrorAndStatus(aHolder);
}

// ================================================================ HART 5

TOstGenDeviceStatusANDErrorWithAStatusHV5Form::TOstGenDeviceStatusANDErrorWithAStatusHV5Form(QObject *AOwner,
                                                                                             int32_t aNodeID,
                                                                                             int32_t aDeviceID)
    : TOstGenDeviceStatusANDErrorWithBaseAStatusForm(AOwner, aNodeID, aDeviceID)
{
    FFrame = new THARTV5AdditionalStatusErrorFrame(AdditionalStatusRollOut()->Content());
    AdditionalStatusRollOut()->ContentLayout()->addWidget(FFrame);
    // Folding or opening a section changes which width rule applies, so the widths are worked out
    // again after it.
    CollapseAllLogic()->OnAfterChange = [this](TRollOutSection *) { AdditionalStatusLayoutChanged(); };
}

TOstGenDeviceStatusANDErrorWithAStatusHV5Form::~TOstGenDeviceStatusANDErrorWithAStatusHV5Form()
{
    FFrame->SetDeviceErrorAndStatus(nullptr);
}

void TOstGenDeviceStatusANDErrorWithAStatusHV5Form::SetAdditionalStatusHolder(TBaseStatusAndErrorHolder *aHolder)
{
    // This call already runs the AdditionalStatusLayoutChanged below, while the frame still has
    // the former holder. The width rules therefore ask the window's holder, not the frame's.
    TOstGenDeviceStatusANDErrorWithBaseAStatusForm::SetAdditionalStatusHolder(aHolder);
    FFrame->SetDeviceErrorAndStatus(aHolder);
}

// Collapsed, the roll-out takes the frame's narrowest width; expanded with a holder in
// use, the width that shows every field.
void TOstGenDeviceStatusANDErrorWithAStatusHV5Form::AdditionalStatusLayoutChanged()
{
    // The widths are measured on the frame, so there is nothing to do until it exists.
    if (!FFrame)
        return;
    TRollOutSection *rollOut = AdditionalStatusRollOut();
    const TBaseStatusAndErrorHolder *holder = GetAdditionalStatusHolder();
    if (rollOut->Collapsed()) {
        rollOut->setMinimumWidth(FFrame->MinimumFrameWidth());
        // An earlier setFixedWidth set the maximum as well as the minimum; without lifting it here
        // the collapsed section would keep its expanded width as a limit.
        rollOut->setMaximumWidth(QWIDGETSIZE_MAX);
    } else if (holder && holder->UsedOn()) {
        const QMargins m = rollOut->ContentLayout()->contentsMargins();
        // The frame sits inside the content margins, so they are added: a frame of 300 with
        // margins of 9 on both sides gives 318.
        rollOut->setFixedWidth(FFrame->MaximumFrameWidth() + m.left() + m.right());
    }
    // The scrolled body lays out first, so that the window's size follows its new width.
    if (auto *scroll = findChild<QScrollArea *>(QStringLiteral("StatusScrollArea"));
        scroll && scroll->widget() && scroll->widget()->layout()) {
        scroll->widget()->layout()->activate();
        // Tells the outer layout that the area's size hint may have changed, before the window is
        // fitted to its content.
        scroll->updateGeometry();
    }
    FollowContentSize();
}
