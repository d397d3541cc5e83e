/*
 * Converts an estimate to JSON text and back, and picks between that format and the record file by
 * the path's extension. Decoding parses the text under a callback that refuses deep nesting and
 * repeated keys, then walks the tree in a fixed order: format and version, heading, settings,
 * items, correlations, risk events. The order matters, because correlations are checked against
 * the item count and the risk events' stream numbers need the settings object. A refusal is thrown
 * as a Fault and caught in DecodeEstimateJson, so a caller gets a whole estimate or a message with
 * empty content. Sigma, mu, shift and the expected cost are written, but the reader does not look
 * at them.
 */
#include "distributions/EstimateJson.h"

#include "core/EstimateFile.h"
#include "core/Text.h"
#include "distributions/Distributions.h"
#include "distributions/EstimateJsonKeys.h"
#include "distributions/ItemChecks.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <span>

namespace orv {
namespace {

namespace keys = json_keys;
using nlohmann::json;

// A fault of the content; the text is the user's message.
struct Fault {
    std::string Message;
};

// Well above the format's own nesting, so a key the readers do not know may hold a nested value
// and is simply ignored.
constexpr int kMaxJsonDepth = 16;

// Never returns, so the helpers below can use a value right after testing it. Fault is not derived
// from json::exception, so the JSON handlers in DecodeEstimateJson do not swallow it.
[[noreturn]] void fail(std::string message) {
    throw Fault{std::move(message)};
}

// The result points into the parsed tree and is valid only while the root lives. `where` starts
// the message, so it must read as the subject of a sentence, such as "The heading".
const json& member(const json& object, const char* key, const std::string& where) {
    const auto it = object.find(key);
    if (it == object.end())
        fail(where + " lacks \"" + key + "\".");
    return *it;
}

const json& objectMember(const json& object, const char* key, const std::string& where) {
    const json& v = member(object, key, where);
    if (!v.is_object())
        fail(where + ": \"" + key + "\" must be an object.");
    return v;
}

const json& arrayMember(const json& object, const char* key, const std::string& where) {
    const json& v = member(object, key, where);
    if (!v.is_array())
        fail(where + ": \"" + key + "\" must be a list.");
    return v;
}

// A text as stored: Windows-1252, at most `capacity` bytes.
std::string storedText(const json& object, const char* key, std::size_t capacity,
                       const std::string& where) {
    const json& v = member(object, key, where);
    if (!v.is_string())
        fail(where + ": \"" + key + "\" must be a text.");
    const std::string& utf8 = v.get_ref<const std::string&>();
    std::string stored = Utf8ToCp1252(utf8);
    // Converting back reveals any replacement: a Greek omega becomes "?" and returns as "?", which
    // differs from the input, while a real "?" survives the round trip.
    if (Cp1252ToUtf8(stored) != utf8)
        fail(where + ": \"" + key + "\" holds characters Orvalis cannot store.");
    // Measured after conversion, so an accented letter that takes two bytes in UTF-8 counts as
    // one. Longer text is refused, not cut.
    if (stored.size() > capacity)
        fail(where + ": \"" + key + "\" is longer than " + std::to_string(capacity) +
             " characters.");
    return stored;
}

// The bounds are inclusive and `max` must not be negative, because it is cast to unsigned for the
// first comparison. A number written with a fraction or exponent, such as 100.0, is refused even
// when its value is whole.
std::int64_t integerMember(const json& object, const char* key, std::int64_t min, std::int64_t max,
                           const std::string& where) {
    const json& v = member(object, key, where);
    // The parser keeps non-negative integers as unsigned 64-bit values. Comparing those with `max`
    // before the signed read stops wrapping: 18446744073709551615 would otherwise read as -1 and
    // pass as a seed.
    const bool inRange =
        v.is_number_unsigned()
            ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(max) &&
                  v.get<std::int64_t>() >= min
            : v.is_number_integer() && v.get<std::int64_t>() >= min && v.get<std::int64_t>() <= max;
    if (!inRange)
        fail(where + ": \"" + key + "\" must be a whole number from " + std::to_string(min) +
             " to " + std::to_string(max) + ".");
    return v.get<std::int64_t>();
}

// Whole numbers are accepted too, so 100 and 100.0 read alike. Only the type and finiteness are
// tested here; the range is the caller's concern.
double realMember(const json& object, const char* key, const std::string& where) {
    const json& v = member(object, key, where);
    if (!v.is_number())
        fail(where + ": \"" + key + "\" must be a number.");
    const double d = v.get<double>();
    if (!std::isfinite(d))
        fail(where + ": \"" + key + "\" must be a finite number.");
    return d;
}

// The shortest text that reads back as `value`, for the editor's checks.
std::string costText(double value) {
    // The shortest form of a double needs at most 24 characters, so the conversion cannot run out
    // of room. to_chars writes no terminator, hence the string is built from the end pointer.
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

// Names must match exactly, including case. A value that is not a string matches none of them and
// ends in the same message as an unknown name.
DistributionType distributionMember(const json& object, const std::string& where) {
    const json& v = member(object, keys::kDistribution, where);
    for (DistributionType t :
         {DistributionType::Triangular, DistributionType::Normal, DistributionType::LogNormal,
          DistributionType::PERT, DistributionType::Uniform, DistributionType::Fixed})
        if (v.is_string() && v.get_ref<const std::string&>() == DistributionName(t))
            return t;
    fail(where + ": \"" + keys::kDistribution +
         "\" must be \"Triangular\", \"Normal\", \"LogNormal\", \"PERT\", \"Uniform\" or "
         "\"Fixed\".");
}

// An item or an event's impact, through the editor's checks under the .orv
// file's rules.  The costs a kind derives are not needed in the file: a
// Normal item's high cost (2 x likely - low), a Uniform item's likely cost
// (the midpoint), a Fixed item's low and high costs (its likely cost).
CostItem checkedItem(const json& object, const std::string& where) {
    if (!object.is_object())
        fail(where + " must be an object.");
    // The numbers are turned back into text because CheckItem takes what a user would have typed;
    // file and editor thus share one set of rules.
    ItemTexts texts;
    texts.OrvKinds = true;
    const json& d = member(object, keys::kDescription, where);
    if (!d.is_string())
        fail(where + ": \"" + keys::kDescription + "\" must be a text.");
    texts.Description = storedText(object, keys::kDescription, kDescriptionCapacity, where);
    // From here on messages carry the description as well as the position, which is why the
    // description is read first.
    const std::string named = where + " (" + Cp1252ToUtf8(texts.Description) + ")";
    const DistributionType kind = distributionMember(object, named);
    texts.Distribution = kind;
    // A likely cost given for a Uniform item is not read; the text stays empty for CheckItem. The
    // same holds for low and high of a Fixed item below.
    if (kind != DistributionType::Uniform)
        texts.LikelyCost = costText(realMember(object, keys::kLikely, named));
    if (kind != DistributionType::Fixed) {
        texts.LowCost = costText(realMember(object, keys::kLow, named));
        // Only a Normal item may omit its high cost. When the file does give one it is passed on
        // to CheckItem rather than ignored; for the other kinds here a missing one is refused by
        // realMember.
        if (kind != DistributionType::Normal || object.contains(keys::kHigh))
            texts.HighCost = costText(realMember(object, keys::kHigh, named));
    }
    EditBuffer buffer;
    const CheckOutcome outcome = CheckItem(texts, buffer);
    if (!outcome.Passed())
        fail(named + ": " + std::string(EditorMessage(outcome.Failure)));
    // This must follow CheckItem, since it works from the costs and parameters in the checked
    // buffer. A PERT item of 80, 100 and 150 gives (80 + 400 + 150) / 6 = 105. A result beyond the
    // 6-byte real comes back as infinity and is refused, so it never reaches the item.
    buffer.ExpectedCost = ComputeExpectedCost(buffer);
    if (!std::isfinite(buffer.ExpectedCost))
        fail(named + ": the expected cost is too large to store.");
    return ItemFromBuffer(buffer);
}

// All five keys must be present, but a text may be empty.
ProjectHeading readHeading(const json& root) {
    const json& h = objectMember(root, keys::kHeading, "The file");
    const std::string where = "The heading";
    ProjectHeading heading;
    heading.ProjectName =
        storedText(h, keys::kProjectName, ProjectHeading::kProjectNameCapacity, where);
    heading.ClientName =
        storedText(h, keys::kClientName, ProjectHeading::kClientNameCapacity, where);
    heading.ProjectNumber =
        storedText(h, keys::kProjectNumber, ProjectHeading::kProjectNumberCapacity, where);
    heading.EstimateReference =
        storedText(h, keys::kEstimateReference, ProjectHeading::kEstimateReferenceCapacity, where);
    heading.Estimator = storedText(h, keys::kEstimator, ProjectHeading::kEstimatorCapacity, where);
    return heading;
}

// The narrowing casts lose nothing because integerMember has already bounded each value. The next
// stream number also lives in this object but is left to readStreams, since its lower limit
// depends on the events.
void readSettings(const json& root, ExtendedEstimateContent& c) {
    const json& s = objectMember(root, keys::kSettings, "The file");
    const std::string where = "The settings";
    c.Base.Iterations = static_cast<std::uint16_t>(
        integerMember(s, keys::kIterations, SimulationSettings::kMinIterations,
                      SimulationSettings::kMaxIterations, where));
    c.Base.Classes =
        static_cast<std::int16_t>(integerMember(s, keys::kClasses, SimulationSettings::kMinClasses,
                                                SimulationSettings::kMaxClasses, where));
    c.SeedValue = static_cast<std::int32_t>(
        integerMember(s, keys::kSeed, std::numeric_limits<std::int32_t>::min(),
                      std::numeric_limits<std::int32_t>::max(), where));
}

std::vector<CorrelationGroup> readCorrelations(const json& root, int itemCount) {
    std::vector<CorrelationGroup> groups;
    // The list is optional: a file without it has no correlations.
    if (!root.contains(keys::kCorrelations))
        return groups;
    const json& list = arrayMember(root, keys::kCorrelations, "The file");
    // Each group names a pair no other group names, so there can be no more
    // groups than pairs of items.
    if (list.size() > static_cast<std::size_t>(kMaxItems * (kMaxItems - 1) / 2))
        fail("The file has more correlation groups than there are pairs of items.");
    for (std::size_t g = 0; g < list.size(); ++g) {
        const std::string where = "Correlation group " + std::to_string(g + 1);
        const json& entry = list[g];
        if (!entry.is_object())
            fail(where + " must be an object.");
        CorrelationGroup group;
        const json& items = arrayMember(entry, keys::kGroupItems, where);
        if (items.size() > static_cast<std::size_t>(kMaxItems))
            fail(where + " names more items than an estimate holds.");
        // Item numbers count from 1 in the file and are kept that way in the group.
        for (const json& i : items) {
            if (!i.is_number_integer())
                fail(where + ": item numbers must be whole numbers.");
            // A number no estimate has an item for is named as written.
            const bool inRange = i.is_number_unsigned()
                                     ? i.get<std::uint64_t>() <= static_cast<unsigned>(itemCount)
                                     : i.get<std::int64_t>() >= 1 &&
                                           i.get<std::int64_t>() <= itemCount;
            // Numbers above the item count must be stopped before the cast to int below, where
            // 4294967297 could turn into 1. dump() puts the number into the message unchanged.
            if (!inRange)
                fail(GroupLacksItemText(g, i.dump()));
            group.Items.push_back(static_cast<int>(i.get<std::int64_t>()));
        }
        group.Coefficient = realMember(entry, keys::kCoefficient, where);
        groups.push_back(std::move(group));
    }
    // Rules that span several groups can only be tested once all are read. An empty text means no
    // fault was found.
    const std::string fault = CorrelationGroupsFault(groups, itemCount);
    if (!fault.empty())
        fail(fault);
    return groups;
}

// The events' stream numbers: every event has one, unique in the file, or
// none has and they are numbered by position (the streams they drew from
// before they had numbers).  `nextStream` must lie above all of them; when
// the file has none, it is one more than the largest.
void readStreams(const json& list, std::vector<RiskEvent>& events, const json& settings,
                 std::int32_t& nextStream) {
    // `list` and `events` must have the same length and order, since both are indexed by e.
    // Starting at 0 makes the next stream 1 when there are no events.
    std::int32_t largest = 0;
    std::size_t numbered = 0;
    // Counted in a pass of its own, because whether the first event may go without a number
    // depends on the events after it.
    for (std::size_t e = 0; e < events.size(); ++e)
        numbered += list[e].contains(keys::kStream) ? 1 : 0;
    for (std::size_t e = 0; e < events.size(); ++e) {
        const std::string named = "Risk event " + std::to_string(e + 1) + " (" +
                                  Cp1252ToUtf8(events[e].Impact.Description) + ")";
        if (numbered == 0) {
            // Three events without numbers get 1, 2 and 3, and the next stream defaults to 4.
            events[e].Stream = static_cast<std::int32_t>(e + 1);
        } else if (!list[e].contains(keys::kStream)) {
            // Filling gaps by position could clash with a given number: if the first event had
            // stream 2, the second would be given 2 as well.
            fail(named + " lacks \"" + keys::kStream + "\", which the other risk events have.");
        } else {
            events[e].Stream = static_cast<std::int32_t>(
                integerMember(list[e], keys::kStream, 1, kMaxEventStream, named));
            // Looking only at earlier events is enough to find every equal pair, and the message
            // can then name the event that holds the number. The event limit keeps this quadratic
            // search short.
            for (std::size_t f = 0; f < e; ++f)
                if (events[f].Stream == events[e].Stream)
                    fail(named + ": \"" + keys::kStream + "\" " +
                         std::to_string(events[e].Stream) + " is risk event " +
                         std::to_string(f + 1) + "'s already.");
        }
        largest = std::max(largest, events[e].Stream);
    }
    nextStream = largest + 1;
    if (settings.contains(keys::kNextStream)) {
        // With streams 1 and 4 the file may say 5 or more, but not 4, which would hand out a used
        // number again. The upper limit is one past the largest stream, so an event holding that
        // largest number still leaves one valid value.
        nextStream = static_cast<std::int32_t>(integerMember(
            settings, keys::kNextStream, largest + 1, kMaxEventStream + 1, "The settings"));
    }
}

std::vector<RiskEvent> readRiskEvents(const json& root, std::int32_t& nextStream) {
    std::vector<RiskEvent> events;
    // Relies on readSettings having run: it has already refused a file whose settings are absent
    // or not an object.
    const json& settings = root.at(keys::kSettings);
    if (!root.contains(keys::kRiskEvents)) {
        // Called even without events, so that a next stream number kept in the settings is still
        // checked and taken over.
        readStreams(json::array(), events, settings, nextStream);
        return events;
    }
    const json& list = arrayMember(root, keys::kRiskEvents, "The file");
    if (list.size() > static_cast<std::size_t>(kMaxRiskEvents))
        fail("The file has more than " + std::to_string(kMaxRiskEvents) + " risk events.");
    for (std::size_t e = 0; e < list.size(); ++e) {
        const std::string where = "Risk event " + std::to_string(e + 1);
        RiskEvent event;
        // The impact's keys and the probability sit side by side in one object, so the whole entry
        // goes through the item reader.
        event.Impact = checkedItem(list[e], where);
        const std::string named = where + " (" + Cp1252ToUtf8(event.Impact.Description) + ")";
        event.Probability = realMember(list[e], keys::kProbability, named);
        // Zero is refused and 1 is accepted.
        if (!(event.Probability > 0 && event.Probability <= 1))
            fail(named + ": the probability must be above 0 and at most 1.");
        events.push_back(std::move(event));
    }
    readStreams(list, events, settings, nextStream);
    return events;
}

ExtendedEstimateContent readContent(const json& root) {
    if (!root.is_object())
        fail("The file is not an Orvalis estimate.");
    // Format and version come before everything else, so a file of another kind or version is
    // refused for that reason and not for some key it happens to lack.
    const json& format = member(root, keys::kFormat, "The file");
    if (!format.is_string() || format.get_ref<const std::string&>() != keys::kFormatValue)
        fail("The file is not an Orvalis estimate.");
    const json& version = member(root, keys::kVersion, "The file");
    if (!version.is_number_integer() || version.get<std::int64_t>() != keys::kVersionValue)
        fail("The file's version " + version.dump() + " is not one this Orvalis reads (it reads " +
             std::to_string(keys::kVersionValue) + ").");
    ExtendedEstimateContent c;
    c.Base.Heading = readHeading(root);
    readSettings(root, c);
    const json& items = arrayMember(root, keys::kItems, "The file");
    if (items.size() > static_cast<std::size_t>(kMaxItems))
        fail("The file has more than " + std::to_string(kMaxItems) + " items.");
    for (std::size_t i = 0; i < items.size(); ++i)
        c.Base.Items.push_back(checkedItem(items[i], "Item " + std::to_string(i + 1)));
    // Must come after the items: the group numbers are tested against how many were read.
    c.Extensions.Correlations = readCorrelations(root, static_cast<int>(c.Base.Items.size()));
    c.Extensions.RiskEvents = readRiskEvents(root, c.Extensions.NextStream);
    return c;
}

// Used for items and for risk event impacts. Numbers are written with enough digits to read back
// as the same double, so stored costs survive a save and a load. Changing sigma, mu, shift or the
// expected cost by hand in the file has no effect on loading.
json itemJson(const CostItem& item) {
    json j = {{keys::kDescription, Cp1252ToUtf8(item.Description)},
              {keys::kDistribution, std::string(DistributionName(item.Distribution))},
              {keys::kLikely, item.LikelyCost}};
    // A Fixed item is its likely cost alone.
    if (item.Distribution != DistributionType::Fixed) {
        j[keys::kLow] = item.LowCost;
        j[keys::kHigh] = item.HighCost;
    }
    if (item.Distribution == DistributionType::Normal ||
        item.Distribution == DistributionType::LogNormal)
        j[keys::kSigma] = item.Sigma;
    if (item.Distribution == DistributionType::LogNormal) {
        j[keys::kMu] = item.Mu;
        j[keys::kShift] = item.Shift;
    }
    j[keys::kExpectedCost] = item.ExpectedCost;
    return j;
}

// Refuses a key given twice in one object, naming the key and the object,
// as the parser reads them (the parsed tree would keep only the last).
class DuplicateKeys {
public:
    // Needs every event of one parse in order, since frames_ mirrors the objects and lists open at
    // that moment. A start pushes a frame and the matching end pops it.
    void Event(json::parse_event_t event, const json& parsed) {
        using E = json::parse_event_t;
        switch (event) {
        case E::object_start:
        case E::array_start:
            open(event == E::array_start);
            break;
        case E::object_end:
        case E::array_end:
            frames_.pop_back();
            break;
        case E::key: {
            Frame& f = frames_.back();
            // A key arrives before its value, so keeping it here lets open() label the object or
            // list that follows.
            f.Key = parsed.get<std::string>();
            // The set belongs to one frame, so the same key in two different items is no
            // duplicate.
            if (!f.Keys.insert(f.Key).second)
                fail(name() + ": \"" + f.Key + "\" is given twice.");
            break;
        }
        case E::value:
            // Counts plain values in a list; objects and lists inside one are counted by open().
            // Together they keep the positions right in a mixed list. The stack is empty when the
            // whole text is a single plain value.
            if (!frames_.empty() && frames_.back().IsList)
                ++frames_.back().Count;
            break;
        }
    }

private:
    struct Frame {
        bool IsList = false;
        std::string Under;   // the key it is the value of ("" for the file or a list's entry)
        std::int64_t At = -1; // its position in the list it is an entry of
        std::set<std::string> Keys;
        std::string Key;     // the key read last
        std::int64_t Count = 0;
    };

    // The position or key is taken from the parent before push_back, which may move the frames and
    // leave the reference dangling.
    void open(bool isList) {
        Frame f;
        f.IsList = isList;
        if (!frames_.empty()) {
            Frame& parent = frames_.back();
            if (parent.IsList)
                f.At = parent.Count++;
            else
                f.Under = parent.Key;
        }
        frames_.push_back(std::move(f));
    }

    // "The file", "The settings", "Item 3", "Risk event 2", ... as the
    // reader's own messages name them.
    std::string name() const {
        // For the third entry of the items list the stack holds the file, the list and the entry
        // with At 2, so the name becomes "Item 3".
        const std::size_t depth = frames_.size();
        if (depth == 1)
            return "The file";
        if (depth == 2 && frames_[1].Under == keys::kHeading)
            return "The heading";
        if (depth == 2 && frames_[1].Under == keys::kSettings)
            return "The settings";
        if (depth == 3 && frames_[2].At >= 0) {
            const std::string n = std::to_string(frames_[2].At + 1);
            if (frames_[1].Under == keys::kItems)
                return "Item " + n;
            if (frames_[1].Under == keys::kCorrelations)
                return "Correlation group " + n;
            if (frames_[1].Under == keys::kRiskEvents)
                return "Risk event " + n;
        }
        // Fallback for objects the format does not name. An object under key "b" in the third
        // entry of a list "a" gives "/a[2]/b"; unlike the names above, these positions count from
        // 0.
        std::string path;
        for (std::size_t d = 1; d < depth; ++d)
            path += frames_[d].At >= 0 ? "[" + std::to_string(frames_[d].At) + "]"
                                       : "/" + frames_[d].Under;
        return "The object at " + path;
    }

    std::vector<Frame> frames_;
};

} // namespace

EstimateJsonResult DecodeEstimateJson(std::string_view text) {
    EstimateJsonResult r;
    // No writer puts a NUL into the text; an interrupted in-place save leaves
    // one at the end (FileAccess.h, step 4b).
    if (text.find('\0') != std::string_view::npos) {
        // Tested before parsing, which would report only invalid JSON. This separate error is also
        // what makes ReadEstimateJsonFile look for a left backup.
        r.Error = FileError::Incomplete;
        r.Message = "The file is incomplete (it holds a NUL byte): it was cut short, or a save "
                    "was interrupted.";
        return r;
    }
    try {
        // The format nests four levels deep; a deeper text is no estimate,
        // and refusing it early keeps a crafted file from building a huge tree.
        DuplicateKeys duplicates;
        // `duplicates` is captured by reference because its stack must last through all callbacks
        // of this parse. The depth test comes first, which also bounds that stack. Returning true
        // keeps every value in the tree; refusal happens only by throwing.
        const json::parser_callback_t check = [&duplicates](int depth, json::parse_event_t event,
                                                            json& parsed) {
            if (depth > kMaxJsonDepth)
                fail("The file is nested too deeply to be an Orvalis estimate.");
            duplicates.Event(event, parsed);
            return true;
        };
        const json root = json::parse(text, check);
        r.Content = readContent(root);
    } catch (const json::parse_error& e) {
        // parse_error and out_of_range derive from json::exception, so their handlers must stay
        // ahead of the general one or they would never be reached.
        r.Error = FileError::BadRecord;
        r.Message = "The file is not valid JSON (at byte " + std::to_string(e.byte) + ").";
        r.Content = {};
    } catch (const json::out_of_range&) {
        r.Error = FileError::BadRecord;
        r.Message = "The file holds a number too large to read.";
        r.Content = {};
    } catch (const json::exception&) {
        r.Error = FileError::BadRecord;
        r.Message = "The file is not valid JSON.";
        r.Content = {};
    } catch (const Fault& f) {
        r.Error = FileError::BadRecord;
        r.Message = f.Message;
        r.Content = {};
    }
    return r;
}

// More items or events than the reader accepts are refused before anything is built, and `out` is
// left as it was.
FileError EncodeEstimateJson(const ExtendedEstimateContent& c, std::string& out) {
    if (c.Base.Items.size() > static_cast<std::size_t>(kMaxItems) ||
        c.Extensions.RiskEvents.size() > static_cast<std::size_t>(kMaxRiskEvents))
        return FileError::RangeCheck;
    const ProjectHeading& h = c.Base.Heading;
    json root = {{keys::kFormat, keys::kFormatValue},
                 {keys::kVersion, keys::kVersionValue},
                 {keys::kHeading,
                  {{keys::kProjectName, Cp1252ToUtf8(h.ProjectName)},
                   {keys::kClientName, Cp1252ToUtf8(h.ClientName)},
                   {keys::kProjectNumber, Cp1252ToUtf8(h.ProjectNumber)},
                   {keys::kEstimateReference, Cp1252ToUtf8(h.EstimateReference)},
                   {keys::kEstimator, Cp1252ToUtf8(h.Estimator)}}},
                 {keys::kSettings,
                  {{keys::kIterations, c.Base.Iterations},
                   {keys::kClasses, c.Base.Classes},
                   {keys::kSeed, c.SeedValue},
                   {keys::kNextStream, NewEventStream(c.Extensions.NextStream,
                                                      c.Extensions.RiskEvents)}}}};
    // Started as an array so that an empty list is written as []. A default json value would be
    // written as null, which the reader refuses as not being a list.
    json items = json::array();
    for (const CostItem& item : c.Base.Items)
        items.push_back(itemJson(item));
    root[keys::kItems] = std::move(items);
    json groups = json::array();
    for (const CorrelationGroup& g : c.Extensions.Correlations)
        groups.push_back({{keys::kGroupItems, g.Items}, {keys::kCoefficient, g.Coefficient}});
    root[keys::kCorrelations] = std::move(groups);
    json events = json::array();
    const std::vector<RiskEvent>& list = c.Extensions.RiskEvents;
    for (std::size_t e = 0; e < list.size(); ++e) {
        json j = itemJson(list[e].Impact);
        j[keys::kProbability] = list[e].Probability;
        // Every event is written with a number, so readStreams never meets a mixture when it reads
        // this text. File numbers start at 1.
        j[keys::kStream] = EventStreamPosition(list, e) + 1;
        events.push_back(std::move(j));
    }
    root[keys::kRiskEvents] = std::move(events);
    // Text is written as plain UTF-8 rather than escapes, and malformed UTF-8 is replaced instead
    // of throwing. The json type sorts keys by name, so the order of the assignments above does
    // not show in the file.
    out = root.dump(2, ' ', false, json::error_handler_t::replace);
    out += '\n';
    return FileError::None;
}

EstimateJsonResult ReadEstimateJsonFile(const std::string& path) {
    std::string text;
    EstimateJsonResult r;
    r.Error = ReadWholeFile(path, text, kMaxEstimateJsonBytes);
    // Handled apart from other read errors so that the message can state the limit. Shifting right
    // by 20 turns bytes into MiB: 16777216 becomes 16.
    if (r.Error == FileError::RangeCheck) {
        r.Message = "The file is larger than " + std::to_string(kMaxEstimateJsonBytes >> 20) +
                    " MiB, too large to be an Orvalis estimate.";
        return r;
    }
    if (!r.Ok()) {
        r.Message = DescribeFileError(r.Error, path, false);
        return r;
    }
    r = DecodeEstimateJson(text);
    if (r.Error == FileError::Incomplete) {
        // Backups are looked up only for incomplete text; a file that is whole but invalid gets no
        // such hint.
        const std::vector<std::string> backups = LeftBackupsOf(path);
        if (!backups.empty())
            r.Message += " The previous content may be in " + backups.back() + ".";
    }
    return r;
}

FileError WriteEstimateJsonFile(const std::string& path, const ExtendedEstimateContent& content,
                                WriteMode mode, std::string* keptBackup) {
    // Cleared before anything can fail, so a name from an earlier save is not taken for this one's
    // backup.
    if (keptBackup != nullptr)
        keptBackup->clear();
    std::string text;
    // The whole text is built before the file is touched, so an estimate that is refused leaves an
    // existing file as it was.
    const FileError e = EncodeEstimateJson(content, text);
    return e == FileError::None ? WriteWholeFile(path, text, mode, keptBackup) : e;
}

// Decides by name alone, without regard to ASCII case, and never opens the file: "A.ORV" counts.
bool IsExtendedEstimatePath(std::string_view path) {
    return HasExtension(path, "orv");
}

EstimateJsonResult ReadAnyEstimateFile(const std::string& path) {
    if (IsExtendedEstimatePath(path))
        return ReadEstimateJsonFile(path);
    const EstimateReadResult rsk = ReadEstimateFile(path);
    EstimateJsonResult r;
    r.Error = rsk.Error;
    if (!rsk.Ok()) {
        r.Message = EstimateReadFailureText(rsk, path);
        return r;
    }
    // The record file supplies only the base content; the seed, correlations and risk events keep
    // their defaults.
    r.Content.Base = rsk.Content;
    return r;
}

FileError WriteAnyEstimateFile(const std::string& path, const ExtendedEstimateContent& content,
                               WriteMode mode, std::string* keptBackup) {
    if (IsExtendedEstimatePath(path))
        return WriteEstimateJsonFile(path, content, mode, keptBackup);
    return WriteEstimateFile(path, content.Base, mode, keptBackup);
}

} // namespace orv
