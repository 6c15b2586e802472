// Feeds arbitrary bytes to the data file parser. The first byte chooses the
// counts; the rest is the file. Besides the sanitizers' checks, each input
// must keep the properties below, or the run aborts with the property named.
#include "data_file.h"
#include "fixed_width.h"
#include "integer_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace concordix;

void Require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

void CheckBadToken(std::string_view bytes, const ReadOutcome& outcome) {
    const BadToken& bad = std::get<BadToken>(outcome);
    Require(!bad.token.empty() && bad.token.size() <= 32, "a bad token has 1 to 32 characters");
    Require(std::none_of(bad.token.begin(), bad.token.end(),
                         [](char c) { return static_cast<unsigned char>(c) <= 32; }),
            "a bad token holds no blank");
    Require(bad.token.find('\x1a') == std::string::npos, "a bad token lies before any Ctrl-Z");
    Require(!ParseInteger(bad.token), "a bad token is not an integer");
    Require(bytes.find(bad.token) != std::string_view::npos, "a bad token comes from the file");
    const auto lines = 1 + std::count(bytes.begin(), bytes.end(), '\n');
    Require(bad.line >= 1 && bad.line <= lines, "a bad token's line lies within the file");
    Require(!DescribeReadFailure("fuzz", outcome).empty(), "a failure is described");
}

// Reading for fewer lobbies reads the same first lobbies, or stops at the same token.
void CheckPrefix(const ReadOutcome& fewer, const ReadOutcome& more) {
    if (const auto* bad = std::get_if<BadToken>(&fewer)) {
        const auto* same = std::get_if<BadToken>(&more);
        Require(same != nullptr && same->line == bad->line && same->token == bad->token,
                "more lobbies fail at the same token");
        return;
    }
    const auto* longer = std::get_if<DataTable>(&more);
    if (longer == nullptr) return; // a later lobby may hold a bad token
    const DataTable& table = std::get<DataTable>(fewer);
    for (int i = 1; i <= table.lobbyCount; ++i) {
        Require(table.weight[i] == longer->weight[i], "more lobbies keep the first weights");
        for (int j = 1; j <= table.proposalCount; ++j) {
            Require(table.opinion[i][j] == longer->opinion[i][j],
                    "more lobbies keep the first opinions");
        }
    }
}

// What a save writes reads back as the values' low 8 bits, and writes the same again.
void CheckRoundTrip(const DataTable& table) {
    const std::string text = FormatDataFile(table);
    const ReadOutcome outcome = ParseDataFile(text, table.lobbyCount, table.proposalCount);
    const auto* back = std::get_if<DataTable>(&outcome);
    Require(back != nullptr, "a saved table reads back");
    for (int i = 1; i <= table.lobbyCount; ++i) {
        Require(back->weight[i] == Low8(table.weight[i]), "a weight reads back as its low 8 bits");
        for (int j = 1; j <= table.proposalCount; ++j) {
            Require(back->opinion[i][j] == Low8(table.opinion[i][j]),
                    "an opinion reads back as its low 8 bits");
        }
    }
    Require(FormatDataFile(*back) == text, "saving what was read writes the same bytes");
}

void Check(std::string_view bytes, int lobbies, int proposals) {
    const ReadOutcome outcome = ParseDataFile(bytes, lobbies, proposals);
    Require(!std::holds_alternative<FileNotOpened>(outcome), "parsing bytes opens no file");
    if (std::holds_alternative<BadToken>(outcome)) {
        CheckBadToken(bytes, outcome);
    } else {
        const DataTable& table = std::get<DataTable>(outcome);
        Require(table.lobbyCount == lobbies && table.proposalCount == proposals,
                "the table has the counts asked for");
        CheckRoundTrip(table);
    }
    CheckPrefix(outcome, ParseDataFile(bytes, MaxLobbies, proposals));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int selector = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    Check(bytes, selector % (MaxLobbies + 1), (selector / (MaxLobbies + 1)) % (MaxProposals + 1));
    Check(bytes, MaxLobbies, MaxProposals);
    Check(bytes, 1, selector % (MaxProposals + 1));
    return 0;
}
