// The GL200's batches, step by step: each is walked here without a device, each
// request recorded as its command and data bytes.

#include "GL200EngineFixture.h"

using namespace gl200test;

namespace {

// Walks the batch list as the network does when every exchange succeeds: requests
// as "cmd data", control steps as "C<answer>", separators passed over as "S" (or
// "S!" when a control step's 3 runs them).
QStringList Walk(TGL200Engine &t, int aMaxSteps = 400)
{
    QStringList steps;
    // The walk runs over its own copy of the list, so a step that changes the engine's list while
    // it is called cannot move the items under this loop.
    const TBatchList list = t.Engine->BatchList();
    // Runs one query step and records its outcome: "refused" when the step's function returns
    // false, "none" when it agrees but leaves no outgoing frame, else the request itself. No reply
    // is given here, so later steps see only the state the engine already had.
    auto request = [&](const TBatchListItem &item) {
        if (!item.QueryFnc()) {
            steps << QStringLiteral("refused");
            return;
        }
        const QByteArray out = t.Engine->GetOutgoingFrame();
        if (out.isEmpty()) {
            steps << QStringLiteral("none");
            return;
        }
        const QByteArray data = t.RequestData();
        // The data follows the command only when there is some: command 48 without data gives
        // "48", command 160 with the data byte 0 gives "160 00".
        steps << (data.isEmpty() ? QString::number(t.RequestCommand())
                                 : QStringLiteral("%1 %2").arg(t.RequestCommand()).arg(QString::fromLatin1(data.toHex())));
    };
    size_t i = 0;
    // Each branch that stays in the loop moves i forward, so the walk ends with the list. The step
    // limit is tested between items only, and an indexed item can still run past it.
    while (i < list.size() && steps.size() < aMaxSteps) {
        const TBatchListItem &item = list[i];
        if (item.IsSeparatorItem()) {
            steps << QStringLiteral("S");
            ++i;
        } else if (item.IsControlItem()) {
            const uint8_t r = item.ControlAndAnswerFnc();
            steps << QStringLiteral("C%1").arg(r);
            if (r == hartbatch::bcEnd)
                break;
            if (r == hartbatch::bcSkipNext) {
                // Adding 2 passes the control step and the one item behind it. With an empty
                // volume table this is how "142,C2" goes on without a 140 read.
                i += 2;
            } else if (r == hartbatch::bcJumpPastSeparator) {
                // The jump looks for the next separator, calls its function, records that answer
                // (as in "S!4") and goes on behind it; the items between are not run. Without a
                // separator s stops at the list's size and the walk ends.
                size_t s = i + 1;
                while (s < list.size() && !list[s].IsSeparatorItem())
                    ++s;
                if (s < list.size()) {
                    steps << QStringLiteral("S!%1").arg(list[s].SeparatorCFnc());
                }
                i = s + 1;
            } else {
                ++i;
            }
        } else if (item.IsIndexedItem()) {
            // One indexed item stands for several requests. The request is built before IndexFnc
            // is asked to move on, so the item is run at least once; the guard stops an index that
            // does not report its end within 300 rounds.
            for (int guard = 0; guard < 300; ++guard) {
                request(item);
                if (item.IndexFnc() == hartbatch::IndexDone)
                    break;
            }
            ++i;
        } else {
            request(item);
            ++i;
        }
    }
    return steps;
}

QStringList Split(const char *aSteps)
{
    // Empty parts are dropped, so an empty text gives an empty list and not a list with one empty
    // step.
    return QString::fromLatin1(aSteps).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

void MarkOnly(TGL200Engine &t, std::initializer_list<int> aMarked)
{
    // The old marks must go first, since a mark left on another parameter would add its own steps
    // to the batch.
    t.Params->Parameters()->ClearAll_DownloadUploadCheckedState();
    for (int p : aMarked)
        t.P(p)->SetCheckedForDownloadUpload(true);
}

} // namespace

TEST(GL200Batches, EachBatchSendsItsSteps)
{
    // Four lower-case hexadecimal digits with leading zeros, thus two bytes, written the way toHex
    // writes the password inside the request data.
    const QString pw = QStringLiteral("%1").arg(gl200::DefaultServicePassword, 4, 16, QLatin1Char('0'));
    struct C
    {
        const char *Name;
        std::function<void(TGL200Engine &)> Prepare;
        QString Steps;
    };
    // The run of reads that the start info and the all settings cases share. The mark <48> is
    // replaced by "48," in both, and the closing comma lets each case append its own tail.
    const QString settings =
        QStringLiteral("160 00,160 01,160 02,160 03,160 04,160 05,14,15,<48>132,54 01,54 02,54 03,54 04,134 00,134 01,134 02,134 03,");
    // The conditional steps answer from what Prepare has set up: a table size of 2 gives C1 and
    // the reads 140 00 and 140 01, while the all settings case leaves the table empty and gets C2
    // with no 140.
    const std::vector<C> cases = {
        {"measurement", [](auto &t) { t.Engine->PrepareMeasBatch(); }, "48,2,3"},
        {"measurement in calibration mode", [](auto &t) { t.Engine->SetCalibrationMode(true); t.Engine->PrepareMeasBatch(); }, "48,3"},
        {"status", [](auto &t) { t.Engine->PrepareGetDeviceStatusBatch(); }, "15,48"},
        {"start info, table of 2", [](auto &t) { t.Engine->VMTTable()->SetTableSize(2); t.Engine->PrepareStartInfoBatch(); },
         QString(settings).replace(QStringLiteral("<48>"), QStringLiteral("48,")) + "142,C1,140 00,140 01,50,162,164 02,164 03,164 04,C1"},
        {"all settings", [](auto &t) { t.Engine->PrepareAllSettingRDBatch(); },
         "12,13," + QString(settings).replace(QStringLiteral("<48>"), QStringLiteral("48,")) + "142,C2,50,162,164 02,164 03,164 04,C1"},
        {"table write of 2", [](auto &t) { t.Engine->VMTTable()->SetTableSize(2); t.Engine->PrepareVMTWriteBatch(); },
         "C1,141 00" + QString::fromLatin1(FloatBytes(0).toHex() + FloatBytes(0).toHex()) + ",141 01" +
             QString::fromLatin1(FloatBytes(0).toHex() + FloatBytes(0).toHex()) + ",143 02"},
        {"table clear", [](auto &t) { t.Engine->VMTTable()->SetTableSize(3); t.Engine->AddBatchTo_VMTClearBatch(); }, "143 00"},
        {"password set", [](auto &t) { t.Engine->PrepareSetResetPasswordBatch(); }, "137 01000000000000000000,15"},
        {"password get", [](auto &t) { t.Engine->PrepareGetPasswordBatch(); }, "137 00,15"},
        {"pulses", [](auto &t) { t.Engine->PrepareRdInfoOnPulsesReadBatch(); }, "156,134 03"},
        {"reset customer and factory", [](auto &t) { t.Engine->PrepareResetSelectedParametersBatch(true, true); },
         "171 " + pw + "00,171 " + pw + "01"},
        {"reset factory", [](auto &t) { t.Engine->PrepareResetSelectedParametersBatch(false, true); }, "171 " + pw + "01"},
        {"calibration results", [](auto &t) { t.Engine->PrepareRdVCOCNAAndVoltagesReadBatch(); }, "179 02" + pw + ",179 01" + pw},
        {"histories", [](auto &t) { t.Engine->AddBatchTo_RdStatusHistoryBatch(); t.Engine->AddBatchTo_RdMeasureStatusHistoryBatch(); },
         "180 " + pw + ",182 " + pw},
        {"new offset", [](auto &t) { t.Engine->PrepareNewOffsetWriteBatch(); },
         "165 " + pw + "02" + QString::fromLatin1(FloatBytes(0).toHex() + FloatBytes(150).toHex())},
        {"22 mA", [](auto &t) { t.Engine->AddBatchTo_SetHibaAram22mABatch(); }, "132,133 000100"},
        {"new volume unit", [](auto &t) { t.Engine->AddBatchTo_NewVolUnitBatch(1); }, "53 0329,53 0429"},
        {"oscilloscope with 2 blocks", [](auto &t) {
             // The batch is prepared before the reply is fed in, and the walk comes last. The
             // reply announces 2 blocks, so the control step after the first 184 answers 1 and the
             // indexed step asks for blocks 01 and 02.
             t.Engine->PrepareOscDataReadBatch();
             ASSERT_EQ(t.Reply(184, Bytes({0, 2}) + FloatBytes(4) + FloatBytes(5) + FloatBytes(6) + Bytes({2})), cerr_OK);
         }, "148,184 0003,C1,184 0101,184 0102,156,134 00,134 03,164 02,C1"},
        {"parameter read, some groups", [](auto &t) { MarkOnly(t, {12, 1, 17, 10, 62, 76, 72, 48, 44, 21, 22}); t.Engine->PrepareParamReadBatch(); },
         "132,54 01,54 02,54 03,54 04,15,134 03,156,160 01,160 03,164 03,162,142,148"},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.Name);
        // A new engine for each case keeps table sizes, marks and calibration mode from reaching
        // the next one.
        TGL200Engine t;
        c.Prepare(t);
        EXPECT_EQ(Walk(t).join(QLatin1Char(',')).toStdString(), c.Steps.toStdString());
    }
}

