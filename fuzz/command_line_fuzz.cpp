// Feeds arbitrary command lines to concordix-run's reading of its arguments,
// and to the program's: the input's bytes, split at NUL bytes, are the words.
// Besides the sanitizers' checks, each must keep the properties below, or the
// run aborts with the property named.
#include "cli/options.h"
#include "windows/program_command_line.h"

#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

using namespace concordix;

void Require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

bool HasControlByte(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return true;
    }
    return false;
}

// The words before "--": where options are.
bool AmongOptions(const std::vector<std::string>& words, std::string_view word) {
    for (const std::string& given : words) {
        if (given == "--") return false;
        if (given == word) return true;
    }
    return false;
}

void CheckRunner(const std::vector<std::string>& words) {
    const std::vector<std::string_view> args(words.begin(), words.end());
    const ParsedArguments parsed = ParseArguments(args);
    if (const auto* problem = std::get_if<std::string>(&parsed)) {
        // Every value is quoted at most 60 characters long, invisible ones escaped.
        Require(!problem->empty() && problem->size() < 400, "a refusal is short");
        Require(!HasControlByte(*problem), "a refusal holds no control byte");
        return;
    }
    const Options& options = std::get<Options>(parsed);
    if (options.help) {
        Require(AmongOptions(words, "--help"), "the help is printed only for --help as given");
        return;
    }
    if (options.merge) {
        Require(!options.parts.empty(), "a merge has parts");
        return;
    }
    Require(!options.file.empty(), "a run has its FILE");
    Require(!options.csvFolder || !options.csvFolder->empty(), "a CSV folder has a name");
    for (const auto& count : {options.lobbies, options.proposals})
        Require(!count || *count >= 0, "a count taken is not negative");
}

void CheckProgram(const std::vector<std::string>& words) {
    QStringList arguments{QStringLiteral("concordix")};
    for (const std::string& word : words) arguments << QString::fromUtf8(word);
    const ProgramCommandLine read(arguments);
    if (!read.problem().isEmpty()) return;
    const QString file = read.file();
    Require(file.isEmpty() || arguments.contains(file), "the file opened is one given");
    const QString note = read.onlyOneFileNote();
    Require(note.isEmpty() || note.contains(file), "the note names the file opened");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> words;
    for (std::size_t start = 0; start <= bytes.size() && words.size() < 40;) {
        const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
        words.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    CheckRunner(words);
    CheckProgram(words);
    return 0;
}
