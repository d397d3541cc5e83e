/*
 * Decodes and encodes estimates as JSON and pins the exact values, messages and error codes that
 * come back. The tests start mostly from one valid document, built as a JSON value, change a
 * single thing in it, turn it into text and hand that to the decoder. Faults a JSON value cannot
 * hold, such as a key given twice or an endless number, are cut into the text instead. Accepted
 * content is encoded and decoded again, and the two contents are compared. The last tests do the
 * same through real files in a temporary directory, where the extension picks the format.
 */
#include "distributions/EstimateJson.h"

#include "core/EstimateFile.h"
#include "core/Real6.h"
#include "distributions/EstimateJsonKeys.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace orv {
namespace {

using nlohmann::json;
namespace keys = json_keys;

// The costs come in the order likely, low, high, not in ascending order: Item("Roof",
// "Triangular", 100, 80, 150) has its mode at 100.
json Item(const char* description, const char* distribution, double likely, double low,
          double high) {
    // A braced list of pairs that each start with a string becomes a JSON object, not an array of
    // arrays.
    return {{keys::kDescription, description},
            {keys::kDistribution, distribution},
            {keys::kLikely, likely},
            {keys::kLow, low},
            {keys::kHigh, high}};
}

// A valid file using every field.
json Document() {
    // A risk event is written as an item with a probability added, so the same helper builds its
    // costs. It carries no stream number here; the tests that need one add it.
    json event = Item("Flood", "Triangular", 5000, 2000, 9000);
    event[keys::kProbability] = 0.25;
    // Cases further down count on these contents: three items, one group over items 1 and 3, and
    // one event. Adding an item would move the limits they probe, such as item 4 being the first
    // number beyond the list.
    return {
        {keys::kFormat, "orvalis-estimate"},
        {keys::kVersion, 1},
        {keys::kHeading,
         {{keys::kProjectName, "Caf\u00e9 extension"},
          {keys::kClientName, "Client"},
          {keys::kProjectNumber, "P-17"},
          {keys::kEstimateReference, "Ref 3"},
          {keys::kEstimator, "A. Smith"}}},
        {keys::kSettings, {{keys::kIterations, 5000}, {keys::kClasses, 40}, {keys::kSeed, -7}}},
        {keys::kItems,
         {Item("Site works", "Triangular", 1000, 800, 1500),
          Item("Foundations", "Normal", 100, 80, 120), Item("Steel", "LogNormal", 100, 80, 150)}},
        {keys::kCorrelations, {{{keys::kGroupItems, {1, 3}}, {keys::kCoefficient, 0.6}}}},
        {keys::kRiskEvents, {event}}};
}

// Goes through text so that the parser is exercised too. dump() throws on a string that is not
// valid UTF-8, so broken bytes have to be passed to DecodeEstimateJson directly.
EstimateJsonResult Decode(const json& j) {
    return DecodeEstimateJson(j.dump());
}

// The size checks are ASSERTs because the lines after them index into the lists; an EXPECT would
// carry on and read past the end.
TEST(EstimateJson, ReadsEveryFieldAndDerivesThroughTheEditorsChecks) {
    const EstimateJsonResult r = Decode(Document());
    ASSERT_TRUE(r.Ok()) << r.Message;
    const ExtendedEstimateContent& c = r.Content;
    // The two UTF-8 bytes of the accented letter come back as the single byte E9. The escape ends
    // at the space, which is no hex digit.
    EXPECT_EQ(c.Base.Heading.ProjectName, "Caf\xe9 extension"); // stored as Windows-1252
    EXPECT_EQ(c.Base.Heading.Estimator, "A. Smith");
    EXPECT_EQ(c.Base.Iterations, 5000);
    EXPECT_EQ(c.Base.Classes, 40);
    EXPECT_EQ(c.SeedValue, -7);
    ASSERT_EQ(c.Base.Items.size(), 3u);
    // (1000 + 800 + 1500) / 3 = 1100, worked out by the decoder since the document gives no
    // expected cost.
    EXPECT_EQ(c.Base.Items[0].ExpectedCost, 1100);
    EXPECT_EQ(c.Base.Items[1].Distribution, DistributionType::Normal);
    // Likely less low is 100 - 80 = 20, and 20 / 2.326 is about 8.6.
    EXPECT_NEAR(c.Base.Items[1].Sigma, 20 / 2.326, 1e-9);
    // For the LogNormal item the test asks only that a fit was made, with a positive sigma and a
    // shift other than zero; it does not pin the figures.
    EXPECT_GT(c.Base.Items[2].Sigma, 0);
    EXPECT_NE(c.Base.Items[2].Shift, 0);
    ASSERT_EQ(c.Extensions.Correlations.size(), 1u);
    // Group members stay numbered from 1 as in the file, so 3 means Items[2].
    EXPECT_EQ(c.Extensions.Correlations[0].Items, (std::vector<int>{1, 3}));
    EXPECT_EQ(c.Extensions.Correlations[0].Coefficient, 0.6);
    ASSERT_EQ(c.Extensions.RiskEvents.size(), 1u);
    EXPECT_EQ(c.Extensions.RiskEvents[0].Probability, 0.25);
    EXPECT_EQ(c.Extensions.RiskEvents[0].Impact.Description, "Flood");
    // (5000 + 2000 + 9000) / 3 is 5333.33 recurring, which no binary number holds exactly, hence
    // the tolerance where the first item's 1100 needs none.
    EXPECT_NEAR(c.Extensions.RiskEvents[0].Impact.ExpectedCost, 16000.0 / 3, 1e-6);
}

// Compares content with content and not text with text, so the layout and key order of the written
// file are free to change.
TEST(EstimateJson, WritesWhatItReadsBack) {
    const EstimateJsonResult r = Decode(Document());
    ASSERT_TRUE(r.Ok()) << r.Message;
    std::string text;
    ASSERT_EQ(EncodeEstimateJson(r.Content, text), FileError::None);
    const EstimateJsonResult again = DecodeEstimateJson(text);
    ASSERT_TRUE(again.Ok()) << again.Message;
    EXPECT_EQ(again.Content.Base.Heading, r.Content.Base.Heading);
    EXPECT_EQ(again.Content.Base.Items, r.Content.Base.Items);
    EXPECT_EQ(again.Content.Base.Iterations, r.Content.Base.Iterations);
    EXPECT_EQ(again.Content.Base.Classes, r.Content.Base.Classes);
    EXPECT_EQ(again.Content.SeedValue, r.Content.SeedValue);
    EXPECT_EQ(again.Content.Extensions, r.Content.Extensions);
    // The derived values are there for other readers.
    const json written = json::parse(text);
    // Exact equality holds because the JSON library writes enough digits for a double to be read
    // back unchanged.
    EXPECT_EQ(written[keys::kItems][2][keys::kMu].get<double>(), r.Content.Base.Items[2].Mu);
    // The heading is held as Windows-1252 in memory, so the encoder has to turn it back into UTF-8
    // for this to match.
    EXPECT_EQ(written[keys::kHeading][keys::kProjectName], "Caf\u00e9 extension");
}

// Unlike the document above, this estimate brings derived values that were stored in a file. They
// must survive the decoder's checks and derivation to the last bit, or opening and saving an old
// estimate would alter it.
TEST(EstimateJson, TheSampleEstimateKeepsEveryStoredValueThroughAnOrvFile) {
    const EstimateReadResult rsk = ReadEstimateFile(ORV_SAMPLE_ESTIMATE);
    ASSERT_TRUE(rsk.Ok());
    // Only Base is filled in; the extensions keep their initial state, which must still count as
    // empty after the round trip.
    ExtendedEstimateContent c;
    c.Base = rsk.Content;
    std::string text;
    ASSERT_EQ(EncodeEstimateJson(c, text), FileError::None);
    const EstimateJsonResult r = DecodeEstimateJson(text);
    ASSERT_TRUE(r.Ok()) << r.Message;
    EXPECT_EQ(r.Content.Base.Items, rsk.Content.Items); // sigma, mu, shift and expected cost too
    EXPECT_EQ(r.Content.Base.Heading, rsk.Content.Heading);
    EXPECT_TRUE(r.Content.Extensions.Empty());
}

// One way to spoil the valid document, with the full message it must bring. The change should
// leave a single fault, since the message is compared whole and a second fault could be reported
// in its place.
struct BadCase {
    const char* name;
    std::function<void(json&)> change;
    std::string message;
};

// The table probes limits from just outside: 99 iterations where 100 is the least, 31 characters
// where 30 fit, 1.01 for a probability of at most 1.
TEST(EstimateJson, RefusesMalformedAndOutOfRangeFilesWithTheirFault) {
    // The changes index from 0 while the messages count from 1, so a change to kItems][1] is
    // reported as Item 2. Most item messages add the description in brackets; one that is too long
    // is left out.
    const BadCase cases[] = {
        {"other format", [](json& j) { j[keys::kFormat] = "something"; },
         "The file is not an Orvalis estimate."},
        {"newer version", [](json& j) { j[keys::kVersion] = 2; },
         "The file's version 2 is not one this Orvalis reads (it reads 1)."},
        {"no heading", [](json& j) { j.erase(keys::kHeading); }, "The file lacks \"heading\"."},
        {"long project number",
         [](json& j) { j[keys::kHeading][keys::kProjectNumber] = "12345678901"; },
         "The heading: \"projectNumber\" is longer than 10 characters."},
        {"text outside the code page",
         [](json& j) { j[keys::kHeading][keys::kEstimator] = "\u4e2d"; },
         "The heading: \"estimator\" holds characters Orvalis cannot store."},
        {"iterations too few", [](json& j) { j[keys::kSettings][keys::kIterations] = 99; },
         "The settings: \"iterations\" must be a whole number from 100 to 40000."},
        {"classes not whole", [](json& j) { j[keys::kSettings][keys::kClasses] = 20.5; },
         "The settings: \"classes\" must be a whole number from 10 to 100."},
        {"seed beyond 32 bits", [](json& j) { j[keys::kSettings][keys::kSeed] = 4294967296u; },
         "The settings: \"seed\" must be a whole number from -2147483648 to 2147483647."},
        {"low above likely",
         [](json& j) { j[keys::kItems][1] = Item("Roof", "Triangular", 100, 120, 150); },
         "Item 2 (Roof): Low Cost must not be greater than Likely Cost."},
        {"lognormal that does not fit",
         [](json& j) { j[keys::kItems][0] = Item("Pipes", "LogNormal", 100, 20, 110); },
         "Item 1 (Pipes): The LogNormal Distribution does not fit this data. The distribution "
         "must be skewed towards the high costs - increase either the Low Cost or the High Cost."
         "\n\nIf your data must be negatively skewed use a Triangular Distribution."},
        {"unknown distribution",
         [](json& j) { j[keys::kItems][0][keys::kDistribution] = "Beta"; },
         "Item 1 (Site works): \"distribution\" must be \"Triangular\", \"Normal\", "
         "\"LogNormal\", \"PERT\", \"Uniform\" or \"Fixed\"."},
        // The kinds only the .orv file holds, and one-sided triangles.
        {"PERT with low at likely",
         [](json& j) { j[keys::kItems][0] = Item("Piles", "PERT", 100, 100, 150); },
         "Item 1 (Piles): Low Cost must be less than Likely Cost."},
        {"PERT with high at likely",
         [](json& j) { j[keys::kItems][0] = Item("Piles", "PERT", 100, 80, 100); },
         "Item 1 (Piles): High Cost must be greater than Likely Cost."},
        {"PERT with a zero cost",
         [](json& j) { j[keys::kItems][0] = Item("Piles", "PERT", 100, 0, 150); },
         "Item 1 (Piles): You have not filled in all the required info."},
        {"uniform upside down",
         [](json& j) { j[keys::kItems][0] = Item("Fees", "Uniform", 0, 90, 60); },
         "Item 1 (Fees): High Cost must be greater than Low Cost."},
        {"uniform without a high cost",
         [](json& j) {
             // Built complete and then cut, so that low 60 is sound and the absent high cost is
             // the only fault.
             j[keys::kItems][0] = Item("Fees", "Uniform", 0, 60, 90);
             j[keys::kItems][0].erase(keys::kHigh);
         },
         "Item 1 (Fees) lacks \"high\"."},
        {"uniform negative",
         [](json& j) { j[keys::kItems][0] = Item("Fees", "Uniform", 0, -60, 90); },
         "Item 1 (Fees): Costs cannot be negative."},
        {"fixed without its cost",
         [](json& j) {
             // An absent cost is told apart from a cost of zero: this case says the item lacks
             // "likely", the next one that the info is not filled in.
             j[keys::kItems][0] = Item("Permit", "Fixed", 0, 0, 0);
             j[keys::kItems][0].erase(keys::kLikely);
         },
         "Item 1 (Permit) lacks \"likely\"."},
        {"fixed at zero", [](json& j) { j[keys::kItems][0] = Item("Permit", "Fixed", 0, 0, 0); },
         "Item 1 (Permit): You have not filled in all the required info."},
        {"fixed negative", [](json& j) { j[keys::kItems][0] = Item("Permit", "Fixed", -5, 0, 0); },
         "Item 1 (Permit): Costs cannot be negative."},
        {"triangle with high below likely",
         [](json& j) { j[keys::kItems][0] = Item("Roof", "Triangular", 100, 80, 90); },
         "Item 1 (Roof): High Cost must not be less than Likely Cost."},
        {"triangle of one point",
         [](json& j) { j[keys::kItems][0] = Item("Roof", "Triangular", 100, 100, 100); },
         "Item 1 (Roof): High Cost must be greater than Low Cost."},
        {"cost as text", [](json& j) { j[keys::kItems][0][keys::kLow] = "800"; },
         "Item 1 (Site works): \"low\" must be a number."},
        {"long description",
         [](json& j) { j[keys::kItems][0][keys::kDescription] = std::string(31, 'x'); },
         "Item 1: \"description\" is longer than 30 characters."},
        {"101 items",
         [](json& j) {
             // The document's 3 items and these 98 make 101, one over the limit. Each added item
             // is valid by itself, so the count is what gets refused.
             for (int i = 0; i < 98; ++i)
                 j[keys::kItems].push_back(Item("More", "Triangular", 10, 5, 20));
         },
         "The file has more than 100 items."},
        {"group of one", [](json& j) { j[keys::kCorrelations][0][keys::kGroupItems] = {2}; },
         "Correlation group 1 must name at least two items."},
        {"group beyond the items",
         [](json& j) {
             // The document has three items, so 4 is the first number with no item behind it.
             j[keys::kCorrelations][0][keys::kGroupItems] = {1, 4};
         },
         "Correlation group 1 names item 4, which the estimate lacks."},
        // Numbers no estimate has an item for are named as written.
        {"group naming item 101",
         [](json& j) { j[keys::kCorrelations][0][keys::kGroupItems] = {1, 101}; },
         "Correlation group 1 names item 101, which the estimate lacks."},
        {"group naming item 1000",
         [](json& j) { j[keys::kCorrelations][0][keys::kGroupItems] = {1000, 1}; },
         "Correlation group 1 names item 1000, which the estimate lacks."},
        {"group naming item -1",
         [](json& j) { j[keys::kCorrelations][0][keys::kGroupItems] = {1, -1}; },
         "Correlation group 1 names item -1, which the estimate lacks."},
        {"group naming item 2^63",
         [](json& j) {
             // 2^63 is one more than a signed 64-bit integer holds. Read as signed it would turn
             // negative, and the message would name a number the file does not contain.
             j[keys::kCorrelations][0][keys::kGroupItems] = {1, std::uint64_t{1} << 63};
         },
         "Correlation group 1 names item 9223372036854775808, which the estimate lacks."},
        {"group naming item 0",
         [](json& j) { j[keys::kCorrelations][0][keys::kGroupItems] = {0, 1}; },
         "Correlation group 1 names item 0, which the estimate lacks."},
        {"coefficient above 1",
         [](json& j) { j[keys::kCorrelations][0][keys::kCoefficient] = 1.5; },
         "Correlation group 1: the coefficient must lie between -1 and 1."},
        {"pair in two groups",
         [](json& j) {
             // The document's group already pairs items 1 and 3. This one pairs 2 with 3, 2 with 1
             // and 3 with 1, so only the last clashes, and the message names the lower number
             // first although the group lists 3 before 1.
             j[keys::kCorrelations].push_back(
                 {{keys::kGroupItems, {2, 3, 1}}, {keys::kCoefficient, 0.2}});
         },
         "Correlation group 2: items 1 and 3 are already correlated in another group."},
        {"probability 0", [](json& j) { j[keys::kRiskEvents][0][keys::kProbability] = 0; },
         "Risk event 1 (Flood): the probability must be above 0 and at most 1."},
        {"probability above 1", [](json& j) { j[keys::kRiskEvents][0][keys::kProbability] = 1.01; },
         "Risk event 1 (Flood): the probability must be above 0 and at most 1."},
        {"event with a negative cost", [](json& j) { j[keys::kRiskEvents][0][keys::kLow] = -5; },
         "Risk event 1 (Flood): Costs cannot be negative."},
        {"stream number 0", [](json& j) { j[keys::kRiskEvents][0][keys::kStream] = 0; },
         "Risk event 1 (Flood): \"stream\" must be a whole number from 1 to 16777216."},
        {"stream number not whole", [](json& j) { j[keys::kRiskEvents][0][keys::kStream] = 1.5; },
         "Risk event 1 (Flood): \"stream\" must be a whole number from 1 to 16777216."},
        {"stream number used twice",
         [](json& j) {
             // The number is set before the event is copied, so both events carry 4.
             j[keys::kRiskEvents][0][keys::kStream] = 4;
             j[keys::kRiskEvents].push_back(j[keys::kRiskEvents][0]);
             // A name of its own shows that the later event is the one blamed, while the message
             // refers to the earlier by its position.
             j[keys::kRiskEvents][1][keys::kDescription] = "Strike";
         },
         "Risk event 2 (Strike): \"stream\" 4 is risk event 1's already."},
        {"stream numbers on some events only",
         [](json& j) {
             // Here the copy is made before a number is set, so event 1 has none and event 2 has
             // 2. Numbers are given on all events or on none, and the fault is laid on the event
             // without one.
             j[keys::kRiskEvents].push_back(j[keys::kRiskEvents][0]);
             j[keys::kRiskEvents][1][keys::kStream] = 2;
         },
         "Risk event 1 (Flood) lacks \"stream\", which the other risk events have."},
        {"next stream not above the events'",
         [](json& j) {
             // With 7 as the largest number in use the next must be at least 8, so 7 just misses.
             // The upper end, 16777217, is one above the largest stream number allowed.
             j[keys::kRiskEvents][0][keys::kStream] = 7;
             j[keys::kSettings][keys::kNextStream] = 7;
         },
         "The settings: \"nextStream\" must be a whole number from 8 to 16777217."},
        {"101 events",
         [](json& j) {
             // One event and 100 copies make 101. None has a stream number, so the copies do not
             // clash before the count is checked.
             for (int i = 0; i < 100; ++i)
                 j[keys::kRiskEvents].push_back(j[keys::kRiskEvents][0]);
         },
         "The file has more than 100 risk events."},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh document for each case keeps one change from leaking into the next.
        json j = Document();
        c.change(j);
        const EstimateJsonResult r = Decode(j);
        EXPECT_EQ(r.Error, FileError::BadRecord);
        EXPECT_EQ(r.Message, c.message);
        // A refused file hands back no items, so a caller cannot mistake a half-read estimate for
        // a whole one.
        EXPECT_TRUE(r.Content.Base.Items.empty());
    }
}

// A JSON object value keeps one entry per key, so the second key is spliced into the text. The
// decoder has to notice it while parsing, before one of the two values is lost.
TEST(EstimateJson, RefusesAKeyGivenTwiceNamingItAndItsObject) {
    struct Twice {
        const char* name;
        // The first match in the text is the one used, so the string must be long enough to land
        // in the object meant.
        const char* find;    // a key in the document's text
        const char* add;     // put before it
        std::string message;
    };
    // "items":[{ matches only a list of objects, not a list of item numbers, and "low":800 picks
    // out the first item, as the others have lows of 80. The added values are mostly ones that
    // would pass by themselves, so the repetition is the fault.
    const Twice cases[] = {
        {"iterations", "\"iterations\"", "\"iterations\":200,",
         "The settings: \"iterations\" is given twice."},
        {"items", "\"items\":[{", "\"items\":[],", "The file: \"items\" is given twice."},
        {"an item's low cost", "\"low\":800", "\"low\":700,", "Item 1: \"low\" is given twice."},
        {"a heading text", "\"estimator\"", "\"estimator\":\"B\",",
         "The heading: \"estimator\" is given twice."},
        {"a group's coefficient", "\"coefficient\"", "\"coefficient\":0.1,",
         "Correlation group 1: \"coefficient\" is given twice."},
        {"an event's probability", "\"probability\"", "\"probability\":0.5,",
         "Risk event 1: \"probability\" is given twice."},
    };
    const std::string text = Document().dump();
    for (const Twice& c : cases) {
        SCOPED_TRACE(c.name);
        std::string twice = text;
        const std::size_t at = twice.find(c.find);
        // insert() throws when given npos, so a document that no longer holds the key stops the
        // test here with a clear failure.
        ASSERT_NE(at, std::string::npos);
        // The text now reads, for instance, "low":700,"low":800.
        twice.insert(at, c.add);
        // Calls the decoder directly: going through a JSON value would drop the repeated key.
        const EstimateJsonResult r = DecodeEstimateJson(twice);
        EXPECT_EQ(r.Error, FileError::BadRecord);
        EXPECT_EQ(r.Message, c.message);
    }
    // The same key in different objects is no fault.
    EXPECT_TRUE(DecodeEstimateJson(text).Ok());
}

TEST(EstimateJson, EventsKeepTheirStreamNumbersAndTheNextOne) {
    json j = Document();
    // A second event is needed to see the numbering; the document has one.
    j[keys::kRiskEvents].push_back(Item("Strike", "Normal", 300, 200, 400));
    j[keys::kRiskEvents][1][keys::kProbability] = 0.5;
    // Without numbers the events are numbered by position, and the next
    // number follows the largest.
    EstimateJsonResult r = Decode(j);
    ASSERT_TRUE(r.Ok()) << r.Message;
    // Positions 1 and 2 become the stream numbers, and the next is 2 + 1 = 3.
    EXPECT_EQ(r.Content.Extensions.RiskEvents[0].Stream, 1);
    EXPECT_EQ(r.Content.Extensions.RiskEvents[1].Stream, 2);
    EXPECT_EQ(r.Content.Extensions.NextStream, 3);

    // The numbers run against the order of the events, so a decoder that renumbered by position
    // would be caught.
    j[keys::kRiskEvents][0][keys::kStream] = 9;
    j[keys::kRiskEvents][1][keys::kStream] = 4;
    // The least allowed here is 10, one above 9. Choosing 12 shows that the stored number is kept
    // and not worked out afresh from the events.
    j[keys::kSettings][keys::kNextStream] = 12;
    r = Decode(j);
    ASSERT_TRUE(r.Ok()) << r.Message;
    EXPECT_EQ(r.Content.Extensions.RiskEvents[0].Stream, 9);
    EXPECT_EQ(r.Content.Extensions.RiskEvents[1].Stream, 4);
    EXPECT_EQ(r.Content.Extensions.NextStream, 12);
    std::string text;
    ASSERT_EQ(EncodeEstimateJson(r.Content, text), FileError::None);
    const json written = json::parse(text);
    // Looks at the written JSON itself, since reading it back could hide numbers left out by
    // deriving them again.
    EXPECT_EQ(written[keys::kRiskEvents][0][keys::kStream], 9);
    EXPECT_EQ(written[keys::kRiskEvents][1][keys::kStream], 4);
    EXPECT_EQ(written[keys::kSettings][keys::kNextStream], 12);
    EXPECT_EQ(DecodeEstimateJson(text).Content.Extensions, r.Content.Extensions);
}

// The kinds only the .orv file holds: each reads the costs it needs, derives
// the rest and its expected cost, and writes what it reads back.
TEST(EstimateJson, ReadsPertUniformFixedAndOneSidedTriangularItems) {
    // Each item leaves out what its kind does not need, and the last two triangles have their mode
    // at one end: 80 at the low, 150 at the high.
    json j = Document();
    json fixed = {{keys::kDescription, "Permit"}, {keys::kDistribution, "Fixed"},
                  {keys::kLikely, 2500}};
    json uniform = Item("Fees", "Uniform", 0, 60, 90); // the likely cost is not read
    uniform.erase(keys::kLikely);
    // A braced list of objects becomes an array, which replaces the document's three items with
    // these five.
    j[keys::kItems] = {Item("Piles", "PERT", 100, 80, 150), uniform, fixed,
                       Item("Left", "Triangular", 80, 80, 150),
                       Item("Right", "Triangular", 150, 80, 150)};
    // The document's group would now tie the PERT item to the Fixed one, so it is dropped.
    // json::array() is spelled out because empty braces would assign null.
    j[keys::kCorrelations] = json::array();
    const EstimateJsonResult r = Decode(j);
    ASSERT_TRUE(r.Ok()) << r.Message;
    const std::vector<CostItem>& items = r.Content.Base.Items;
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].Distribution, DistributionType::PERT);
    // (80 + 400 + 150) / 6 = 105: the likely cost counts four times.
    EXPECT_EQ(items[0].ExpectedCost, RoundReal6((80 + 4 * 100 + 150) / 6.0L));
    EXPECT_EQ(items[1].Distribution, DistributionType::Uniform);
    // The midpoint, (60 + 90) / 2 = 75, fills in the likely cost that the file left out.
    EXPECT_EQ(items[1].LikelyCost, 75);
    EXPECT_EQ(items[1].ExpectedCost, 75);
    EXPECT_EQ(items[2].Distribution, DistributionType::Fixed);
    // A fixed cost has no spread, so low and high both take the likely cost.
    EXPECT_EQ(items[2].LowCost, 2500);
    EXPECT_EQ(items[2].HighCost, 2500);
    EXPECT_EQ(items[2].ExpectedCost, 2500);
    // 310 / 3 has no exact value. The test rounds with RoundReal6 as well, so that it can compare
    // for equality; the bare quotient could differ in its last digits.
    EXPECT_EQ(items[3].ExpectedCost, RoundReal6((80 + 80 + 150) / 3.0L));
    EXPECT_EQ(items[4].ExpectedCost, RoundReal6((150 + 80 + 150) / 3.0L));
    std::string text;
    ASSERT_EQ(EncodeEstimateJson(r.Content, text), FileError::None);
    const json written = json::parse(text);
    EXPECT_EQ(written[keys::kItems][0][keys::kDistribution], "PERT");
    EXPECT_EQ(written[keys::kItems][1][keys::kLikely], 75.0); // stored for readers
    // The low and high costs set on reading are not written for a Fixed item, so the file keeps
    // the shape it was read in.
    EXPECT_FALSE(written[keys::kItems][2].contains(keys::kLow));
    EXPECT_FALSE(written[keys::kItems][2].contains(keys::kHigh));
    const EstimateJsonResult again = DecodeEstimateJson(text);
    ASSERT_TRUE(again.Ok()) << again.Message;
    EXPECT_EQ(again.Content.Base.Items, items);
}

