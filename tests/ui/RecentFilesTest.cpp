/*
 * Checks the list of recently used files: its order, its limit of four, and its store, a text file
 * with one path per line and the newest first.
 */
#include "ui/RecentFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv::ui {
namespace {

TEST(RecentFiles, NewestFirstFourAtMostNoDuplicates) {
    RecentFiles r{QString()};
    // After four paths the list reads d, c, b, a. Adding b again moves it to the front, and e then
    // pushes out a.
    for (const char* f : {"/e/a.rsk", "/e/b.rsk", "/e/c.rsk", "/e/d.rsk", "/e/b.rsk", "/e/e.rsk"})
        r.Add(QString::fromLatin1(f));
    EXPECT_EQ(r.Files(), (QStringList{"/e/e.rsk", "/e/b.rsk", "/e/d.rsk", "/e/c.rsk"}));
    r.Remove(QStringLiteral("/e/d.rsk"));
    EXPECT_EQ(r.Files(), (QStringList{"/e/e.rsk", "/e/b.rsk", "/e/c.rsk"}));
    // A line break would split the path in the store, so the name is not taken in.
    r.Add(QStringLiteral("/e/odd\nname.rsk"));
    EXPECT_EQ(r.Files().size(), 3);
}

TEST(RecentFiles, RelativePathsAreKeptAbsolute) {
    RecentFiles r{QString()};
    r.Add(QStringLiteral("here.rsk"));
    EXPECT_EQ(r.Files(), QStringList{QDir::current().absoluteFilePath(QStringLiteral("here.rsk"))});
}

TEST(RecentFiles, KeptAcrossSessionsInTheStore) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString store = dir.filePath(QStringLiteral("config/Orvalis/recent-files"));
    {
        // The block ends this object before another one reads the store.
        RecentFiles r(store);
        EXPECT_TRUE(r.Files().isEmpty());
        r.Add(QStringLiteral("/e/one.rsk"));
        r.Add(QStringLiteral("/e/two.rsk"));
    }
    EXPECT_EQ(RecentFiles(store).Files(), (QStringList{"/e/two.rsk", "/e/one.rsk"}));

    // A damaged store: relative lines, duplicates and too many lines are dropped.
    QFile f(store);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The empty line goes too, and /e is dropped as the fifth valid path.
    f.write("relative.rsk\n/a\n/a\n\n/b\n/c\n/d\n/e\n");
    f.close();
    EXPECT_EQ(RecentFiles(store).Files(), (QStringList{"/a", "/b", "/c", "/d"}));
}

} // namespace
} // namespace orv::ui
