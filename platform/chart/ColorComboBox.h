#pragma once

#include "Colors.h"

#include <QComboBox>
#include <functional>

// A colour box over the stored colour values: the standard colours, the system
// colours (kept as system colours, so a saved look follows the theme) and
// "Custom...", which asks for any colour through the dialog service.
class TColorComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TColorComboBox(QWidget *parent = nullptr);

    TColor Selected() const;
    // Selects the colour; one not in the list is added as a custom entry. Fires nothing.
    void SetSelected(TColor color);

    // After the user picked a colour.
    std::function<void(QObject *sender)> OnChange;

private:
    void AddColor(TColor color, const QString &name);
    void Picked(int index);
    int FLastIndex = 0;
};
