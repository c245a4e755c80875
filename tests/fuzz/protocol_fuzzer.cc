// Any text as a protocol a student typed: one operation a line, the stages
// Put..Get apart by empty lines, the first four bytes the capacities. Each
// operation the reader accepts is written back exactly as it was typed,
// each one it refuses has a problem of its own, and every problem of the
// whole protocol is worded in both languages.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "protocol.h"

namespace {

using varnel::Language;
using varnel::ProtocolProblem;

[[noreturn]] void Fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "protocol: %s: \"%.*s\"\n", what,
               static_cast<int>(text.size()), text.data());
  std::abort();
}

void CheckWorded(const ProtocolProblem& problem, std::string_view text) {
  if (varnel::ProblemText(problem, Language::kChinese).empty() ||
      varnel::ProblemText(problem, Language::kEnglish).empty())
    Fail("a problem without words", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size < varnel::kBufferCount) return 0;
  varnel::BufferCapacities capacities{};
  for (int b = 0; b < varnel::kBufferCount; ++b) capacities[b] = data[b] % 21;
  const std::string_view text(reinterpret_cast<const char*>(data) + 4,
                              size - 4);

  varnel::Protocol protocol;
  int stage = 0;
  std::size_t at = 0;
  while (at <= text.size() && stage < varnel::kStageCount) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (line.empty()) {
      ++stage;
      continue;
    }
    const auto id = static_cast<varnel::StageId>(stage);
    auto& ops = protocol.stage(id).operations;
    if (const auto op = varnel::ParseOperation(line)) {
      if (varnel::OperationText(*op) != line)
        Fail("an operation read back as another text", line);
      ops.push_back(*op);
    } else {
      const ProtocolProblem p = varnel::UnreadableOperation(
          id, static_cast<int>(ops.size()), line);
      if (p.kind != ProtocolProblem::Kind::kUnknownOperation &&
          p.kind != ProtocolProblem::Kind::kUnknownBuffer)
        Fail("an unreadable operation with another kind of problem", line);
      CheckWorded(p, line);
    }
    if (const auto s = varnel::ParseSemaphoreName(line)) {
      if (varnel::SemaphoreName(s->buffer, s->slotKind) != line)
        Fail("a semaphore name read back as another text", line);
    }
  }
  if (const auto problem = varnel::Validate(protocol, capacities))
    CheckWorded(*problem, text);
  return 0;
}
