/*
 * Shows a transmitter's additional status bytes as hexadecimal text in a grid of labels.
 * CreateControls makes four named labels and seventeen numbered ones; RefreshFrame first resets
 * them all and then fills those the holder marks as in use. FHolder keeps the link to the holder
 * and calls RefreshFrame or ClearFrame when something happens to it. The numbered labels sit in a
 * map whose key is also the byte index asked of the holder.
 */
#include "HARTV5AdditionalStatusErrorFrame.h"

#include "Format.h"
#include "HARTGenAStatusErrors.h"
#include "ShownValue.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Makes one value label in its empty state, "-". The tag is the status byte index, or
// NamedLabelTag for a label that has none, and the name serves both as object name and as the name
// given to ShowsVariable.
QLabel *H5ValueLabel(QWidget *aParent, int aTag, const QString &aName)
{
    auto *label = new QLabel(QStringLiteral("-"), aParent);
    label->setObjectName(aName);
    label->setProperty("tag", aTag);
    // Filled from the device's additional status: command 48, or a maker family's status read.
    shownvalue::ShowsVariable(label, -1, aName);
    // Six wide letters leave room for the longest text, the six hex digits of an analog output
    // word, so the columns need not move when a value replaces "-".
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWW")));
    return label;
}

// aDigits fills the star in the format and pads with zeros: 7 with two digits gives "07".
QString H5Hex(uint32_t aValue, int aDigits)
{
    return Format(QStringLiteral("%0.*x"), {aDigits, aValue}, TFormatSettings::Invariant());
}

// The three wire bytes of an analog output word, first byte most significant.
uint32_t H5Segmented(const TSegmentedLongWord &aWord)
{
    // Bytes 01, 02, 03 give 0x010203, which H5Hex shows with six digits as "010203".
    return uint32_t(aWord.Bytes[0]) << 16 | uint32_t(aWord.Bytes[1]) << 8 | aWord.Bytes[2];
}

} // namespace

THARTV5AdditionalStatusErrorFrame::THARTV5AdditionalStatusErrorFrame(QWidget *aParent) : QWidget(aParent)
{
    // The labels must exist before ClearFrame, which writes to them without a null test.
    CreateControls();
    ClearFrame();
}

void THARTV5AdditionalStatusErrorFrame::CreateControls()
{
    auto *note = new QLabel(tr("All values are in hexadecimal in this panel!"), this);
    note->setObjectName(QStringLiteral("HexNoteLabel"));
    OperatingMode1Value = H5ValueLabel(this, NamedLabelTag, QStringLiteral("OperatingMode1Value"));
    OperatingMode2Value = H5ValueLabel(this, NamedLabelTag, QStringLiteral("OperatingMode2Value"));
    AnalogOutputSaturatedValue = H5ValueLabel(this, NamedLabelTag, QStringLiteral("AnalogOutputSaturatedValue"));
    AnalogOutputFixedValue = H5ValueLabel(this, NamedLabelTag, QStringLiteral("AnalogOutputFixedValue"));

    auto *named = new QGridLayout;
    named->setHorizontalSpacing(8);
    named->addWidget(new QLabel(tr("Operating Mode1"), this), 0, 0);
    named->addWidget(OperatingMode1Value, 0, 1);
    named->addWidget(new QLabel(tr("Operating Mode2"), this), 1, 0);
    named->addWidget(OperatingMode2Value, 1, 1);
    named->addWidget(new QLabel(tr("Analog Output Saturated"), this), 0, 2);
    named->addWidget(AnalogOutputSaturatedValue, 0, 3);
    named->addWidget(new QLabel(tr("Analog Output Fixed"), this), 1, 2);
    named->addWidget(AnalogOutputFixedValue, 1, 3);

    // Status 0..16 in three columns of caption and value.
    auto *status = new QGridLayout;
    status->setHorizontalSpacing(8);
    for (int i = 0; i <= 16; ++i) {
        QLabel *value = H5ValueLabel(this, i, QStringLiteral("StatusValue%1").arg(i));
        FStatusLabels.insert(i, value);
        // Six rows to a column pair: 0..5, 6..11 and 12..16. Status 13 gets row 1, its caption
        // column 4 and its value column 5.
        const int row = i % 6;
        const int col = (i / 6) * 2;
        status->addWidget(new QLabel(Format(tr("Status %d"), {i}, TFormatSettings::Invariant()), this), row, col);
        status->addWidget(value, row, col + 1);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(note);
    layout->addLayout(named);
    layout->addSpacing(6);
    layout->addLayout(status);
}

int THARTV5AdditionalStatusErrorFrame::MinimumFrameWidth() const
{
    // Half the note's text width, measured in the current font and language.
    return fontMetrics().horizontalAdvance(tr("All values are in hexadecimal in this panel!")) / 2;
}

int THARTV5AdditionalStatusErrorFrame::MaximumFrameWidth() const
{
    // The size hint can be smaller than the half note, so the larger wins and the maximum is not
    // below the minimum.
    return std::max(sizeHint().width(), MinimumFrameWidth());
}

QList<QLabel *> THARTV5AdditionalStatusErrorFrame::AllValueLabels() const
{
    QList<QLabel *> out{OperatingMode1Value, OperatingMode2Value, AnalogOutputSaturatedValue, AnalogOutputFixedValue};
    // QMap returns its values in key order, so status 0..16 follow the four named labels.
    out += FStatusLabels.values();
    return out;
}

void THARTV5AdditionalStatusErrorFrame::SetDeviceErrorAndStatus(TBaseStatusAndErrorHolder *aHolder)
{
    // Nothing is drawn here; that is left to the two callbacks FHolder was given.
    FHolder.Set(aHolder);
}

void THARTV5AdditionalStatusErrorFrame::ClearFrame()
{
    for (QLabel *label : AllValueLabels()) {
        label->setText(QStringLiteral("-"));
        label->setEnabled(false);
    }
}

// A field the holder marks as not in use stays a disabled "-".
void THARTV5AdditionalStatusErrorFrame::RefreshFrame()
{
    // Clearing first removes the text of a field that has gone out of use since the last refresh,
    // and of a former holder.
    ClearFrame();
    // The cast gives null for no holder and for a holder of another type; the frame then stays at
    // "-".
    const auto *holder = qobject_cast<const TAdditionalTransmitterStatusAndError *>(FHolder.Holder());
    if (!holder)
        return;
    // The text is worked out before the call, so the holder's getters run for unused fields too
    // and must cope with that.
    const auto show = [](QLabel *aLabel, bool aUsed, const QString &aText) {
        aLabel->setEnabled(aUsed);
        if (aUsed)
            aLabel->setText(aText);
    };
    show(OperatingMode1Value, holder->GetUseEnabledOperatingMode1(), H5Hex(holder->GetByteValue(6), 2));
    show(OperatingMode2Value, holder->GetUseEnabledOperatingMode2(), H5Hex(holder->GetByteValue(7), 2));
    show(AnalogOutputSaturatedValue, holder->GetUseEnabledAnalogOutputSaturated(),
         H5Hex(H5Segmented(holder->GetAnalogOutputSaturated()), 6));
    show(AnalogOutputFixedValue, holder->GetUseEnabledAnalogOutputFixed(),
         H5Hex(H5Segmented(holder->GetAnalogOutputFixed()), 6));
    for (auto it = FStatusLabels.cbegin(); it != FStatusLabels.cend(); ++it)
        show(it.value(), holder->GetStatusByteUseEnabled(it.key()), H5Hex(holder->GetStatusByteIndex(it.key()), 2));
}
