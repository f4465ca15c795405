// What a GL200 sample stores: configuration blocks only when the parameters or the
// volume table changed, and data blocks with or without the echo curve.

#include "GL200OnNetwork.h"

#include "GL200SampleBlocks.h"
#include "HARTOstGL200.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "VMTContainer.h"

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QTemporaryDir>

using namespace recordingtest;

namespace {

// Takes samples through WriteGL200SampleBlocks with a controller from the network fixture, then
// parses the saved file to check which blocks it holds. The constructor opens the record file and
// writes its header, so the samples are added to a file that already has one. A test changes a
// parameter or the volume table, calls Sample and looks at the document from Saved. Writer lives
// as long as the test, and the time of its last configuration save is what later changes are
// measured against.
struct GL200SampleBlocksTest : ::testing::Test, TGL200OnNetwork
{
    TRecordFileWriter Writer;

    GL200SampleBlocksTest()
        : TGL200OnNetwork(0x000201)
    {
        Writer.SetFilePath(Dir.filePath(QStringLiteral("gl200.dat")));
        EXPECT_TRUE(Writer.OpenRecordFile());
        TRecordHeaderInput h;
        h.Start = Clock.Value;
        // TDateTime counts in days, so this ends the recording one day after its start.
        h.End = Clock.Value + 1;
        EXPECT_TRUE(Writer.WriteRecordFileHeader(h));
    }

    THART_OstGL200 *Engine() const { return Controller->Engine(); }

    // A parameter write as the device's reply makes it, at a later instant than anything before.
    void ChangeParameter(float aValue) const
    {
        const TDateTime before = Engine()->ParameterData()->Parameters()->LastChangedTimeStamp();
        // Spins until the clock has moved past the last change. A write within the same tick would
        // get an equal time stamp and would not count as newer.
        while (Now() <= before) {
        }
        Engine()->ParameterData()->Parameters()->GetItemByPID(5)->AssignValueFromDevice(aValue);
        ASSERT_GT(Engine()->ParameterData()->Parameters()->LastChangedTimeStamp(), before);
    }

    void Sample(bool aOsc = true)
    {
        Clock.Seconds(60);
        // The block times come from the test's clock, while parameter changes are stamped from
        // Now(), so the two need not agree.
        WriteGL200SampleBlocks(Writer, Controller, aOsc, Clock.Value);
    }

    pugi::xml_document Saved() const
    {
        // Parses the file on disk, not the writer's document in memory. Nodes are only handles
        // into this document, so callers keep it in a local for as long as they use them.
        pugi::xml_document doc;
        doc.load_file(Writer.FilePath().toStdString().c_str());
        return doc;
    }
    static int Count(const pugi::xml_node &n)
    {
        // A null node has an empty child range, so an absent element counts as 0.
        return int(std::distance(n.children().begin(), n.children().end()));
    }
};

} // namespace

TEST_F(GL200SampleBlocksTest, BothTimeStampsZeroWriteNoConfigurationBlock)
{
    // Nothing read yet: an empty parameter list and an empty table.
    TParameterHolder unread;
    TParameterHolder *own = Engine()->ParameterData();
    Engine()->SetParameterData(&unread);
    // Declared after unread, so it runs first and the engine has its own parameters back before
    // unread is destroyed, even when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([this, own] { Engine()->SetParameterData(own); });
    ASSERT_EQ(Engine()->ParameterData()->Parameters()->LastChangedTimeStamp(), 0);
    ASSERT_EQ(Engine()->VMTTable()->ValuesChangedTimeStamp(), 0);
    Sample();
    const pugi::xml_document doc = Saved();
    EXPECT_FALSE(doc.document_element().child("ConfigurationBlocks"));
    // The data block is written all the same; only the configuration depends on the time stamps.
    EXPECT_EQ(Count(doc.document_element().child("DataBlocks")), 1);
}

