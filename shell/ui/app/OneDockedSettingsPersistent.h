#pragma once

#include "Persistent.h"

#include <cstdint>

class QWidget;

// The stored layout of one dock panel (one section of the settings file).
// DockedStateIndex: 0 floating, 1 left, 2 right, 3 bottom, -1 any other place.
// Width and Height are the floating size while the panel floats. All zero or
// false when created.
class TOneDockedSettingsPersistent : public TPersistent
{
    Q_OBJECT
public:
    explicit TOneDockedSettingsPersistent(QObject *AOwner = nullptr) : TPersistent(AOwner) {}

    int32_t DockedStateIndex() const { return FDockedStateIndex; }
    void SetDockedStateIndex(int32_t Value) { FDockedStateIndex = Value; }
    bool AutoHide() const { return FAutoHide; }
    void SetAutoHide(bool Value) { FAutoHide = Value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    int32_t Top() const { return FTop; }
    void SetTop(int32_t Value) { FTop = Value; }
    int32_t Left() const { return FLeft; }
    void SetLeft(int32_t Value) { FLeft = Value; }
    int32_t Width() const { return FWidth; }
    void SetWidth(int32_t Value) { FWidth = Value; }
    int32_t Height() const { return FHeight; }
    void SetHeight(int32_t Value) { FHeight = Value; }
    int32_t FloatTop() const { return FFloatTop; }
    void SetFloatTop(int32_t Value) { FFloatTop = Value; }
    int32_t FloatLeft() const { return FFloatLeft; }
    void SetFloatLeft(int32_t Value) { FFloatLeft = Value; }

    // Top, left, width and height of aForm; nothing without a form.
    void SetBoundsFromForm(const QWidget *aForm);

private:
    int32_t FDockedStateIndex = 0;
    bool FAutoHide = false;
    bool FVisible = false;
    int32_t FTop = 0;
    int32_t FLeft = 0;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    int32_t FFloatTop = 0;
    int32_t FFloatLeft = 0;
};
