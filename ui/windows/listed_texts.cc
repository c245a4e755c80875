// Texts the front end shows that are written where they cannot be marked
// for translation: the engine's label texts, a number after them
// ("总线程个数：12"), and the system menu's texts (both free of Qt). They are
// listed here for the English catalog; the window translates a label's
// words and keeps its number (builder/source_text.h).

#include <QtGlobal>

namespace varnel::ui {

[[maybe_unused]] constexpr const char* kEngineLabelWords[] = {
    QT_TRANSLATE_NOOP("Varnel", "Buffer1数据个数："),
    QT_TRANSLATE_NOOP("Varnel", "Buffer2数据个数："),
    QT_TRANSLATE_NOOP("Varnel", "Buffer3数据个数："),
    QT_TRANSLATE_NOOP("Varnel", "Buffer4数据个数："),
    QT_TRANSLATE_NOOP("Varnel", "Buffer1空闲个数："),
    QT_TRANSLATE_NOOP("Varnel", "Buffer2空闲个数："),
    QT_TRANSLATE_NOOP("Varnel", "Buffer3空闲个数："),
    QT_TRANSLATE_NOOP("Varnel", "Buffer4空闲个数："),
    QT_TRANSLATE_NOOP("Varnel", "已放入的数据个数："),
    QT_TRANSLATE_NOOP("Varnel", "已放入的数据:"),
    QT_TRANSLATE_NOOP("Varnel", "总线程个数："),
    QT_TRANSLATE_NOOP("Varnel", "等待/阻塞线程数："),
    QT_TRANSLATE_NOOP("Varnel", "等待/阻塞线程数:"),
    QT_TRANSLATE_NOOP("Varnel", "运行线程数："),
    QT_TRANSLATE_NOOP("Varnel", "运行线程数:"),
};

// resources/strings.h and the display-scale submenu.
[[maybe_unused]] constexpr const char* kMenuTexts[] = {
    QT_TRANSLATE_NOOP("Varnel", "关于 Varnel(&A)..."),
    QT_TRANSLATE_NOOP("Varnel", "线程观察(&I)..."),
    QT_TRANSLATE_NOOP("Varnel", "显示比例"),
};

}  // namespace varnel::ui