TEST_F(GL200SampleBlocksTest, TenSamplesWithNothingChangedGiveOneConfigurationBlock)
{
    ChangeParameter(1500);
    for (int i = 0; i < 10; ++i)
        Sample();
    const pugi::xml_document doc = Saved();
    const pugi::xml_node root = doc.document_element();
    ASSERT_EQ(Count(root.child("ConfigurationBlocks")), 1);
    EXPECT_EQ(Count(root.child("DataBlocks")), 10);
    const pugi::xml_node config = root.child("ConfigurationBlocks").first_child();
    const pugi::xml_node first = root.child("DataBlocks").first_child();
    // The configuration carries the time of the sample it was written with, which is how the two
    // are matched when the file is read.
    EXPECT_STREQ(config.attribute("Time").value(), first.attribute("Time").value());
    EXPECT_GT(config.child("Parameters").attribute("Record_Number").as_int(), 0);
    // Record_Number must equal the number of items, since the reader refuses a parameter list
    // whose count differs.
    EXPECT_EQ(config.child("Parameters").attribute("Record_Number").as_int(), Count(config.child("Parameters")));
    EXPECT_TRUE(config.child("VolumeMassTable"));
    std::vector<std::string> names;
    for (pugi::xml_node c : first.children())
        names.push_back(c.name());
    // Comparing whole vectors fixes the order of the elements as well as their presence.
    EXPECT_EQ(names, (std::vector<std::string>{"MeasureValues", "OscilloData", "AdditionalStatusData"}));
    EXPECT_EQ(Count(first.child("MeasureValues")), 6);
}

TEST_F(GL200SampleBlocksTest, AParameterWriteBetweenSamplesWritesASecondConfigurationBlockWithThatSample)
{
    ChangeParameter(1500);
    Sample();
    Sample();
    ChangeParameter(1600);
    Sample();
    const pugi::xml_document doc = Saved();
    const pugi::xml_node root = doc.document_element();
    ASSERT_EQ(Count(root.child("ConfigurationBlocks")), 2);
    const pugi::xml_node second = root.child("ConfigurationBlocks").last_child();
    const pugi::xml_node third = root.child("DataBlocks").last_child();
    // IDs count from 0, so the second block has ID 1.
    EXPECT_EQ(second.attribute("ID").as_int(), 1);
    EXPECT_STREQ(second.attribute("Date").value(), third.attribute("Date").value());
    EXPECT_STREQ(second.attribute("Time").value(), third.attribute("Time").value());
}

TEST_F(GL200SampleBlocksTest, ATableChangeAloneWritesABlockWithBothLists)
{
    ChangeParameter(1500);
    Sample();
    TVMTHolder *table = Engine()->VMTTable();
    const TDateTime before = Writer.LastConfigBlocksSaveDateTime();
    // Waits until the clock is past the last configuration save, so that the table's new time
    // stamp is strictly later. The parameters stay untouched, which leaves the table as the only
    // reason for a second block.
    while (Now() <= before) {
    }
    TVMTItem *row = table->AddNewItem(1, 2, QString());
    ASSERT_NE(row, nullptr);
    row->SetOutputValue(3);
    ASSERT_GT(table->ValuesChangedTimeStamp(), before);
    Sample();
    const pugi::xml_document doc = Saved();
    const pugi::xml_node root = doc.document_element();
    ASSERT_EQ(Count(root.child("ConfigurationBlocks")), 2);
    const pugi::xml_node second = root.child("ConfigurationBlocks").last_child();
    EXPECT_TRUE(second.child("Parameters"));
    EXPECT_TRUE(second.child("VolumeMassTable"));
}

TEST_F(GL200SampleBlocksTest, TheOscilloscopeOptionDecidesOscilloDataAndTheHeadersOption)
{
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        pugi::xml_document options;
        pugi::xml_node o = options.append_child("Options");
        EXPECT_TRUE(WriteGL200OptionsNode(o, on));
        EXPECT_STREQ(o.child("OscilloscopeOn").text().get(), on ? "1" : "0");
        Sample(on);
        // Both passes write to the same file, so the block of the current pass is the last child.
        const pugi::xml_document doc = Saved();
        EXPECT_EQ(bool(doc.document_element().child("DataBlocks").last_child().child("OscilloData")), on);
    }
    // A null node has nowhere to take the option, and the function reports that with false.
    EXPECT_FALSE(WriteGL200OptionsNode(pugi::xml_node(), true));
}

TEST_F(GL200SampleBlocksTest, AnotherControllerWritesNothing)
{
    // A generic HART controller is not a GL200, so there is nothing to sample; a null controller
    // is treated the same way.
    std::unique_ptr<TDev_HartGeneric> other(NewObject<TDev_HartGeneric>(nullptr, 0, 0));
    WriteGL200SampleBlocks(Writer, other.get(), true, Clock.Value);
    WriteGL200SampleBlocks(Writer, nullptr, true, Clock.Value);
    EXPECT_EQ(Writer.DataBlocksNum(), 0);
}
