// The picture rules of the echo transmitters' programming frames: the relay diagram by
// mode, function, EN and DEN, and the flume picture by flow type.

#include "EchoFramePictures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace echoframepicturestest {

// Calls the two naming functions of echopictures directly with plain numbers and compares the full
// picture names, where an empty name means no picture. The cases need no engine or widget and do
// not depend on each other.
TEST(EchoFramePictures, TheRelayDiagramFollowsModeFunctionAndTheOrderOfENAndDEN)
{
    // In mode 0, function 0 gives 01 for EN 5 over DEN 2 and 02 when EN is equal or lower;
    // function 1 gives 03 and 04 in the same way. NaN on either side falls to the first of the
    // pair, as a comparison EN <= DEN is false then. Another function gives 00, and mode 3 gives
    // 07 whatever the rest says.
    const struct
    {
        int32_t Mode, Function;
        double EN, DEN;
        const char *Name; // "" for none
    } cases[] = {
        {0, 0, 5, 2, "T400ReleFunkcio_01"},   {0, 0, 2, 2, "T400ReleFunkcio_02"},
        {0, 0, 1, 2, "T400ReleFunkcio_02"},   {0, 0, NAN, 2, "T400ReleFunkcio_01"},
        {0, 1, 5, 2, "T400ReleFunkcio_03"},   {0, 1, 2, 2, "T400ReleFunkcio_04"},
        {0, 1, 2, NAN, "T400ReleFunkcio_03"}, {0, 5, 1, 2, "T400ReleFunkcio_00"},
        {3, 0, 1, 2, "T400ReleFunkcio_07"},   {3, 9, 5, 2, "T400ReleFunkcio_07"},
        {1, 0, 1, 2, ""},                     {2, 1, 1, 2, ""},
        {-1, 0, 1, 2, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Mode << "/" << c.Function << " " << c.EN << " " << c.DEN);
        EXPECT_EQ(echopictures::RelayDiagramName(QStringLiteral("T400ReleFunkcio"), c.Mode, c.Function, c.EN, c.DEN),
                  QString::fromLatin1(c.Name));
    }
    // A family with other mode numbers names them.
    EXPECT_EQ(echopictures::RelayDiagramName(QStringLiteral("Kx700ReleFunkcio"), 1, 1, 2, 2, 1, 4),
              QStringLiteral("Kx700ReleFunkcio_04"));
    // The last two arguments replace modes 0 and 3, so here mode 4 gives 07 and mode 0 no longer
    // has a picture.
    EXPECT_EQ(echopictures::RelayDiagramName(QStringLiteral("Kx700ReleFunkcio"), 4, 0, 2, 2, 1, 4),
              QStringLiteral("Kx700ReleFunkcio_07"));
    EXPECT_TRUE(echopictures::RelayDiagramName(QStringLiteral("Kx700ReleFunkcio"), 0, 0, 2, 2, 1, 4).isEmpty());
}

TEST(EchoFramePictures, TheFlumePictureByFlowType)
{
    for (int32_t v = 0; v <= 8; ++v)
        EXPECT_EQ(echopictures::FlumePictureName(v), QStringLiteral("PharshallCsatornaKepek_00_08")) << v;
    EXPECT_EQ(echopictures::FlumePictureName(9), QStringLiteral("PharshallCsatornaKepek_09"));
    for (int32_t v : {10, 100, 104, 108})
        EXPECT_EQ(echopictures::FlumePictureName(v), QStringLiteral("PharshallCsatornaKepek_10")) << v;
    for (int32_t v = 11; v <= 20; ++v)
        EXPECT_EQ(echopictures::FlumePictureName(v), QStringLiteral("PharshallCsatornaKepek_%1").arg(v)) << v;
    // Values just outside the accepted ones: 99 and 109 lie next to 100 and 108, which still show
    // picture 10.
    for (int32_t v : {21, 121, -1, 99, 109, 22})
        EXPECT_TRUE(echopictures::FlumePictureName(v).isEmpty()) << v;
}

} // namespace echoframepicturestest