TEST(GL200Batches, TheVolumeTableReadSkipsAnEmptyTableAndReadsOnlyTheSelectedPoints)
{
    TGL200Engine t;
    t.Engine->PrepareVMTReadBatch();
    // The table of a new engine has no points, so after its size is read (142) the control step
    // skips the point reads.
    EXPECT_EQ(Walk(t), Split("142,C2"));

    TGL200Engine u;
    u.Engine->VMTTable()->SetTableSize(6);
    // Points count from 0: items 1 and 4 of the six are read as 140 01 and 140 04, and the
    // unselected ones between them send nothing.
    u.Engine->VMTTable()->GetItem(1)->SetSelected(true);
    u.Engine->VMTTable()->GetItem(4)->SetSelected(true);
    u.Engine->PrepareVMTReadOnlySelectedBatch();
    EXPECT_EQ(Walk(u), Split("142,C1,140 01,140 04"));
}

TEST(GL200Batches, TheRecordingBatchByModeAndOption)
{
    TGL200Engine t;
    t.Engine->PrepareMeasBatch();
    const size_t before = t.Engine->BatchList().size();
    // With 2 as the first argument the call leaves the list as it was, so the size after it equals
    // that of the measurement batch.
    t.Engine->PrepareRecordingCMDBatch(2, 1);
    EXPECT_EQ(t.Engine->BatchList().size(), before);

    t.Engine->PrepareRecordingCMDBatch(1, 0);
    // The table is empty here, so the control step after the second 142 answers 3: its point reads
    // are jumped over and the separator's function gives the 4 in "S!4".
    const QString group = "C1,160 00,160 01,160 02,160 03,160 04,160 05,14,15,132,54 01,54 02,54 03,54 04,"
                          "134 00,134 01,134 02,134 03,50,162,164 02,164 03,164 04,C1,S,142,C3,S!4,C1,2,3,48,C1,S";
    EXPECT_EQ(Walk(t).join(','), group);
    EXPECT_EQ(t.Engine->OscilloscopeDORVEX()->AskedGainValue(), 3);

    // Parameter 22 has to be set before the batch is prepared, because the asked gain is checked
    // right after Prepare: it goes from 3 to 4.
    t.Set(22, 5);
    t.Engine->PrepareRecordingCMDBatch(1, 1);
    EXPECT_EQ(t.Engine->OscilloscopeDORVEX()->AskedGainValue(), 4);
    // No blocks announced: the curve's group is skipped and marked not valid.
    EXPECT_EQ(Walk(t).join(','), group + ",148,184 0005,C3,S!4");
    EXPECT_FALSE(t.Engine->OscilloscopeDORVEX()->Valid());
}

