// Feeds arbitrary bytes to the part reader of --merge, as a part file would
// hold them. Besides the sanitizers' checks, each input must keep the
// properties below, or the run aborts with the property named.
#include "analysis/robustness.h"
#include "cli/part_file.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>

namespace {

using namespace concordix;

void Require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

// Lead bytes and continuation bytes in their places (overlong forms aside).
bool IsUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80    ? 1
                                   : lead >= 0xF8 ? 0
                                   : lead >= 0xF0 ? 4
                                   : lead >= 0xE0 ? 3
                                   : lead >= 0xC2 ? 2
                                                  : 0;
        if (length == 0 || text.size() - at < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[at + k]) & 0xC0U) != 0x80U) return false;
        }
        at += length;
    }
    return true;
}

// A refusal names where the text is wrong and shows what it quotes escaped
// and cut: no control byte, no malformed UTF-8, short whatever the input.
void CheckRefusal(const std::string& message) {
    Require(message.starts_with("line "), "a refusal names its line");
    Require(message.size() <= 2000, "a refusal is short");
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        Require(byte >= 32 && byte != 127, "a refusal holds no control byte");
    }
    Require(IsUtf8(message), "a refusal is UTF-8");
}

std::string Written(const RobustnessPart& part) {
    std::ostringstream out;
    WritePartJson(out, part);
    return out.str();
}

// A sound part writes as it reads, merges alone into itself, and sums up
// into shares and statistics that its samples can give.
void CheckSoundPart(const RobustnessPart& part) {
    const std::string text = Written(part);
    const auto again = ParsePart(text);
    Require(std::holds_alternative<RobustnessPart>(again), "a written part reads back");
    Require(std::get<RobustnessPart>(again) == part, "a part reads back as it was written");
    Require(Written(std::get<RobustnessPart>(again)) == text, "a part writes the same bytes again");

    const RobustnessPart alone[] = {part};
    const auto merged = MergeParts(alone);
    Require(std::holds_alternative<RobustnessPart>(merged), "a sound part merges alone");
    Require(std::get<RobustnessPart>(merged).sums == part.sums, "a part alone merges into itself");

    const std::optional<RobustnessSummary> summary = SummarizeRobustness(part);
    Require(summary.has_value() == (part.sums.samples > 0), "a part with samples sums up");
    if (!summary) return;
    for (const double share : summary->acceptedShare) {
        Require(share >= 0.0 && share <= 1.0, "a share lies in 0 to 1");
    }
    Require(summary->tradingHurtShare >= 0.0 && summary->tradingHurtShare <= 1.0,
            "the hurt share lies in 0 to 1");
    const TotalStatistics& total = summary->total;
    Require(std::isfinite(total.mean) && std::isfinite(total.sd) && total.sd >= 0.0,
            "the mean and deviation are finite");
    Require(total.mean >= static_cast<double>(total.min) - 1e-9 &&
                total.mean <= static_cast<double>(total.max) + 1e-9,
            "the mean lies between the minimum and the maximum");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::variant<RobustnessPart, std::string> parsed = ParsePart(text);
    if (const auto* refusal = std::get_if<std::string>(&parsed)) {
        CheckRefusal(*refusal);
        return 0;
    }
    const RobustnessPart& part = std::get<RobustnessPart>(parsed);
    const std::string problem = PartProblem(part);
    if (problem.empty()) {
        CheckSoundPart(part);
    } else {
        Require(problem.size() <= 2000, "a part's problem is short");
    }
    return 0;
}
