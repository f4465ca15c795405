#pragma once

#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>

class TFloatParamItem;
class TParameterHolderV3;

// A float item of holder in metres with two decimals, allowed 0..100 m,
// holding value.
TFloatParamItem *GalleryDistanceItem(TParameterHolderV3 *holder, int32_t id, int32_t number, double value);

// A page that runs OnShown a moment after it is shown (hints need their owners
// on screen) and OnHidden as it hides.
class TGalleryShowPage : public QWidget
{
public:
    explicit TGalleryShowPage(QWidget *parent) : QWidget(parent) {}
    std::function<void()> OnShown;
    std::function<void()> OnHidden;

protected:
    void showEvent(QShowEvent *e) override
    {
        QWidget::showEvent(e);
        QTimer::singleShot(100, this, [this] {
            if (OnShown)
                OnShown();
        });
    }
    void hideEvent(QHideEvent *e) override
    {
        if (OnHidden)
            OnHidden();
        QWidget::hideEvent(e);
    }
};
