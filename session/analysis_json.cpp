#include "analysis_json.h"

#include "json_writing.h"
#include "rules_json.h"

namespace concordix {

namespace {

void WritePower(std::ostream& out, const PowerAnalysis& power) {
    if (power.indices) {
        WritePowerJson(out, *power.indices);
    } else {
        out << "null";
    }
}

void WriteWelfare(std::ostream& out, const WelfareAnalysis& welfare) {
    out << "{\"before\": ";
    WriteJsonWholes(out, welfare.before);
    out << ", \"after\": ";
    WriteJsonWholes(out, welfare.after);
    out << ", \"total_before\": " << welfare.totalBefore
        << ", \"total_after\": " << welfare.totalAfter << ", \"worse_off\": ";
    WriteJsonWholes(out, welfare.worseOff);
    out << ", \"efficient\": {\"accepted\": ";
    WriteJsonBooleans(out, welfare.efficientAccepted);
    out << ", \"total\": " << welfare.efficientTotal << "}, \"per_exchange\": ";
    WriteJsonWholes(out, welfare.perExchange);
    out << '}';
}

void WriteInputSensitivity(std::ostream& out, const InputSensitivity& input) {
    out << "{\"flips\": " << input.flips << ", \"nearest\": ";
    WriteNumberOrNull(out, input.nearest);
    out << '}';
}

void WriteSensitivity(std::ostream& out, const SensitivityMap& map) {
    out << "{\"opinions\": ";
    WriteJsonArray(out, map.opinions, [&](const std::vector<InputSensitivity>& row) {
        WriteJsonArray(out, row,
                       [&](const InputSensitivity& input) { WriteInputSensitivity(out, input); });
    });
    out << ", \"weights\": ";
    WriteJsonArray(out, map.weights,
                   [&](const InputSensitivity& input) { WriteInputSensitivity(out, input); });
    out << '}';
}

} // namespace

void WritePowerJson(std::ostream& out, const PowerIndices& indices) {
    out << "{\"weight_share\": ";
    if (indices.weightShare) {
        WriteJsonDoubles(out, *indices.weightShare);
    } else {
        out << "null";
    }
    out << ", \"banzhaf_swings\": ";
    WriteJsonWholes(out, indices.banzhafSwings);
    out << ", \"banzhaf\": ";
    WriteJsonDoubles(out, indices.banzhaf);
    out << ", \"shapley_shubik\": ";
    WriteJsonDoubles(out, indices.shapleyShubik);
    out << '}';
}

void WriteRobustnessJson(std::ostream& out, const RobustnessSummary& summary) {
    out << "{\"samples\": " << summary.samples << ", \"noise\": " << summary.noise
        << ", \"seed\": " << summary.seed << ", \"accepted_share\": ";
    WriteJsonDoubles(out, summary.acceptedShare);
    out << ", \"total\": {\"mean\": ";
    WriteJsonDouble(out, summary.total.mean);
    out << ", \"sd\": ";
    WriteJsonDouble(out, summary.total.sd);
    out << ", \"min\": " << summary.total.min << ", \"max\": " << summary.total.max
        << "}, \"trading_hurt_share\": ";
    WriteJsonDouble(out, summary.tradingHurtShare);
    out << '}';
}

void WriteAnalysisJson(std::ostream& out, const RunAnalysis& analysis) {
    out << "{\"power\": ";
    WritePower(out, analysis.power);
    out << ", \"welfare\": ";
    WriteWelfare(out, analysis.welfare);
    out << ", \"sensitivity\": ";
    WriteSensitivity(out, analysis.sensitivity);
    out << ", \"robustness\": ";
    WriteRobustnessJson(out, analysis.robustness);
    if (analysis.rules) {
        out << ", \"rules\": ";
        WriteRulesJson(out, *analysis.rules);
    }
    out << '}';
}

} // namespace concordix
