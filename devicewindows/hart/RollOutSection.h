#pragma once

#include "Colors.h"

#include <QWidget>
#include <functional>

class QPushButton;
class QVBoxLayout;

// A small collapsible section: a header button that collapses and expands it, the
// content below. The owner window colours the header (a collapsed section may hide
// something worth seeing) and hears every collapse and expand.
class TRollOutSection : public QWidget
{
    Q_OBJECT
public:
    TRollOutSection(const QString &aCaption, QWidget *aParent = nullptr);

    bool Collapsed() const { return FCollapsed; }
    // Shows or hides the content; OnCollapsedChanged runs only on a change.
    void SetCollapsed(bool Value);
    // The header button's colour; clBtnFace is the button's own face.
    void SetHeaderColor(TColor Value);
    TColor HeaderColor() const { return FHeaderColor; }
    QString Caption() const;

    QPushButton *HeaderButton() const { return FHeader; }
    QWidget *Content() const { return FContent; }
    QVBoxLayout *ContentLayout() const { return FContentLayout; }

    std::function<void(TRollOutSection *Sender)> OnCollapsedChanged;

private:
    void RefreshHeaderText();

    QPushButton *FHeader = nullptr;
    QWidget *FContent = nullptr;
    QVBoxLayout *FContentLayout = nullptr;
    QString FCaption;
    bool FCollapsed = false;
    TColor FHeaderColor = clBtnFace;
};

class QCheckBox;

// The "Collapse all" check box of a window of roll-outs: a click collapses or expands
// every roll-out; a roll-out collapsed or expanded by the user ticks the box exactly
// when every shown roll-out is now collapsed, without running the click.
class TRollOutCollapseAll
{
public:
    TRollOutCollapseAll(QCheckBox *aCheckBox, QObject *aContext);

    // Adds a roll-out; its collapse or expand then also runs OnAfterChange.
    void Add(TRollOutSection *aSection);
    void SetAllCollapsed(bool aCollapsed);
    // Over the roll-outs that are not hidden.
    bool AllCollapsed() const;
    bool AllExpanded() const;
    QCheckBox *CheckBox() const { return FCheckBox; }

    std::function<void(TRollOutSection *Sender)> OnAfterChange;

private:
    void SectionChanged(TRollOutSection *aSection);

    QCheckBox *FCheckBox = nullptr;
    QList<TRollOutSection *> FSections;
    bool FSettingAll = false;
};
