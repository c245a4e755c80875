// Any bytes given to the run-file reader: a file it accepts reads back as
// the same run after it is written out again, and written out again gives
// the same bytes; a file it refuses is refused with a reason.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <variant>

#include "simulation/run_file.h"

using varnel::replay::RunScript;
using varnel::ui::ParseRunFile;
using varnel::ui::RunFileBytes;

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "run file: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size > static_cast<std::size_t>(varnel::ui::kMaxRunFileBytes)) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data),
                         static_cast<qsizetype>(size));
  const auto parsed = ParseRunFile(bytes);
  if (const QString* reason = std::get_if<QString>(&parsed)) {
    if (reason->trimmed().isEmpty()) Fail("refused without a reason");
    return 0;
  }
  const RunScript& script = std::get<RunScript>(parsed);
  const QByteArray written = RunFileBytes(script);
  const auto again = ParseRunFile(written);
  const RunScript* back = std::get_if<RunScript>(&again);
  if (back == nullptr) Fail("an accepted run, written out, is refused");
  if (!(*back == script)) Fail("an accepted run reads back as another run");
  if (RunFileBytes(*back) != written)
    Fail("an accepted run is written out in two ways");
  return 0;
}
