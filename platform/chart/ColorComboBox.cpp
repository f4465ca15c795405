/*
 * Fills a combo box with the standard and then the system colours, each entry carrying its colour
 * as item data, and keeps a marked "Custom..." entry last. A user's pick goes through Picked,
 * which remembers the row or opens the colour dialog, then calls OnChange. Selected reads the
 * remembered row, not the combo's current one.
 */
#include "ColorComboBox.h"

#include "ChartColors.h"
#include "DialogService.h"

#include <QPixmap>

namespace {

constexpr int ColorComboCustomRole = Qt::UserRole + 1;

QIcon ColorComboSwatch(TColor color)
{
    QPixmap pm(16, 12);
    const QColor c = ColorToQColor(color);
    pm.fill(c.isValid() ? c : QColor(Qt::transparent));
    return QIcon(pm);
}

} // namespace

TColorComboBox::TColorComboBox(QWidget *parent) : QComboBox(parent)
{
    for (const TNamedColor &c : StandardColors())
        AddColor(c.Color, tr(c.Name));
    for (const TNamedColor &c : SystemColors())
        AddColor(c.Color, tr(c.Name));
    addItem(tr("Custom..."));
    setItemData(count() - 1, true, ColorComboCustomRole);
    setCurrentIndex(0);
    connect(this, &QComboBox::activated, this, [this](int index) { Picked(index); });
}

void TColorComboBox::AddColor(TColor color, const QString &name)
{
    const bool hasCustom = count() > 0 && itemData(count() - 1, ColorComboCustomRole).toBool();
    // Rows before the insertion point keep their index, so FLastIndex stays valid.
    insertItem(hasCustom ? count() - 1 : count(), ColorComboSwatch(color), name, QVariant::fromValue(color));
}

TColor TColorComboBox::Selected() const
{
    // While the colour dialog is open the current row is "Custom...", which holds no colour.
    return itemData(FLastIndex).value<TColor>();
}

void TColorComboBox::SetSelected(TColor color)
{
    int index = -1;
    for (int i = 0; i < count() - 1 && index < 0; ++i)
        if (itemData(i).value<TColor>() == color)
            index = i;
    if (index < 0) {
        // The value 255 becomes "$000000FF".
        AddColor(color, color == clNone ? tr("None")
                                        : QStringLiteral("$%1").arg(static_cast<uint32_t>(color), 8, 16, QLatin1Char('0')).toUpper());
        index = count() - 2;
    }
    FLastIndex = index;
    // QComboBox emits activated only for user choices, so this does not reach Picked.
    setCurrentIndex(index);
}

void TColorComboBox::Picked(int index)
{
    if (!itemData(index, ColorComboCustomRole).toBool()) {
        FLastIndex = index;
    } else {
        const std::optional<QColor> chosen = DialogService().ColorDialog(ColorToQColor(Selected()), tr("Colour"));
        if (!chosen) {
            setCurrentIndex(FLastIndex); // cancelled: the previous colour stays
            return;
        }
        SetSelected(QColorToColor(*chosen));
    }
    if (OnChange)
        OnChange(this);
}
