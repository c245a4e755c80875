/*
 * Lays out the main window and the About box as constant tables, each published through a
 * DialogTemplate whose span points at its table without copying it. A row gives kind, ID, text, x,
 * y, width and height; a style left out is kNone. Texts without QT_TRANSLATE_NOOP, such as
 * "Buffer1", are the same in both languages. The bar IDs do not run from left to right: 1007
 * stands at x 68 beside list 1000, then come 1005, 1006 and 1008, so a bar's ID cannot be worked
 * out from its buffer's number.
 */
#include "main_templates.h"

#include <QtGlobal>

namespace varnel::res {

namespace {

using K = ControlKind;

// The order of the rows is the z order; Tab goes through the controls in
// the order they are read on the screen.
// One row per control (clang-format would break the longer rows).
// clang-format off
constexpr ControlSpec kMainControls[] = {
    {K::kGroupBox, kNoId, QT_TRANSLATE_NOOP("Varnel", "数据显示"), 14, 16, 314, 181},
    {K::kStatic, kNoId, "Buffer1", 30, 35, 36, 9},
    {K::kStatic, kNoId, "Buffer2", 102, 36, 36, 9},
    {K::kStatic, kNoId, "Buffer3", 171, 36, 36, 9},
    {K::kStatic, kNoId, "Buffer4", 243, 35, 36, 9},
    {K::kStatic, 1029, QT_TRANSLATE_NOOP("Varnel", "Buffer1数据个数："), 16, 59, 76, 12},
    {K::kStatic, 1035, QT_TRANSLATE_NOOP("Varnel", "Buffer2数据个数："), 91, 61, 71, 12},
    {K::kStatic, 1038, QT_TRANSLATE_NOOP("Varnel", "Buffer3数据个数："), 164, 61, 73, 12},
    {K::kStatic, 1041, QT_TRANSLATE_NOOP("Varnel", "Buffer4数据个数："), 242, 59, 72, 12},
    {K::kStatic, 1030, QT_TRANSLATE_NOOP("Varnel", "Buffer1空闲个数："), 16, 71, 72, 12},
    {K::kStatic, 1036, QT_TRANSLATE_NOOP("Varnel", "Buffer2空闲个数："), 91, 72, 72, 12},
    {K::kStatic, 1039, QT_TRANSLATE_NOOP("Varnel", "Buffer3空闲个数："), 164, 72, 71, 12},
    {K::kStatic, 1042, QT_TRANSLATE_NOOP("Varnel", "Buffer4空闲个数："), 242, 73, 80, 12},
    {K::kListBox, 1000, "", 30, 87, 33, 77},
    {K::kListBox, 1001, "", 99, 86, 33, 77},
    {K::kListBox, 1002, "", 167, 86, 33, 77},
    {K::kListBox, 1003, "", 241, 86, 33, 77},
    {K::kProgressBar, 1005, "", 137, 87, 21, 77, kVertical},
    {K::kProgressBar, 1006, "", 206, 87, 21, 77, kVertical},
    {K::kProgressBar, 1007, "", 68, 87, 21, 77, kVertical},
    {K::kProgressBar, 1008, "", 281, 86, 21, 77, kVertical},
    {K::kGroupBox, kNoId, QT_TRANSLATE_NOOP("Varnel", "操作"), 331, 19, 40, 176},
    {K::kPushButton, 1009, QT_TRANSLATE_NOOP("Varnel", "开始"), 338, 37, 30, 14},
    {K::kPushButton, 1010, QT_TRANSLATE_NOOP("Varnel", "暂停"), 338, 56, 30, 14},
    {K::kPushButton, 1011, QT_TRANSLATE_NOOP("Varnel", "结束"), 337, 101, 30, 14},
    {K::kPushButton, 1012, QT_TRANSLATE_NOOP("Varnel", "复位"), 338, 121, 30, 14},
    {K::kPushButton, 1014, QT_TRANSLATE_NOOP("Varnel", "继续"), 338, 79, 30, 14},
    {K::kStatic, 1043, QT_TRANSLATE_NOOP("Varnel", "总线程个数："), 30, 175, 60, 10},
    {K::kStatic, 1044, QT_TRANSLATE_NOOP("Varnel", "等待/阻塞线程个数："), 106, 175, 76, 10},
    {K::kStatic, 1045, QT_TRANSLATE_NOOP("Varnel", "运行线程个数："), 195, 175, 76, 10},
    {K::kStatic, 1037, QT_TRANSLATE_NOOP("Varnel", "已放入数据个数"), 164, 46, 70, 12},
    {K::kStatic, 1028, QT_TRANSLATE_NOOP("Varnel", "已放入数据个数："), 19, 46, 81, 12},
    {K::kStatic, 1040, QT_TRANSLATE_NOOP("Varnel", "已放入数据个数："), 242, 45, 68, 12},
    {K::kStatic, 1034, QT_TRANSLATE_NOOP("Varnel", "已放入数据个数："), 94, 47, 69, 12},
    {K::kPushButton, 1013, QT_TRANSLATE_NOOP("Varnel", "参数设置"), 338, 143, 30, 14},
};
// clang-format on

// clang-format off
constexpr ControlSpec kAboutControls[] = {
    {K::kIcon, kNoId, "", 14, 14, 21, 20},
    {K::kStaticNoPrefix, kNoId, QT_TRANSLATE_NOOP("Varnel", "Varnel，1.0 版"), 42, 14, 114, 8},
    {K::kDefPushButton, kIdOk, QT_TRANSLATE_NOOP("Varnel", "确定"), 113, 41, 50, 14},
};
// clang-format on

}  // namespace

// clang-format off
constinit const DialogTemplate kMainDialogTemplate = {
    kMainWindowId, "Varnel", 386, 224, 9, kMainControls};

// The span takes its length from the array, so a row added to the table needs no count changed
// here. Positions are not derived from the size, though: the button ends at 113 + 50 = 163 across
// and 41 + 14 = 55 down, inside 170 x 62, and a smaller box would cut it off. That button has
// kIdOk, the ID that ends a dialog, while the icon and the version text have kNoId and cannot be
// found by ID.
constinit const DialogTemplate kAboutDialogTemplate = {
    kAboutBoxId, QT_TRANSLATE_NOOP("Varnel", "关于 Varnel"), 170, 62, 9, kAboutControls};
// clang-format on

}  // namespace varnel::res