TEST(GL200Batches, AWriteWithOnlyTheServiceLengthUnitMarkedWritesTheLengthUnitTwice)
{
    TGL200Engine t;
    // The unit code 44 is 2c in hexadecimal. It is written to the variables 1 and 2, which gives
    // 53 012c and 53 022c.
    t.Set(80, 44);
    MarkOnly(t, {80});
    t.Engine->PrepareParamWriteBatch();
    EXPECT_EQ(Walk(t), Split("53 012c,53 022c"));
    // Parameters 0 and 1 were not marked, yet both hold 1 afterwards: the service length unit is
    // carried over into this pair, and its own mark is cleared.
    EXPECT_FLOAT_EQ(t.Value(0), 1.0f);
    EXPECT_FLOAT_EQ(t.Value(1), 1.0f);
    EXPECT_FALSE(t.P(80)->CheckedForDownloadUpload());
}

TEST(GL200Batches, OnlyTheFirstOscilloscopeRefreshReadsTheSettings)
{
    TGL200Engine t;
    EXPECT_TRUE(t.Engine->NeedReadParamsAtReadOscData());
    t.Engine->PrepareOscDataReadWithNeededParamsBatch();
    const QStringList first = Walk(t);
    // The first refresh starts with the settings and includes command 48, but leaves out the
    // volume table. The flag then drops although the walk gave no reply, so the second refresh
    // begins directly with 148.
    EXPECT_EQ(first.first(), QStringLiteral("160 00"));
    EXPECT_TRUE(first.contains(QStringLiteral("48")));
    EXPECT_FALSE(first.contains(QStringLiteral("142")));
    EXPECT_FALSE(t.Engine->NeedReadParamsAtReadOscData());
    t.Engine->PrepareOscDataReadWithNeededParamsBatch();
    EXPECT_EQ(Walk(t).first(), QStringLiteral("148"));
}

