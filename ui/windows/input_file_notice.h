#pragma once

// What the input-source dialog says when the file the user chose cannot
// be the input: the file's name and the reason, in one "提示" box.

#include <QString>

#include "input_file_check.h"

namespace varnel::ui {

// Empty when the check found nothing wrong.
QString InputFileNoticeText(const QString& path, const InputFileCheck& check);

}  // namespace varnel::ui
