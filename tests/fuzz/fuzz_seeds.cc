// Writes the fuzz drivers' first inputs, each made by the program's own
// writers: run files as a run is saved, protocols as the presets spell
// them, lines of text as the run report encodes them.
//
//   fuzz_seeds <dir>   (makes <dir>/run_file, <dir>/protocol, <dir>/lines)

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "protocol.h"
#include "simulation/run_file.h"
#include "text_decoding.h"

namespace {

namespace fs = std::filesystem;
using varnel::replay::Command;
using varnel::replay::RunScript;

void Write(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary);
  out << bytes;
}

std::vector<RunScript> Runs() {
  RunScript plain;
  plain.config.threads = {1, 1, 1, 1, 1, 1};
  plain.config.pausesMs = {2000, 3000, 4000, 4000, 4000, 4000};
  plain.config.capacities = {10, 10, 10, 10};
  RunScript commanded = plain;
  commanded.commands = {{120, 4000, Command::kPause},
                        {121, 4000, Command::kContinue},
                        {400, 9000, Command::kEnd}};
  RunScript fromFile = commanded;
  fromFile.config.threads = {2, 1, 1, 1, 1, 2};
  fromFile.config.pausesMs = {0, 0, 0, 0, 0, 0};
  fromFile.config.capacities = {1, 2, 3, 20};
  fromFile.config.input = varnel::InputMode::FromFile;
  fromFile.config.inputBytes = "one\r\ntwo\nthree\rstill three\n\xc4\xe3\xba\xc3\n";
  fromFile.config.inputStart = 5;
  return {plain, commanded, fromFile};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <dir>\n", argv[0]);
    return 2;
  }
  const fs::path root = argv[1];
  for (const char* d : {"run_file", "protocol", "lines"})
    fs::create_directories(root / d);

  int n = 0;
  for (const RunScript& run : Runs())
    Write(root / "run_file" / ("run-" + std::to_string(++n) + ".json"),
          varnel::ui::RunFileBytes(run).toStdString());

  n = 0;
  for (const varnel::ProtocolPreset& preset : varnel::ProtocolPresets()) {
    std::string text = "\x0a\x0a\x0a\x0a";  // capacities 10
    for (const varnel::StageProtocol& stage : preset.protocol.stages) {
      for (const varnel::Operation& op : stage.operations)
        text += varnel::OperationText(op) + "\n";
      text += "\n";
    }
    Write(root / "protocol" / ("preset-" + std::to_string(++n) + ".txt"), text);
  }

  // Lines as a user's input file may hold them: the program's texts in
  // UTF-8 and, as the run report writes them, in code page 936.
  const std::string texts = "Buffer1数据个数：3\n已放入的数据:7\r\n运行线程数:0";
  Write(root / "lines" / "utf8.txt", texts + "\n");
  Write(root / "lines" / "gbk.txt", varnel::EncodeGbk(texts) + "\r\n");
  Write(root / "lines" / "mixed.txt",
        "abc\r\r\n\n" + varnel::EncodeGbk("线程") + "\xff\xfe\rend");
  return 0;
}
