/*
 * Drives an EstimateDocument through edits, opening, import and clearing, and compares the items,
 * settings, extensions, file name and modified flag it ends up with. Listeners are checked along
 * with the state: Heard turns the notices into a short text, so that their number and order can be
 * compared as one string. Two tables carry the bulk of the cases, one for operations that succeed
 * and one for operations that are refused and must leave no trace. The remaining tests cover
 * sequences in which an earlier step decides the result of a later one, such as stream numbers,
 * partial reads and repeated range checks.
 */
#include "core/EstimateDocument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace orv {
namespace {

// Low, high and expected cost follow from the likely cost. The default 100 gives 80, 150 and 110,
// and 110 is the mean of 80, 100 and 150. One-letter descriptions let a whole estimate be compared
// as a string.
CostItem item(const char* description, double likely = 100) {
    CostItem i;
    i.Description = description;
    i.LikelyCost = likely;
    i.LowCost = likely * 0.8;
    i.HighCost = likely * 1.5;
    i.ExpectedCost = likely * 1.1;
    return i;
}

// A saved, unmodified estimate of four items, items 1 and 3 correlated.
EstimateDocument fourItems() {
    EstimateDocument d;
    ExtendedEstimateContent c;
    // The likely costs differ from item to item, so a change in the order of the items also shows
    // in the encoded bytes.
    c.Base.Items = {item("A", 1), item("B", 2), item("C", 3), item("D", 4)};
    c.Base.Heading.ProjectName = "Bridge";
    c.Extensions.Correlations = {{{1, 3}, 0.5}};
    // The content is handed over directly, and the path serves as the file name that the cases
    // compare.
    d.Open(c, "/tmp/four.rsk", false);
    return d;
}

// Lines count from 1, so fourItems() gives "ABCD" and an empty estimate gives an empty string.
std::string descriptions(const EstimateDocument& d) {
    std::string s;
    for (int i = 1; i <= d.ItemCount(); ++i)
        s += d.Item(i).Description;
    return s;
}

// "I2" for an item inserted at line 2, "R3" removed, "E1" replaced, "T" the
// whole table, "H" heading, "S" settings, "X" extensions, "F" file name, "M"
// modified flag.
std::string noticeText(const DocumentNotice& n) {
    // There is no default, so that a compiler which warns about unhandled enumerators points out a
    // new kind of change. Until it is added here it appears as "?" in the comparison.
    switch (n.Change) {
    case DocumentChange::ItemInserted:
        return "I" + std::to_string(n.Line);
    case DocumentChange::ItemRemoved:
        return "R" + std::to_string(n.Line);
    case DocumentChange::ItemReplaced:
        return "E" + std::to_string(n.Line);
    case DocumentChange::ItemsReplaced:
        return "T";
    case DocumentChange::Heading:
        return "H";
    case DocumentChange::Settings:
        return "S";
    case DocumentChange::Extensions:
        return "X";
    case DocumentChange::FileName:
        return "F";
    case DocumentChange::Modified:
        return "M";
    }
    return "?";
}

// Listens from construction to destruction and collects the notices as text, each followed by a
// blank. The document must outlive it, since the destructor still calls it; declaring the Heard
// after the document ensures that.
struct Heard {
    // Declared before Id, so the string already exists when the constructor registers the callback
    // that appends to it.
    std::string Notices;
    EstimateDocument& Document;
    int Id;
    explicit Heard(EstimateDocument& d)
        : Document(d),
          Id(d.Listen([this](const DocumentNotice& n) { Notices += noticeText(n) + " "; })) {}
    ~Heard() { Document.StopListening(Id); }
    // The callback holds the address of this object. A copy would collect nothing itself, and its
    // destructor would end the original's listening.
    Heard(const Heard&) = delete;
    Heard& operator=(const Heard&) = delete;
};

// Encodes only the base content. Correlations and risk events are kept in the extensions, so a
// check that nothing changed has to compare those separately.
std::vector<std::uint8_t> rskBytes(const EstimateDocument& d) {
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(EncodeEstimate(d.Content().Base, bytes), FileError::None);
    return bytes;
}

TEST(EstimateDocument, EachOperationChangesTheEstimateAndSaysWhatChanged) {
    struct Case {
        const char* what;
        std::function<bool(EstimateDocument&)> operation;
        std::string items;   // descriptions after it
        std::string notices; // what the listeners heard, in order
        bool modified;
        int currentLine;
        std::vector<std::vector<int>> groups;
        // Only the cases that lose the file name override this default.
        std::string fileName = "/tmp/four.rsk";
    };
    // In the notices, X follows an insertion or removal only if a group was renumbered or dropped,
    // so adding at the end gives "I5 M " without it. M is sent when the flag changes, not with
    // each edit.
    const Case cases[] = {
        {"add",
         [](EstimateDocument& d) { return d.AddItem(item("E")); },
         "ABCDE",
         "I5 M ",
         true,
         5,
         {{1, 3}}},
        {"insert above the first, the group follows",
         [](EstimateDocument& d) { return d.InsertItem(1, item("N")); },
         "NABCD",
         "I1 X M ",
         true,
         1,
         {{2, 4}}},
        {"insert between the grouped items",
         [](EstimateDocument& d) { return d.InsertItem(2, item("N")); },
         "ANBCD",
         "I2 X M ",
         true,
         2,
         {{1, 4}}},
        {"replace",
         [](EstimateDocument& d) { return d.ReplaceItem(2, item("b")); },
         "AbCD",
         "E2 M ",
         true,
         1,
         {{1, 3}}},
        {"remove an item outside the group, the group moves up",
         [](EstimateDocument& d) { return d.RemoveItem(2); },
         "ACD",
         "R2 X M ",
         true,
         2,
         {{1, 2}}},
        {"remove a grouped item: the group of one goes",
         [](EstimateDocument& d) { return d.RemoveItem(3); },
         "ABD",
         "R3 X M ",
         true,
         3,
         {}},
        {"remove the last line: the current line moves up",
         [](EstimateDocument& d) { return d.RemoveItem(4); },
         "ABC",
         "R4 M ",
         true,
         3,
         {{1, 3}}},
        {"heading",
         [](EstimateDocument& d) {
             // The texts are the project name, client name, project number, estimate reference and
             // estimator, in that order. SetHeading reports no result, so the lambda returns true
             // for the common check.
             d.SetHeading({"Tunnel", "", "", "", ""});
             return true;
         },
         "ABCD",
         "H M ",
         true,
         1,
         {{1, 3}}},
        {"the heading confirmed unchanged still modifies",
         [](EstimateDocument& d) {
             // Equal texts bring no heading notice, yet the flag goes up, so only M is heard.
             d.SetHeading(d.Heading());
             return true;
         },
         "ABCD",
         "M ",
         true,
         1,
         {{1, 3}}},
        {"correlations",
         [](EstimateDocument& d) {
             // An empty fault text means that the groups were accepted. The new list replaces {1,
             // 3} and is not added to it.
             return d.SetCorrelations({{{2, 4}, -0.2}}).empty();
         },
         "ABCD",
         "X M ",
         true,
         1,
         {{2, 4}}},
        {"risk events",
         [](EstimateDocument& d) {
             return d.SetRiskEvents({RiskEvent{0.5, item("Flood")}}).empty();
         },
         "ABCD",
         "X M ",
         true,
         1,
         {{1, 3}}},
        {"settings do not modify",
         [](EstimateDocument& d) { return d.SetIterations(5000) && d.SetClasses(20); },
         "ABCD",
         "S S ",
         false,
         1,
         {{1, 3}}},
        {"clear keeps the heading and the name",
         [](EstimateDocument& d) {
             // The flag was off and stays off, so M is not sent.
             d.Clear();
             return true;
         },
         "",
         "T X ",
         false,
         0,
         {}},
        {"new",
         [](EstimateDocument& d) {
             // Unlike Clear, this also drops the file name and the heading, which accounts for the
             // additional F and H.
             d.New();
             return true;
         },
         "",
         "T X F H ",
         false,
         0,
         {},
         ""},
        {"import",
         [](EstimateDocument& d) {
             // The imported items replace the table and the old group goes. The file name is
             // emptied and the flag set, because the result belongs to no saved estimate yet.
             return d.Import({item("P"), item("Q")});
         },
         "PQ",
         "H F X T M ",
         true,
         1,
         {},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EstimateDocument d = fourItems();
        // Attached after fourItems() has opened its content, so the notices of opening are not
        // part of the expected text.
        Heard heard(d);
        EXPECT_TRUE(c.operation(d));
        EXPECT_EQ(descriptions(d), c.items);
        EXPECT_EQ(heard.Notices, c.notices);
        EXPECT_EQ(d.Modified(), c.modified);
        EXPECT_EQ(d.Data().CurrentLine, c.currentLine);
        EXPECT_EQ(d.FileName(), c.fileName);
        std::vector<std::vector<int>> groups;
        for (const CorrelationGroup& g : d.Extensions().Correlations)
            groups.push_back(g.Items);
        EXPECT_EQ(groups, c.groups);
    }
}

// Each refusal is checked on four counts: no notice, the same encoded bytes, equal extensions and
// an unchanged modified flag.
TEST(EstimateDocument, ARefusedOperationChangesNothingAndSaysNothing) {
    EstimateDocument full;
    // Filled once and shared by the cases with useFull. That works because a refused operation
    // leaves it as it was; an accepted one would upset the cases after it.
    for (int i = 0; i < kMaxItems; ++i)
        ASSERT_TRUE(full.AddItem(item("x")));
    struct Case {
        const char* what;
        bool useFull;
        std::function<bool(EstimateDocument&)> operation; // true when it was refused
    };
    // The last four rows stand just outside the limits, which are 100 to 40000 iterations and 10
    // to 100 classes.
    const Case cases[] = {
        {"insert below the line after the last", false,
         [](EstimateDocument& d) { return !d.InsertItem(6, item("N")); }},
        {"insert at line 0", false,
         [](EstimateDocument& d) { return !d.InsertItem(0, item("N")); }},
        {"add to a full estimate", true, [](EstimateDocument& d) { return !d.AddItem(item("N")); }},
        {"insert into a full estimate", true,
         [](EstimateDocument& d) { return !d.InsertItem(1, item("N")); }},
        {"replace an empty line", false,
         [](EstimateDocument& d) { return !d.ReplaceItem(5, item("N")); }},
        {"remove an empty line", false, [](EstimateDocument& d) { return !d.RemoveItem(5); }},
        {"remove line 0", false, [](EstimateDocument& d) { return !d.RemoveItem(0); }},
        {"a group naming an item the estimate lacks", false,
         [](EstimateDocument& d) {
             return !d.SetCorrelations({{{1, 5}, 0.5}}).empty();
         }},
        {"an event that never happens", false,
         [](EstimateDocument& d) {
             // The probability must lie above 0 and at most at 1, so 0 is refused as well as 1.01.
             return !d.SetRiskEvents({RiskEvent{0, item("F")}}).empty();
         }},
        {"an event more than certain", false,
         [](EstimateDocument& d) {
             return !d.SetRiskEvents({RiskEvent{1.01, item("F")}}).empty();
         }},
        {"an event's probability not a number", false,
         [](EstimateDocument& d) {
             // Comparisons with NaN are false, so a test written as p <= 0 || p > 1 would let it
             // pass. This case guards against that.
             return !d.SetRiskEvents({RiskEvent{std::nan(""), item("F")}}).empty();
         }},
        {"too many events", false,
         [](EstimateDocument& d) {
             return !d.SetRiskEvents(std::vector<RiskEvent>(kMaxRiskEvents + 1)).empty();
         }},
        {"two events with one stream number", false,
         [](EstimateDocument& d) {
             // The third value is the stream number. Two events sharing 3 are refused and not
             // renumbered.
             return !d.SetRiskEvents({RiskEvent{0.5, item("F"), 3}, RiskEvent{0.5, item("G"), 3}})
                         .empty();
         }},
        {"99 iterations", false, [](EstimateDocument& d) { return !d.SetIterations(99); }},
        {"40001 iterations", false, [](EstimateDocument& d) { return !d.SetIterations(40001); }},
        {"9 classes", false, [](EstimateDocument& d) { return !d.SetClasses(9); }},
        {"101 classes", false, [](EstimateDocument& d) { return !d.SetClasses(101); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EstimateDocument four = fourItems();
        EstimateDocument& d = c.useFull ? full : four;
        // The snapshots are taken before the operation. The content is copied, because a reference
        // into the document would change along with it and the comparison would prove nothing.
        const std::vector<std::uint8_t> before = rskBytes(d);
        const ExtendedEstimateContent content = d.Content();
        const bool modified = d.Modified();
        Heard heard(d);
        EXPECT_TRUE(c.operation(d));
        EXPECT_EQ(heard.Notices, "");
        EXPECT_EQ(rskBytes(d), before);
        EXPECT_TRUE(d.Extensions() == content.Extensions);
        EXPECT_EQ(d.Modified(), modified);
        EXPECT_LE(d.ItemCount(), kMaxItems);
    }
    // The faults are the texts the windows show.
    EstimateDocument d = fourItems();
    // Groups and items are numbered from 1 in the text, as the user sees them.
    EXPECT_EQ(d.SetCorrelations({{{1, 5}, 0.5}}),
              "Correlation group 1 names item 5, which the estimate lacks.");
    EXPECT_EQ(d.SetRiskEvents({RiskEvent{0, item("F")}}),
              "Risk event 1: the probability must be above 0 % and at most 100 %.");
    EXPECT_EQ(d.SetRiskEvents(std::vector<RiskEvent>(kMaxRiskEvents + 1)),
              "An estimate holds at most 100 risk events.");
}

// A new event takes a stream number none has had, so that the others keep
// their draws; the numbers it keeps travel with the events.
TEST(EstimateDocument, NewRiskEventsTakeStreamNumbersNeverUsedBefore) {
    EstimateDocument d = fourItems();
    // Neither event brings a stream number, so they get 1 and 2 in list order.
    ASSERT_EQ(d.SetRiskEvents({RiskEvent{0.5, item("A")}, RiskEvent{0.5, item("B")}}), "");
    EXPECT_EQ(d.Extensions().RiskEvents[0].Stream, 1);
    EXPECT_EQ(d.Extensions().RiskEvents[1].Stream, 2);
    // The first removed and a new one put in front: 3, not 1 again.
    std::vector<RiskEvent> next = {RiskEvent{0.2, item("C")}, d.Extensions().RiskEvents[1]};
    // B brings its number 2 along, while C has none. The next free number is 3, although 1 is no
    // longer in use, so C gets 3 and the counter moves on to 4.
    ASSERT_EQ(d.SetRiskEvents(next), "");
    EXPECT_EQ(d.Extensions().RiskEvents[0].Stream, 3);
    EXPECT_EQ(d.Extensions().RiskEvents[1].Stream, 2);
    EXPECT_EQ(d.Extensions().NextStream, 4);
    // All removed: the next new one still goes on from there.
    ASSERT_EQ(d.SetRiskEvents({}), "");
    // The counter outlives an empty list, so D gets 4 and does not start again at 1.
    ASSERT_EQ(d.SetRiskEvents({RiskEvent{0.5, item("D")}}), "");
    EXPECT_EQ(d.Extensions().RiskEvents[0].Stream, 4);
}

TEST(EstimateDocument, RemovingTheOnlyItemLeavesANewNamelessUnmodifiedEstimate) {
    EstimateDocument d;
    ExtendedEstimateContent c;
    c.Base.Items = {item("Only")};
    d.Open(c, "/tmp/one.rsk", false);
    // Raises the modified flag first, so that its fall can be heard when the item is removed.
    d.SetHeading({"Kept", "", "", "", ""});
    ASSERT_TRUE(d.Modified());
    Heard heard(d);
    ASSERT_TRUE(d.RemoveItem(1));
    // M here reports the flag going off. The heading is kept and brings no notice, and there are
    // no extensions to report.
    EXPECT_EQ(heard.Notices, "R1 F M ");
    EXPECT_TRUE(d.Empty());
    EXPECT_FALSE(d.Modified());
    EXPECT_EQ(d.FileName(), "");
    EXPECT_EQ(d.Data().CurrentLine, 0);
    EXPECT_EQ(d.Heading().ProjectName, "Kept");
}

TEST(EstimateDocument, TheHeadingIsCutToItsCapacities) {
    EstimateDocument d;
    // Each text is one character too long for its field: 41 for a capacity of 40, 11 for 10 and 16
    // for 15. It must be shortened, not refused.
    d.SetHeading({std::string(41, 'n'), std::string(41, 'c'), std::string(11, 'p'),
                  std::string(16, 'r'), std::string(16, 'e')});
    EXPECT_EQ(d.Heading().ProjectName, std::string(40, 'n'));
    EXPECT_EQ(d.Heading().ClientName, std::string(40, 'c'));
    EXPECT_EQ(d.Heading().ProjectNumber, std::string(10, 'p'));
    EXPECT_EQ(d.Heading().EstimateReference, std::string(15, 'r'));
    EXPECT_EQ(d.Heading().Estimator, std::string(15, 'e'));
}

TEST(EstimateDocument, OpeningTakesTheFileAndAFailedReadKeepsWhatWasReadBeforeIt) {
    EstimateDocument d = fourItems();
    // A seed other than the one in the content, so that the 7 found afterwards can only come from
    // opening.
    d.SetSeedValue(42);
    ExtendedEstimateContent orv;
    orv.Base.Items = {item("X")};
    orv.Base.Iterations = 2000;
    orv.Base.Classes = 30;
    orv.SeedValue = 7;
    orv.Extensions.RiskEvents = {RiskEvent{0.5, item("Flood")}};
    ASSERT_TRUE(d.Open(orv, "/tmp/x.orv", true));
    EXPECT_EQ(descriptions(d), "X");
    EXPECT_EQ(d.Settings().Iterations, 2000);
    EXPECT_EQ(d.Settings().Classes, 30);
    EXPECT_EQ(d.Settings().SeedValue, 7);
    EXPECT_TRUE(d.Extensions() == orv.Extensions);
    EXPECT_FALSE(d.Modified());
    EXPECT_EQ(d.Data().CurrentLine, 1);

    // An .rsk read that failed at the classes: the first record's heading
    // texts and iterations are taken, the rest stays, and no item is left.
    EstimateReadResult r;
    r.Error = FileError::ReadBeyondEnd;
    // The flags say how far the reading came. Those of the second record are not set, so the
    // client name and the 99 classes in the content must be ignored although they are filled in.
    r.HeadingOneTextsRead = r.HeadingOneRead = true;
    r.Content.Heading.ProjectName = "Read";
    r.Content.Heading.ClientName = "Not read";
    r.Content.Iterations = 300;
    r.Content.Classes = 99;
    // Sets a client name that the failed read must not overwrite and also raises the modified
    // flag, which is still expected afterwards.
    d.SetHeading({"", "Client", "", "", ""});
    // False reports the failed read, but the document has changed all the same: it takes the new
    // file name and loses its items and extensions.
    EXPECT_FALSE(d.OpenRead(r, "/tmp/short.rsk"));
    EXPECT_TRUE(d.Empty());
    EXPECT_TRUE(d.Extensions().Empty());
    EXPECT_TRUE(d.Modified()); // the typed heading is still unsaved
    EXPECT_EQ(d.FileName(), "/tmp/short.rsk");
    EXPECT_EQ(d.Heading().ProjectName, "Read");
    EXPECT_EQ(d.Heading().ClientName, "Client");
    EXPECT_EQ(d.Settings().Iterations, 300);
    // Still the 30 from the earlier content, because the classes were never reached.
    EXPECT_EQ(d.Settings().Classes, 30);
    EXPECT_EQ(d.Settings().SeedValue, 7); // an .rsk holds no seed

    // Settings from a file outside a run's ranges are brought into them.
    EstimateReadResult odd;
    odd.HeadingOneTextsRead = odd.HeadingOneRead = odd.HeadingTwoTextsRead = odd.HeadingTwoRead =
        true;
    // OpenRead accepts these values as they are. Bringing them into range is a separate call,
    // which raises 50 to 100 and lowers 500 to 100.
    odd.Content.Iterations = 50;
    odd.Content.Classes = 500;
    odd.Content.Items = {item("Y")};
    ASSERT_TRUE(d.OpenRead(odd, "/tmp/odd.rsk"));
    Heard heard(d);
    EXPECT_EQ(d.BringSettingsIntoRange(), "iterations 50 (set to 100), classes 500 (set to 100)");
    EXPECT_EQ(heard.Notices, "S ");
    // The second call finds nothing to correct, so it returns an empty text and sends no further
    // notice.
    EXPECT_EQ(d.BringSettingsIntoRange(), "");
    EXPECT_EQ(heard.Notices, "S ");
}

TEST(EstimateDocument, AListenerTakenAwayHearsNoMore) {
    EstimateDocument d;
    int first = 0;
    int second = 0;
    const int id = d.Listen([&](const DocumentNotice&) { ++first; });
    d.Listen([&](const DocumentNotice&) { ++second; });
    // Two notices, since this edit also turns the modified flag on. The second edit finds the flag
    // on and sends one, so the listener that stays counts 2 + 1 = 3 and the one taken away keeps
    // its 2.
    d.AddItem(item("A")); // the item and the modified flag
    d.StopListening(id);
    d.AddItem(item("B")); // the item only
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 3);
}

} // namespace
} // namespace orv
