/*
 * Shows a status value as rows of check marks with coloured backgrounds. The check states of the
 * items are the only store of the bits: SetBits writes them, Bits and IsChecked read them back,
 * and Repaint derives the backgrounds from them and FColors. SetBits and SetBitColors may come in
 * either order, as both end in Repaint.
 */
#include "StatusBitCheckList.h"

#include "ChartColors.h"

TStatusBitCheckList::TStatusBitCheckList(const QStringList &aItems, QWidget *aParent) : QListWidget(aParent)
{
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    for (const QString &text : aItems) {
        auto *item = new QListWidgetItem(text, this);
        // Shown, never ticked by the user.
        item->setFlags(Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
        item->setForeground(QBrush(Qt::black));
    }
}

QSize TStatusBitCheckList::sizeHint() const
{
    int width = 0;
    for (int i = 0; i < count(); ++i)
        width = std::max(width, sizeHintForIndex(indexFromItem(item(i))).width());
    // Row 0 gives the height for all rows. An empty list has a row hint of -1, so both factors are
    // held at 1 or more. Example: 16 rows of 18 pixels and a frame of 1 give 290.
    const int rows = std::max(1, count()) * std::max(1, sizeHintForRow(0));
    const int frame = 2 * frameWidth();
    return {width + frame + 8, rows + frame};
}

void TStatusBitCheckList::SetBits(uint32_t aBits)
{
    // A shift by 32 or more is undefined for uint32_t, hence the second limit. Example: 0x0005
    // checks rows 0 and 2.
    for (int i = 0; i < count() && i < 32; ++i)
        item(i)->setCheckState((aBits >> i) & 1u ? Qt::Checked : Qt::Unchecked);
    Repaint();
}

uint32_t TStatusBitCheckList::Bits() const
{
    uint32_t bits = 0;
    for (int i = 0; i < count() && i < 32; ++i)
        if (item(i)->checkState() == Qt::Checked)
            bits |= 1u << i;
    return bits;
}

bool TStatusBitCheckList::IsChecked(int aIndex) const
{
    return aIndex >= 0 && aIndex < count() && item(aIndex)->checkState() == Qt::Checked;
}

void TStatusBitCheckList::SetBitColors(const QVector<TColor> &aColors)
{
    FColors = aColors;
    Repaint();
}

TColor TStatusBitCheckList::PaintedColor(int aIndex) const
{
    // IsChecked also turns away negative and too large indexes, so at() below stays in range.
    if (!IsChecked(aIndex) || aIndex >= FColors.size())
        return clNone;
    return FColors.at(aIndex);
}

void TStatusBitCheckList::SetItemTexts(const QStringList &aTexts)
{
    for (int i = 0; i < count() && i < aTexts.size(); ++i)
        item(i)->setText(aTexts.at(i));
    // Longer texts change the width in sizeHint, so the layout has to ask again.
    updateGeometry();
}

QStringList TStatusBitCheckList::ItemTexts() const
{
    QStringList texts;
    for (int i = 0; i < count(); ++i)
        texts << item(i)->text();
    return texts;
}

void TStatusBitCheckList::SetItemsEnabled(bool aEnabled)
{
    // setFlags replaces the whole set; neither value holds ItemIsUserCheckable, so the rows stay
    // read-only.
    for (int i = 0; i < count(); ++i)
        item(i)->setFlags(aEnabled ? Qt::ItemIsEnabled : Qt::NoItemFlags);
}

void TStatusBitCheckList::Repaint()
{
    for (int i = 0; i < count(); ++i) {
        const TColor color = PaintedColor(i);
        item(i)->setBackground(color == clNone ? QBrush() : QBrush(ColorToQColor(color)));
        item(i)->setForeground(QBrush(Qt::black));
    }
}
