// The GL200's additional status groups and its echo curve holder with the XML node.

#include "GL200EngineFixture.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace gl200test;

// Feeds one command 48 reply to the engine and checks that its seven bytes end up in seven flag
// groups of the same holder object, which was fetched once before the reply and is read again
// afterwards.
TEST(GL200Status, TheGroupsSpreadTheirBytes)
{
    TGL200Engine t;
    TAdditionalTransmitterStatusAndErrorGL200 *s = t.Engine->GetAdditionalTransmitterStatusAndErrorGL200();
    ASSERT_NE(s, nullptr);
    // Before any reply every group is clear.
    EXPECT_EQ(s->HardwareErrors().HW_Errors, 0);
    // Flags that the reply below turns on are read as false first, so their later true values must
    // come from the decoding.
    EXPECT_FALSE(s->LevelStatus().TankFull);
    EXPECT_FALSE(s->Warnings().FirstStartWarning);
    EXPECT_FALSE(s->VoltageErrors().PositiveVoltageError);

    int endUpdates = 0;
    // The link is a local declared after t and therefore destroyed before it. It is unregistered
    // while both still exist, so the holder is not left pointing at a dead link.
    TAdditionalTransStatusErrorEventLink link;
    link.SetOnEndUpdate([&](QObject *) { ++endUpdates; });
    s->RegisterLink(&link);
    ASSERT_TRUE(t.Engine->RdAllAdditionalTransmitteStatus());
    // Several bytes have more than one bit set, so a flag read from the wrong bit or the wrong
    // byte tends to show up. The first byte, 0x20, is the one HardwareErrors must return
    // unchanged.
    ASSERT_EQ(t.Reply(48, Bytes({0x20, 0x03, 0x0F, 0x07, 0x02, 0x01, 0x05})), cerr_OK);
    // Filling all the groups from one reply counts as a single update for listeners.
    EXPECT_EQ(endUpdates, 1);
    s->UnRegisterLink(&link);

    const TTransAddST_HardwareError hw = s->HardwareErrors();
    EXPECT_TRUE(hw.OffsetError);
    EXPECT_FALSE(hw.EEpromError || hw.RAMError || hw.ROMError || hw.DigitisingError || hw.GainError);
    EXPECT_EQ(hw.HW_Errors, 0x20);
    EXPECT_TRUE(s->VoltageErrors().PositiveVoltageError && s->VoltageErrors().NegativeVoltageError);
    EXPECT_TRUE(s->ParamErrors().ChecksumErr_Factory1);
    EXPECT_TRUE(s->SearchPulseErrors().FlangeNotFoundError);
    EXPECT_TRUE(s->MeasureErrors().ReferenceLostError);
    EXPECT_FALSE(s->MeasureErrors().DelayOutOfLimitsError);
    EXPECT_TRUE(s->Warnings().FirstStartWarning);
    // 0x05 is binary 101: bits 0 and 2 give TankFull and LevelLost, while the clear bit 1 between
    // them leaves TankEmpty false.
    const TTransAddST_LevelStatus level = s->LevelStatus();
    EXPECT_TRUE(level.TankFull);
    EXPECT_FALSE(level.TankEmpty);
    EXPECT_TRUE(level.LevelLost);
}

namespace {

// A holder with a curve of two blocks and its information set.
void FillCurve(TOscilloscopeDataHolderForDorvex &osc)
{
    osc.SetLengthUnit(QStringLiteral("m"));
    osc.SetLengthUnitCode(45);
    osc.SetForcedGainValue(2);
    // 123.25 has an exact binary form, so its text can be compared literally; 0.1f has none and
    // tests that writing, loading and writing again gives the same text.
    osc.SetThresholdValue(123.25f);
    osc.SetLevelAmplitude(0.1f);
    osc.SetStepInBetweenPoints(2.0f);
    osc.SetElecCalSpeed(1.0f);
    osc.SetMechCalSpeed(2.0f);
    osc.PulseInfo()->RefAmplitude = 1.5f;
    osc.PulseInfo()->LevelPozInWin = 255;
    osc.OtherParamInfo()->ProbeLength_P7 = 2000.0f;
    osc.OtherParamInfo()->GainOfLevelPulse_P22 = 3;
    // The first block counts up from 0 to 19, the second down from 255 to 236, so swapped blocks
    // or reversed samples would change the written text.
    TPoints_OscFncDorvex a{}, b{};
    for (int i = 0; i < 20; ++i) {
        a[size_t(i)] = uint8_t(i);
        b[size_t(i)] = uint8_t(255 - i);
    }
    osc.AddOneBlockData(1, a);
    osc.AddOneBlockData(2, b);
}

// Both sides of the round-trip comparison go through this function, so the indentation is the same
// and a difference in text means a difference in content.
QString NodeText(const pugi::xml_node &node)
{
    std::ostringstream out;
    node.print(out, "  ");
    return QString::fromStdString(out.str());
}

} // namespace

