/*
 * Writes a council result as one line of JSON, building the whole document in memory, names and
 * warnings first, before anything goes to the stream.
 */
#include "session/council_output.h"

#include "datafile/json_writing.h"
#include "session/analysis_json.h"
#include "session/rules_json.h"

namespace concordix {

void WriteCouncilJson(std::ostream& out, const CouncilResult& result) {
    const Council& council = result.council;
    // Made as an array from the start, so that a council without members gives [] and not null.
    JsonDocument memberNames = JsonDocument::array();
    for (int m = 0; m < council.memberCount(); ++m) memberNames.push_back(council.memberName(m));
    JsonDocument proposalNames = JsonDocument::array();
    for (int p = 0; p < council.proposalCount(); ++p)
        proposalNames.push_back(council.proposalName(p));
    JsonDocument warnings = JsonDocument::array();
    for (const Warning& warning : result.warnings) warnings.push_back(WarningJson(warning));
    JsonDocument document = {{"members", council.memberCount()},
                             {"proposals", council.proposalCount()},
                             {"member_names", std::move(memberNames)},
                             {"proposal_names", std::move(proposalNames)},
                             {"weights", council.weights},
                             {"warnings", std::move(warnings)},
                             {"decision", DecisionJson(result.decision)}};
    // A missing key says that the power was not asked for, null that it was asked for but has no
    // numbers; the rules below follow the same scheme.
    if (result.powerAsked) {
        document["power"] = result.power ? PowerJson(*result.power) : JsonDocument(nullptr);
    }
    if (result.rulesAsked) {
        document["rules"] = result.rules ? RulesJson(*result.rules) : JsonDocument(nullptr);
    }
    WriteJsonValue(out, document);
    out << '\n';
}

} // namespace concordix
