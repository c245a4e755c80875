#pragma once

// The thirteen value fields of the results dialog. Like the platform's
// static-text wrappers they are process-wide objects, not members of the
// dialog: each showing of the dialog binds them to its controls, and they
// come loose when its window is destroyed.

#include <QLabel>
#include <QPointer>
#include <array>
#include <string>

#include "report/run_figures.h"

namespace varnel::ui {

class ControlMap;

class ResultFields {
 public:
  static constexpr std::size_t kFieldCount = 13;
  // Binding order, which is also the order the texts are set in: run time,
  // produced, consumed, Buffer1..Buffer4, Put..Get.
  static constexpr std::array<int, kFieldCount> kIds = {
      1028, 1029, 1030, 1034, 1035, 1036, 1037,
      1038, 1039, 1040, 1041, 1042, 1043};

  // The texts of the fields, in binding order: "%d  ms" (two blanks) for
  // the run time, "%d" for the totals, "%d/%d" for capacity/remaining and
  // for thread count/speed.
  static std::array<std::string, kFieldCount> Texts(const RunFigures& f);

  // Binds every field to the control of its ID.
  void Bind(const ControlMap& controls);
  // Sets the texts in binding order; a loose field is passed over.
  void Show(const RunFigures& f);
  // The label a field is bound to; nullptr while loose.
  QLabel* field(std::size_t i) const { return fields_[i]; }

 private:
  std::array<QPointer<QLabel>, kFieldCount> fields_;
};

// The process-wide instance the results dialog binds.
ResultFields& ProcessResultFields();

}  // namespace varnel::ui