// In turn: no text, an object left open, a comma before the closing brace, an array left open, and
// a byte that cannot occur in UTF-8.
TEST(EstimateJson, RefusesTextThatIsNotJson) {
    for (const char* text : {"", "{", "{\"format\": \"orvalis-estimate\",}", "[1, 2", "\xff"}) {
        SCOPED_TRACE(text);
        const EstimateJsonResult r = DecodeEstimateJson(text);
        EXPECT_EQ(r.Error, FileError::BadRecord);
        // rfind with position 0 tests for a prefix. The byte offset after it is left unchecked.
        EXPECT_EQ(r.Message.rfind("The file is not valid JSON (at byte ", 0), 0u) << r.Message;
    }
}

TEST(EstimateJson, RefusesANumberBeyondTheRangeOfReals) {
    std::string text = Document().dump();
    // The digits 1000 occur only in the likely cost of the first item. 1e999 is well-formed JSON
    // but beyond a double, which ends near 1.8e308, so it gets a message of its own and not the
    // one for invalid JSON.
    text.replace(text.find("1000"), 4, "1e999");
    EXPECT_EQ(DecodeEstimateJson(text).Message, "The file holds a number too large to read.");
}

TEST(EstimateJson, RefusesDeepNestingBeforeBuildingIt) {
    json j = Document();
    // The brackets are balanced, so the text is sound JSON and depth is its only fault. Code that
    // recursed once per level could run out of stack on 100000 of them.
    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    std::string text = j.dump();
    // The last character is the document's closing brace; inserting before it adds one more key to
    // the outermost object. The depth is refused even though the key is unknown and would
    // otherwise be ignored.
    text.insert(text.size() - 1, ", \"extra\": " + deep);
    EXPECT_EQ(DecodeEstimateJson(text).Message,
              "The file is nested too deeply to be an Orvalis estimate.");
    // Unknown keys of ordinary depth are ignored.
    j["extra"] = {{"a", {1, {2, 3}}}};
    EXPECT_TRUE(Decode(j).Ok());
}