TEST(GL200Batches, AUnitChangeToTheUnitsInUseAddsNoRead)
{
    TGL200Engine t;
    // The AddBatchTo methods append to the list, so it is emptied first to keep other steps out of
    // the walk.
    t.Engine->ClearBatchList();
    t.Engine->AddBatchTo_ChangeVolAndDistUnitBatch(49, 43, true);
    // The first code goes to variables 1 and 2, the second to 3 and 4: 49 is 31 and 43 is 2b in
    // hexadecimal. Both are already in use, so nothing follows the four writes.
    EXPECT_EQ(Walk(t), Split("C1,53 0131,53 0231,53 032b,53 042b"));

    TGL200Engine u;
    u.Engine->ClearBatchList();
    u.Engine->AddBatchTo_ChangeVolAndDistUnitBatch(45, 43, true);
    const QStringList steps = Walk(u);
    // Code 45 (2d) differs from the unit in use, so reads follow the writes. Only the first seven
    // steps are compared, up to the 12 and 13 that begin the reads.
    EXPECT_EQ(steps.mid(0, 7), Split("C1,53 012d,53 022d,53 032b,53 042b,12,13"));
    EXPECT_FLOAT_EQ(u.Value(80), 45.0f);

    // A code without a mapping ends the batch before any unit is written.
    TGL200Engine v;
    v.Engine->ClearBatchList();
    v.Engine->AddBatchTo_ChangeVolAndDistUnitBatch(32, 43, false);
    EXPECT_EQ(Walk(v), Split("C0"));
}

TEST(GL200Batches, ListOnlyPreparesKeepTheAbortLock)
{
    TGL200Engine t;
    // The lock is set by hand to tell the two kinds of Prepare apart: the measurement batch leaves
    // it on, while the all settings batch releases it.
    t.Engine->FDisableAbortBatchListProcess = true;
    t.Engine->PrepareMeasBatch();
    EXPECT_TRUE(t.Engine->FDisableAbortBatchListProcess);
    t.Engine->PrepareAllSettingRDBatch();
    EXPECT_FALSE(t.Engine->FDisableAbortBatchListProcess);
}

namespace {

QString Hex(const QByteArray &aBytes)
{
    return QString::fromLatin1(aBytes.toHex());
}

// The service password as it leads the data of the service commands.
QString ServicePw()
{
    return QStringLiteral("%1").arg(gl200::DefaultServicePassword, 4, 16, QLatin1Char('0'));
}

// A step reduced to its command and, where the command has one, its selector byte
// (variable, item, point or transaction).
QString Head(const QString &aStep)
{
    const QStringList parts = aStep.split(QLatin1Char(' '));
    if (parts.size() < 2)
        return aStep;
    // The selector is the first data byte for 53, 135, 141 and 143. In 161 and 165 the two
    // password bytes come before it, so it is byte 2. A byte takes two digits, hence 2 * at below.
    const int cmd = parts[0].toInt();
    int at = -1;
    if (cmd == 53 || cmd == 135 || cmd == 141 || cmd == 143)
        at = 0;
    else if (cmd == 161 || cmd == 165)
        at = 2;
    return at < 0 ? parts[0] : parts[0] + QLatin1Char(' ') + parts[1].mid(2 * at, 2);
}

// A GL200 showing centimetres (P00 0, P01 1 = unit code 48) in level output mode,
// with a value in every parameter that a write carries.
void FillWritable(TGL200Engine &t)
{
    // The values differ within each pair that is written together, so swapped fields would change
    // the expected bytes. The fractions are halves, which a single holds exactly.
    t.Set(0, 0);
    t.Set(1, 1);
    t.Set(11, 1);
    t.Set(16, 0.5f);
    t.Set(17, 12.5f);
    t.Set(18, 7);
    t.Set(19, 3);
    // 0x123456 needs fewer than 24 bits, so it passes through a float unchanged and goes out as
    // the three bytes 12 34 56.
    t.Set(72, float(0x123456));
    t.P(73)->SetValueInStr(QStringLiteral("XY"));
    t.Set(40, 2);
    t.Set(42, 7);
    t.Set(43, 1);
    t.Set(45, 1.5f);
    t.Set(46, 2.5f);
    t.Set(47, 3.5f);
    t.Set(48, 4.5f);
    t.Set(49, 5.5f);
    t.Set(50, 6.5f);
}

} // namespace