TEST(GL200Oscilloscope, TheDistanceBetweenPointsFollowsStepSpeedAndUnit)
{
    TOscilloscopeDataHolderForDorvex osc;
    std::vector<int> types;
    // The type numbers are collected in call order, so the check below fixes both which changes
    // are reported and their sequence.
    osc.OnDataChangedH = [&](QObject *, uint8_t type) { types.push_back(type); };
    osc.SetLengthUnitCode(45);
    osc.SetStepInBetweenPoints(2.0f);
    osc.SetCalSpeed(2.0f);
    // Step 2 at calibration speed 2 gives 1 mm between points; unit code 45 is metres, so the same
    // distance in the holder's unit is 0.001.
    EXPECT_FLOAT_EQ(osc.DistanceBetween2PointInMM(), 1.0f);
    EXPECT_FLOAT_EQ(osc.DistanceBetween2Point(), 0.001f);
    EXPECT_DOUBLE_EQ(osc.DistanceThresholdLepcso(), 2.0);
    EXPECT_EQ(types, (std::vector<int>{7, 2, 6}));
    // Setting the same values again tells nobody.
    types.clear();
    // Each setter here receives the value already held, including 0 for the threshold that this
    // holder was never given.
    osc.SetLengthUnitCode(45);
    osc.SetStepInBetweenPoints(2.0f);
    osc.SetAskedGainValue(osc.AskedGainValue());
    osc.SetThresholdValue(0);
    EXPECT_TRUE(types.empty());
    struct U { uint8_t Code; double Value, Step; };
    // The threshold step is 2000 mm in each of these units: 2000 / 304.8 in feet, 2000 / 25.4 in
    // inches, 200 cm or 2000 mm.
    for (const U &u : {U{44, 1000 / 304.8, 2000 / 304.8}, U{47, 1000 / 25.4, 2000 / 25.4}, U{48, 100, 200}, U{49, 1000, 2000}}) {
        osc.SetLengthUnitCode(u.Code);
        EXPECT_DOUBLE_EQ(osc.ConvertDistanceInMMTo(1000), u.Value) << int(u.Code);
        EXPECT_DOUBLE_EQ(osc.DistanceThresholdLepcso(), u.Step) << int(u.Code);
    }
}

TEST(GL200Oscilloscope, TheRefreshBracketFiresOnlyOnItsEdges)
{
    TOscilloscopeDataHolderForDorvex osc;
    int starts = 0, ends = 0;
    osc.OnStartRefreshingData = [&](QObject *) { ++starts; };
    osc.OnEndRefreshingData = [&](QObject *) { ++ends; };
    // An end without a start, a repeated start and a repeated end must all stay silent, which is
    // why both counts finish at one after five calls.
    osc.EndRefreshing();
    osc.StartRefreshing();
    osc.StartRefreshing();
    EXPECT_TRUE(osc.IsRefreshingProgress());
    osc.EndRefreshing();
    osc.EndRefreshing();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
    // With no blocks, index 0 is already out of range: reading gives null and writing must not
    // append a block.
    EXPECT_EQ(osc.GetBlocks(0), nullptr);
    osc.SetBlocks(0, TBlock_DORVEX()); // outside: nothing
    EXPECT_EQ(osc.BlocksNumber(), 0);
}

