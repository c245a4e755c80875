#include "accessible_names.h"

#include <iterator>

#include "control_ids.h"
#include "main_templates.h"
#include "run_dialog_templates.h"

namespace varnel::res {

namespace {

struct Entry {
  int dialogId;
  int controlId;
  const char* name;
};

namespace s = setting_ids;

constexpr Entry kNames[] = {
    {kMainWindowId, kBuffer1List, "Buffer1 数据列表"},
    {kMainWindowId, kBuffer2List, "Buffer2 数据列表"},
    {kMainWindowId, kBuffer3List, "Buffer3 数据列表"},
    {kMainWindowId, kBuffer4List, "Buffer4 数据列表"},
    {kMainWindowId, kBuffer1Bar, "Buffer1 填充程度"},
    {kMainWindowId, kBuffer2Bar, "Buffer2 填充程度"},
    {kMainWindowId, kBuffer3Bar, "Buffer3 填充程度"},
    {kMainWindowId, kBuffer4Bar, "Buffer4 填充程度"},

    {kSettingsDialogId, s::kThreadEdits[0], "Put 线程数"},
    {kSettingsDialogId, s::kThreadEdits[1], "Move1 线程数"},
    {kSettingsDialogId, s::kThreadEdits[2], "Move2 线程数"},
    {kSettingsDialogId, s::kThreadEdits[3], "Move3 线程数"},
    {kSettingsDialogId, s::kThreadEdits[4], "Move4 线程数"},
    {kSettingsDialogId, s::kThreadEdits[5], "Get 线程数"},
    {kSettingsDialogId, s::kThreadSpins[0], "Put 线程数调节"},
    {kSettingsDialogId, s::kThreadSpins[1], "Move1 线程数调节"},
    {kSettingsDialogId, s::kThreadSpins[2], "Move2 线程数调节"},
    {kSettingsDialogId, s::kThreadSpins[3], "Move3 线程数调节"},
    {kSettingsDialogId, s::kThreadSpins[4], "Move4 线程数调节"},
    {kSettingsDialogId, s::kThreadSpins[5], "Get 线程数调节"},
    {kSettingsDialogId, s::kSpeedSliders[0], "Put 暂停"},
    {kSettingsDialogId, s::kSpeedSliders[1], "Move1 暂停"},
    {kSettingsDialogId, s::kSpeedSliders[2], "Move2 暂停"},
    {kSettingsDialogId, s::kSpeedSliders[3], "Move3 暂停"},
    {kSettingsDialogId, s::kSpeedSliders[4], "Move4 暂停"},
    {kSettingsDialogId, s::kSpeedSliders[5], "Get 暂停"},
    {kSettingsDialogId, s::kCapacityEdits[0], "Buffer1 容量"},
    {kSettingsDialogId, s::kCapacityEdits[1], "Buffer2 容量"},
    {kSettingsDialogId, s::kCapacityEdits[2], "Buffer3 容量"},
    {kSettingsDialogId, s::kCapacityEdits[3], "Buffer4 容量"},
    {kSettingsDialogId, s::kCapacitySpins[0], "Buffer1 容量调节"},
    {kSettingsDialogId, s::kCapacitySpins[1], "Buffer2 容量调节"},
    {kSettingsDialogId, s::kCapacitySpins[2], "Buffer3 容量调节"},
    {kSettingsDialogId, s::kCapacitySpins[3], "Buffer4 容量调节"},

    {kInputSourceDialogId, choose_ids::kFilePath, "文件路径"},
};

}  // namespace

const char* AccessibleNameOf(int dialogId, int controlId) {
  for (const Entry& e : kNames)
    if (e.dialogId == dialogId && e.controlId == controlId) return e.name;
  return nullptr;
}

}  // namespace varnel::res
