#pragma once

// A run on the simulated clock as a small JSON file, so a teacher can hand
// the same run to every student:
//
//   {"format": "varnel-run", "version": 2,
//    "config": {"threads": [6 ints], "pausesMs": [6 ints],
//               "capacities": [4 ints], "input": "random" | "file",
//               "inputBytes": "<base64>", "inputStart": int},
//    "protocol": {"Put": ["P(Buffer1.emptySlots)", "lock(Buffer1)",
//                         "transfer", ...], "Move1": [...], ...},
//    "initial": {"Buffer1.fullSlots": 3, ...},
//    "commands": [{"step": int, "ms": int, "command": "pause"}, ...],
//    "schedule": ["Put #1", "Put #1", "Move1 #2", ...]}
//
// "schedule", when present, is the order the workers move in (a schedule
// the checker found: each entry lets that worker go on to its next wait
// for a semaphore or a lock or to the end of its transfer); the run holds
// every other worker meanwhile. "protocol" and "initial" may leave out what keeps its standard order or
// default value; version-1 files, which have neither, run the standard
// protocol. Reading checks everything and refuses a bad or foreign file
// with the reason, in words for the "提示" message.

#include <QByteArray>
#include <QString>
#include <optional>
#include <variant>

#include "replay/run_script.h"

namespace varnel::ui {

inline constexpr int kRunFileVersion = 2;
// Larger files are refused before they are read: a run file holds a few
// commands and at most a small input file.
inline constexpr qint64 kMaxRunFileBytes = 4 << 20;

QByteArray RunFileBytes(const replay::RunScript& script);
// The script, or the reason the bytes are not a run file this program reads.
std::variant<replay::RunScript, QString> ParseRunFile(const QByteArray& bytes);

// Writes atomically; the "提示" text on failure.
std::optional<QString> SaveRunFile(const replay::RunScript& script,
                                   const QString& path);
// The script, or the "提示" text naming the file and the reason.
std::variant<replay::RunScript, QString> LoadRunFile(const QString& path);

}  // namespace varnel::ui
