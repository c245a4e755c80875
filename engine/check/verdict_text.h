#pragma once

// The checker's verdict in words, Chinese or English: one line saying what
// was searched and what was found, and for a problem who waits for what.

#include <string>

#include "check/verdict.h"
#include "text_language.h"

namespace varnel::check {

// "Put #1", "Move1 #2".
std::string WorkerText(const WorkerRef& w);
// "Buffer1 的空位", "Buffer4 的数据", "Buffer2 的锁" (English: "free places
// of Buffer1", "items of Buffer4", "lock of Buffer2").
std::string ObjectText(const ObjectRef& o, Language language);

// "已检查全部 1,234,567 个状态：不会死锁，没有竞争，没有被拒绝的释放。",
// "找到死锁（第 6 步）：…", or for a search that could not finish, what it
// tried and why nothing it found proves anything.
std::string VerdictText(const Verdict& v, const Protocol& protocol,
                        Language language);

// The problem state: who holds what and waits for what, one clause per
// worker that waits ("Put #1 持有 Buffer1 的锁，等待 Buffer1 的空位；Move1 #1
// 等待 Buffer1 的锁"), or for a race or a refusal what the workers did.
std::string ProblemDescription(const Verdict& v, const Protocol& protocol,
                        Language language);

// 1234567 as "1,234,567".
std::string GroupedNumber(std::uint64_t n);

}  // namespace varnel::check
