/*
 * Checks the recent-files list through what Files() returns, newest path first, after paths are
 * added and removed. The later tests share one store file between several RecentFiles objects, or
 * build a new object on the same path, to see what was really written and read back.
 */
#include "ui/RecentFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv::ui {
namespace {

using Paths = std::vector<std::string>;

TEST(RecentFiles, NewestFirstFourAtMostNoDuplicates) {
    RecentFiles r{QString()};
    // The second b.rsk moves to the front instead of repeating: d c b a becomes b d c a. Then
    // e.rsk pushes out a.rsk, the oldest.
    for (const char* f : {"/e/a.rsk", "/e/b.rsk", "/e/c.rsk", "/e/d.rsk", "/e/b.rsk", "/e/e.rsk"})
        r.Add(f);
    EXPECT_EQ(r.Files(), (Paths{"/e/e.rsk", "/e/b.rsk", "/e/d.rsk", "/e/c.rsk"}));
    r.Remove("/e/d.rsk");
    EXPECT_EQ(r.Files(), (Paths{"/e/e.rsk", "/e/b.rsk", "/e/c.rsk"}));
    // The store holds one path per line, so a name with a line break is refused and the count
    // stays at 3.
    r.Add("/e/odd\nname.rsk");
    EXPECT_EQ(r.Files().size(), 3u);
}

TEST(RecentFiles, RelativePathsAreKeptAbsolute) {
    RecentFiles r{QString()};
    r.Add("here.rsk");
    r.Add("./there.rsk");
    EXPECT_EQ(r.Files(),
              (Paths{QDir::current().absoluteFilePath(QStringLiteral("there.rsk")).toStdString(),
                     QDir::current().absoluteFilePath(QStringLiteral("here.rsk")).toStdString()}));
}

TEST(RecentFiles, TwoWindowsKeepEachOthersEntries) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString store = dir.filePath(QStringLiteral("Orvalis/recent-files"));
    RecentFiles first(store), second(store);
    first.Add("/e/a.rsk");
    second.Add("/e/b.rsk"); // second was made before a.rsk was stored
    EXPECT_EQ(second.Files(), (Paths{"/e/b.rsk", "/e/a.rsk"}));
    first.Add("/e/c.rsk");
    EXPECT_EQ(first.Files(), (Paths{"/e/c.rsk", "/e/b.rsk", "/e/a.rsk"}));
    second.Remove("/e/a.rsk");
    // Add has to start from the stored list: from the three paths first last showed, a.rsk would
    // come back.
    first.Add("/e/d.rsk");
    EXPECT_EQ(first.Files(), (Paths{"/e/d.rsk", "/e/c.rsk", "/e/b.rsk"}));
    EXPECT_EQ(RecentFiles(store).Files(), first.Files());
}

TEST(RecentFiles, KeptAcrossSessionsInTheStore) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString store = dir.filePath(QStringLiteral("config/Orvalis/recent-files"));
    {
        RecentFiles r(store);
        EXPECT_TRUE(r.Files().empty());
        // The store's folders do not exist yet; the first Add has to create them.
        r.Add("/e/one.rsk");
        r.Add("/e/two.rsk");
        r.Add("/e/caf\xE9.rsk"); // Latin-1, not UTF-8: kept as its bytes
    }
    EXPECT_EQ(RecentFiles(store).Files(), (Paths{"/e/caf\xE9.rsk", "/e/two.rsk", "/e/one.rsk"}));

    // A damaged store: relative lines, duplicates and too many lines are dropped.
    QFile f(store);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("relative.rsk\n/a\n/a\n\n/b\n/c\n/d\n/e\n");
    f.close();
    EXPECT_EQ(RecentFiles(store).Files(), (Paths{"/a", "/b", "/c", "/d"}));
}

} // namespace
} // namespace orv::ui
