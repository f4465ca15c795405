#pragma once

#include "Colors.h"

#include <QListWidget>
#include <QStringList>
#include <QVector>
#include <cstdint>

// A display-only check list of the bits of a status value, item n for bit n. The
// user cannot tick an item; a checked item is painted with its bit's colour (clNone
// leaves it on the list's own background), every text in black. The list is as tall
// as its items, so nothing scrolls away.
class TStatusBitCheckList : public QListWidget
{
    Q_OBJECT
public:
    explicit TStatusBitCheckList(const QStringList &aItems, QWidget *aParent = nullptr);

    // Item n checked by bit n of aBits (as many bits as the list has items).
    void SetBits(uint32_t aBits);
    uint32_t Bits() const;
    bool IsChecked(int aIndex) const;
    // The colour of each bit's item when checked; missing entries count as clNone.
    void SetBitColors(const QVector<TColor> &aColors);
    // The colour the item is painted with now (clNone: the list's background).
    TColor PaintedColor(int aIndex) const;
    // New texts of the items, in bit order: the item count, the checks and the colours
    // stay; texts beyond the items are ignored, missing ones keep their old text.
    void SetItemTexts(const QStringList &aTexts);
    QStringList ItemTexts() const;
    // Every item enabled or disabled (disabled items are drawn greyed).
    void SetItemsEnabled(bool aEnabled);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    void Repaint();
    QVector<TColor> FColors;
};
