#pragma once

// The language the program's texts are shown in. Chinese is the language
// the texts are written in; English is a translation the user may choose.
// The engine words its own texts (the inspector's rows, stall explanations,
// event descriptions) in either; the run report is Chinese in both.

namespace varnel {

enum class Language { kChinese, kEnglish };

// The text of the two that is in `language`.
inline const char* Say(Language language, const char* chinese,
                       const char* english) {
  return language == Language::kEnglish ? english : chinese;
}

}  // namespace varnel
