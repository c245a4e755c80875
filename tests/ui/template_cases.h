#pragma once

// Every dialog template of the program, named for test names.

#include "dialog_template.h"
#include "main_templates.h"
#include "run_dialog_templates.h"

namespace varnel::testing {

struct TemplateCase {
  const char* name;
  const res::DialogTemplate* t;
};

inline const TemplateCase kAllTemplates[] = {
    {"Main102", &res::kMainDialogTemplate},
    {"About100", &res::kAboutDialogTemplate},
    {"Choose131", &res::kChooseTemplate},
    {"Setting129", &res::kSettingTemplate},
    {"Data130", &res::kDataTemplate},
};

}  // namespace varnel::testing
