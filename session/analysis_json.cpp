/*
 * Builds the JSON documents for a run's analysis, for power indices on their own and for warnings.
 * AnalysisJson puts the parts together from one function per section, and WriteAnalysisJson sends
 * that same document to a stream. Both forms of power indices pass through one PowerJson, so exact
 * and sampled results share their common keys. The functions only read their arguments and keep no
 * state between calls.
 */
#include "session/analysis_json.h"

#include "session/rules_json.h"

namespace concordix {

namespace {

JsonDocument WelfareJson(const WelfareAnalysis& welfare) {
    return {
        {"before", welfare.before},
        {"after", welfare.after},
        {"total_before", welfare.totalBefore},
        {"total_after", welfare.totalAfter},
        {"worse_off", welfare.worseOff},
        {"efficient", {{"accepted", welfare.efficientAccepted}, {"total", welfare.efficientTotal}}},
        {"per_exchange", welfare.perExchange}};
}

// The nearest key is there even without a value, as null, so each entry has the same shape.
JsonDocument InputSensitivityJson(const InputSensitivity& input) {
    return {{"flips", input.flips}, {"nearest", ValueOrNull(input.nearest)}};
}

JsonDocument SensitivityJson(const SensitivityMap& map) {
    JsonDocument opinions = JsonDocument::array();
    for (const std::vector<InputSensitivity>& row : map.opinions) {
        // The reference is to the row just added and is filled before the next one is added, as
        // growing the array may move its rows.
        JsonDocument& inputs = opinions.emplace_back(JsonDocument::array());
        for (const InputSensitivity& input : row) inputs.push_back(InputSensitivityJson(input));
    }
    JsonDocument weights = JsonDocument::array();
    for (const InputSensitivity& input : map.weights)
        weights.push_back(InputSensitivityJson(input));
    return {{"opinions", std::move(opinions)}, {"weights", std::move(weights)}};
}

} // namespace

JsonDocument PowerJson(const CouncilPower& power) {
    JsonDocument swings = JsonDocument::array();
    for (const WholeNumber& count : power.banzhafSwings) swings.push_back(WholeNumberJson(count));
    const auto intervals = [](const std::vector<Interval>& all) {
        JsonDocument list = JsonDocument::array();
        for (const Interval& interval : all) list.push_back({interval.low, interval.high});
        return list;
    };
    JsonDocument json = {{"weight_share", ValueOrNull(power.weightShare)},
                         {"banzhaf_swings", std::move(swings)},
                         {"banzhaf", power.banzhaf}};
    // The method is tested twice so that each interval list is added right after the index it
    // belongs to.
    if (power.method == PowerMethod::Sampled)
        json["banzhaf_interval"] = intervals(power.banzhafInterval);
    json["shapley_shubik"] = power.shapleyShubik;
    // A sampled result ends here: it carries its samples and seed, but no exact fractions.
    if (power.method == PowerMethod::Sampled) {
        json["shapley_shubik_interval"] = intervals(power.shapleyShubikInterval);
        json["method"] = "sampled";
        json["samples"] = power.samples;
        json["seed"] = power.seed;
        return json;
    }
    JsonDocument fractions = JsonDocument::array();
    // Written as text, since a JSON number read as a double would round most fractions.
    for (const Fraction& fraction : power.shapleyShubikExact) fractions.push_back(fraction.text());
    json["shapley_shubik_exact"] = std::move(fractions);
    json["method"] = "exact";
    return json;
}

// Converts to the council's form first, which selects the overload above.
JsonDocument PowerJson(const PowerIndices& indices) { return PowerJson(CouncilPowerOf(indices)); }

JsonDocument RobustnessJson(const RobustnessSummary& summary) {
    return {{"samples", summary.samples},
            {"noise", summary.noise},
            {"seed", summary.seed},
            {"accepted_share", summary.acceptedShare},
            {"total",
             {{"mean", summary.total.mean},
              {"sd", summary.total.sd},
              {"min", summary.total.min},
              {"max", summary.total.max}}},
            {"trading_hurt_share", summary.tradingHurtShare}};
}

JsonDocument AnalysisJson(const RunAnalysis& analysis) {
    const std::optional<PowerIndices>& indices = analysis.power.indices;
    // Without indices the power key stays, as null; rules, below, is left out altogether when
    // absent.
    JsonDocument document = {{"power", indices ? PowerJson(*indices) : JsonDocument(nullptr)},
                             {"welfare", WelfareJson(analysis.welfare)},
                             {"sensitivity", SensitivityJson(analysis.sensitivity)},
                             {"robustness", RobustnessJson(analysis.robustness)}};
    if (analysis.rules) document["rules"] = RulesJson(*analysis.rules);
    return document;
}

void WriteAnalysisJson(std::ostream& out, const RunAnalysis& analysis) {
    WriteJsonValue(out, AnalysisJson(analysis));
}

JsonDocument WarningJson(const Warning& warning) {
    // A proposal of 0 marks a narrowed weight and becomes null.
    if (const auto* narrowed = std::get_if<NarrowedValue>(&warning)) {
        return {{"lobby", narrowed->lobby},
                {"proposal",
                 narrowed->proposal > 0 ? JsonDocument(narrowed->proposal) : JsonDocument(nullptr)},
                {"value", narrowed->value},
                {"counts_as", narrowed->countsAs}};
    }
    // Whatever is not a NarrowedValue is taken as a text; another alternative added to Warning
    // would throw here.
    return {{"message", std::get<std::string>(warning)}};
}

} // namespace concordix
