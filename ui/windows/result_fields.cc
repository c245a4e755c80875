/*
 * Formats a run's figures as strings and writes them to labels looked up by control ID; Bind picks
 * the labels that a later Show fills.
 */
#include "windows/result_fields.h"

#include "builder/dialog_builder.h"

namespace varnel::ui {

std::array<std::string, ResultFields::kFieldCount> ResultFields::Texts(
    const RunFigures& f) {
  std::array<std::string, kFieldCount> t;
  // The filling order must match kIds, since Show pairs text and label by index.
  std::size_t i = 0;
  t[i++] = FormatInts("%d  ms", {f.runTimeMs});
  t[i++] = FormatInts("%d", {f.produced});
  t[i++] = FormatInts("%d", {f.consumed});
  // Capacity comes first: capacity 10 holding 3 gives "10/3".
  for (int b = 0; b < kBufferCount; ++b)
    t[i++] = FormatInts("%d/%d", {f.capacity[b], f.count[b]});
  for (int s = 0; s < kStageCount; ++s)
    t[i++] = FormatInts("%d/%d", {f.threadCount[s], f.speedMs[s]});
  return t;
}

void ResultFields::Bind(const ControlMap& controls) {
  for (std::size_t i = 0; i < kFieldCount; ++i)
    fields_[i] = controls.Get<QLabel>(kIds[i]);
}

void ResultFields::Show(const RunFigures& f) {
  const auto texts = Texts(f);
  for (std::size_t i = 0; i < kFieldCount; ++i)
    if (fields_[i]) fields_[i]->setText(QString::fromStdString(texts[i]));
}

ResultFields& ProcessResultFields() {
  static ResultFields fields;
  return fields;
}

}  // namespace varnel::ui
