/*
 * Describes the input-source, settings and results dialogs as constant control tables, each
 * reached through one template that holds a span over it. The IDs are written here as plain
 * numbers and again as named constants in the header; nothing checks that the two agree, so a
 * change must be made in both. An ID is unique only within its dialog: 1028 is the Move4 slider in
 * the settings but the run time in the results. The input-source buttons use 1009 and 1010 instead
 * of 1 and 2, so they do not get the accept and reject that go with those IDs.
 */
#include "run_dialog_templates.h"

#include <QtGlobal>

namespace varnel::res {

namespace {

using K = ControlKind;

// In each table the order is the template's: child and z order (Tab goes
// through the controls in the order they are read on the screen).

// One row per control (clang-format would break the longer rows).
// clang-format off
constexpr ControlSpec kChooseControls[] = {
    // The first radio button opens the group that the label closes, so the
    // two buttons exclude each other.
    {K::kRadioButton, 1025, QT_TRANSLATE_NOOP("Varnel", "随机字符"), 42, 40, 50, 16, kGroupStart},
    {K::kRadioButton, 1026, QT_TRANSLATE_NOOP("Varnel", "指定文件"), 42, 62, 47, 15},
    {K::kGroupBox, kNoId, "", 31, 27, 112, 80},
    {K::kStatic, kNoId, QT_TRANSLATE_NOOP("Varnel", "文件路径"), 43, 84, 34, 11},
    {K::kBrowseEdit, 1027, "", 75, 83, 53, 12},
    {K::kPushButton, 1009, QT_TRANSLATE_NOOP("Varnel", "确定"), 92, 122, 30, 13},
    {K::kPushButton, 1010, QT_TRANSLATE_NOOP("Varnel", "取消"), 132, 122, 26, 13},
};
// clang-format on

// clang-format off
constexpr ControlSpec kSettingControls[] = {
    {K::kPushButton, 2, QT_TRANSLATE_NOOP("Varnel", "取消"), 260, 162, 50, 14},
    {K::kDefPushButton, 1, QT_TRANSLATE_NOOP("Varnel", "确定"), 206, 162, 50, 14},
    {K::kGroupBox, kNoId, QT_TRANSLATE_NOOP("Varnel", "速度设置"), 17, 17, 282, 110},
    {K::kStatic, kNoId, "Put", 35, 36, 17, 10},
    {K::kStatic, kNoId, "Move1", 32, 48, 23, 10},
    {K::kStatic, kNoId, "Move2", 32, 61, 22, 10},
    {K::kStatic, kNoId, "Move3", 33, 74, 23, 10},
    {K::kStatic, kNoId, "Move4", 34, 89, 22, 10},
    {K::kStatic, kNoId, "Get", 36, 103, 17, 10},
    // Any character may be typed; reading the edits judges the text.
    {K::kEdit, 1011, "", 64, 36, 22, 12},
    {K::kEdit, 1012, "", 64, 48, 22, 12},
    {K::kEdit, 1013, "", 64, 61, 22, 12},
    {K::kEdit, 1014, "", 64, 74, 22, 12},
    {K::kEdit, 1015, "", 64, 88, 22, 12},
    {K::kEdit, 1016, "", 64, 102, 22, 12},
    {K::kUpDown, 1017, "", 86, 36, 12, 9},
    {K::kUpDown, 1018, "", 86, 48, 12, 9},
    {K::kUpDown, 1019, "", 86, 62, 12, 9},
    {K::kUpDown, 1020, "", 86, 75, 12, 9},
    {K::kUpDown, 1021, "", 86, 89, 12, 9},
    {K::kUpDown, 1022, "", 86, 102, 12, 9},
    {K::kGroupBox, kNoId, QT_TRANSLATE_NOOP("Varnel", "容量设置"), 20, 133, 280, 23},
    {K::kTrackbar, 1023, "", 115, 37, 90, 10, kTooltips},
    {K::kTrackbar, 1025, "", 115, 48, 90, 10, kTooltips},
    {K::kTrackbar, 1026, "", 115, 60, 90, 10, kTooltips},
    {K::kTrackbar, 1027, "", 115, 73, 90, 10, kTooltips},
    {K::kTrackbar, 1028, "", 115, 87, 90, 10, kTooltips},
    {K::kTrackbar, 1029, "", 115, 100, 90, 10, kTooltips},
    {K::kStatic, kNoId, QT_TRANSLATE_NOOP("Varnel", "毫秒/次"), 208, 34, 29, 9},
    {K::kStatic, kNoId, QT_TRANSLATE_NOOP("Varnel", "毫秒/次"), 208, 48, 29, 9},
    {K::kStatic, kNoId, QT_TRANSLATE_NOOP("Varnel", "毫秒/次"), 208, 60, 29, 9},
    {K::kStatic, kNoId, QT_TRANSLATE_NOOP("Varnel", "毫秒/次"), 208, 71, 29, 9},
    {K::kStatic, kNoId, QT_TRANSLATE_NOOP("Varnel", "毫秒/次"), 208, 86, 29, 9},
    {K::kStatic, kNoId, QT_TRANSLATE_NOOP("Varnel", "毫秒/次"), 208, 99, 29, 9},
    {K::kStatic, kNoId, "Buffer1", 32, 145, 30, 8},
    {K::kEdit, 1024, "", 56, 145, 23, 12},
    {K::kStatic, kNoId, "Buffer2", 98, 147, 30, 8},
    {K::kStatic, kNoId, "Buffer3", 162, 147, 30, 8},
    {K::kStatic, kNoId, "Buffer4", 227, 146, 30, 8},
    {K::kEdit, 1030, "", 121, 145, 23, 12},
    {K::kEdit, 1031, "", 188, 145, 22, 12},
    {K::kEdit, 1032, "", 259, 144, 22, 12},
    {K::kUpDown, 1033, "", 79, 146, 12, 9},
    {K::kUpDown, 1034, "", 144, 145, 12, 9},
    {K::kUpDown, 1035, "", 210, 146, 12, 9},
    {K::kUpDown, 1036, "", 281, 145, 12, 9},
};
// clang-format on

// clang-format off
constexpr ControlSpec kDataControls[] = {
    {K::kDefPushButton, 1, QT_TRANSLATE_NOOP("Varnel", "确定"), 206, 162, 50, 14},
    {K::kGroupBox, kNoId, QT_TRANSLATE_NOOP("Varnel", "数据统计"), 18, 15, 111, 140},
    {K::kGroupBox, kNoId, QT_TRANSLATE_NOOP("Varnel", "参数统计"), 141, 16, 130, 137},
    {K::kStatic, kNoId, QT_TRANSLATE_NOOP("Varnel", "总时长"), 23, 39, 24, 11},
    {K::kStatic, 1028, "Static", 65, 39, 30, 9},
    {K::kStatic, kNoId, QT_TRANSLATE_NOOP("Varnel", "生产总量"), 22, 58, 34, 11},
    {K::kStatic, kNoId, QT_TRANSLATE_NOOP("Varnel", "消费总量"), 23, 73, 34, 11},
    {K::kStatic, kNoId, QT_TRANSLATE_NOOP("Varnel", "Buffer1容量/剩余数据"), 19, 88, 72, 11},
    {K::kStatic, kNoId, QT_TRANSLATE_NOOP("Varnel", "Buffer2容量/剩余数据"), 18, 101, 72, 11},
    {K::kStatic, kNoId, QT_TRANSLATE_NOOP("Varnel", "Buffer3容量/剩余数据"), 19, 115, 73, 11},
    {K::kStatic, kNoId, QT_TRANSLATE_NOOP("Varnel", "Buffer4容量/剩余数据"), 18, 130, 69, 11},
    {K::kStatic, 1029, "Static", 63, 56, 30, 9},
    {K::kStatic, 1030, "Static", 64, 73, 30, 9},
    {K::kStatic, 1034, "Static", 99, 87, 30, 9},
    {K::kStatic, 1035, "Static", 99, 102, 30, 9},
    {K::kStatic, 1036, "Static", 98, 116, 30, 9},
    {K::kStatic, 1037, "Static", 94, 132, 30, 9},
    {K::kStatic, kNoId, QT_TRANSLATE_NOOP("Varnel", "Put线程数/速度"), 149, 36, 64, 12},
    {K::kStatic, kNoId, QT_TRANSLATE_NOOP("Varnel", "Move1线程数/速度"), 149, 53, 64, 12},
    {K::kStatic, kNoId, QT_TRANSLATE_NOOP("Varnel", "Get线程数/速度"), 149, 120, 64, 12},
    {K::kStatic, kNoId, QT_TRANSLATE_NOOP("Varnel", "Move3线程数/速度"), 149, 84, 64, 12},
    {K::kStatic, kNoId, QT_TRANSLATE_NOOP("Varnel", "Move4线程数/速度"), 149, 102, 64, 12},
    {K::kStatic, kNoId, QT_TRANSLATE_NOOP("Varnel", "Move2线程数/速度"), 149, 69, 64, 12},
    {K::kStatic, 1038, "Static", 208, 37, 37, 9},
    {K::kStatic, 1039, "Static", 208, 54, 35, 9},
    {K::kStatic, 1040, "Static", 208, 68, 35, 9},
    {K::kStatic, 1041, "Static", 208, 84, 35, 9},
    {K::kStatic, 1042, "Static", 208, 102, 35, 9},
    {K::kStatic, 1043, "Static", 207, 119, 35, 9},
    {K::kPushButton, 1009, QT_TRANSLATE_NOOP("Varnel", "保存数据"), 263, 162, 39, 14},
};
// clang-format on

}  // namespace

// clang-format off
const DialogTemplate kChooseTemplate{
    kInputSourceDialogId, QT_TRANSLATE_NOOP("Varnel", "选择方式"), 176, 142, 8, kChooseControls};
// A stage's edit, spinner and slider belong together only by their place in the header's arrays
// and by their position on the screen. Move2, index 2, has edit 1013 at y 61, spinner 1019 at y 62
// and slider 1026 at y 60. The spinner starts where the edit ends, at 64 + 22 = 86, but its row
// names no edit, so the link has to be made by ID. Slider IDs cannot be counted up from 1023,
// since 1024 is the Buffer1 capacity edit: Move1's slider is 1025. Moving one control of a stage
// means moving the others with it.
const DialogTemplate kSettingTemplate{
    kSettingsDialogId, QT_TRANSLATE_NOOP("Varnel", "参数设置"), 317, 183, 8, kSettingControls};
// Rows with the text "Static" are the value fields: each has an ID to be found by, while the
// captions have kNoId. Caption and value are paired by position alone, and the stage captions are
// not in stage order in the table: Get comes third, yet its y of 120 puts it beside 1043 at y 119,
// the last entry of kStages. Swapping the y of two captions would therefore label the wrong
// figures. The save button has ID 1009, which is not one of the two that end a dialog; only the
// default button, ID 1, does so.
const DialogTemplate kDataTemplate{
    kResultsDialogId, QT_TRANSLATE_NOOP("Varnel", "数据"), 317, 183, 8, kDataControls};
// clang-format on

}  // namespace varnel::res