TEST(EstimateJson, ANormalItemNeedsNoHighCost) {
    json j = Document();
    // The high cost mirrors the low about the likely one, 100 + (100 - 80) = 120, which is also
    // what the erased field said.
    j[keys::kItems][1].erase(keys::kHigh);
    const EstimateJsonResult r = Decode(j);
    ASSERT_TRUE(r.Ok()) << r.Message;
    EXPECT_EQ(r.Content.Base.Items[1].HighCost, 120);
}

// Gives each file test a directory of its own. GoogleTest builds a new fixture object per test and
// runs SetUp before it and TearDown after it.
class EstimateFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so the tests of this fixture do not share files.
        dir_ = std::filesystem::temp_directory_path() /
               ("orv-json-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    // Runs after a failed ASSERT as well, so the directory does not stay behind.
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    std::filesystem::path dir_;
};

// The extension is matched without regard to case, as a.ORV shows. Saving as .rsk succeeds but
// drops the correlations and risk events, while the items come back unchanged.
TEST_F(EstimateFiles, EachTypeIsReadAndWrittenByItsExtension) {
    const EstimateJsonResult r = Decode(Document());
    ASSERT_TRUE(r.Ok());
    ASSERT_EQ(WriteAnyEstimateFile(path("a.ORV"), r.Content), FileError::None);
    ASSERT_EQ(WriteAnyEstimateFile(path("a.rsk"), r.Content), FileError::None);
    const EstimateJsonResult orv = ReadAnyEstimateFile(path("a.ORV"));
    ASSERT_TRUE(orv.Ok()) << orv.Message;
    EXPECT_EQ(orv.Content.Extensions, r.Content.Extensions);
    const EstimateJsonResult rsk = ReadAnyEstimateFile(path("a.rsk"));
    ASSERT_TRUE(rsk.Ok()) << rsk.Message;
    EXPECT_EQ(rsk.Content.Base.Items, r.Content.Base.Items);
    EXPECT_TRUE(rsk.Content.Extensions.Empty());
    // The plain .rsk reader must accept the file too, which shows that it was written in that
    // format and not as JSON under another name.
    EXPECT_EQ(ReadEstimateFile(path("a.rsk")).Content.Items, r.Content.Base.Items);
}

