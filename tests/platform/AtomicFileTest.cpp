// Whole-file and in-place writes.

#include "AtomicFile.h"
#include "FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray Bytes(const QString &aPath)
{
    QFile f(aPath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct AtomicFileTest : ::testing::Test
{
    QTemporaryDir Dir;
    QString Path = Dir.filePath(QStringLiteral("f.txt"));
};

} // namespace

TEST_F(AtomicFileTest, PatchesOverwriteAndExtendInTheirOrder)
{
    ASSERT_TRUE(WriteFileAtomic(Path, "abcdef</end>"));
    QString why;
    EXPECT_TRUE(PatchFileInPlace(Path, 12, {{6, "ghi</end>"}, {0, "A"}, {6, "G"}}, &why)) << why.toStdString();
    EXPECT_EQ(Bytes(Path), QByteArray("AbcdefGhi</end>"));
}

TEST_F(AtomicFileTest, AFileOfAnotherSizeIsLeftAlone)
{
    ASSERT_TRUE(WriteFileAtomic(Path, "abcdef"));
    QString why;
    EXPECT_FALSE(PatchFileInPlace(Path, 5, {{0, "X"}}, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(Bytes(Path), QByteArray("abcdef"));
    EXPECT_FALSE(PatchFileInPlace(Dir.filePath(QStringLiteral("missing.txt")), 0, {{0, "X"}}));
    EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("missing.txt"))));
}

TEST_F(AtomicFileTest, AStopBeforeAStepLeavesTheStepsBefore)
{
    const std::vector<TFilePatch> patches{{0, "1"}, {1, "2"}, {2, "3"}};
    const QByteArray expected[] = {"abc", "1bc", "12c", "123", "123"};
    for (int stop = 0; stop <= 4; ++stop) {
        ASSERT_TRUE(WriteFileAtomic(Path, "abc"));
        int asked = 0;
        const bool done = PatchFileInPlace(Path, 3, patches, nullptr, [&](int aStep) {
            EXPECT_EQ(aStep, asked++);
            return aStep < stop;
        });
        EXPECT_EQ(done, stop == 4) << stop;
        EXPECT_EQ(Bytes(Path), expected[stop]) << stop;
    }
}

// A disk that takes only part of the bytes (full, or a file size limit) fails the write
// with the system's reason, not an unknown error, and the old file stays as it was. The
// process's file size limit stands in for a full disk.
TEST_F(AtomicFileTest, AWriteTheDiskCutsShortGivesTheSystemsReasonAndKeepsTheOldFile)
{
    ASSERT_TRUE(WriteFileAtomic(Path, "old"));
    for (const int size : {4000, 100000}) {
        QString why;
        bool written = true;
        {
            const TFileSizeLimit limit(2048);
            ASSERT_TRUE(limit.Ok());
            written = WriteFileAtomic(Path, QByteArray(size, 'x'), &why);
        }
        EXPECT_FALSE(written) << size;
        EXPECT_EQ(why, QStringLiteral("File too large")) << size;
        EXPECT_EQ(Bytes(Path), QByteArray("old")) << size;
    }
}
