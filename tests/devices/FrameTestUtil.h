#pragma once

// What the page tests of the level transmitters share: a page made as the programming
// window makes it with what it raises recorded, a user's choice in a list, and the
// checks of the measure optimisation page that the families' pages have alike.

#include "DeviceFrameEvents.h"
#include "ModalDialogHelper.h"
#include "MySpinEdit.h"
#include "SoundVelocitySelectForm.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <vector>

namespace devicetest {

// One parameter a page raised: its number, digit and value (NaN equals NaN).
struct TSent
{
    int Param;
    int Digit;
    float Value;
    bool operator==(const TSent &o) const
    {
        return Param == o.Param && Digit == o.Digit && (Value == o.Value || (std::isnan(Value) && std::isnan(o.Value)));
    }
};

inline void PrintTo(const TSent &s, std::ostream *os) { *os << "P" << s.Param << " d" << s.Digit << " = " << s.Value; }

// A page made as the window makes it (in its two steps where it has an Init), recording
// what it raises.
template <class TFrame> struct TRecorded
{
    std::unique_ptr<TFrame> Frame;
    std::vector<TSent> Sent;
    TRecorded()
    {
        if constexpr (requires(TFrame &f) { f.Init(); })
            Frame.reset(CreateDeviceFrame<TFrame>());
        else
            Frame.reset(new TFrame);
        Frame->SetOnChangeParamValue(
            [this](QObject *, uint8_t p, uint16_t d, float v) { Sent.push_back({int(p), int(d), v}); });
    }
};

// The user picks an entry of a list: the index set and "activated" raised, as a click does.
inline void Choose(QComboBox *aCombo, int aIndex)
{
    aCombo->setCurrentIndex(aIndex);
    emit aCombo->activated(aIndex);
}

inline bool HasPicture(QLabel *aLabel) { return !aLabel->pixmap().isNull(); }

// The specific gravity the user enters raises P32 each time, but the page's own event
// only for a new value; after the window wrote NaN any entry is new.
template <class TFrame> void ExpectSpecificGravityEventOnlyForANewValue()
{
    TRecorded<TFrame> r;
    TFrame &f = *r.Frame;
    std::vector<float> events;
    f.SetOnChangeSpecificGravity([&](QObject *, float v) { events.push_back(v); });
    f.SpecificGravity_SpinEdit()->SetValue(1.2);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FLOAT_EQ(events[0], 1.2f);
    f.SpecificGravity_SpinEditChange(); // the same value entered again
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(r.Sent, (std::vector<TSent>{{32, 0, 1.2f}, {32, 0, 1.2f}}));

    f.SetSpecificGravity(std::numeric_limits<float>::quiet_NaN()); // the window's write: no P32
    events.clear();
    r.Sent.clear();
    f.SpecificGravity_SpinEditChange();
    EXPECT_EQ(events.size(), 1u);
    ASSERT_EQ(r.Sent.size(), 1u);
    EXPECT_EQ(r.Sent[0].Param, 32);
}

// The sound velocity table of the page's button: cancelled it keeps aValue and raises
// nothing; with row aRow chosen (the table in metres where aMeters) it raises P31 with
// the chosen velocity.
template <class TFrame> void ExpectSoundVelocityTable(TRecorded<TFrame> &r, float aValue, bool aMeters, int aRow)
{
    TFrame &f = *r.Frame;
    f.SetSoundVelocityAt20C(aValue);
    auto ran = testutil::DriveNextModal([](QDialog *d) { d->reject(); });
    f.HangTerjedesSpeedGombClick();
    EXPECT_TRUE(*ran);
    EXPECT_FLOAT_EQ(f.SoundVelocityAt20C(), aValue);
    EXPECT_TRUE(r.Sent.empty());

    float chosen = -1;
    ran = testutil::DriveNextModal([&chosen, aMeters, aRow](QDialog *d) {
        auto *form = qobject_cast<THangTerjedeseSelectForm *>(d);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->DisplayMeterMode(), aMeters);
        QTreeWidget *list = form->HangTerjedeseListView();
        list->setCurrentItem(list->topLevelItem(aRow));
        chosen = form->GetSelectedValue();
        d->accept();
    });
    f.HangTerjedesSpeedGombClick();
    EXPECT_TRUE(*ran);
    ASSERT_GT(chosen, 0);
    ASSERT_EQ(r.Sent.size(), 1u);
    EXPECT_EQ(r.Sent[0].Param, 31);
    EXPECT_NEAR(r.Sent[0].Value, chosen, 0.001);
}

} // namespace devicetest
