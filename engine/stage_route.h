#pragma once

// Where each stage takes its items from and puts them, and the texts a
// worker writes into the labels of each buffer and into the thread labels.

#include <optional>
#include <string>
#include <string_view>

#include "pipeline_state.h"

namespace varnel {

struct StageRoute {
  StageId stage;
  const char* routine;
  std::optional<BufferId> source;       // none for Put: it makes the item
  std::optional<BufferId> destination;  // none for Get: the item is discarded
};

const StageRoute& RouteOf(StageId stage);
const char* StageName(StageId stage);
const char* BufferName(BufferId buffer);

// Label texts of a buffer; each holds one "%d".
struct BufferTexts {
  const char* count;  // "Buffer1数据个数：%d"
  const char* free;   // "Buffer1空闲个数：%d"
  const char* put;  // "已放入的数据个数：%d" or "已放入的数据:%d"
};
const BufferTexts& TextsOf(BufferId buffer);

// Thread labels as the workers write them (ASCII colons).
inline constexpr const char* kWorkerRunningText = "运行线程数:%d";
inline constexpr const char* kWorkerWaitingText = "等待/阻塞线程数:%d";

// `pattern` with its "%d" replaced by `value` in signed decimal.
std::string FormatInt(std::string_view pattern, long long value);

}  // namespace varnel
