/*
 * Gives a name to controls that show no text, by searching one constant table for the pair of
 * dialog ID and control ID. Both IDs are needed because the dialogs reuse control numbers: 1027 is
 * the Move3 slider in the settings dialog but the file field in the input-source dialog. The names
 * are the Chinese source texts; QT_TRANSLATE_NOOP only marks them for the catalog, so translating
 * the result is left to the caller.
 */
#include "accessible_names.h"

#include <QtGlobal>
#include <iterator>

#include "control_ids.h"
#include "main_templates.h"
#include "run_dialog_templates.h"

namespace varnel::res {

namespace {

struct Entry {
  int dialogId;
  int controlId;
  // Points to a string literal, so a pointer handed out stays valid for the whole run and must not
  // be freed.
  const char* name;
};

namespace s = setting_ids;

// One row per control (clang-format would break the longer rows).
// clang-format off
constexpr Entry kNames[] = {
    {kMainWindowId, kBuffer1List, QT_TRANSLATE_NOOP("Varnel", "Buffer1 数据列表")},
    {kMainWindowId, kBuffer2List, QT_TRANSLATE_NOOP("Varnel", "Buffer2 数据列表")},
    {kMainWindowId, kBuffer3List, QT_TRANSLATE_NOOP("Varnel", "Buffer3 数据列表")},
    {kMainWindowId, kBuffer4List, QT_TRANSLATE_NOOP("Varnel", "Buffer4 数据列表")},
    {kMainWindowId, kBuffer1Bar, QT_TRANSLATE_NOOP("Varnel", "Buffer1 填充程度")},
    {kMainWindowId, kBuffer2Bar, QT_TRANSLATE_NOOP("Varnel", "Buffer2 填充程度")},
    {kMainWindowId, kBuffer3Bar, QT_TRANSLATE_NOOP("Varnel", "Buffer3 填充程度")},
    {kMainWindowId, kBuffer4Bar, QT_TRANSLATE_NOOP("Varnel", "Buffer4 填充程度")},

    {kSettingsDialogId, s::kThreadEdits[0], QT_TRANSLATE_NOOP("Varnel", "Put 线程数")},
    {kSettingsDialogId, s::kThreadEdits[1], QT_TRANSLATE_NOOP("Varnel", "Move1 线程数")},
    {kSettingsDialogId, s::kThreadEdits[2], QT_TRANSLATE_NOOP("Varnel", "Move2 线程数")},
    {kSettingsDialogId, s::kThreadEdits[3], QT_TRANSLATE_NOOP("Varnel", "Move3 线程数")},
    {kSettingsDialogId, s::kThreadEdits[4], QT_TRANSLATE_NOOP("Varnel", "Move4 线程数")},
    {kSettingsDialogId, s::kThreadEdits[5], QT_TRANSLATE_NOOP("Varnel", "Get 线程数")},
    {kSettingsDialogId, s::kThreadSpins[0], QT_TRANSLATE_NOOP("Varnel", "Put 线程数调节")},
    {kSettingsDialogId, s::kThreadSpins[1], QT_TRANSLATE_NOOP("Varnel", "Move1 线程数调节")},
    {kSettingsDialogId, s::kThreadSpins[2], QT_TRANSLATE_NOOP("Varnel", "Move2 线程数调节")},
    {kSettingsDialogId, s::kThreadSpins[3], QT_TRANSLATE_NOOP("Varnel", "Move3 线程数调节")},
    {kSettingsDialogId, s::kThreadSpins[4], QT_TRANSLATE_NOOP("Varnel", "Move4 线程数调节")},
    {kSettingsDialogId, s::kThreadSpins[5], QT_TRANSLATE_NOOP("Varnel", "Get 线程数调节")},
    {kSettingsDialogId, s::kSpeedSliders[0], QT_TRANSLATE_NOOP("Varnel", "Put 暂停")},
    {kSettingsDialogId, s::kSpeedSliders[1], QT_TRANSLATE_NOOP("Varnel", "Move1 暂停")},
    {kSettingsDialogId, s::kSpeedSliders[2], QT_TRANSLATE_NOOP("Varnel", "Move2 暂停")},
    {kSettingsDialogId, s::kSpeedSliders[3], QT_TRANSLATE_NOOP("Varnel", "Move3 暂停")},
    {kSettingsDialogId, s::kSpeedSliders[4], QT_TRANSLATE_NOOP("Varnel", "Move4 暂停")},
    {kSettingsDialogId, s::kSpeedSliders[5], QT_TRANSLATE_NOOP("Varnel", "Get 暂停")},
    {kSettingsDialogId, s::kCapacityEdits[0], QT_TRANSLATE_NOOP("Varnel", "Buffer1 容量")},
    {kSettingsDialogId, s::kCapacityEdits[1], QT_TRANSLATE_NOOP("Varnel", "Buffer2 容量")},
    {kSettingsDialogId, s::kCapacityEdits[2], QT_TRANSLATE_NOOP("Varnel", "Buffer3 容量")},
    {kSettingsDialogId, s::kCapacityEdits[3], QT_TRANSLATE_NOOP("Varnel", "Buffer4 容量")},
    {kSettingsDialogId, s::kCapacitySpins[0], QT_TRANSLATE_NOOP("Varnel", "Buffer1 容量调节")},
    {kSettingsDialogId, s::kCapacitySpins[1], QT_TRANSLATE_NOOP("Varnel", "Buffer2 容量调节")},
    {kSettingsDialogId, s::kCapacitySpins[2], QT_TRANSLATE_NOOP("Varnel", "Buffer3 容量调节")},
    {kSettingsDialogId, s::kCapacitySpins[3], QT_TRANSLATE_NOOP("Varnel", "Buffer4 容量调节")},

    {kInputSourceDialogId, choose_ids::kFilePath, QT_TRANSLATE_NOOP("Varnel", "文件路径")},
};
// clang-format on

}  // namespace

const char* AccessibleNameOf(int dialogId, int controlId) {
  // A linear scan in which the first matching row wins, so a second row for the same pair would
  // have no effect. For example, (129, 1027) passes over the main window's rows and stops at
  // "Move3 暂停", while (131, 1027) runs on to the last row, "文件路径".
  for (const Entry& e : kNames)
    if (e.dialogId == dialogId && e.controlId == controlId) return e.name;
  // Reached for buttons and labels, and for the whole results dialog, which has no rows. A new
  // control without a text also ends here until it gets a row.
  return nullptr;
}

}  // namespace varnel::res