TEST(GL200Batches, AParameterWriteSendsEachMarkedGroupWithItsData)
{
    const QString pw = ServicePw();
    // The unit code comes first, then the 20 mA value (12.5), then the 4 mA value (0.5). Marking
    // either one sends both.
    const QString range = "35 " + Hex(Bytes({48}) + FloatBytes(12.5f) + FloatBytes(0.5f));
    // Parameters 40, 42 and 43 share one request, so marking any of them sends all three values:
    // 2, 7 and 1.
    const QString service = "163 " + pw + Hex(Bytes({2, 7, 1}));
    const struct
    {
        const char *Name;
        std::vector<int> Marked;
        QString Steps;
    } cases[] = {
        {"4 mA value alone: the whole range", {16}, range},
        {"20 mA value alone: the whole range", {17}, range},
        {"both range values: one write", {16, 17}, range},
        {"damping", {18}, "34 " + Hex(FloatBytes(7))},
        {"polling address", {19}, "6 03"},
        {"serial number: transaction 3", {72}, "161 " + pw + "03123456"},
        {"nomenclature number: transaction 2", {73}, "161 " + pw + "02" + Hex("XY")},
        {"offset and period of measure", {46}, "165 " + pw + "02" + Hex(FloatBytes(1.5f) + FloatBytes(2.5f))},
        {"calibration speeds", {47}, "165 " + pw + "03" + Hex(FloatBytes(3.5f) + FloatBytes(4.5f))},
        {"epsilon and electronic offset", {50}, "165 " + pw + "04" + Hex(FloatBytes(5.5f) + FloatBytes(6.5f))},
        {"probe type", {40}, service},
        {"VCO conversion value", {42}, service},
        {"application type", {43}, service},
        {"function to hide has no write", {41}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TGL200Engine t;
        FillWritable(t);
        t.Params->Parameters()->ClearAll_DownloadUploadCheckedState();
        for (int p : c.Marked)
            t.P(p)->SetCheckedForDownloadUpload(true);
        t.Engine->PrepareParamWriteBatch();
        EXPECT_EQ(Walk(t).join(QLatin1Char(',')).toStdString(), c.Steps.toStdString());
    }
}

TEST(GL200Batches, AParameterWriteKeepsItsOrderWithTheVolumeTableBeforeTheDamping)
{
    TGL200Engine t;
    FillWritable(t);
    t.Engine->VMTTable()->SetTableSize(1);
    // The marks are given out of order on purpose of the check: the expected sequence comes from
    // the batch and not from the order of marking.
    MarkOnly(t, {1, 5, 3, 6, 9, 11, 16, 2, 18, 19, 75, 76, 73, 72, 45, 47, 49, 40});
    t.Engine->ClearBatchList();
    // The argument true brings the volume table into the write. Its steps C1, 141 00 and 143 01
    // stand between the volume units (53 03, 53 04) and the damping (34).
    t.Engine->AddBatchTo_ParamWriteBatch(true);
    QStringList heads;
    for (const QString &s : Walk(t))
        heads << Head(s);
    EXPECT_EQ(heads.join(QLatin1Char(',')).toStdString(),
              "53 01,53 02,135 00,135 01,135 02,135 03,133,35,53 03,53 04,C1,141 00,143 01,34,6,"
              "161 00,161 01,161 02,161 03,165 02,165 03,165 04,163");
}

TEST(GL200Batches, TheSelectedPointsWriteSendsOnlyThosePointsAndThenTheTableSize)
{
    TGL200Engine t;
    TVMTHolder *table = t.Engine->VMTTable();
    table->SetTableSize(6);
    for (int i = 0; i < 6; ++i) {
        // Input i and output 10 * i make each point's data its own: point 4 must carry 4 and 40.
        table->GetItem(i)->SetInputValue(float(i));
        table->GetItem(i)->SetOutputValue(float(10 * i));
    }
    table->GetItem(1)->SetSelected(true);
    table->GetItem(4)->SetSelected(true);
    t.Engine->PrepareVMTWriteOnlySelectedBatch();
    // The closing 143 carries the full table size of 6 and not the 2 points that were sent.
    EXPECT_EQ(Walk(t), QStringList({QStringLiteral("C1"), "141 01" + Hex(FloatBytes(1) + FloatBytes(10)),
                                    "141 04" + Hex(FloatBytes(4) + FloatBytes(40)), QStringLiteral("143 06")}));

    // Nothing selected: only the table size goes out.
    TGL200Engine u;
    u.Engine->VMTTable()->SetTableSize(3);
    u.Engine->PrepareVMTWriteOnlySelectedBatch();
    EXPECT_EQ(Walk(u), Split("C2,143 03"));
}