TEST(GL200Oscilloscope, AWrittenNodeLoadsBackEqualAndIsWellFormed)
{
    TOscilloscopeDataHolderForDorvex osc;
    FillCurve(osc);
    pugi::xml_document doc;
    pugi::xml_node node = doc.append_child("OscilloData");
    ASSERT_TRUE(osc.GetOscDataInXmlNode(node));
    // A null node is refused through the return value, so callers have to check it.
    EXPECT_FALSE(osc.GetOscDataInXmlNode(pugi::xml_node()));
    const QString text = NodeText(node);
    // Twenty samples become forty upper-case hex digits without separators, two per sample: the
    // first block's 0 to 19 run from 00 to 13.
    EXPECT_TRUE(text.contains(QStringLiteral("Values=\"000102030405060708090A0B0C0D0E0F10111213\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<ThresholdValue>123.25</ThresholdValue>"))) << text.toStdString();
    QStringList order;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        order << QString::fromUtf8(c.name());
    // The order of the children is part of the expected format, so adding or moving an element
    // means changing this list too.
    EXPECT_EQ(order, QStringList({"LengthData", "CurrentGain", "ThresholdValue", "LevelAmplitude", "ThresholdStep",
                                  "Distance2Point", "PulseInfos", "OtherData", "BlockNumber", "BlockDatas"}));

    TOscilloscopeDataHolderForDorvex back;
    ASSERT_TRUE(back.LoadOscDataFromXmlNode(node));
    EXPECT_TRUE(back.Valid());
    pugi::xml_document again;
    // Comparing the text of a second write covers every field the node carries without naming each
    // one.
    ASSERT_TRUE(back.GetOscDataInXmlNode(again.append_child("OscilloData")));
    EXPECT_EQ(NodeText(again.first_child()), text);
    EXPECT_EQ(back.NumberOfBlocks(), 0); // loading leaves the announced count

    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    // The skip leaves the test at this point, after the round-trip checks have already run; it
    // drops just the outside check of the saved file.
    if (xmllint.isEmpty())
        GTEST_SKIP() << "xmllint is not installed";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("osc.xml"));
    ASSERT_TRUE(doc.save_file(file.toUtf8().constData()));
    QProcess lint;
    lint.start(xmllint, {QStringLiteral("--noout"), file});
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}

TEST(GL200Oscilloscope, ADamagedNodeLoadsNothing)
{
    struct C
    {
        const char *Name;
        std::function<void(pugi::xml_node)> Damage;
        // Tells whether the load fails before or after the held blocks are dropped: a missing
        // section leaves them, while a bad count or a bad block is found once they are gone.
        bool KeepsOldBlocks;
    };
    const std::vector<C> cases = {
        {"a block count that differs", [](pugi::xml_node n) { n.child("BlockNumber").text().set("3"); }, false},
        {"38 digits", [](pugi::xml_node n) {
             // 38 digits are 19 samples, 00 to 12, one short of the 20 a block needs.
             n.child("BlockDatas").first_child().attribute("Values").set_value("000102030405060708090A0B0C0D0E0F101112"); }, false},
        {"no ID", [](pugi::xml_node n) { n.child("BlockDatas").first_child().remove_attribute("ID"); }, false},
        {"no LengthData", [](pugi::xml_node n) { n.remove_child("LengthData"); }, true},
        {"no BlockDatas", [](pugi::xml_node n) { n.remove_child("BlockDatas"); }, true},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.Name);
        TOscilloscopeDataHolderForDorvex source;
        FillCurve(source);
        pugi::xml_document doc;
        pugi::xml_node node = doc.append_child("OscilloData");
        ASSERT_TRUE(source.GetOscDataInXmlNode(node));
        c.Damage(node);

        TOscilloscopeDataHolderForDorvex held;
        // Index 5 and the fill 0x77 occur nowhere in the source curve, so a surviving old block
        // cannot be mistaken for a loaded one.
        TPoints_OscFncDorvex old{};
        old.fill(0x77);
        held.AddOneBlockData(5, old);
        std::vector<int> types;
        int starts = 0, ends = 0;
        // The handlers are attached after the old block is added, so they record what the load
        // reports and not the preparation.
        held.OnDataChangedH = [&](QObject *, uint8_t type) { types.push_back(type); };
        held.OnStartRefreshingData = [&](QObject *) { ++starts; };
        held.OnEndRefreshingData = [&](QObject *) { ++ends; };
        EXPECT_FALSE(held.LoadOscDataFromXmlNode(node));
        EXPECT_FALSE(held.Valid());
        // A failed load must still close the refresh bracket, or a listener that waits for the end
        // would stay in its refreshing state.
        EXPECT_EQ(starts, 1);
        EXPECT_EQ(ends, 1);
        if (c.KeepsOldBlocks) {
            ASSERT_EQ(held.BlocksNumber(), 1);
            EXPECT_EQ(held.GetBlocks(0)->BlockIndexNum, 5);
        } else {
            EXPECT_EQ(held.BlocksNumber(), 0);
        }
        // Name is a plain char pointer, so it is turned into a string to compare the text and not
        // the address. Without LengthData the load must stop before it changes any value; for the
        // other cases the reports are left open.
        if (std::string(c.Name) == "no LengthData") {
            EXPECT_TRUE(types.empty());
        }
    }
}
