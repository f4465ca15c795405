/*
 * Lets a combo box show a number that none of its lines stands for. The state lives in a mark
 * object owned by the list: it saves the empty text, colour and tooltip, replaces them, and puts
 * them back when a line is chosen or the mark is forgotten. The queries find the mark again among
 * the list's children.
 */
#include "HeldValueList.h"

#include "MyBaseComboBox.h"

#include <QSignalBlocker>

namespace {

// The mark of a list showing a held value no line has: the empty text, its colour and the
// hint the list had before, given back once a line is chosen or the list shows not read.
class THeldWithoutLineMark : public QObject
{
public:
    THeldWithoutLineMark(TMyBaseCustomComboBox *aList, int aHeld)
        : QObject(aList), Held(aHeld), Empty(aList->EmptyValue()), Colour(aList->EmptyFontColor()),
          Hint(aList->toolTip())
    {
        // The lookup relies on this name, as the class declares no meta-object of its own.
        setObjectName(QStringLiteral("HeldWithoutLineMark"));
        const QString value = QString::number(aHeld);
        aList->SetEmptyValue(value);
        aList->SetEmptyFontColor(Qt::red);
        aList->setToolTip(TMyBaseComboBox::tr("The device holds %1, which this list has no line for").arg(value));
        connect(aList, &QComboBox::currentIndexChanged, this, [this, aList](int aIndex) {
            if (aIndex >= 0)
                Restore(aList);
        });
    }
    void Restore(TMyBaseCustomComboBox *aList)
    {
        disconnect(aList, nullptr, this, nullptr);
        aList->SetEmptyValue(Empty);
        aList->SetEmptyFontColor(Colour);
        aList->setToolTip(Hint);
        // Deletion is deferred because this can run inside the mark's own signal handler. Dropping
        // the parent hides the mark from HeldMarkOf at once.
        deleteLater();
        setParent(nullptr);
    }

    int Held;
    QString Empty;
    QColor Colour;
    QString Hint;
};

THeldWithoutLineMark *HeldMarkOf(const QWidget *aList)
{
    return aList->findChild<THeldWithoutLineMark *>(QStringLiteral("HeldWithoutLineMark"), Qt::FindDirectChildrenOnly);
}

} // namespace

namespace heldvaluelist {

void ChooseLineOrShowHeld(TMyBaseCustomComboBox *aList, int aIndex, int aHeld)
{
    // An old mark must go first, or the new one would save the red number as the list's original
    // look.
    ForgetHeldWithoutLine(aList);
    if (aHeld >= 0 && (aIndex < 0 || aIndex >= aList->count())) {
        // Clearing the selection here is not announced to listeners.
        const QSignalBlocker quiet(aList);
        aList->setCurrentIndex(-1);
        new THeldWithoutLineMark(aList, aHeld);
        return;
    }
    aList->setCurrentIndex(aHeld < 0 ? -1 : aIndex);
}

bool ShowsHeldWithoutLine(const TMyBaseCustomComboBox *aList)
{
    return aList && HeldMarkOf(aList) != nullptr && aList->currentIndex() < 0;
}

int HeldWithoutLine(const TMyBaseCustomComboBox *aList)
{
    return ShowsHeldWithoutLine(aList) ? HeldMarkOf(aList)->Held : -1;
}

void ForgetHeldWithoutLine(TMyBaseCustomComboBox *aList)
{
    if (THeldWithoutLineMark *mark = HeldMarkOf(aList))
        mark->Restore(aList);
}

} // namespace heldvaluelist
