// The fuzz drivers read run files without the front end's translations:
// every reason is worded in Chinese, the language the texts are written in.

#include "settings/app_language.h"

namespace varnel::ui {

Language CurrentLanguage() { return Language::kChinese; }

}  // namespace varnel::ui
