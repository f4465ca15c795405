/*
 * Builds a collapsible section from a push button above a content widget, and ties several
 * sections to one check box. Each collapse or expand, by a header click or by code, passes through
 * SetCollapsed, which hides or shows the content, redraws the arrow and then calls
 * OnCollapsedChanged. TRollOutCollapseAll takes that callback in Add, so its SectionChanged keeps
 * the box in step before handing the change on through OnAfterChange.
 */
#include "RollOutSection.h"

#include "ChartColors.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

TRollOutSection::TRollOutSection(const QString &aCaption, QWidget *aParent) : QWidget(aParent), FCaption(aCaption)
{
    FHeader = new QPushButton(this);
    FHeader->setObjectName(QStringLiteral("RollOutHeader"));
    FHeader->setStyleSheet(QStringLiteral("text-align: left; padding: 2px 6px;"));
    FHeader->setFocusPolicy(Qt::TabFocus);
    connect(FHeader, &QPushButton::clicked, this, [this] { SetCollapsed(!FCollapsed); });
    FContent = new QWidget(this);
    FContentLayout = new QVBoxLayout(FContent);
    FContentLayout->setContentsMargins(4, 2, 4, 4);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FHeader);
    layout->addWidget(FContent);
    RefreshHeaderText();
}

QString TRollOutSection::Caption() const
{
    return FCaption;
}

void TRollOutSection::RefreshHeaderText()
{
    // The arrow tells the state at a glance, as the colour tells the content.
    FHeader->setText((FCollapsed ? QStringLiteral("\u25B8 ") : QStringLiteral("\u25BE ")) + FCaption);
}

void TRollOutSection::SetCollapsed(bool Value)
{
    if (FCollapsed == Value)
        return;
    FCollapsed = Value;
    FContent->setVisible(!Value);
    RefreshHeaderText();
    // Copied before the call, so the function stays alive even if the handler assigns
    // OnCollapsedChanged anew.
    if (const auto handler = OnCollapsedChanged)
        handler(this);
}

void TRollOutSection::SetHeaderColor(TColor Value)
{
    FHeaderColor = Value;
    // Leaving background-color out of the sheet gives the button its own face again. Alignment and
    // padding are repeated because setStyleSheet replaces the whole sheet.
    if (Value == clBtnFace || Value == clNone) {
        FHeader->setStyleSheet(QStringLiteral("text-align: left; padding: 2px 6px;"));
        return;
    }
    FHeader->setStyleSheet(QStringLiteral("text-align: left; padding: 2px 6px; background-color: %1; color: black;")
                               .arg(ColorToQColor(Value).name()));
}

// ================================================================ TRollOutCollapseAll

TRollOutCollapseAll::TRollOutCollapseAll(QCheckBox *aCheckBox, QObject *aContext) : FCheckBox(aCheckBox)
{
    // The connection ends with the check box or aContext, not with this plain object, which must
    // therefore live as long as the box can be clicked.
    QObject::connect(aCheckBox, &QCheckBox::clicked, aContext, [this](bool aOn) { SetAllCollapsed(aOn); });
}

void TRollOutCollapseAll::Add(TRollOutSection *aSection)
{
    FSections << aSection;
    // Takes the section's only callback slot: a handler set before is lost, and one set later cuts
    // the section off from the box.
    aSection->OnCollapsedChanged = [this](TRollOutSection *Sender) { SectionChanged(Sender); };
}

void TRollOutCollapseAll::SetAllCollapsed(bool aCollapsed)
{
    // Each SetCollapsed below comes back through SectionChanged; the flag keeps the box still
    // until the loop is done, while OnAfterChange runs for each changed section.
    FSettingAll = true;
    for (TRollOutSection *s : std::as_const(FSections))
        s->SetCollapsed(aCollapsed);
    FSettingAll = false;
    FCheckBox->setChecked(aCollapsed);
}

bool TRollOutCollapseAll::AllCollapsed() const
{
    // With no shown section the answer is false, whereas AllExpanded then gives true.
    bool any = false;
    for (const TRollOutSection *s : FSections) {
        if (s->isHidden())
            continue;
        any = true;
        if (!s->Collapsed())
            return false;
    }
    return any;
}

bool TRollOutCollapseAll::AllExpanded() const
{
    for (const TRollOutSection *s : FSections)
        if (!s->isHidden() && s->Collapsed())
            return false;
    return true;
}

// setChecked does not emit clicked: the box follows without collapsing anything.
void TRollOutCollapseAll::SectionChanged(TRollOutSection *aSection)
{
    if (!FSettingAll) {
        if (aSection->Collapsed()) {
            if (AllCollapsed())
                FCheckBox->setChecked(true);
        } else {
            FCheckBox->setChecked(false);
        }
    }
    if (const auto handler = OnAfterChange)
        handler(aSection);
}
