/*
 * Turns the results of sampled runs into one line of JSON and reads such text back, for two kinds
 * of part: robustness and council power. The writers build a JSON document and print it. The
 * parsing functions first make a tree of the text, then hand it to a reader, which fetches each
 * field through shared helpers that check one value at a time. A wrong value throws a Refusal with
 * its position, which the parsing functions turn into a returned sentence. Keys are spelled out
 * separately in each writer and its reader, so a format change has to be made in both.
 */
#include "cli/part_file.h"

#include "cli/json_reader.h"
#include "datafile/json_writing.h"
#include "engine/names.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <limits>

namespace concordix {

namespace {

// Shared by the writers and the readers: after renaming one, files already written under the old
// key are refused.
constexpr std::string_view PartKey = "robustness_part";
constexpr std::string_view PowerPartKey = "power_part";
// Sixteen hexadecimal digits are exactly 64 bits, so a text of this length cannot overflow a
// std::uint64_t.
constexpr int FingerprintDigits = 16;
// The fields, and a distribution of at most 65536 16-bit totals, each a pair.
constexpr std::size_t MaxPartValues = 64 + 3 * 65536;

// Pads with zeros on the left, since Fingerprint accepts no shorter text: 42 becomes
// 000000000000002a. The array has one place more than the digits, for the null that snprintf
// writes at the end.
std::string FingerprintText(std::uint64_t fingerprint) {
    std::array<char, FingerprintDigits + 1> text{};
    std::snprintf(text.data(), text.size(), "%016" PRIx64, fingerprint);
    return text.data();
}

// A part's text that is not what a part holds; at names where.
struct Refusal {
    JsonPosition at;
    std::string problem;
};

// Does not return, so Fingerprint can end with this call and no return value. Refusal does not
// derive from std::exception, so a reader has to run inside a try block that catches it by its own
// type, as in ParsePart and ParseAnyPart.
[[noreturn]] void Refuse(const JsonValue& value, std::string problem) {
    throw Refusal{value.position, std::move(problem)};
}

std::string Quoted(std::string_view key) { return QuotedText(key); }

// The members of object, which must hold exactly keys, in any order.
template <std::size_t Count>
std::array<const JsonValue*, Count> Members(const JsonValue& object, std::string_view name,
                                            const std::array<std::string_view, Count>& keys) {
    if (object.kind != JsonValue::Kind::Object) {
        Refuse(object,
               Quoted(name) + " must be an object, not " + std::string(DescribeKind(object.kind)));
    }
    // The pointers are in the order of keys, not of the text, which lets callers unpack them by
    // position. They point into object, so they are valid only as long as the parsed tree is.
    std::array<const JsonValue*, Count> found{};
    for (const auto& [key, value] : object.members) {
        const auto known = std::find(keys.begin(), keys.end(), key);
        // An unknown key is refused at its value's position, and before any missing key is looked
        // for.
        if (known == keys.end()) Refuse(value, Quoted(key) + " is not a key of " + Quoted(name));
        found[static_cast<std::size_t>(known - keys.begin())] = &value;
    }
    // No caller has to test for null after this loop. When several keys are missing, the one that
    // comes first in keys is named.
    for (std::size_t k = 0; k < Count; ++k) {
        if (found[k] == nullptr) Refuse(object, Quoted(name) + " has no " + Quoted(keys[k]));
    }
    return found;
}

// A JSON number without fraction or exponent, inside Number's range.
template <typename Number> Number Whole(const JsonValue& value, std::string_view name) {
    // The name goes into the message as it is, unlike in Members and Items, which add the quotes
    // themselves. That is why callers pass either Quoted(...) or a phrase such as "item 3 of ...".
    if (value.kind != JsonValue::Kind::Number) {
        Refuse(value, std::string(name) + " must be a number, not " +
                          std::string(DescribeKind(value.kind)));
    }
    const std::string& text = value.text;
    // Checked before the conversion so that 1.5 or 1e3 gets a message about whole numbers;
    // from_chars would stop at the '.' or 'e' and the range message below would be misleading.
    if (text.find_first_of(".eE") != std::string::npos) {
        Refuse(value, std::string(name) + " must be a whole number, not " + ShowUnprintable(text));
    }
    Number number{};
    const char* end = text.data() + text.size();
    const std::from_chars_result parsed = std::from_chars(text.data(), end, number);
    // Catches overflow, and also a minus sign for an unsigned Number, which from_chars does not
    // accept: a seed of -1 is refused as not being from 0 to 18446744073709551615.
    if (parsed.ec != std::errc{} || parsed.ptr != end) {
        Refuse(value, std::string(name) + " must be from " +
                          std::to_string(std::numeric_limits<Number>::min()) + " to " +
                          std::to_string(std::numeric_limits<Number>::max()) + ", not " +
                          ShowUnprintable(text));
    }
    return number;
}

const std::vector<JsonValue>& Items(const JsonValue& value, std::string_view name) {
    if (value.kind != JsonValue::Kind::Array) {
        Refuse(value,
               Quoted(name) + " must be an array, not " + std::string(DescribeKind(value.kind)));
    }
    return value.items;
}

// Counts from 1 for the reader of the message: index 0 is "item 1".
std::string ItemName(std::string_view list, std::size_t index) {
    return "item " + std::to_string(index + 1) + " of " + Quoted(list);
}

std::uint64_t Fingerprint(const JsonValue& value) {
    const std::string& text = value.text;
    std::uint64_t fingerprint = 0;
    const char* end = text.data() + text.size();
    // The length is tested as well as the digits, so "2a" is refused although it is valid
    // hexadecimal. Comparing ptr with end is enough to find a bad digit, because from_chars stops
    // there. Capital digits are accepted too.
    if (value.kind == JsonValue::Kind::String && text.size() == FingerprintDigits &&
        std::from_chars(text.data(), end, fingerprint, 16).ptr == end) {
        return fingerprint;
    }
    Refuse(value, Quoted("data_fingerprint") + " must be a string of " +
                      std::to_string(FingerprintDigits) + " hexadecimal digits");
}

RobustnessSums ReadSums(const JsonValue& object) {
    // The names on the left are matched to the keys by position alone; swapping two on one side
    // only would still compile and would exchange their values.
    const auto [samples, acceptCounts, totalSum, totalSquares, totalMin, totalMax, hurtCount,
                totalCounts] = Members<8>(object, "sums",
                                          {"samples", "accept_counts", "total_sum", "total_squares",
                                           "total_min", "total_max", "hurt_count", "total_counts"});
    RobustnessSums sums;
    sums.samples = Whole<std::int64_t>(*samples, Quoted("samples"));
    const std::vector<JsonValue>& accepts = Items(*acceptCounts, "accept_counts");
    // A part counts at most MatrixDim proposals; more is refused before
    // anything is kept for them.
    if (accepts.size() > static_cast<std::size_t>(MatrixDim)) {
        Refuse(*acceptCounts, Quoted("accept_counts") + " counts " +
                                  std::to_string(accepts.size()) + " proposals, more than " +
                                  std::to_string(MatrixDim));
    }
    for (std::size_t k = 0; k < accepts.size(); ++k) {
        sums.acceptCounts.push_back(Whole<std::int64_t>(accepts[k], ItemName("accept_counts", k)));
    }
    sums.totalSum = Whole<std::int64_t>(*totalSum, Quoted("total_sum"));
    sums.totalSquares = Whole<std::int64_t>(*totalSquares, Quoted("total_squares"));
    sums.totalMin = Whole<std::int64_t>(*totalMin, Quoted("total_min"));
    sums.totalMax = Whole<std::int64_t>(*totalMax, Quoted("total_max"));
    sums.hurtCount = Whole<std::int64_t>(*hurtCount, Quoted("hurt_count"));
    const std::vector<JsonValue>& counts = Items(*totalCounts, "total_counts");
    for (std::size_t k = 0; k < counts.size(); ++k) {
        const std::string name = ItemName("total_counts", k);
        // The kind and the size are settled here, so that items[0] and items[1] below exist.
        if (counts[k].kind != JsonValue::Kind::Array || counts[k].items.size() != 2) {
            Refuse(counts[k], name + " must be a pair [total, samples]");
        }
        sums.totalCounts.push_back(
            {Whole<std::int64_t>(counts[k].items[0], "the total of " + name),
             Whole<std::int64_t>(counts[k].items[1], "the samples of " + name)});
    }
    return sums;
}

// The version first: a part of another format may hold other keys.
void CheckPartVersion(const JsonValue& object) {
    // A missing version passes here and is refused afterwards by Members, which requires the key.
    // A version that is not a whole number is refused by Whole before the comparison.
    const auto version =
        std::find_if(object.members.begin(), object.members.end(),
                     [](const JsonMember& member) { return member.key == "version"; });
    if (version != object.members.end() &&
        Whole<std::int64_t>(version->value, Quoted("version")) != PartFormatVersion) {
        Refuse(version->value,
               "the part is of format " + version->value.text +
                   ", written by another version of concordix-run; this one reads format " +
                   std::to_string(PartFormatVersion));
    }
}

RobustnessPart ReadPart(const JsonValue& document) {
    // The order of the tests matters: front() may only be called once the size is known to be 1.
    if (document.kind != JsonValue::Kind::Object || document.members.size() != 1 ||
        document.members.front().key != PartKey) {
        Refuse(document, "this is not a robustness part, which is an object {" + Quoted(PartKey) +
                             ": {...}} as --sample-range writes it");
    }
    const JsonValue& object = document.members.front().value;
    CheckPartVersion(object);
    // versionKept is there only to fill its position; CheckPartVersion has already judged the
    // value.
    const auto [versionKept, seed, noise, fingerprint, range, sums] = Members<6>(
        object, PartKey, {"version", "seed", "noise", "data_fingerprint", "range", "sums"});
    RobustnessPart part;
    part.seed = Whole<std::uint64_t>(*seed, Quoted("seed"));
    part.noise = Whole<std::int64_t>(*noise, Quoted("noise"));
    part.fingerprint = Fingerprint(*fingerprint);
    const auto [first, count] = Members<2>(*range, "range", {"first", "count"});
    part.range = {Whole<std::int64_t>(*first, Quoted("first")),
                  Whole<std::int64_t>(*count, Quoted("count"))};
    part.sums = ReadSums(*sums);
    return part;
}

std::vector<std::int64_t> WholeNumbers(const JsonValue& value, std::string_view name) {
    const std::vector<JsonValue>& items = Items(value, name);
    // The length is checked before any item is converted, so an overlong list costs no further
    // memory here. The same limit holds for the weights and for the three lists of swings.
    if (items.size() > static_cast<std::size_t>(MaxCouncilMembers)) {
        Refuse(value, Quoted(name) + " lists " + std::to_string(items.size()) +
                          " members, more than " + std::to_string(MaxCouncilMembers));
    }
    std::vector<std::int64_t> numbers;
    for (std::size_t k = 0; k < items.size(); ++k) {
        numbers.push_back(Whole<std::int64_t>(items[k], ItemName(name, k)));
    }
    return numbers;
}

// Takes for granted that document is an object with exactly one member, whose key is PowerPartKey.
// ParseAnyPart tests this before the call; ReadPart, in contrast, tests its own document.
PowerPart ReadPowerPart(const JsonValue& document) {
    const JsonValue& object = document.members.front().value;
    CheckPartVersion(object);
    const auto [versionKept, seed, decision, weights, range, sums] = Members<6>(
        object, PowerPartKey, {"version", "seed", "decision", "weights", "range", "sums"});
    PowerPart part;
    part.seed = Whole<std::uint64_t>(*seed, Quoted("seed"));
    // Must come before ParseDecisionRule, because text is also filled for numbers and would
    // otherwise be read as a rule.
    if (decision->kind != JsonValue::Kind::String) {
        Refuse(*decision, Quoted("decision") + " must be a string, not " +
                              std::string(DescribeKind(decision->kind)));
    }
    // Reads what WritePowerPartJson made with DecisionRuleText, so the two functions have to agree
    // on the form of the text. The problem it reports is passed on, placed at the value of
    // "decision".
    std::variant<DecisionRule, std::string> rule = ParseDecisionRule(decision->text);
    if (const auto* problem = std::get_if<std::string>(&rule)) {
        Refuse(*decision, Quoted("decision") + ": " + *problem);
    }
    part.rule = std::get<DecisionRule>(rule);
    part.weights = WholeNumbers(*weights, "weights");
    const auto [first, count] = Members<2>(*range, "range", {"first", "count"});
    part.range = {Whole<std::int64_t>(*first, Quoted("first")),
                  Whole<std::int64_t>(*count, Quoted("count"))};
    const auto [samples, banzhaf, timesSwingers, swingers, squared, shapley] =
        Members<6>(*sums, "sums",
                   {"samples", "banzhaf_swings", "swings_times_swingers", "swingers",
                    "swingers_squared", "shapley_shubik_swings"});
    part.sums.samples = Whole<std::int64_t>(*samples, Quoted("samples"));
    part.sums.banzhafSwings = WholeNumbers(*banzhaf, "banzhaf_swings");
    part.sums.swingsTimesSwingers = WholeNumbers(*timesSwingers, "swings_times_swingers");
    part.sums.swingers = Whole<std::int64_t>(*swingers, Quoted("swingers"));
    part.sums.swingersSquared = Whole<std::int64_t>(*squared, Quoted("swingers_squared"));
    part.sums.shapleyShubikSwings = WholeNumbers(*shapley, "shapley_shubik_swings");
    return part;
}

std::string At(JsonPosition position) {
    return "line " + std::to_string(position.line) + ", column " + std::to_string(position.column);
}

} // namespace

void WritePartJson(std::ostream& out, const RobustnessPart& part) {
    const RobustnessSums& sums = part.sums;
    // Made an array from the start, so that a part without totals still gets a list here, as Items
    // demands when the part is read.
    JsonDocument totalCounts = JsonDocument::array();
    for (const TotalCount& entry : sums.totalCounts) {
        totalCounts.push_back(JsonDocument::array({entry.total, entry.samples}));
    }
    const JsonDocument written = {
        {PartKey,
         {{"version", PartFormatVersion},
          {"seed", part.seed},
          {"noise", part.noise},
          {"data_fingerprint", FingerprintText(part.fingerprint)},
          {"range", {{"first", part.range.first}, {"count", part.range.count}}},
          {"sums",
           {{"samples", sums.samples},
            {"accept_counts", sums.acceptCounts},
            {"total_sum", sums.totalSum},
            {"total_squares", sums.totalSquares},
            {"total_min", sums.totalMin},
            {"total_max", sums.totalMax},
            {"hurt_count", sums.hurtCount},
            {"total_counts", std::move(totalCounts)}}}}}};
    WriteJsonValue(out, written);
    out << '\n';
}

void WritePowerPartJson(std::ostream& out, const PowerPart& part) {
    const PowerSampleSums& sums = part.sums;
    const JsonDocument written = {
        {PowerPartKey,
         {{"version", PartFormatVersion},
          {"seed", part.seed},
          {"decision", DecisionRuleText(part.rule)},
          {"weights", part.weights},
          {"range", {{"first", part.range.first}, {"count", part.range.count}}},
          {"sums",
           {{"samples", sums.samples},
            {"banzhaf_swings", sums.banzhafSwings},
            {"swings_times_swingers", sums.swingsTimesSwingers},
            {"swingers", sums.swingers},
            {"swingers_squared", sums.swingersSquared},
            {"shapley_shubik_swings", sums.shapleyShubikSwings}}}}}};
    WriteJsonValue(out, written);
    out << '\n';
}

// Looks at the top-level key to choose the reader. Only a document whose single key is
// PowerPartKey goes to ReadPowerPart; everything else that parses is left to ParsePart, so an
// unrelated JSON file gets its message about not being a robustness part.
std::variant<RobustnessPart, PowerPart, std::string> ParseAnyPart(std::string_view text) {
    std::variant<JsonValue, JsonError> parsed = ParseJson(text, MaxPartValues);
    if (const auto* error = std::get_if<JsonError>(&parsed)) {
        return At(error->position) + ": " + error->message;
    }
    const JsonValue& document = std::get<JsonValue>(parsed);
    if (document.kind == JsonValue::Kind::Object && document.members.size() == 1 &&
        document.members.front().key == PowerPartKey) {
        try {
            return ReadPowerPart(document);
        } catch (const Refusal& refusal) {
            return At(refusal.at) + ": " + refusal.problem;
        }
    }
    // Starts again from the text, so a robustness part is parsed twice on this path.
    std::variant<RobustnessPart, std::string> robustness = ParsePart(text);
    // The move is written out because *part names an object inside the local variant, which a
    // plain return would copy, along with its whole distribution.
    if (auto* part = std::get_if<RobustnessPart>(&robustness)) return std::move(*part);
    return std::get<std::string>(std::move(robustness));
}

std::variant<RobustnessPart, std::string> ParsePart(std::string_view text) {
    std::variant<JsonValue, JsonError> parsed = ParseJson(text, MaxPartValues);
    if (const auto* error = std::get_if<JsonError>(&parsed)) {
        return At(error->position) + ": " + error->message;
    }
    // Covers the whole walk through the tree: the first wrong value ends it, and the half-filled
    // part is dropped, so a caller gets either a complete part or one sentence.
    try {
        return ReadPart(std::get<JsonValue>(parsed));
    } catch (const Refusal& refusal) {
        return At(refusal.at) + ": " + refusal.problem;
    }
}

} // namespace concordix