// The old file is read before and after a save that is refused, and the two texts must match: the
// content has to be found unfit before the file is touched.
TEST_F(EstimateFiles, AFailedSaveLeavesTheOldFile) {
    const EstimateJsonResult r = Decode(Document());
    ASSERT_TRUE(r.Ok());
    ASSERT_EQ(WriteEstimateJsonFile(path("keep.orv"), r.Content), FileError::None);
    std::ifstream in(path("keep.orv"));
    std::stringstream before;
    before << in.rdbuf();
    ExtendedEstimateContent tooMany = r.Content;
    // One event over the limit is enough to make the encoder refuse the content.
    tooMany.Extensions.RiskEvents.resize(kMaxRiskEvents + 1);
    EXPECT_EQ(WriteEstimateJsonFile(path("keep.orv"), tooMany), FileError::RangeCheck);
    std::ifstream again(path("keep.orv"));
    std::stringstream after;
    after << again.rdbuf();
    EXPECT_EQ(after.str(), before.str());
    // Missing directories are not created; the write reports an error instead.
    EXPECT_NE(WriteEstimateJsonFile(path("no/such/dir/x.orv"), r.Content), FileError::None);
    EXPECT_EQ(ReadAnyEstimateFile(path("missing.orv")).Message, "File not found");
}

} // namespace
} // namespace orv
